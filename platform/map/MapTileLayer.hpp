#pragma once
// The tiles of one tile overlay that a map has on hand. It asks the overlay
// (from the loading threads of the global queue) for the visible tiles still
// missing and draws those that have arrived; a tile that arrives is kept and
// the arrival handler is told on the main thread, so the map can be drawn
// again.
//
// At most kMaxRequestsInFlight tiles are on their way at once; the others
// wait their turn, nearest the centre first, and those that leave the view
// meanwhile are not asked for. A tile that failed is asked for again only
// once its back-off has passed, and nothing is asked of a server that asked
// to be left alone (TileRequestGate, shared by the maps of one server); a
// map drawn every frame thus asks for a broken tile once a minute at most.
// Main thread only, apart from the loading.

#include <functional>
#include <memory>
#include <vector>

#include "platform/map/MapViewport.hpp"
#include "platform/map/TileOverlay.hpp"

namespace platform {

class Canvas;

enum class TileLoading {
    // From the device's copy when the overlay keeps one, else from the server.
    CacheAndServer,
    // From the device's copy alone: a tile it does not hold is not drawn,
    // and nothing is asked of the server.
    CacheOnly,
};

class MapTileLayer {
  public:
    // As many as a browser opens to one server.
    static constexpr size_t kMaxRequestsInFlight = 6;

    explicit MapTileLayer(std::shared_ptr<TileOverlay> overlay,
                          TileLoading loading = TileLoading::CacheAndServer);
    ~MapTileLayer();
    MapTileLayer(const MapTileLayer&) = delete;
    MapTileLayer& operator=(const MapTileLayer&) = delete;

    const std::shared_ptr<TileOverlay>& overlay() const { return overlay_; }

    // Called on the main thread after each tile that arrives or fails.
    void setArrivalHandler(std::function<void()> handler);

    // Asks for the visible tiles that are neither here nor on their way,
    // unless they or their server are backing off.
    void requestTiles(const MapViewport& viewport, double screenScale);
    // Draws the tiles that are here, in the view's bounds (0, 0 and the
    // viewport's size); it asks for nothing.
    void draw(Canvas& canvas, const MapViewport& viewport) const;

    // Tiles asked for that have neither arrived nor failed: on their way or
    // waiting their turn.
    size_t pendingCount() const;
    // Tiles on their way now.
    size_t inFlightCount() const;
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
