// The map views' own tiles: the platform map view and the map view kit draw
// the street map or imagery of the tile services in the settings, from a
// loopback tile server, beneath the app's shapes, with the service's
// attribution in the corner.

#include "platform/map/BaseMapTiles.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/map/KitMapView.hpp"
#include "platform/map/MapAttributionLabel.hpp"
#include "platform/map/MapBackground.hpp"
#include "platform/map/MapView.hpp"
#include "platform/map/MapViewDelegate.hpp"
#include "platform/map/OverlayRenderer.hpp"
#include "platform/map/TileOverlay.hpp"
#include "platform/map/TileOverlayRenderer.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/net/KeyValueCache.hpp"
#include "platform/net/NetworkActivity.hpp"
#include "platform/net/ServiceSettings.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Window.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/LoopbackTileServer.hpp"
#include "tests/support/ServiceSettingsFile.hpp"

namespace {

using namespace platform;
using testsupport::LoopbackTileServer;

// Zurich, at a whole zoom level so that tiles are drawn at their own size.
const Coordinate kCenter{47.3769, 8.5417};
constexpr long kZoom = 15;
const Size kViewSize{390, 844};

const Color kGreen = Color::rgba8(60, 185, 0);
// Labels are mostly clear in a real labels layer; half-clear here, so that
// the imagery shows through where they are drawn over it.
constexpr uint32_t kStreet = 0xd8e4c8ff, kImagery = 0x6a5a3cff, kLabels = 0xffffff80;

Color over(const Color& top, double alpha, const Color& under) {
    return Color::rgba(top.red * alpha + under.red * (1 - alpha),
                       top.green * alpha + under.green * (1 - alpha),
                       top.blue * alpha + under.blue * (1 - alpha));
}

class FieldDelegate : public MapViewDelegate {
  public:
    std::shared_ptr<OverlayRenderer> mapViewRendererForOverlay(
        MapView&, const std::shared_ptr<Overlay>& overlay) override {
        if (auto tiles = std::dynamic_pointer_cast<TileOverlay>(overlay))
            return std::make_shared<TileOverlayRenderer>(tiles);
        auto polygon = std::dynamic_pointer_cast<Polygon>(overlay);
        if (!polygon)
            return nullptr;
        auto r = std::make_shared<PolygonRenderer>(polygon);
        r->setFillColor(kGreen.withAlpha(0.5));
        return r;
    }
};

// Either map view, as the tests need it.
struct ShownMap {
    std::shared_ptr<View> view;
    std::function<Point(const Coordinate&)> pointFor;
    std::function<size_t()> pending;
    std::function<std::vector<std::string>()> templates;
    std::shared_ptr<MapAttributionLabel> attribution;
};

class BaseMapTilesTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        tiles.addLayer("/street", kStreet);
        tiles.addLayer("/imagery", kImagery);
        tiles.addLayer("/labels", kLabels);
        writeSettings();
    }

    void writeSettings(bool imagery = true) {
        std::string maps = R"({"tiles": {"timeoutSeconds": 5}, "maps": {
            "standard": {"url": ")" +
                           tiles.templateFor("/street") +
                           R"(", "attribution": "© Street test"},
            "imagery": {"url": ")" +
                           (imagery ? tiles.templateFor("/imagery") : "") + R"(", "labelsUrl": ")" +
                           tiles.templateFor("/labels") +
                           R"(", "attribution": "© Imagery test"}}})";
        testsupport::writeServiceSettings(maps);
    }

    // A phone-sized platform map over the field, at the zoom level.
    ShownMap platformMap(MapType type) {
        auto map = std::make_shared<MapView>(Rect({0, 0}, kViewSize));
        map->setDelegate(delegate);
        map->setCenterCoordinate(kCenter, false);
        map->zoomBy(std::exp2(kZoom - map->viewport().zoomLevel()), false);
        map->setMapType(type);
        map->addOverlay(std::make_shared<Polygon>(field()));
        return {map, [map](const Coordinate& c) { return map->pointForCoordinate(c, map.get()); },
                [map] { return map->pendingTileCount(); },
                [map] { return map->baseMapURLTemplates(); }, map->attributionLabel()};
    }

    ShownMap kitMap(KitMapType type) {
        auto kit = std::make_shared<KitMapView>(Rect({0, 0}, kViewSize),
                                                KitCameraPosition(kCenter, kZoom));
        kit->setMapType(type);
        auto polygon = KitPolygon::make(KitPath(field()));
        polygon->setFillColor(kGreen.withAlpha(0.5));
        polygon->setStrokeWidth(0);
        polygon->setMap(kit);
        return {kit, [kit](const Coordinate& c) { return kit->projection().pointForCoordinate(c); },
                [kit] { return kit->pendingTileCount(); },
                [kit] { return kit->tileURLTemplates(); }, kit->attributionLabel()};
    }

    // A small field north-east of the centre, inside one tile.
    static std::vector<Coordinate> field() {
        return {{47.3772, 8.5420}, {47.3772, 8.5428}, {47.3778, 8.5428}, {47.3778, 8.5420}};
    }
    static Coordinate inField() { return {47.3775, 8.5424}; }

    // Draws (which asks for the visible tiles), lets them arrive and draws
    // again; what that draw asked for again (failed tiles) is in too.
    Image drawWithTiles(ShownMap& map) {
        renderView(*map.view, 1);
        NetworkActivity::takeInAnswers();
        Image image = renderView(*map.view, 1);
        NetworkActivity::takeInAnswers();
        EXPECT_EQ(map.pending(), 0u);
        return image;
    }

    // A fresh launch with an empty tile cache, so each view asks the server.
    void emptyTheCache() {
        std::error_code ec;
        std::filesystem::remove_all(KeyValueCache::sharedFolderPath(), ec);
        relaunch();
    }

    // The colour a layer's tile has at a coordinate.
    Color tileColor(const std::string& layer, const Coordinate& c) const {
        testsupport::TileIndex t = testsupport::tileIndexFor(c.latitude, c.longitude, kZoom);
        return tiles.colorOf(layer, t.x, t.y);
    }

    LoopbackTileServer tiles;
    std::shared_ptr<FieldDelegate> delegate = std::make_shared<FieldDelegate>();
};

