/*
 * Tests OSMMapView's tile sources and how its overlays and annotations render. The first test
 * switches tile sources on one map and checks the tile overlay's place in the overlay list, its
 * template, letters and flags. The second serves tiles in two colours by column from a loopback
 * server and renders a field, a circle, a line, points and labels. It then samples pixels against
 * colours blended by over() and the stripe predicted from the tile column. settleTiles waits in
 * real time for pending tiles before the pixels are read.
 */
#include "measure/OSMMapView.hpp"

#include <chrono>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "measure/OSMTileServer.hpp"
#include "platform/map/MapBackground.hpp"
#include "platform/ui/Renderer.hpp"
#include "tests/measure/MapMarksFixture.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/ServiceSettingsFile.hpp"

namespace {

using platform::Color;
using platform::Coordinate;
using platform::Point;

const Coordinate kCenter{47.3769, 8.5417};

class OSMMapViewTest : public marks::MapMarksTest {};

TEST_F(OSMMapViewTest, ASourceNumberPutsItsTileOverlayFirstAndZeroTakesItAway) {
    auto shape = VEPolygon::polygonWithCoordinates({{47.37, 8.54}, {47.38, 8.54}, {47.38, 8.55}});
    map->addOverlay(shape);
    // The cases run in order on the same map, so each one also checks what the previous source
    // left: 0 and -1 must remove an existing overlay, and 7 after 0 must add one back.
    struct Case {
        int64_t source;
        bool overlay;
        const char* letters;
    } cases[] = {
        {2, true, "abc"}, {6, true, "ab"}, {10, true, ""},
        {0, false, ""},   {7, true, "ab"}, {-1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        map->updateTileServer(c.source);
        EXPECT_EQ(map->osmType(), c.source);
        EXPECT_EQ(map->getOsmType(), c.source);
        const auto& tiles = map->tileServerOverlay();
        if (!c.overlay) {
            EXPECT_FALSE(tiles);
            // With no tile overlay only the polygon remains.
            EXPECT_EQ(map->overlays(), (std::vector<std::shared_ptr<platform::Overlay>>{shape}));
            continue;
        }
        ASSERT_TRUE(tiles);
        // Exactly one tile overlay, first in the list, so a new source replaces the old overlay
        // instead of adding a second.
        EXPECT_EQ(map->overlays(), (std::vector<std::shared_ptr<platform::Overlay>>{tiles, shape}))
            << "one tile overlay, under the shapes";
        EXPECT_EQ(tiles->URLTemplate(), OSMTileServer::getTemplateUrl(c.source));
        EXPECT_EQ(tiles->tileUrl(), c.letters);
        EXPECT_TRUE(tiles->canReplaceMapContent());
        EXPECT_TRUE(tiles->useCache());
    }
}

// Waits (in real time, for the tile server) until the tiles asked for are in.
void settleTiles(platform::MapView& map) {
    // Gives up after 20 seconds of wall time; each pass runs the main loop until idle so tile
    // replies are handled, then sleeps 5 ms to give the server time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (map.pendingTileCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        platform::RunLoop::main().runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(map.pendingTileCount(), 0u);
}

Color over(const Color& top, double alpha, const Color& under) {
    // Blends each channel with the given alpha; a red of 1 at alpha 0.5 over 0.2 gives 0.6.
    return Color::rgba(top.red * alpha + under.red * (1 - alpha),
                       top.green * alpha + under.green * (1 - alpha),
                       top.blue * alpha + under.blue * (1 - alpha));
}

TEST_F(OSMMapViewTest, MarksAreDrawnOverLoopbackTilesAndOverThePlainMap) {
    testsupport::LoopbackServer server;
    testsupport::writeServiceSettings(testsupport::tileServiceSettings(server, 10));
    const Color even = Color::rgba8(0xd8, 0xe4, 0xc8), odd = Color::rgba8(0xc8, 0xd4, 0xe4);
    server.serveOthers([](const testsupport::LoopbackRequest& r) {
        // The column is read from the second path segment, with stol stopping at the next '/'; odd
        // columns get one colour and even columns the other, which tileUnder predicts.
        long x = std::stol(r.path.substr(r.path.find('/', 1) + 1));
        return testsupport::LoopbackReply::png(256, 256, x % 2 ? 0xc8d4e4ff : 0xd8e4c8ff);
    });
    showRegion(kCenter, 0.01);

    // A field, a circle, a line, its side label, a result label and points.
    const Coordinate a{47.3782, 8.5386}, b{47.3782, 8.5402}, c{47.3796, 8.5402}, d{47.3796, 8.5386};
    auto field = VEPolygon::polygonWithCoordinates({a, b, c, d});
    field->polygonId = 1;
    const Coordinate circleCenter{47.3742, 8.5446};
    auto circle = VECircle::circleWithCenterCoordinate(circleCenter, 60);
    const Coordinate lineStart{47.3752, 8.5372}, lineEnd{47.3752, 8.5432};
    auto line = VELine::polylineWithCoordinates({lineStart, lineEnd});
    line->shapeType = 1;
    map->addOverlays({field, circle, line});
    std::vector<std::shared_ptr<MarkerObj>> points;
    for (const Coordinate& corner : {a, b, c, d})
        points.push_back(addPoint(corner, int64_t(points.size()) + 1));
    // points[2] is c, probed below as the selected point.
    map->selectAnnotation(points[2], false);
    auto side = std::make_shared<VEAnnotation>();
    side->setCoordinate({47.3752, 8.5392});
    side->angle = 30;
    auto result = std::make_shared<VEAnnotation>();
    result->setCoordinate({47.3789, 8.5394});
    result->showArea = true;
    map->addAnnotations({side, result});

    map->updateTileServer(2);
    // This first render starts the tile requests and its image is discarded; the render after
    // settleTiles is the one checked.
    platform::renderView(*map, 1);
    settleTiles(*map);
    platform::Image tiled = platform::renderView(*map, 1);
    EXPECT_TRUE(tiled.writePNG(std::string(VELMORANT_BINARY_DIR) + "/osmmapview-tiles.png"));
    EXPECT_GT(server.requestCount(), 3u);

    auto tileUnder = [&](Point p) {
        // The viewport's tile zoom, with bounds 0 and 21, sets the column width: at z = 16 a tile
        // spans kMapWorldSize / 65536 map units, and the column's parity gives the colour the
        // server sent.
        const long z = platform::MapTileLayer::tileZoom(map->viewport(), 0, 21);
        long column = static_cast<long>(map->mapPointForPoint(p).x /
                                        (platform::kMapWorldSize / std::exp2(z)));
        return column % 2 ? odd : even;
    };
    auto probe = [&](const platform::Image& image, const Coordinate& at, double dx = 0,
                     double dy = 0) {
        // Coordinates in the map view, matching the image rendered from it, then offset by dx and
        // dy.
        Point p = map->pointForCoordinate(at, map.get());
        return image.colorAt({p.x + dx, p.y + dy});
    };
    const Point freeSpot{20, 700};  // clear of the attribution in the corner
    const Point fieldMiddle =
        map->pointForCoordinate({47.37835, 8.5394}, map.get());  // clear of its label
    EXPECT_TRUE(colorNear(tiled.colorAt(freeSpot), tileUnder(freeSpot)));
    // Allows 3/255 difference from the computed half-alpha blend.
    EXPECT_TRUE(colorNear(tiled.colorAt(fieldMiddle),
                          over(marks::kPolygonColor, 0.5, tileUnder(fieldMiddle)), 3.0 / 255));
    EXPECT_TRUE(colorNear(probe(tiled, {47.3752, 8.5416}), marks::kLineColor));
    const Point inCircle = map->pointForCoordinate({47.3745, 8.5446}, map.get());
    EXPECT_TRUE(colorNear(tiled.colorAt(inCircle),
                          over(marks::kCircleColor, 0.5, tileUnder(inCircle)), 3.0 / 255));
    // Points: the blue ring of a plain point, the blue disc of the selected one.
    const Color pointBlue = Color::rgba8(0x1d, 0x6d, 0xe6);
    // Sampled 14 px right of the plain point's centre and 9 px right of the selected one's, within
    // 0.08.
    EXPECT_TRUE(colorNear(probe(tiled, a, 14, 0), pointBlue, 0.08));
    EXPECT_TRUE(colorNear(probe(tiled, c, 9, 0), pointBlue, 0.08));
    // The turned side label: dark inside its inset, along its own axis.
    auto sideView = map->viewForAnnotation(side);
    // Two points in from the label's left edge at half height, in the view's own coordinates, so
    // the conversion follows the view's rotation.
    Point inset = sideView->convertPointTo({2, sideView->bounds().height() / 2}, map.get());
    EXPECT_TRUE(
        colorNear(tiled.colorAt(inset), over(Color::black(), 0.8, tileUnder(inset)), 3.0 / 255));

    // Without a tile source the platform's own map is under the same marks.
    map->updateTileServer(0);
    platform::Image plain = platform::renderView(*map, 1);
    EXPECT_TRUE(plain.writePNG(std::string(VELMORANT_BINARY_DIR) + "/osmmapview-background.png"));
    const auto land = platform::MapBackgroundStyle::forMapType(platform::MapType::Standard);
    Color freeNow = plain.colorAt(freeSpot);
    // The free spot may fall on a graticule line, so either background colour passes.
    EXPECT_TRUE(colorNear(freeNow, land.land) || colorNear(freeNow, land.graticule))
        << describe(freeNow);
    // The field's half-alpha fill is now blended over the land colour instead of a tile.
    EXPECT_TRUE(colorNear(plain.colorAt(fieldMiddle), over(marks::kPolygonColor, 0.5, land.land),
                          3.0 / 255));
    EXPECT_TRUE(colorNear(probe(plain, {47.3752, 8.5416}), marks::kLineColor));
}

}  // namespace
