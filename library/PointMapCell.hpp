#pragma once
// The map row of the point detail: one point, centred at a close zoom. The
// point is placed half a second after the row loads (the screen sets it in
// the meantime); taps on this map do nothing.

#include <memory>

#include "core/MarkerObj.hpp"
#include "library/MapCell.hpp"
#include "platform/map/KitMarker.hpp"

class PointMapCell : public MapCell {
  public:
    static constexpr const char* kReuseIdentifier = "PointMapCellIdentifier";
    // From "PointMapCell" ("PointMapCellPad" on a tablet); none when the file
    // cannot be loaded.
    static std::shared_ptr<PointMapCell> loadFromLayoutFile();

    // The latitude and longitude span shown around the point, degrees.
    static constexpr double kPointSpanDegrees = 0.01;
    // How long after loading the point is placed.
    static constexpr double kShowMarkerDelaySeconds = 0.5;

    std::shared_ptr<MarkerObj> marker;
    // The point's marker once it stands on the kit map.
    std::shared_ptr<platform::KitMarker> kitMarker;

    void setMarker(const std::shared_ptr<MarkerObj>& point) { marker = point; }

    // The map of the active engine, then the point placed a moment later.
    void updateMapUnit() override;
    // Places the point on the map (on the next turn of the main loop), then
    // centres the map on it.
    void showMarkerOnMap();
    // Centres the map on the point when its coordinate is valid; otherwise
    // the map keeps its view.
    void updateMapRegion();

    // Kept for the screens; the point detail calls none of them.
    void refreshAppleMaps() { resetAppleMaps(); }
    void refreshMapViewKit();
    // The kit fit over the points' WGS-84 coordinates.
    void centerSelectShapeOnMapViewKit(const MarkerList& points) override;

  protected:
    // On a tablet 40 points narrower than the layout, on a phone 10 narrower
    // than the screen.
    platform::Size mapSize() const override;
    double appleFitFactor() const override { return 1.2; }

  private:
    void placeMarker();
};