TEST_F(BaseMapTilesTest, EachMapTypeDrawsItsServicesTilesUnderTheShapesWithTheAttribution) {
    struct Case {
        const char* name;
        std::function<ShownMap()> make;
        std::vector<std::string> layers;  // bottom first
        const char* attribution;
    } cases[] = {
        {"platform standard",
         [this] { return platformMap(MapType::Standard); },
         {"/street"},
         "© Street test"},
        {"platform satellite",
         [this] { return platformMap(MapType::Satellite); },
         {"/imagery"},
         "© Imagery test"},
        {"platform hybrid",
         [this] { return platformMap(MapType::Hybrid); },
         {"/imagery", "/labels"},
         "© Imagery test"},
        {"kit normal", [this] { return kitMap(KitMapType::Normal); }, {"/street"}, "© Street test"},
        {"kit terrain",
         [this] { return kitMap(KitMapType::Terrain); },
         {"/street"},
         "© Street test"},
        {"kit satellite",
         [this] { return kitMap(KitMapType::Satellite); },
         {"/imagery"},
         "© Imagery test"},
        {"kit hybrid",
         [this] { return kitMap(KitMapType::Hybrid); },
         {"/imagery", "/labels"},
         "© Imagery test"},
    };
    const testsupport::TileIndex middle =
        testsupport::tileIndexFor(kCenter.latitude, kCenter.longitude, kZoom);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyTheCache();
        const size_t before = tiles.server().requestCount();
        ShownMap map = c.make();
        std::vector<std::string> templates;
        for (const auto& layer : c.layers)
            templates.push_back(tiles.templateFor(layer));
        EXPECT_EQ(map.templates(), templates);

        Image image = drawWithTiles(map);
        std::string file = c.name;
        std::replace(file.begin(), file.end(), ' ', '-');
        EXPECT_TRUE(
            image.writePNG(std::string(VELMORANT_BINARY_DIR) + "/basemap-" + file + ".png"));

        // Only tiles of the map's layers, at the view's zoom, around its
        // middle; the middle one among them.
        auto requests = tiles.server().requests();
        bool middleAsked = false;
        for (size_t i = before; i < requests.size(); ++i) {
            const std::string& path = requests[i].path;
            bool ofLayer = false;
            for (const auto& layer : c.layers)
                ofLayer = ofLayer || path.rfind(layer + "/" + std::to_string(kZoom) + "/", 0) == 0;
            EXPECT_TRUE(ofLayer) << path;
            middleAsked = middleAsked || path == LoopbackTileServer::pathOf(c.layers.back(), kZoom,
                                                                            middle.x, middle.y);
            EXPECT_EQ(requests[i].userAgent, HTTPClient::userAgent());
        }
        EXPECT_TRUE(middleAsked);

        // The tiles where the slippy-map formulas put them, under the field.
        Color tile = tileColor(c.layers.front(), kCenter);
        Color under = tileColor(c.layers.front(), inField());
        if (c.layers.size() == 2) {
            tile = over(tileColor("/labels", kCenter), 128 / 255.0, tile);
            under = over(tileColor("/labels", inField()), 128 / 255.0, under);
        }
        Point middlePoint = map.pointFor(kCenter);
        EXPECT_TRUE(colorNear(image.colorAt(middlePoint), tile, 3.0 / 255));
        EXPECT_TRUE(
            colorNear(image.colorAt(map.pointFor(inField())), over(kGreen, 0.5, under), 3.0 / 255));

        // The attribution, in the bottom-left corner, dark text on light.
        ASSERT_TRUE(map.attribution);
        EXPECT_EQ(map.attribution->text(), c.attribution);
        EXPECT_FALSE(map.attribution->isHidden());
        Rect label = map.attribution->frame();
        EXPECT_LT(label.minX(), 20);
        EXPECT_GT(label.maxY(), kViewSize.height - 20);
        double darkest = 1;
        for (double x = label.minX(); x < label.maxX(); x += 1) {
            Color p = image.colorAt({x, label.midY()});
            darkest = std::min(darkest, (p.red + p.green + p.blue) / 3);
        }
        EXPECT_LT(darkest, 0.5) << "the attribution's text is drawn";
    }
}

