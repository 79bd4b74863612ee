/*
 * Tests MapSnapshotter, which draws a region at options.size and options.scale into an image and
 * passes a MapSnapshot or a MapSnapshotError to its completion on the main loop. Outcome and
 * recordInto note how often, and on which thread, the completion ran; waitFor turns the loop until
 * it has. The cases check several things. A snapshot projects like a MapView of the same size, and
 * a tile the server cannot supply stays background. Only cached tiles of the map type's own source
 * are drawn, with their attribution and no request. Unusable options, a second start and a cancel
 * each end as the last test shows.
 */
#include "platform/map/MapSnapshotter.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/map/CachedTileOverlay.hpp"
#include "platform/map/MapBackground.hpp"
#include "platform/map/MapTileLayer.hpp"
#include "platform/map/MapView.hpp"
#include "platform/net/KeyValueCache.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/ServiceSettingsFile.hpp"

namespace {

using namespace platform;

struct Outcome {
    // Counted, so that a second call of one completion would show.
    int calls = 0;
    // Holds the thread of the latest call only.
    bool onMain = false;
    std::shared_ptr<MapSnapshot> snapshot;
    std::optional<MapSnapshotError> error;
};

MapSnapshotter::Completion recordInto(Outcome& out) {
    // Captures out by reference, so out must outlive the completion; each test keeps it in scope
    // until after the loop has run.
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
    // At most ten idle passes, so a completion that never comes ends the wait with calls still 0
    // and the next assertion fails.
    for (int pass = 0; pass < 10 && out.calls == 0; ++pass)
        RunLoop::main().runUntilIdle();
}

const Coordinate kCenter{47.3769, 8.5417};

class MapSnapshotterTest : public testsupport::FreshServices {};

TEST_F(MapSnapshotterTest, ASnapshotComesOnTheMainQueueProjectedAsAMapViewOfItsSize) {
    MapSnapshotOptions options;
    // 0.02 by 0.05 degrees around Zurich; 300 by 200 points at scale 2 gives the 600 by 400 pixel
    // image checked below.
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
    // The point is in the snapshot's point space, not pixels: the middle of 300 by 200 is (150,
    // 100).
    EXPECT_NEAR(middle.x, 150, 1e-6);
    EXPECT_NEAR(middle.y, 100, 1e-6);
    // The same projection as a map view of that size showing the region.
    auto map = std::make_shared<MapView>(Rect(0, 0, 300, 200));
    map->setRegion(options.region, false);
    for (Coordinate c : {Coordinate{47.3801, 8.5302}, Coordinate{47.3712, 8.5588}}) {
        // The map view converts into its own coordinate space by passing itself as the target
        // view.
        Point a = out.snapshot->pointForCoordinate(c), b = map->pointForCoordinate(c, map.get());
        EXPECT_NEAR(a.x, b.x, 1e-6);
        EXPECT_NEAR(a.y, b.y, 1e-6);
    }
    const MapBackgroundStyle satellite = MapBackgroundStyle::forMapType(MapType::Satellite);
    Color probe = image.colorAt(out.snapshot->pointForCoordinate({47.3788, 8.5337}));
    // No tiles are set up here, so the probe may fall on land or on a graticule line; both colours
    // are accepted, the graticule more loosely.
    EXPECT_TRUE(colorNear(probe, satellite.land) || colorNear(probe, satellite.graticule, 0.1))
        << describe(probe);
}

TEST_F(MapSnapshotterTest, TilesThatCannotBeHadAreLeftAsBackground) {
    testsupport::LoopbackServer server;
    MapSnapshotOptions options;
    options.region = makeCoordinateRegion(kCenter, 0.01, 0.01);
    options.size = {256, 256};
    options.scale = 1;
    // Recomputes the viewport and tile zoom from the same region and size to find which tile lies
    // under the point (4, 4), so that only that tile answers 500.
    MapViewport v = MapViewport::fitting(options.region, options.size);
    const long z = MapTileLayer::tileZoom(v, 0, 21);
    // kMapWorldSize divided by 2^z is one tile's width in map points; dividing a map point by it
    // gives the tile's index.
    const double tileSize = kMapWorldSize / std::exp2(static_cast<double>(z));
    const Point corner{4, 4}, opposite{252, 252};
    MapPoint broken = v.mapPointForPoint(corner);
    const std::string brokenPath = "/" + std::to_string(z) + "/" +
                                   std::to_string(long(broken.x / tileSize)) + "/" +
                                   std::to_string(long(broken.y / tileSize)) + ".png";
    server.serve(brokenPath, testsupport::LoopbackReply::error(500));
    // Every other tile is a solid 0x884422 PNG, which the opposite corner must show.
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
    // The failing tile is requested once and not retried, and at least one other tile is fetched.
    EXPECT_EQ(server.requestCount(brokenPath), 1u);
    EXPECT_GE(server.requestCount(), 2u);
    const Image& image = out.snapshot->image();
    EXPECT_TRUE(colorNear(image.colorAt(opposite), Color::rgba8(0x88, 0x44, 0x22)));
    Color left = image.colorAt(corner);
    const MapBackgroundStyle standard = MapBackgroundStyle::forMapType(MapType::Standard);
    EXPECT_TRUE(colorNear(left, standard.land) || colorNear(left, standard.graticule))
        << describe(left);
}

// The shared map picture once had only the plain background beneath the
// shapes while the maps on screen drew their tiles. It now draws the map
// type's own tiles that the tile cache holds, with their attribution, and
// asks the server for none: a tile the cache lacks stays background.
TEST_F(MapSnapshotterTest, TheMapsOwnTilesThatTheCacheHoldsAreDrawnWithTheirAttribution) {
    testsupport::LoopbackServer server;
    const std::string street = server.url("/street/{z}/{x}/{y}.png");
    const std::string imagery = server.url("/imagery/{z}/{x}/{y}.png");
    // Points the standard and imagery sources at the loopback server, with distinct attributions,
    // before relaunch() is called.
    testsupport::writeServiceSettings(R"({"maps": {
        "standard": {"url": ")" + street +
                                      R"(", "attribution": "© Street test"},
        "imagery": {"url": ")" + imagery +
                                      R"(", "labelsUrl": "", "attribution": "© Imagery"}}})");
    relaunch();
    struct Case {
        const char* name;
        MapType type;
        std::string url;
        uint32_t even, odd;  // light, so that the attribution's text stands out
    } cases[] = {
        {"standard", MapType::Standard, street, 0xd8e4c8ff, 0xc8d4e8ff},
        {"satellite", MapType::Satellite, imagery, 0xb0c0a0ff, 0xa0b0c8ff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapSnapshotOptions options;
        options.region = makeCoordinateRegion(kCenter, 0.02, 0.03);
        options.size = {512, 384};
        options.scale = 2;
        options.mapType = c.type;
        const MapViewport v = MapViewport::fitting(options.region, options.size);
        const long z = MapTileLayer::tileZoom(v, 0, 21);
        const double tileSize = kMapWorldSize / std::exp2(static_cast<double>(z));
        auto tileAt = [&](Point p) {
            const MapPoint m = v.mapPointForPoint(p);
            return std::pair{static_cast<long>(m.x / tileSize), static_cast<long>(m.y / tileSize)};
        };
        auto colorOf = [&](std::pair<long, long> t) {
            // Tiles alternate by the parity of x + y like a checkerboard, so the middle pixel
            // shows whether the right tile was drawn in the right place.
            const uint32_t rgba = (t.first + t.second) % 2 ? c.odd : c.even;
            return Color::rgba8(rgba >> 24, (rgba >> 16) & 0xff, (rgba >> 8) & 0xff);
        };
        // Every tile in view but the one at the top-right corner is cached.
        const Point middle{256, 192}, corner{504, 8};
        const CachedTileOverlay cached(c.url);
        size_t stored = 0;
        // Stores each tile visible at scale 2 under the key CachedTileOverlay derives for this
        // source, skipping the top-right one so it stays missing.
        for (const TileOverlayPath& p : MapTileLayer::visibleTilePaths(v, 0, 21, 2)) {
            if (std::pair{p.x, p.y} == tileAt(corner))
                continue;
            const uint32_t rgba = (p.x + p.y) % 2 ? c.odd : c.even;
            const std::string png = testsupport::makePNG(256, 256, rgba);
            ASSERT_TRUE(KeyValueCache::shared()->setData(
                std::vector<uint8_t>(png.begin(), png.end()), cached.cacheKeyForTilePath(p)));
            ++stored;
        }
        // At least three stored tiles, so the middle point is covered by a cached one.
        ASSERT_GE(stored, 3u);

        Outcome out;
        MapSnapshotter(options).start(recordInto(out));
        waitFor(out);
        ASSERT_TRUE(out.snapshot);
        const Image& image = out.snapshot->image();
        EXPECT_TRUE(colorNear(image.colorAt(middle), colorOf(tileAt(middle)), 3.0 / 255))
            << describe(image.colorAt(middle));
        const MapBackgroundStyle plain = MapBackgroundStyle::forMapType(c.type);
        const Color missing = image.colorAt(corner);
        EXPECT_TRUE(colorNear(missing, plain.land) || colorNear(missing, plain.graticule, 0.1))
            << describe(missing);

        // The attribution's dark text in the bottom-left corner, and none in
        // the bottom-right one.
        auto darkest = [&](double x0) {
            // Finds the darkest mean brightness in a 50 by 14 point band just above the bottom
            // edge, sampled every half point to match scale 2.
            double d = 1;
            for (double y = 384 - 20; y < 384 - 6; y += 0.5) {
                for (double x = x0; x < x0 + 50; x += 0.5) {
                    const Color p = image.colorAt({x, y});
                    d = std::min(d, (p.red + p.green + p.blue) / 3);
                }
            }
            return d;
        };
        // Attribution text on the left must be darker than 0.45, while the light tiles on the
        // right stay above 0.55.
        EXPECT_LT(darkest(8), 0.45);
        EXPECT_GT(darkest(512 - 60), 0.55);
    }
    // Across both map types not a single request reached the server: the tiles come only from the
    // cache.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(MapSnapshotterTest, WhatCannotBeDrawnCompletesWithAnErrorAndACancelledOneNotAtAll) {
    MapSnapshotOptions empty;
    // Zero width leaves nothing to draw, so the completion must carry an error.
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

    // Default options are enough for a snapshot; a second start while the first is running gets an
    // error, and the first still completes.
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
    // Cancelled before the loop turns, so the completion is never called.
    stopped.cancel();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(cancelled.calls, 0);
}

}  // namespace
