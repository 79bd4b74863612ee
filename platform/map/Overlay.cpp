/*
 * Stores overlay shapes as map points, converted once when coordinates are set and back on
 * request. Bounds come straight from those points, and a circle's bounds are scaled at its
 * centre's latitude.
 */
#include "platform/map/Overlay.hpp"

#include <algorithm>

namespace platform {

void MultiPoint::setCoordinates(const std::vector<Coordinate>& coordinates) {
    points_.clear();
    points_.reserve(coordinates.size());
    for (const auto& c : coordinates)
        points_.push_back(mapPointForCoordinate(c));
}

std::vector<Coordinate> MultiPoint::coordinates() const {
    std::vector<Coordinate> out;
    out.reserve(points_.size());
    for (const auto& p : points_)
        out.push_back(coordinateForMapPoint(p));
    return out;
}

// Bounds use raw map x, with no wrapping across the antimeridian; an empty list answers the null
// rect.
MapRect MultiPoint::boundingMapRect() const {
    if (points_.empty())
        return MapRect::null();
    double x0 = points_[0].x, x1 = x0, y0 = points_[0].y, y1 = y0;
    for (const auto& p : points_) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

// The centre of the bounding rect, not the mean of the points; no points gives kCoordinateInvalid.
Coordinate MultiPoint::coordinate() const {
    MapRect r = boundingMapRect();
    if (r.isNull())
        return kCoordinateInvalid;
    return coordinateForMapPoint({r.midX(), r.midY()});
}

MapRect CircleOverlay::boundingMapRect() const {
    MapPoint c = mapPointForCoordinate(center_);
    // A square of side twice the radius, in map points per metre at the centre's latitude.
    double half = radius_ * mapPointsPerMeterAtLatitude(center_.latitude);
    return {{c.x - half, c.y - half}, {2 * half, 2 * half}};
}

}  // namespace platform