TEST_F(BaseMapTilesTest, TilesTurnWithTheMapAsTheShapesDo) {
    // The middle of a tile, by the inverse slippy-map formulas.
    auto tileMiddle = [](long x, long y) {
        const double n = std::exp2(static_cast<double>(kZoom));
        double lon = (x + 0.5) / n * 360.0 - 180.0;
        double lat = std::atan(std::sinh(M_PI * (1 - 2 * (y + 0.5) / n))) * 180 / M_PI;
        return Coordinate{lat, lon};
    };
    const testsupport::TileIndex middle =
        testsupport::tileIndexFor(kCenter.latitude, kCenter.longitude, kZoom);
    for (bool kit : {false, true}) {
        SCOPED_TRACE(kit ? "kit" : "platform");
        ShownMap map = kit ? kitMap(KitMapType::Normal) : platformMap(MapType::Standard);
        if (kit) {
            auto view = std::static_pointer_cast<KitMapView>(map.view);
            KitCameraPosition camera = view->camera();
            camera.bearing = 30;
            view->setCamera(camera);
        } else {
            auto view = std::static_pointer_cast<MapView>(map.view);
            MapCamera camera = view->camera();
            camera.heading = 30;
            view->setCamera(camera);
        }
        Image image = drawWithTiles(map);
        int inView = 0;
        for (long dx : {-1L, 0L, 1L}) {
            for (long dy : {-1L, 0L, 1L}) {
                Coordinate c = tileMiddle(middle.x + dx, middle.y + dy);
                Point p = map.pointFor(c);
                if (!Rect({0, 0}, kViewSize).insetBy(10, 10).contains(p))
                    continue;
                ++inView;
                EXPECT_TRUE(colorNear(image.colorAt(p), tileColor("/street", c)))
                    << dx << " " << dy;
            }
        }
        EXPECT_GE(inView, 4);
        EXPECT_TRUE(colorNear(image.colorAt(map.pointFor(inField())),
                              over(kGreen, 0.5, tileColor("/street", inField())), 3.0 / 255));
    }
}

TEST_F(BaseMapTilesTest, AKitStyleWashesTheStreetTilesWithItsLandColour) {
    ShownMap map = kitMap(KitMapType::Normal);
    auto kit = std::static_pointer_cast<KitMapView>(map.view);
    kit->setMapStyle(KitMapStyle::named("mapstyle-night"));
    ASSERT_TRUE(kit->mapStyle() && kit->mapStyle()->landColor());
    const Color land = *kit->mapStyle()->landColor();
    Image image = drawWithTiles(map);
    EXPECT_TRUE(colorNear(image.colorAt(map.pointFor(kCenter)),
                          over(land, 0.6, tileColor("/street", kCenter)), 3.0 / 255));
}

