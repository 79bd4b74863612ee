#pragma once
// A region of the map: a centre coordinate and the span of latitude and
// longitude (degrees) that the view shows across its middle.

#include "platform/map/Coordinate.hpp"

namespace platform {

struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
};

struct CoordinateRegion {
    Coordinate center{0, 0};
    CoordinateSpan span;
};

inline CoordinateRegion makeCoordinateRegion(const Coordinate& center, double latitudeDelta,
                                             double longitudeDelta) {
    return {center, {latitudeDelta, longitudeDelta}};
}

// A valid centre and finite spans of 0 or more.
inline bool isValidRegion(const CoordinateRegion& r) {
    return isValidCoordinate(r.center) && std::isfinite(r.span.latitudeDelta) &&
           std::isfinite(r.span.longitudeDelta) && r.span.latitudeDelta >= 0 &&
           r.span.longitudeDelta >= 0;
}

}  // namespace platform
