#include <algorithm>
#include <cmath>

#include "Toolbox/Toolbox.hpp"
#include "core/ShapeType.hpp"
#include "platform/map/Geodesy.hpp"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegreesToRadians = kPi / 180.0;
constexpr double kRadiansToDegrees = 180.0 / kPi;

// The sphere the circle ring is laid on (metres).
constexpr double kRingEarthRadius = 6378100.0;
// No map view shows latitudes beyond the Mercator limit; the ring's
// east-west correction stops growing there instead of dividing by zero at a
// pole.
constexpr double kRingMaxLatitude = 85.05112877980659;

}  // namespace

// Great-circle midpoint on a sphere (the usual spherical-trigonometry
// formula). On the WGS-84 ellipsoid it lies within a few metres of the
// geodesic midpoint for sides of a few kilometres, which is all a label
// position needs. Identical points answer themselves; antipodal points have
// no unique midpoint and answer one of them. The longitude is not wrapped, so
// a side across the antimeridian can answer a longitude beyond ±180.
platform::Coordinate Toolbox::getCoordinateBetween(const platform::Coordinate& a,
                                                   const platform::Coordinate& b) {
    double phi1 = a.latitude * kDegreesToRadians;
    double phi2 = b.latitude * kDegreesToRadians;
    double lambda1 = a.longitude * kDegreesToRadians;
    double dLambda = (b.longitude - a.longitude) * kDegreesToRadians;
    double bx = std::cos(phi2) * std::cos(dLambda);
    double by = std::cos(phi2) * std::sin(dLambda);
    double phiM = std::atan2(std::sin(phi1) + std::sin(phi2),
                             std::sqrt((std::cos(phi1) + bx) * (std::cos(phi1) + bx) + by * by));
    double lambdaM = lambda1 + std::atan2(by, std::cos(phi1) + bx);
    return {phiM * kRadiansToDegrees, lambdaM * kRadiansToDegrees};
}

// Local plane offsets from WGS-84 geodesic distances (GeographicLib, ~15 nm):
// x is the distance from the origin to the point moved onto the origin's
// parallel, y the distance to the point moved onto the origin's meridian,
// each signed by the side it lies on. Exact along the two axes; away from
// them the offsets ignore the convergence of the meridians, so a field's
// shoelace area is too large by about (north-south extent / 2R) × tan(lat):
// 0.008 % for 1 km at 45°, 0.14 % for 10 km and 1.4 % for 100 km at 60°. The
// origin itself gives (0, 0); invalid or non-finite input gives 0 on that
// axis. Across ±180° the east-west sign follows the shorter way round.
platform::Point Toolbox::pointDistanceByPoint(const platform::Coordinate& point,
                                              const platform::Coordinate& origin) {
    double x = platform::distanceBetweenLocations(origin, {origin.latitude, point.longitude});
    // The side is taken from the difference wrapped into -180 … 180, so a
    // point just east of the antimeridian (-179.99 from an origin at 179.99)
    // lies east of the origin, as the distance itself already measures it.
    double eastward = std::remainder(point.longitude - origin.longitude, 360.0);
    if (eastward < 0)
        x = -x;
    double y = platform::distanceBetweenLocations(origin, {point.latitude, origin.longitude});
    if (point.latitude < origin.latitude)
        y = -y;
    return {x, y};
}

// A ring on a sphere of radius 6378100 m, stepping the angle by 0.3 rad from
// 0 while it stays within 2π: 21 points, the last not repeating the first.
// The longitude offsets are divided by the cosine of the centre's latitude so
// that the ring stays round away from the equator; against the WGS-84
// geodesic distance its points lie within 1 % of the radius up to 60°. The
// correction is capped at the Mercator limit so a centre at a pole still
// gives finite longitudes. Radius 0 gives the centre 21 times; longitudes
// are not wrapped.
std::vector<platform::Coordinate> Toolbox::radiusSearchPoints(const platform::Coordinate& center,
                                                              double radiusMeters) {
    double angular = radiusMeters / kRingEarthRadius;
    double latitudeForScale = std::min(std::fabs(center.latitude), kRingMaxLatitude);
    double parallelScale = std::cos(latitudeForScale * kDegreesToRadians);
    std::vector<platform::Coordinate> ring;
    ring.reserve(21);
    for (double t = 0; t <= 2.0 * kPi; t += 0.3) {
        double lat = center.latitude + angular * std::sin(t) * kRadiansToDegrees;
        double lng = center.longitude + angular * std::cos(t) * kRadiansToDegrees / parallelScale;
        ring.push_back({lat, lng});
    }
    return ring;
}

platform::Color Toolbox::getDefaultColorByShape(int64_t shapeType) {
    switch (shapeType) {
        case ShapeTypePolygon:
            return platform::Color::rgba8(60, 185, 0);
        case ShapeTypeLine:
            return platform::Color::rgba8(29, 109, 230);
        case ShapeTypeRectangle:
            return platform::Color::rgba8(79, 57, 116);
        case ShapeTypeCircle:
            return platform::Color::rgba8(253, 215, 55);
        case ShapeTypeAsterisk:
            return platform::Color::rgba8(255, 126, 0);
        default:
            return platform::Color::black();
    }
}