// A map drawn every frame once asked for a broken tile on every frame: 122
// requests in its first two seconds at 60 frames a second. It now asks
// again only when the tile's back-off has passed (1 s, then 2 s, doubling):
// 2 requests.
TEST_F(BaseMapTilesTest, AFailedTileLeavesTheBackgroundAndIsAskedForAgainAfterItsBackOff) {
    const testsupport::TileIndex middle =
        testsupport::tileIndexFor(kCenter.latitude, kCenter.longitude, kZoom);
    const std::string path = LoopbackTileServer::pathOf("/street", kZoom, middle.x, middle.y);
    // More than a tile's height north: another tile, still in view.
    const Coordinate north{kCenter.latitude + 0.009, kCenter.longitude};
    const MapBackgroundStyle land = MapBackgroundStyle::forMapType(MapType::Standard);
    for (bool kit : {false, true}) {
        SCOPED_TRACE(kit ? "kit" : "platform");
        emptyTheCache();
        tiles.failTile("/street", kZoom, middle.x, middle.y);
        const size_t before = tiles.server().requestCount(path);
        ShownMap map = kit ? kitMap(KitMapType::Normal) : platformMap(MapType::Standard);
        Image image = drawWithTiles(map);
        EXPECT_EQ(tiles.server().requestCount(path), before + 1);
        Color missing = image.colorAt(map.pointFor(kCenter));
        EXPECT_TRUE(colorNear(missing, land.land) || colorNear(missing, land.graticule))
            << describe(missing);
        EXPECT_TRUE(colorNear(image.colorAt(map.pointFor(north)), tileColor("/street", north)));

        // Two seconds of frames: asked again once, a second after it failed.
        for (int frame = 1; frame <= 120; ++frame) {
            RunLoop::main().advance(1.0 / 60);
            renderView(*map.view, 1);
            NetworkActivity::takeInAnswers();
        }
        EXPECT_EQ(tiles.server().requestCount(path), before + 2);

        // Once it comes, it is drawn, and not asked for any more.
        tiles.restoreTile("/street", kZoom, middle.x, middle.y);
        RunLoop::main().advance(2);
        image = drawWithTiles(map);
        EXPECT_EQ(tiles.server().requestCount(path), before + 3);
        EXPECT_TRUE(colorNear(image.colorAt(map.pointFor(kCenter)), tileColor("/street", kCenter)));
        RunLoop::main().advance(100);
        drawWithTiles(map);
        EXPECT_EQ(tiles.server().requestCount(path), before + 3);
    }
}

TEST_F(BaseMapTilesTest, ARelaunchWithTheServerGoneDrawsTheCachedTilesAtOnce) {
    {
        ShownMap map = platformMap(MapType::Standard);
        drawWithTiles(map);
        ShownMap kit = kitMap(KitMapType::Hybrid);
        drawWithTiles(kit);
    }
    const size_t asked = tiles.server().requestCount();
    tiles.server().stop();
    relaunch();
    for (bool kit : {false, true}) {
        SCOPED_TRACE(kit ? "kit" : "platform");
        ShownMap map = kit ? kitMap(KitMapType::Hybrid) : platformMap(MapType::Standard);
        renderView(*map.view, 1);
        // Served from the disk store: nothing waits on the network.
        EXPECT_EQ(NetworkActivity::requestsInFlight(), 0u);
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(map.pending(), 0u);
        Image image = renderView(*map.view, 1);
        Color want =
            kit ? over(tileColor("/labels", kCenter), 128 / 255.0, tileColor("/imagery", kCenter))
                : tileColor("/street", kCenter);
        EXPECT_TRUE(colorNear(image.colorAt(map.pointFor(kCenter)), want, 3.0 / 255));
    }
    EXPECT_EQ(tiles.server().requestCount(), asked);
}

TEST_F(BaseMapTilesTest, WithoutAnImageryServiceSatelliteKeepsItsBackgroundAndTheLogSaysSoOnce) {
    writeSettings(false);
    relaunch();
    LogCapture log;
    for (int round = 0; round < 2; ++round) {
        ShownMap map = round ? kitMap(KitMapType::Hybrid) : platformMap(MapType::Satellite);
        EXPECT_TRUE(map.templates().empty());
        Image image = drawWithTiles(map);
        const MapBackgroundStyle land =
            MapBackgroundStyle::forMapType(round ? MapType::Hybrid : MapType::Satellite);
        Color c = image.colorAt(map.pointFor(kCenter));
        EXPECT_TRUE(colorNear(c, land.land, 0.1)) << describe(c);
        EXPECT_TRUE(map.attribution->isHidden());
    }
    EXPECT_EQ(tiles.server().requestCount(), 0u);
    size_t notes = 0;
    for (const auto& line : log.lines())
        notes += line.find("no imagery service is set") != std::string::npos;
    EXPECT_EQ(notes, 1u);
}

