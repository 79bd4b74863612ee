#pragma once
// The tiles of one tile overlay that a map has on hand. It asks the overlay
// (from the loading threads of the global queue) for the visible tiles still
// missing and draws those that have arrived; a tile that arrives is kept and
// the arrival handler is told on the main thread, so the map can be drawn
// again. A tile that failed is forgotten, so the next request asks for it
// again. Main thread only, apart from the loading.

#include <functional>
#include <memory>
#include <vector>

#include "platform/map/MapViewport.hpp"
#include "platform/map/TileOverlay.hpp"

namespace platform {

class Canvas;

class MapTileLayer {
  public:
    explicit MapTileLayer(std::shared_ptr<TileOverlay> overlay);
    ~MapTileLayer();
    MapTileLayer(const MapTileLayer&) = delete;
    MapTileLayer& operator=(const MapTileLayer&) = delete;

    const std::shared_ptr<TileOverlay>& overlay() const { return overlay_; }

    // Called on the main thread after each tile that arrives or fails.
    void setArrivalHandler(std::function<void()> handler);

    // Asks for the visible tiles that are neither here nor on their way.
    void requestTiles(const MapViewport& viewport, double screenScale);
    // Draws the tiles that are here, in the view's bounds (0, 0 and the
    // viewport's size); it asks for nothing.
    void draw(Canvas& canvas, const MapViewport& viewport) const;

    // Tiles asked for that have neither arrived nor failed.
    size_t pendingCount() const;
    // Tiles on hand.
    size_t loadedCount() const;

    // The zoom of the tiles drawn for a viewport: the viewport's zoom
    // rounded, within the overlay's range.
    static long tileZoom(const MapViewport& viewport, long minimumZ, long maximumZ);
    // The paths of the tiles that cover the viewport at that zoom (columns
    // wrapped round the world, rows within it), nearest the centre first.
    static std::vector<TileOverlayPath> visibleTilePaths(const MapViewport& viewport, long minimumZ,
                                                         long maximumZ, double screenScale);

    struct State;

  private:
    std::shared_ptr<TileOverlay> overlay_;
    std::shared_ptr<State> state_;
};

}  // namespace platform
