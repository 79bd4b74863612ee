/*
 * Implements the geodesic and map-projection helpers. Distances, bearings and destinations are
 * solved on the WGS-84 ellipsoid by GeographicLib, while map points use spherical Web Mercator
 * scaled to kMapWorldSize. Input to the distance and bearing queries is screened by usable, and
 * input that fails yields 0 instead of NaN. The MapRect helpers treat a rect whose origin x is
 * infinite as null.
 */
#include "platform/map/Geodesy.hpp"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The Mercator limit: the latitude whose y is the world's top edge.
constexpr double kMaxMercatorLatitude = 85.05112877980659;

bool usable(const Coordinate& c) {
    // Unlike isValidCoordinate, this accepts any finite longitude and checks only the latitude
    // range.
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && std::fabs(c.latitude) <= 90.0;
}

}  // namespace

double distanceBetweenLocations(const Coordinate& a, const Coordinate& b) {
    if (!usable(a) || !usable(b))
        return 0.0;
    double s12 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, s12);
    return std::isfinite(s12) ? s12 : 0.0;
}

double initialBearing(const Coordinate& a, const Coordinate& b) {
    if (!usable(a) || !usable(b))
        return 0.0;
    double s12 = 0, azi1 = 0, azi2 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, s12,
                                             azi1, azi2);
    return azi1;
}

Coordinate destination(const Coordinate& from, double azimuthDegrees, double distanceMeters) {
    double lat2 = 0, lon2 = 0;
    GeographicLib::Geodesic::WGS84().Direct(from.latitude, from.longitude, azimuthDegrees,
                                            distanceMeters, lat2, lon2);
    return {lat2, lon2};
}

MapPoint mapPointForCoordinate(const Coordinate& c) {
    // Clamping keeps tan finite, since at ±90° the log would be infinite; at the limit latitude y
    // comes out 0 in the north and kMapWorldSize in the south.
    double lat = std::clamp(c.latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude);
    // Example: longitude 0 gives x = 180/360 × 2^28 = 134217728, the middle of the world.
    double x = (c.longitude + 180.0) / 360.0 * kMapWorldSize;
    double phi = lat * kPi / 180.0;
    double y = (1.0 - std::log(std::tan(kPi / 4.0 + phi / 2.0)) / kPi) / 2.0 * kMapWorldSize;
    return {x, y};
}

Coordinate coordinateForMapPoint(const MapPoint& p) {
    double lon = p.x / kMapWorldSize * 360.0 - 180.0;
    double n = kPi * (1.0 - 2.0 * p.y / kMapWorldSize);
    // Inverse Mercator: y = 0 gives n = π and a latitude of about 85.0511°, matching the clamp
    // above.
    double lat = std::atan(std::sinh(n)) * 180.0 / kPi;
    return {lat, lon};
}

double metersBetweenMapPoints(const MapPoint& a, const MapPoint& b) {
    return distanceBetweenLocations(coordinateForMapPoint(a), coordinateForMapPoint(b));
}

double mapPointsPerMeterAtLatitude(double latitude) {
    // Spherical Mercator scale against the WGS-84 equatorial circumference.
    double lat = std::clamp(latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude);
    double circumference = 2.0 * kPi * 6378137.0;
    // Example: at the equator 268435456 / 40075016.7 ≈ 6.70 map points per metre; at 60° the 1/cos
    // factor doubles that.
    return kMapWorldSize / circumference / std::cos(lat * kPi / 180.0);
}

MapRect mapRectUnion(const MapRect& a, const MapRect& b) {
    if (a.isNull())
        return b;
    if (b.isNull())
        return a;
    // The result is the smallest rect that covers both.
    double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    double x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

bool mapRectContainsPoint(const MapRect& r, const MapPoint& p) {
    // Points on the edges count as inside; a null rect contains nothing.
    return !r.isNull() && p.x >= r.minX() && p.x <= r.maxX() && p.y >= r.minY() && p.y <= r.maxY();
}

bool mapRectIntersects(const MapRect& a, const MapRect& b) {
    if (a.isNull() || b.isNull())
        return false;
    // Rects that only touch at an edge count as intersecting.
    return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() &&
           b.minY() <= a.maxY();
}

}  // namespace platform
