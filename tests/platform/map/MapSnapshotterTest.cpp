#include "platform/map/MapSnapshotter.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/map/MapBackground.hpp"
#include "platform/map/MapTileLayer.hpp"
#include "platform/map/MapView.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/LoopbackServer.hpp"

namespace {

using namespace platform;

struct Outcome {
    int calls = 0;
    bool onMain = false;
    std::shared_ptr<MapSnapshot> snapshot;
    std::optional<MapSnapshotError> error;
};

MapSnapshotter::Completion recordInto(Outcome& out) {
    return [&out](std::shared_ptr<MapSnapshot> snapshot, std::optional<MapSnapshotError> error) {
        ++out.calls;
        out.onMain = isMainThread();
        out.snapshot = std::move(snapshot);
        out.error = std::move(error);
    };
}

// Runs the main loop until the completion came; idle waits for the tile
// loads in flight on the global queue.
void waitFor(const Outcome& out) {
    for (int pass = 0; pass < 10 && out.calls == 0; ++pass)
        RunLoop::main().runUntilIdle();
}

const Coordinate kCenter{47.3769, 8.5417};

class MapSnapshotterTest : public testsupport::FreshServices {};

TEST_F(MapSnapshotterTest, ASnapshotComesOnTheMainQueueProjectedAsAMapViewOfItsSize) {
    MapSnapshotOptions options;
    options.region = makeCoordinateRegion(kCenter, 0.02, 0.05);
    options.size = {300, 200};
    options.scale = 2;
    options.mapType = MapType::Satellite;
    Outcome out;
    MapSnapshotter(options).start(recordInto(out));
    EXPECT_EQ(out.calls, 0) << "never from inside start";
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(out.calls, 1);
    EXPECT_TRUE(out.onMain);
    ASSERT_TRUE(out.snapshot);
    EXPECT_FALSE(out.error);
    const Image& image = out.snapshot->image();
    EXPECT_EQ(image.pixelWidth(), 600);
    EXPECT_EQ(image.pixelHeight(), 400);

    Point middle = out.snapshot->pointForCoordinate(kCenter);
    EXPECT_NEAR(middle.x, 150, 1e-6);
    EXPECT_NEAR(middle.y, 100, 1e-6);
    // The same projection as a map view of that size showing the region.
    auto map = std::make_shared<MapView>(Rect(0, 0, 300, 200));
    map->setRegion(options.region, false);
    for (Coordinate c : {Coordinate{47.3801, 8.5302}, Coordinate{47.3712, 8.5588}}) {
        Point a = out.snapshot->pointForCoordinate(c), b = map->pointForCoordinate(c, map.get());
        EXPECT_NEAR(a.x, b.x, 1e-6);
        EXPECT_NEAR(a.y, b.y, 1e-6);
    }
    const MapBackgroundStyle satellite = MapBackgroundStyle::forMapType(MapType::Satellite);
    Color probe = image.colorAt(out.snapshot->pointForCoordinate({47.3788, 8.5337}));
    EXPECT_TRUE(colorNear(probe, satellite.land) || colorNear(probe, satellite.graticule, 0.1))
        << describe(probe);
}

TEST_F(MapSnapshotterTest, TilesThatCannotBeHadAreLeftAsBackground) {
    testsupport::LoopbackServer server;
    MapSnapshotOptions options;
    options.region = makeCoordinateRegion(kCenter, 0.01, 0.01);
    options.size = {256, 256};
    options.scale = 1;
    MapViewport v = MapViewport::fitting(options.region, options.size);
    const long z = MapTileLayer::tileZoom(v, 0, 21);
    const double tileSize = kMapWorldSize / std::exp2(static_cast<double>(z));
    const Point corner{4, 4}, opposite{252, 252};
    MapPoint broken = v.mapPointForPoint(corner);
    const std::string brokenPath = "/" + std::to_string(z) + "/" +
                                   std::to_string(long(broken.x / tileSize)) + "/" +
                                   std::to_string(long(broken.y / tileSize)) + ".png";
    server.serve(brokenPath, testsupport::LoopbackReply::error(500));
    server.serveOthers([](const testsupport::LoopbackRequest&) {
        return testsupport::LoopbackReply::png(256, 256, 0x884422ff);
    });
    options.tileOverlay = std::make_shared<TileOverlay>(server.url("/{z}/{x}/{y}.png"));

    Outcome out;
    {
        MapSnapshotter snapshotter(options);
        snapshotter.start(recordInto(out));
        EXPECT_TRUE(snapshotter.isLoading());
    }  // dropped: the snapshot goes on
    waitFor(out);
    ASSERT_TRUE(out.snapshot);
    EXPECT_EQ(server.requestCount(brokenPath), 1u);
    EXPECT_GE(server.requestCount(), 2u);
    const Image& image = out.snapshot->image();
    EXPECT_TRUE(colorNear(image.colorAt(opposite), Color::rgba8(0x88, 0x44, 0x22)));
    Color left = image.colorAt(corner);
    const MapBackgroundStyle standard = MapBackgroundStyle::forMapType(MapType::Standard);
    EXPECT_TRUE(colorNear(left, standard.land) || colorNear(left, standard.graticule))
        << describe(left);
}

TEST_F(MapSnapshotterTest, WhatCannotBeDrawnCompletesWithAnErrorAndACancelledOneNotAtAll) {
    MapSnapshotOptions empty;
    empty.size = {0, 100};
    MapSnapshotOptions invalid;
    invalid.region = makeCoordinateRegion(kCoordinateInvalid, 1, 1);
    for (const MapSnapshotOptions& options : {empty, invalid}) {
        Outcome out;
        MapSnapshotter(options).start(recordInto(out));
        RunLoop::main().runUntilIdle();
        ASSERT_EQ(out.calls, 1);
        EXPECT_FALSE(out.snapshot);
        EXPECT_TRUE(out.error);
    }

    MapSnapshotter busy(MapSnapshotOptions{});
    Outcome first, second;
    busy.start(recordInto(first));
    busy.start(recordInto(second));
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(first.snapshot);
    ASSERT_TRUE(second.error);
    EXPECT_FALSE(second.snapshot);

    Outcome cancelled;
    MapSnapshotter stopped(MapSnapshotOptions{});
    stopped.start(recordInto(cancelled));
    stopped.cancel();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(cancelled.calls, 0);
}

}  // namespace
