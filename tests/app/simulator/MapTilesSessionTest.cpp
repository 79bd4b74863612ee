// The whole app on each map engine, driven by session commands against a
// loopback tile server: the map shows the tiles that arrived during a
// `wait`, where the slippy-map formulas put them, under the measured field,
// with the service's attribution; a tile the server refuses stays
// background and is asked for again; a relaunch with the server gone draws
// the cached tiles.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/simulator/Simulator.hpp"
#include "core/AppGlobals.hpp"
#include "measure/VEDelegate.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/map/KitMapView.hpp"
#include "platform/map/MapAttributionLabel.hpp"
#include "platform/map/MapBackground.hpp"
#include "platform/map/OverlayRenderer.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Window.hpp"
#include "tests/app/simulator/RootScreen.hpp"
#include "tests/app/simulator/SessionFixture.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/LoopbackTileServer.hpp"
#include "tests/support/ServiceSettingsFile.hpp"

namespace {

using platform::Color;
using platform::Coordinate;
using platform::Point;
using testsupport::LoopbackTileServer;

constexpr long kZoom = 16;
// Meadows on the Uetliberg above Zurich, and the corners of a field there,
// about 300 m by 250 m.
const Coordinate kView{47.35240, 8.49160};
const std::vector<Coordinate> kField = {
    {47.35350, 8.48960}, {47.35350, 8.49360}, {47.35130, 8.49360}, {47.35130, 8.48960}};
// Inside the field, clear of its points and labels; west of the field; and
// north-east of it, clear of the app's buttons, in another tile.
const Coordinate kInField{47.35310, 8.49020};
const Coordinate kBesideField{47.35240, 8.48800};
const Coordinate kFree{47.35450, 8.49500};

// The tile engine's standard layer (the keyed service's "cycle" source) and
// the map views' street map, in colours apart.
constexpr uint32_t kEngineTiles = 0xe0c8a0ff, kStreetTiles = 0xc8dcf0ff;

struct EngineCase {
    int64_t engine;
    const char* name;
    const char* layer;        // the tiles it shows
    const char* attribution;  // empty: none shown
};

class MapTilesSessionTest : public simulatortest::SessionTest,
                            public ::testing::WithParamInterface<EngineCase> {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        tiles.addLayer("/cycle", kEngineTiles);
        tiles.addLayer("/street", kStreetTiles);
        nlohmann::json settings =
            nlohmann::json::parse(testsupport::tileServiceSettings(tiles.server(), 5, "test-key"));
        settings.merge_patch(nlohmann::json::parse(
            R"({"monitor": {"scheme": "http", "host": "127.0.0.1:9"},
                "elevation": {"scheme": "http", "host": "127.0.0.1:9"},
                "mapKit": {"apiKey": "test-key"},
                "maps": {"standard": {"url": ")" +
            tiles.templateFor("/street") + R"(", "attribution": "© Street test"}}})"));
        testsupport::writeServiceSettings(settings.dump());
    }

    void TearDown() override {
        if (sim)
            sim->shutdown();
        SessionTest::TearDown();
    }

    void launch(int64_t engine) {
        platform::UserDefaults::standard().setInteger(engine, "unitmaptype");
        // The first-run guide has been seen: its tips would take the taps.
        platform::UserDefaults::standard().setBool(true, "KEY_APP_SHOW_GUIDE_0");
        ASSERT_TRUE(platform::UserDefaults::standard().synchronize());
        launchApp(nullptr, shots());
    }

    // <build>/session-tiles/<engine>, for a person to look at.
    std::string shots() const {
        return std::string(VELMORANT_BINARY_DIR) + "/session-tiles/" + GetParam().name;
    }

    platform::Image screenshot(const std::string& name) {
        run({"screenshot " + name});
        return platform::Image::fromPNGFile(shots() + "/" + name + ".png",
                                            platform::Screen::main().scale());
    }

    std::shared_ptr<VelmorantViewController> screen() const {
        return simulatortest::rootScreenOf(sim->delegate());
    }

    // Where a coordinate is on the screen, on the engine shown.
    Point onScreen(const Coordinate& c) const {
        auto s = screen();
        if (AppGlobals::shared().mapEngine == MapEngineMapViewKit)
            return s->gMapView->convertPointTo(s->gMapView->projection().pointForCoordinate(c),
                                               nullptr);
        return s->mapView->pointForCoordinate(c, nullptr);
    }

    Color tileColor(const std::string& layer, const Coordinate& c) const {
        testsupport::TileIndex t = testsupport::tileIndexFor(c.latitude, c.longitude, kZoom);
        return tiles.colorOf(layer, t.x, t.y);
    }

    std::string tilePath(const std::string& layer, const Coordinate& c) const {
        testsupport::TileIndex t = testsupport::tileIndexFor(c.latitude, c.longitude, kZoom);
        return LoopbackTileServer::pathOf(layer, kZoom, t.x, t.y);
    }

    // The field measured as a person does it: the map panned to each corner
    // and the add button pressed there.
    // From the world's view, as at a first launch, to the field.
    void goToField() {
        run({"zoom 6", platform::format("pan %.5f %.5f", kView.latitude, kView.longitude),
             "zoom " + std::to_string(kZoom)});
    }

    void measureField() {
        goToField();
        for (const Coordinate& corner : kField) {
            run({platform::format("pan %.5f %.5f", corner.latitude, corner.longitude),
                 "tap addMarkerBtn"});
        }
        run({platform::format("pan %.5f %.5f", kView.latitude, kView.longitude)});
    }

