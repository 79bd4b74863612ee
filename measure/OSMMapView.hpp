#pragma once
// The platform map view of the measuring screen and the map cells: it
// carries at most one tile overlay, chosen by tile source number, below the
// shapes.

#include <cstdint>
#include <memory>

#include "measure/OSMTileOverlay.hpp"
#include "platform/map/MapView.hpp"

class OSMMapView : public platform::MapView {
  public:
    explicit OSMMapView(const platform::Rect& frame = platform::Rect())
        : platform::MapView(frame) {}

    // Replaces the tile overlay by the one of the source (above 0), inserted
    // first among the overlays and drawn instead of the platform's own map,
    // or by none (0 and below); the number is kept either way.
    void updateTileServer(int64_t source);

    int64_t osmType() const { return osmType_; }
    int64_t getOsmType() const { return osmType_; }
    void setOsmType(int64_t source) { osmType_ = source; }

    const std::shared_ptr<OSMTileOverlay>& tileServerOverlay() const { return tileServerOverlay_; }

  private:
    int64_t osmType_ = 0;
    std::shared_ptr<OSMTileOverlay> tileServerOverlay_;
};