TEST_F(BaseMapTilesTest, TheStandardMapIsTheTileEnginesStandardServerUnlessOneIsNamed) {
    // The shipped settings: the public street map, with its attribution.
    ASSERT_TRUE(FileManager::removeItem(ServiceSettings::filePath()));
    relaunch();
    TileService shipped = TileService::standard();
    EXPECT_EQ(shipped.URLTemplate, "https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    EXPECT_EQ(shipped.attribution, "© OpenStreetMap contributors");
    EXPECT_EQ(TileService::imagery().URLTemplate, "");

    // Another standard server for the tile engine moves the map views too.
    testsupport::writeServiceSettings(
        R"({"tiles": {"standard": {"scheme": "http", "host": "streets.test:8080"}},
            "maps": {"standard": {"url": ""}}})");
    relaunch();
    EXPECT_EQ(TileService::standard().URLTemplate, "http://streets.test:8080/{z}/{x}/{y}.png");
}

TEST_F(BaseMapTilesTest, UnderTheTileEnginesOverlayTheMapDrawsAndAsksNothingOfItsOwn) {
    ShownMap shown = platformMap(MapType::Standard);
    auto map = std::static_pointer_cast<MapView>(shown.view);
    auto engine = std::make_shared<TileOverlay>(tiles.templateFor("/engine"));
    engine->setCanReplaceMapContent(true);
    map->insertOverlay(engine, 0);
    EXPECT_TRUE(map->baseMapURLTemplates().empty());
    drawWithTiles(shown);
    for (const auto& r : tiles.server().requests())
        EXPECT_EQ(r.path.rfind("/engine/", 0), 0u) << r.path;
    EXPECT_TRUE(map->attributionLabel()->isHidden());
}

TEST_F(BaseMapTilesTest, TheAttributionRisesAboveWhatTheAppLaysOverTheMapsCorner) {
    auto window = std::make_shared<Window>();
    auto root = std::make_shared<View>(window->bounds());
    window->addSubview(root);
    ShownMap shown = platformMap(MapType::Standard);
    shown.view->setFrame(window->bounds());
    root->addSubview(shown.view);
    const Rect bounds = window->bounds();
    renderView(*window, 1);
    const Rect free = shown.attribution->frame();
    EXPECT_LT(free.maxY(), bounds.maxY());
    EXPECT_GT(free.maxY(), bounds.maxY() - window->safeAreaInsets().bottom - 20);

    // A toolbar across the bottom, as the measuring screen has.
    auto toolbar = std::make_shared<View>(Rect(0, bounds.maxY() - 120, bounds.width(), 120));
    toolbar->setBackgroundColor(Color::whiteColor());
    root->addSubview(toolbar);
    renderView(*window, 1);
    const Rect raised = shown.attribution->frame();
    EXPECT_LE(raised.maxY(), toolbar->frame().minY());
    EXPECT_GT(raised.maxY(), toolbar->frame().minY() - 10);
    EXPECT_EQ(raised.minX(), free.minX());
}

}  // namespace

// Was: the label tried a finger at its corners and the middle of its edges
// only (7, 43 and 79 across), which a panel at 47…77 fell between, so the
// label stayed under the panel; and it looked for room up the left edge
// alone, where a panel standing taller than half the map leaves none.
TEST_F(BaseMapTilesTest, TheAttributionMovesBesideAPanelInTheMapsCorner) {
    auto window = std::make_shared<Window>();
    auto root = std::make_shared<View>(window->bounds());
    window->addSubview(root);
    ShownMap shown = platformMap(MapType::Standard);
    shown.view->setFrame(window->bounds());
    root->addSubview(shown.view);
    const Rect bounds = window->bounds();
    renderView(*window, 1);
    const Rect free = shown.attribution->frame();

    for (const double height : {224.0, bounds.height() * 0.75}) {
        SCOPED_TRACE(height);
        auto panel = std::make_shared<View>(Rect(47, bounds.maxY() - 24 - height, 30, height));
        panel->setBackgroundColor(Color::whiteColor());
        root->addSubview(panel);
        renderView(*window, 1);
        const Rect beside = shown.attribution->frame();
        EXPECT_TRUE(beside.intersection(panel->frame()).isEmpty());
        EXPECT_GE(beside.minX(), panel->frame().maxX());
        EXPECT_EQ(beside.minY(), free.minY());
        panel->removeFromSuperview();
    }
}
