#pragma once
// The map view kit's conversions between coordinates and view points for one
// camera and view size, taken when asked (it does not follow later camera
// moves). It is the platform map view's viewport (MapViewport): spherical
// Web Mercator, zoom z a world 256·2^z points wide, the map turned so that
// the bearing points up and drawn from straight above whatever the tilt.

#include "platform/graphics/Geometry.hpp"
#include "platform/map/KitCameraPosition.hpp"
#include "platform/map/MapViewport.hpp"

namespace platform {

// The corners of the view on the ground: near is the bottom edge, far the top.
struct KitVisibleRegion {
    Coordinate nearLeft;
    Coordinate nearRight;
    Coordinate farLeft;
    Coordinate farRight;
};

class KitProjection {
  public:
    KitProjection(const KitCameraPosition& camera, Size viewSize);

    // A point is placed at the copy of its longitude nearest the view's centre.
    Point pointForCoordinate(const Coordinate& c) const;
    // Longitude wrapped into [-180, 180); beyond the Mercator world's edges
    // the latitude stops at ±85.05°.
    Coordinate coordinateForPoint(Point p) const;
    bool containsCoordinate(const Coordinate& c) const;
    KitVisibleRegion visibleRegion() const;
    // View points covered by a length on the ground at a coordinate.
    double pointsForMeters(double meters, const Coordinate& at) const;

    const MapViewport& viewport() const { return viewport_; }

  private:
    MapViewport viewport_;
};

// The viewport that a kit camera shows in a view of `size`.
MapViewport viewportForKitCamera(const KitCameraPosition& camera, Size size);

}  // namespace platform
