/*
 * Builds a MapViewport from a kit camera and answers the kit's projection questions through it.
 * The constructor copies the camera into viewport_ once, and every query reads that copy, so later
 * camera moves never reach an existing projection.
 */
#include "platform/map/KitProjection.hpp"

#include <cmath>

namespace platform {

MapViewport viewportForKitCamera(const KitCameraPosition& camera, Size size) {
    KitCameraPosition c = camera.normalized();
    MapViewport v;
    v.center = mapPointForCoordinate(c.target);
    v.mapPointsPerPoint = MapViewport::mapPointsPerPointForZoomLevel(c.zoom);
    v.headingDegrees = c.bearing;
    v.size = size;
    return v;
}

KitProjection::KitProjection(const KitCameraPosition& camera, Size viewSize)
    : viewport_(viewportForKitCamera(camera, viewSize)) {}

Point KitProjection::pointForCoordinate(const Coordinate& c) const {
    return viewport_.pointForCoordinate(c);
}

Coordinate KitProjection::coordinateForPoint(Point p) const {
    return viewport_.coordinateForPoint(p);
}

bool KitProjection::containsCoordinate(const Coordinate& c) const {
    if (!isValidCoordinate(c))
        return false;
    Point p = pointForCoordinate(c);
    // An invalid coordinate answers false before it is projected. Points lying exactly on the
    // view's edges count as inside.
    return p.x >= 0 && p.y >= 0 && p.x <= viewport_.size.width && p.y <= viewport_.size.height;
}

KitVisibleRegion KitProjection::visibleRegion() const {
    double w = viewport_.size.width, h = viewport_.size.height;
    // y = h is the bottom edge, which is near, and y = 0 is the top edge, which is far. The
    // corners are listed in KitVisibleRegion's field order.
    return {coordinateForPoint({0, h}), coordinateForPoint({w, h}), coordinateForPoint({0, 0}),
            coordinateForPoint({w, 0})};
}

double KitProjection::pointsForMeters(double meters, const Coordinate& at) const {
    // Ground metres become map points at that latitude, then view points through the viewport's
    // scale.
    return meters * mapPointsPerMeterAtLatitude(at.latitude) / viewport_.mapPointsPerPoint;
}

}  // namespace platform
