/*
 * Keeps a latitude and longitude box that may cross the antimeridian, with west greater than east
 * marking a crossing box. including grows the box by one coordinate, extending on the side that
 * adds fewer degrees, and the two-point constructor is built from it. Invalid coordinates are
 * ignored, and an empty box starts at the first valid coordinate.
 */
#include "platform/map/KitCoordinateBounds.hpp"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

double wrapLongitude(double lng) {
    if (lng >= -180 && lng <= 180)
        return lng;
    double w = std::fmod(lng + 180, 360);
    return (w < 0 ? w + 360 : w) - 180;
}

// Degrees from a eastwards to b, in [0, 360).
double eastwardDegrees(double a, double b) {
    // Example: from 170 to −170, fmod(−340, 360) = −340, plus 360 gives 20 degrees east.
    double d = std::fmod(b - a, 360);
    return d < 0 ? d + 360 : d;
}

}  // namespace

KitCoordinateBounds::KitCoordinateBounds(const Coordinate& a, const Coordinate& b) {
    *this = KitCoordinateBounds().including(a).including(b);
}

KitCoordinateBounds KitCoordinateBounds::including(const Coordinate& c) const {
    if (!isValidCoordinate(c))
        return *this;
    double lng = wrapLongitude(c.longitude);
    KitCoordinateBounds b = *this;
    if (!valid_) {
        b.valid_ = true;
        b.north_ = b.south_ = c.latitude;
        b.east_ = b.west_ = lng;
        return b;
    }
    b.north_ = std::max(north_, c.latitude);
    b.south_ = std::min(south_, c.latitude);
    // Tested at the old south latitude so that only the longitude decides whether the box must
    // widen.
    if (!contains({south_, lng})) {
        // Grow on the side that adds less; a tie grows eastwards.
        double eastward = eastwardDegrees(east_, lng);
        double westward = eastwardDegrees(lng, west_);
        if (eastward <= westward) {
            b.east_ = lng;
        } else {
            b.west_ = lng;
        }
    }
    return b;
}

bool KitCoordinateBounds::contains(const Coordinate& c) const {
    if (!valid_ || !isValidCoordinate(c))
        return false;
    if (c.latitude < south_ || c.latitude > north_)
        return false;
    double lng = wrapLongitude(c.longitude);
    if (west_ <= east_)
        return lng >= west_ && lng <= east_;
    // Crossing box: with west 170 and east −170, it holds 175 and −175 but not 0.
    return lng >= west_ || lng <= east_;
}

double KitCoordinateBounds::longitudeSpan() const {
    if (!valid_)
        return 0;
    return west_ <= east_ ? east_ - west_ : east_ - west_ + 360;
}

}  // namespace platform
