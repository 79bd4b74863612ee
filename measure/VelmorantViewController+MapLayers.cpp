// The map layers of each engine: the layer button's menu and applying a
// layer to the engine's map view. Also the dispatcher of the menus this
// topic opens (undo and the three layer menus).

#include <algorithm>
#include <string>
#include <vector>

#include "core/AppGlobals.hpp"
#include "kit/DeviceFeedback.hpp"
#include "kit/PopMenu.hpp"
#include "kit/SFCSBView.hpp"
#include "measure/MapLayer.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/map/KitMapStyle.hpp"
#include "platform/ui/Control.hpp"

namespace {

constexpr int64_t kTileLayerMenuTag = 5;
constexpr int64_t kMapLayerMenuTag = 6;
constexpr int64_t kKitLayerMenuTag = 7;
// Between the layer menu and the button column it opens beside.
constexpr double kMenuGapToColumn = 10;

// The kit's style files, by the layers 4 to 6.
constexpr const char* kStyleNames[] = {"mapstyle-retro", "mapstyle-silver", "mapstyle-night"};
// The tile sources of the tile engine's layers 0 to 2.
constexpr int64_t kTileSources[] = {3, 6, 7};

// A style file of the app that cannot be read leaves the map without one.
std::optional<platform::KitMapStyle> styleNamed(const std::string& name) {
    return platform::KitMapStyle::named(name);
}

}  // namespace

void VelmorantViewController::layerPressed(const std::shared_ptr<platform::Control>& sender) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    if (popMenu)
        popMenu->dismiss();
    const long selected =
        static_cast<long>(platform::UserDefaults::standard().integerForKey(kKeyMapLayer));

    // Beside the button, on the map's side of the button column.
    platform::Point at;
    if (sender) {
        const platform::Rect frame = sender->frame();
        const platform::Point center =
            mapActionView->convertPointTo({frame.midX(), frame.midY()}, view().get());
        at = {center.x - frame.width(), center.y - frame.height() / 2};
    }

    std::vector<std::string> titles;
    int64_t tag = kMapLayerMenuTag;
    switch (AppGlobals::shared().mapEngine) {
        case MapEngineMapViewKit:
            tag = kKitLayerMenuTag;
            titles = {platform::localizedString("MAPTYPE_STANDARD"),
                      platform::localizedString("MAPTYPE_SATELLITE"),
                      platform::localizedString("MAPTYPE_HYBRID"),
                      platform::localizedString("MAPTYPE_TERRAIN")};
            titles.insert(titles.end(), std::begin(kStyleNames), std::end(kStyleNames));
            break;
        case MapEngineTileOverlay:
            tag = kTileLayerMenuTag;
            titles = {"OpenCycleMap", "Outdoor", "Transport"};
            break;
        default:
            titles = {platform::localizedString("MAPTYPE_STANDARD"),
                      platform::localizedString("MAPTYPE_SATELLITE"),
                      platform::localizedString("MAPTYPE_HYBRID")};
            break;
    }
    auto menu = PopMenu::initWithTitles(titles, {}, -1, selected, platform::Color::clear(),
                                        platform::Image(), self());
    // Beside the button column, on the map's side; clear of the bars where
    // all its rows show there.
    const platform::Rect column = mapActionView->convertRectTo(mapActionView->bounds(), nullptr);
    auto besideColumn = [&column](platform::Rect area) {
        area.size.width = std::max(0.0, column.minX() - kMenuGapToColumn - area.minX());
        return area;
    };
    menu->setPlacementArea(besideColumn(menuSafeArea()));
    menu->setPreferredArea(besideColumn(menuArea()));
    menu->showAtPoint(at);
    menu->setTag(tag);
    popMenu = menu;
}

void VelmorantViewController::updateMapLayer(int64_t layer) {
    switch (AppGlobals::shared().mapEngine) {
        case MapEngineAppleMapKit:
            if (mapView && layer >= MapLayerStandard && layer <= MapLayerHybrid)
                mapView->setMapType(static_cast<platform::MapType>(layer));
            break;
        case MapEngineMapViewKit:
            if (!gMapView)
                break;
            switch (layer) {
                case MapLayerStandard:
                    gMapView->setMapType(platform::KitMapType::Normal);
                    gMapView->setMapStyle(std::nullopt);
                    break;
                // The imagery and terrain keep a style set earlier; it shows
                // again on the normal map.
                case MapLayerSatellite:
                    gMapView->setMapType(platform::KitMapType::Satellite);
                    break;
                case MapLayerHybrid:
                    gMapView->setMapType(platform::KitMapType::Hybrid);
                    break;
                case MapLayerTerrain:
                    gMapView->setMapType(platform::KitMapType::Terrain);
                    break;
                case MapLayerRetro:
                case MapLayerSilver:
                case MapLayerNight:
                    gMapView->setMapType(platform::KitMapType::Normal);
                    gMapView->setMapStyle(styleNamed(kStyleNames[layer - MapLayerRetro]));
                    break;
                default:
                    break;
            }
            break;
        case MapEngineTileOverlay:
            if (mapView && layer >= MapLayerStandard && layer <= MapLayerHybrid)
                mapView->updateTileServer(kTileSources[layer]);
            break;
        default:
            break;
    }
}

void VelmorantViewController::updateMapStyle(int64_t style) {
    if (!gMapView)
        return;
    if (style == 0) {
        gMapView->setMapStyle(std::nullopt);
    } else if (style >= 1 && style <= 3) {
        gMapView->setMapStyle(styleNamed(kStyleNames[style - 1]));
    }
}
