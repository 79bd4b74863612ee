// The map layers: what each layer does on each engine, the layer button's
// menus, and the stored layer at launch.

#include <gtest/gtest.h>

#include <functional>

#include "kit/PopMenu.hpp"
#include "kit/SFCSBView.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/map/KitMapStyle.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"

namespace {

using platform::KitMapType;
using platform::MapType;

// The style text of a style file, or "" for none.
std::string styleText(const std::optional<platform::KitMapStyle>& style) {
    // Gives "" when there is no style, so the expected rows below write "" for no style.
    return style ? style->json() : "";
}
// Gives the JSON of a bundled style file. The named style is dereferenced, so the file must exist.
std::string styleFile(const char* name) {
    return platform::KitMapStyle::named(name)->json();
}

class VelmorantViewControllerMapLayersTest : public screen::MeasuringScreenTest {
  protected:
    // Sets the process-wide engine, then lets the screen rebuild its map for it and waits for the
    // work to finish.
    void useEngine(int64_t engine) {
        AppGlobals::shared().mapEngine = engine;
        screen()->updateMapUnit();
        settle();
    }

    // A finger on the layer button, then on a row of its menu.
    std::shared_ptr<PopMenu> openLayers() {
        auto s = screen();
        std::shared_ptr<platform::View> button;
        for (const auto& v : s->mapActionView->subviews()) {
            if (v->outletName() == "layerBtn")
                button = v;
        }
        EXPECT_TRUE(button);
        if (!button)
            return nullptr;
        const platform::Rect r = button->bounds();
        fingers.tap(button->convertPointTo({r.midX(), r.midY()}, nullptr));
        fingers.settle();
        return s->popMenu;
    }
    void chooseRow(PopMenu& menu, int row) {
        // The row's rectangle is converted to window coordinates before the tap, and the wait
        // after it lets the chosen layer take effect.
        const platform::Rect r = menu.contentView->rectForRow(platform::IndexPath::forRow(row, 0));
        const platform::Rect at = menu.contentView->convertRectTo(r, nullptr);
        fingers.tap({at.midX(), at.midY()});
        fingers.settle();
        settle(0.5);
    }
};

TEST_F(VelmorantViewControllerMapLayersTest, EachEngineReadsTheLayerItsOwnWay) {
    launch();
    auto s = screen();
    // The platform map: its three map types; a style number changes nothing.
    for (auto [layer, type] : {std::pair{2, MapType::Hybrid},
                               {0, MapType::Standard},
                               {1, MapType::Satellite},
                               {5, MapType::Satellite}}) {
        SCOPED_TRACE(layer);
        s->updateMapLayer(layer);
        EXPECT_EQ(s->mapView->mapType(), type);
    }

    // The tile engine: sources 3, 6 (outdoors, not imagery) and 7.
    useEngine(MapEngineTileOverlay);
    // On the tile engine, layer 1 maps to source 6 and layer 0 to source 3, while 2, 5 and -1 all
    // fall back to source 7. The tile overlay stays the map's first overlay each time.
    for (auto [layer, source] : {std::pair{1, 6}, {0, 3}, {2, 7}, {5, 7}, {-1, 7}}) {
        SCOPED_TRACE(layer);
        s->updateMapLayer(layer);
        EXPECT_EQ(s->mapView->osmType(), source);
        EXPECT_EQ(s->mapView->overlays().front(), s->mapView->tileServerOverlay());
    }

    // The kit, in a sequence: imagery and terrain keep a style set before,
    // standard drops it.
    useEngine(MapEngineMapViewKit);
    // The steps run in order because the kit keeps the last style. Layer 6 sets night, terrain
    // keeps it, and 0 clears it. Layer 4 sets retro, which satellite and hybrid keep, and both 5
    // and 7 set silver.
    struct Step {
        int64_t layer;
        KitMapType type;
        std::string style;
    } steps[] = {
        {6, KitMapType::Normal, styleFile("mapstyle-night")},
        {3, KitMapType::Terrain, styleFile("mapstyle-night")},
        {0, KitMapType::Normal, ""},
        {4, KitMapType::Normal, styleFile("mapstyle-retro")},
        {1, KitMapType::Satellite, styleFile("mapstyle-retro")},
        {2, KitMapType::Hybrid, styleFile("mapstyle-retro")},
        {5, KitMapType::Normal, styleFile("mapstyle-silver")},
        {7, KitMapType::Normal, styleFile("mapstyle-silver")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.layer);
        s->updateMapLayer(step.layer);
        EXPECT_EQ(s->gMapView->mapType(), step.type);
        EXPECT_EQ(styleText(s->gMapView->mapStyle()), step.style);
    }
    // The style alone.
    for (auto [style, file] : {std::pair{3, "mapstyle-night"}, {1, "mapstyle-retro"}}) {
        // Style 3 is night and style 1 is retro, and style 0 below removes the style.
        s->updateMapStyle(style);
        EXPECT_EQ(styleText(s->gMapView->mapStyle()), styleFile(file));
    }
    s->updateMapStyle(0);
    EXPECT_FALSE(s->gMapView->mapStyle());
}

TEST_F(VelmorantViewControllerMapLayersTest,
       TheLayerButtonOffersTheEnginesLayersAndKeepsTheChoice) {
    launch();
    struct Case {
        int64_t engine;
        int64_t tag;
        std::vector<std::string> titles;
        int row;
    } cases[] = {
        {MapEngineAppleMapKit,
         6,
         {platform::localizedString("MAPTYPE_STANDARD"),
          platform::localizedString("MAPTYPE_SATELLITE"),
          platform::localizedString("MAPTYPE_HYBRID")},
         2},
        {MapEngineMapViewKit,
         7,
         {platform::localizedString("MAPTYPE_STANDARD"),
          platform::localizedString("MAPTYPE_SATELLITE"),
          platform::localizedString("MAPTYPE_HYBRID"), platform::localizedString("MAPTYPE_TERRAIN"),
          "mapstyle-retro", "mapstyle-silver", "mapstyle-night"},
         6},
        {MapEngineTileOverlay, 5, {"OpenCycleMap", "Outdoor", "Transport"}, 1},
    };
    auto s = screen();
    // All engines share one stored choice under "unitmaplayer". Each menu therefore opens on the
    // row chosen in the previous case, starting at 0: the kit menu opens on row 2, picked on the
    // platform map.
    int64_t stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        useEngine(c.engine);
        auto menu = openLayers();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->tag(), c.tag);
        EXPECT_EQ(menu->titles, c.titles);
        EXPECT_EQ(menu->selectedIdx, stored);
        chooseRow(*menu, c.row);
        stored = c.row;
        EXPECT_EQ(platform::UserDefaults::standard().integerForKey("unitmaplayer"), stored);
    }
    // The last choice is applied: the outdoors tiles.
    EXPECT_EQ(s->mapView->osmType(), 6);
}

