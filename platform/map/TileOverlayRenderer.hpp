#pragma once
// Draws a tile overlay: the tiles of the view that have arrived, asking the
// overlay for the rest (see MapTileLayer).

#include <functional>
#include <memory>

#include "platform/map/MapTileLayer.hpp"
#include "platform/map/OverlayRenderer.hpp"
#include "platform/map/TileOverlay.hpp"

namespace platform {

class TileOverlayRenderer : public OverlayRenderer {
  public:
    explicit TileOverlayRenderer(std::shared_ptr<TileOverlay> overlay);

    std::shared_ptr<TileOverlay> tileOverlay() const;
    void draw(Canvas& canvas, const MapViewport& viewport) override;

    // The map view sets it to be drawn again when a tile arrives.
    void setTileArrivalHandler(std::function<void()> handler) {
        layer_.setArrivalHandler(std::move(handler));
    }
    MapTileLayer& tiles() { return layer_; }
    const MapTileLayer& tiles() const { return layer_; }

  private:
    MapTileLayer layer_;
};

}  // namespace platform