    std::shared_ptr<platform::MapAttributionLabel> attribution() const {
        auto s = screen();
        return AppGlobals::shared().mapEngine == MapEngineMapViewKit
                   ? s->gMapView->attributionLabel()
                   : s->mapView->attributionLabel();
    }

    LoopbackTileServer tiles;
};

TEST_P(MapTilesSessionTest, TheMapShowsItsTilesUnderTheFieldAfterAWaitAndFromTheCacheOffline) {
    const EngineCase& c = GetParam();
    const std::string layer = c.layer;
    // The tile under the free spot is refused for now.
    const testsupport::TileIndex refused =
        testsupport::tileIndexFor(kFree.latitude, kFree.longitude, kZoom);
    const std::string refusedPath = tilePath(layer, kFree);
    tiles.failTile(layer, kZoom, refused.x, refused.y);
    // A slow server: the wait gives the tiles real time to come. (The tile
    // engine's screen used to show only the background here: its tiles were
    // asked for only as a screenshot was drawn, too late for it.)
    tiles.setReplyDelay(0.05);
    launch(c.engine);
    measureField();
    run({"wait 1"});
    platform::Image shot = screenshot("tiles");

    // This engine's tiles only; the one in the middle at the zoom shown
    // among them.
    for (const auto& r : tiles.server().requests()) {
        EXPECT_EQ(r.path.rfind(layer + "/", 0), 0u) << r.path;
        EXPECT_EQ(r.path.rfind("/street/", 0) == 0, layer == "/street") << r.path;
    }
    EXPECT_GT(tiles.server().requestCount(tilePath(layer, kView)), 0u);

    // Under the field its half-clear fill over the tile, beside it the plain
    // tile.
    const Point inField = onScreen(kInField);
    Color want = tileColor(layer, kInField);
    if (c.engine == MapEngineMapViewKit) {
        ASSERT_EQ(screen()->gPolygonsArray.size(), 1u);
        const Color fill = screen()->gPolygonsArray.front()->fillColor();
        want = Color::rgba(fill.red * fill.alpha + want.red * (1 - fill.alpha),
                           fill.green * fill.alpha + want.green * (1 - fill.alpha),
                           fill.blue * fill.alpha + want.blue * (1 - fill.alpha));
    } else {
        const auto& overlays = screen()->mapView->overlays();
        auto polygon = std::find_if(overlays.begin(), overlays.end(), [](const auto& o) {
            return std::dynamic_pointer_cast<platform::Polygon>(o) != nullptr;
        });
        ASSERT_NE(polygon, overlays.end());
        auto renderer = std::dynamic_pointer_cast<platform::OverlayPathRenderer>(
            screen()->mapView->rendererForOverlay(*polygon));
        ASSERT_TRUE(renderer);
        const Color fill = renderer->fillColor();
        want = Color::rgba(fill.red * fill.alpha + want.red * (1 - fill.alpha),
                           fill.green * fill.alpha + want.green * (1 - fill.alpha),
                           fill.blue * fill.alpha + want.blue * (1 - fill.alpha));
    }
    EXPECT_TRUE(colorNear(shot.colorAt(inField), want, 3.0 / 255));
    EXPECT_TRUE(colorNear(shot.colorAt(onScreen(kBesideField)), tileColor(layer, kBesideField)));

    // The refused tile is background.
    const auto land = platform::MapBackgroundStyle::forMapType(platform::MapType::Standard);
    Color free = shot.colorAt(onScreen(kFree));
    EXPECT_TRUE(colorNear(free, land.land) || colorNear(free, land.graticule)) << describe(free);

    // The attribution of the service shown is on the screen.
    std::vector<std::string> texts = sim->execute("texts").output;
    bool shown = std::find(texts.begin(), texts.end(), std::string(c.attribution)) != texts.end();
    EXPECT_EQ(shown, *c.attribution != 0);

    // The refused tile is asked for again on a draw once its back-off (a
    // minute at most) has passed, and drawn once it comes.
    const size_t asked = tiles.server().requestCount(refusedPath);
    tiles.restoreTile(layer, kZoom, refused.x, refused.y);
    run({"wait 60"});
    screenshot("again");
    run({"wait 0"});
    EXPECT_EQ(tiles.server().requestCount(refusedPath), asked + 1);
    shot = screenshot("again");
    EXPECT_TRUE(colorNear(shot.colorAt(onScreen(kFree)), tileColor(layer, kFree)));

    // With the server gone, the next launch draws the tiles from the cache.
    const size_t before = tiles.server().requestCount();
    sim->shutdown();
    tiles.server().stop();
    launch(c.engine);
    goToField();
    run({"wait 1"});
    shot = screenshot("offline");
    EXPECT_TRUE(colorNear(shot.colorAt(onScreen(kBesideField)), tileColor(layer, kBesideField)));
    EXPECT_TRUE(colorNear(shot.colorAt(onScreen(kFree)), tileColor(layer, kFree)));
    EXPECT_EQ(tiles.server().requestCount(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, MapTilesSessionTest,
    ::testing::Values(EngineCase{MapEngineAppleMapKit, "platform-map", "/street", "© Street test"},
                      EngineCase{MapEngineMapViewKit, "map-view-kit", "/street", "© Street test"},
                      EngineCase{MapEngineTileOverlay, "tile-engine", "/cycle", ""}),
    [](const auto& info) {
        std::string name = info.param.name;
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name;
    });

}  // namespace