TEST_F(VelmorantViewControllerMapLayersTest, TheStoredLayerIsShownAtLaunch) {
    // The platform map used to be always standard, the tile engine always
    // the base source 2.
    struct Case {
        int64_t engine;
        int64_t layer;
        std::function<void(VelmorantViewController&)> check;
    } cases[] = {
        {MapEngineAppleMapKit, 2,
         [](VelmorantViewController& s) { EXPECT_EQ(s.mapView->mapType(), MapType::Hybrid); }},
        {MapEngineTileOverlay, 2,
         [](VelmorantViewController& s) { EXPECT_EQ(s.mapView->osmType(), 7); }},
        {MapEngineMapViewKit, 6,
         [](VelmorantViewController& s) {
             EXPECT_EQ(s.gMapView->mapType(), KitMapType::Normal);
             EXPECT_EQ(styleText(s.gMapView->mapStyle()), styleFile("mapstyle-night"));
         }},
    };
    // Each case stores the engine and layer before launch, so the screen must read them as it
    // starts. The delegate is reset and the app relaunched before the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        platform::UserDefaults::standard().setInteger(c.engine, "unitmaptype");
        platform::UserDefaults::standard().setInteger(c.layer, "unitmaplayer");
        launch();
        c.check(*screen());
        delegate.reset();
        relaunch();
    }
}

}  // namespace
