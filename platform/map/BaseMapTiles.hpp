#pragma once
// The map a map view draws of its own, beneath the app's overlays: raster
// tiles of the tile services in the service settings (maps.*). The street
// map comes from the standard service; satellite imagery from the imagery
// service, with its labels layer over it on the hybrid map. The imagery
// service has no default: without one the views keep their plain
// background, and the log says so once per launch.
//
// Tiles load through the shared key-value cache (CachedTileOverlay), so a
// view offline still draws what the cache holds. A view asks for the tiles
// of its viewport when the viewport comes to rest and when it is drawn; each
// tile that arrives is drawn the next time the view is. Main thread only.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/map/MapType.hpp"
#include "platform/map/MapViewport.hpp"

namespace platform {

class Canvas;
class MapTileLayer;
enum class TileLoading;

enum class BaseMap { Street, Imagery, ImageryWithLabels };

// The map the platform's map type draws: the street map on the standard
// type, imagery on the satellite type, imagery with labels on the hybrid.
BaseMap baseMapFor(MapType type);

// One tile service of the settings.
struct TileService {
    std::string URLTemplate;  // empty: none set
    std::string attribution;

    // Read from the service settings of this launch.
    static TileService standard();
    static TileService imagery();
    static TileService imageryLabels();
};

class BaseMapTiles {
  public:
    BaseMapTiles();
    // A snapshot draws from the device's copies alone (TileLoading::CacheOnly).
    explicit BaseMapTiles(TileLoading loading);
    ~BaseMapTiles();
    BaseMapTiles(const BaseMapTiles&) = delete;
    BaseMapTiles& operator=(const BaseMapTiles&) = delete;

    // The map to draw; none draws nothing (a tile overlay of the app stands
    // in its place).
    void setMap(std::optional<BaseMap> map);
    std::optional<BaseMap> map() const { return map_; }

    // The URL templates drawn for the map, bottom first; empty when its
    // service is not set.
    std::vector<std::string> URLTemplates();
    // The attribution of the service drawn, empty when none is drawn.
    std::string attribution();

    // Called on the main thread after each tile that arrives or fails.
    void setArrivalHandler(std::function<void()> handler);

    // Asks for the visible tiles that are neither here nor on their way.
    void requestTiles(const MapViewport& viewport, double screenScale);
    // Draws the tiles on hand over the view (0, 0 and the viewport's size).
    void draw(Canvas& canvas, const MapViewport& viewport);

    // Tiles asked for that have neither arrived nor failed.
    size_t pendingCount() const;
    // Tiles on hand.
    size_t loadedCount() const;

  private:
    struct Services {
        std::vector<std::string> templates;
        std::string attribution;
    };
    const Services& services();
    MapTileLayer& layerFor(const std::string& URLTemplate);

    TileLoading loading_;
    std::optional<BaseMap> map_;
    std::function<void()> arrival_;
    std::map<BaseMap, Services> services_;
    // One layer per template, kept across map changes: a layer's queue
    // waits for its running requests when it goes.
    std::map<std::string, std::unique_ptr<MapTileLayer>> layers_;
};

}  // namespace platform
