#include <cassert>
#include <cmath>

#include "Toolbox/Toolbox.hpp"
#include "core/VECoreManager.hpp"
#include "platform/map/Overlay.hpp"

// Every length here is the WGS-84 geodesic distance between two locations
// (GeographicLib, ~15 nm); invalid or non-finite coordinates measure 0. Areas
// are shoelace areas over local plane offsets (Toolbox::pointDistanceByPoint),
// whose accuracy is described there.

namespace {

double dist(const platform::Coordinate& a, const platform::Coordinate& b) {
    return platform::distanceBetweenLocations(a, b);
}

std::vector<platform::Coordinate> coordinatesOf(const MeasurementObj& m) {
    assert(m.pointsArray && m.statObj);
    std::vector<platform::Coordinate> out;
    out.reserve(m.pointsArray->size());
    for (const auto& p : *m.pointsArray)
        out.push_back(p->coordinate());
    return out;
}

// The largest single-precision value: "no line within reach".
constexpr double kNoDistance = 3.4028234663852886e38;

}  // namespace

void VECoreManager::updatePolygonValue(MeasurementObj& m) {
    std::vector<platform::Coordinate> c = coordinatesOf(m);
    StatisticObj& stat = *m.statObj;
    size_t n = c.size();
    if (n < 2) {
        stat.perimeterValue = 0;
        stat.areaValue = 0;
        return;
    }
    std::vector<platform::Point> plane;
    plane.reserve(n);
    plane.push_back({0, 0});
    for (size_t i = 1; i < n; ++i)
        plane.push_back(Toolbox::pointDistanceByPoint(c[i], c[0]));

    // The closing side counts from two points on, so two points give twice
    // their distance; the measuring screen's own drawing closes from three.
    double perimeter = 0;
    for (size_t i = 1; i < n; ++i) {
        double side = dist(c[i], c[i - 1]);
        if (side > 0)
            perimeter += side;
    }
    double closing = dist(c[0], c[n - 1]);
    if (closing > 0)
        perimeter += closing;

    stat.perimeterValue = perimeter;
    stat.areaValue = areaCalculate(plane);
}

void VECoreManager::updateLineValue(MeasurementObj& m) {
    std::vector<platform::Coordinate> c = coordinatesOf(m);
    double total = 0;
    for (size_t i = 1; i < c.size(); ++i)
        total += dist(c[i - 1], c[i]);
    m.statObj->distanceValue = total;
}

void VECoreManager::updateAsteriskValue(MeasurementObj& m) {
    std::vector<platform::Coordinate> c = coordinatesOf(m);
    double total = 0;
    for (size_t i = 1; i < c.size(); ++i)
        total += dist(c[0], c[i]);
    m.statObj->distanceValue = total;
}

// The circle's radius is the geodesic distance from the centre to the rim
// point; perimeter and area are those of a plane circle of that radius, which
// for radii up to tens of kilometres differs from the ellipsoid's by far less
// than the tap that placed the rim point.
void VECoreManager::updateCircleValue(MeasurementObj& m) {
    std::vector<platform::Coordinate> c = coordinatesOf(m);
    StatisticObj& stat = *m.statObj;
    if (c.size() < 2) {
        stat.radiusValue = 0;
        stat.perimeterValue = 0;
        stat.areaValue = 0;
        return;
    }
    double r = dist(c.back(), c.front());
    stat.radiusValue = r;
    stat.perimeterValue = r * 6.283185307179586;
    stat.areaValue = r * 3.141592653589793 * r;
}

// Width along the first point's parallel, height along the last point's
// meridian, area their product: it ignores the shorter far parallel, so like
// the polygon area it is too large by 0.14 % for a 10 km field at 60°.
void VECoreManager::updateRectangleValue(MeasurementObj& m) {
    std::vector<platform::Coordinate> c = coordinatesOf(m);
    StatisticObj& stat = *m.statObj;
    if (c.size() < 2) {
        stat.perimeterValue = 0;
        stat.widthValue = 0;
        stat.heightValue = 0;
        stat.areaValue = 0;
        return;
    }
    const platform::Coordinate& first = c.front();
    const platform::Coordinate& last = c.back();
    platform::Coordinate c0{first.latitude, first.longitude};
    platform::Coordinate c1{first.latitude, last.longitude};
    platform::Coordinate c2{last.latitude, last.longitude};
    double width = dist(c1, c0);
    double height = dist(c2, c1);
    stat.widthValue = width;
    stat.heightValue = height;
    stat.perimeterValue = 2 * (width + height);
    stat.areaValue = width * height;
}

// The shoelace formula over a ring closed on itself. A self-crossing ring
// gives the difference of its lobes; repeated points add nothing; NaN
// propagates.
double VECoreManager::areaCalculate(const std::vector<platform::Point>& points) {
    size_t n = points.size();
    if (n < 3)
        return 0;
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < n; ++i) {
        const platform::Point& a = points[i];
        const platform::Point& b = points[(i + 1) % n];
        s1 += a.x * b.y;
        s2 += a.y * b.x;
    }
    return std::fabs(s1 - s2) * 0.5;
}

// The nearest point of each segment is found in the flat Mercator map world
// (projection of the point onto the segment, clamped to its ends), then its
// distance to the map point is measured on the WGS-84 ellipsoid. Finding it
// in the map world is slightly off the true nearest point on long segments
// away from the equator, well within a tap's tolerance. Segments of no length
// are skipped, so a line of one point, or of repeated points only, answers
// the largest single-precision value.
double VECoreManager::distanceOfPoint(const platform::MapPoint& point,
                                      const platform::Polyline& poly) {
    const std::vector<platform::MapPoint>& q = poly.points();
    double best = kNoDistance;
    for (size_t i = 0; i + 1 < q.size(); ++i) {
        const platform::MapPoint& a = q[i];
        const platform::MapPoint& b = q[i + 1];
        if (a == b)
            continue;
        double dx = b.x - a.x;
        double dy = b.y - a.y;
        double t = ((point.x - a.x) * dx + (point.y - a.y) * dy) / (dx * dx + dy * dy);
        platform::MapPoint nearest;
        if (t < 0) {
            nearest = a;
        } else if (t > 1) {
            nearest = b;
        } else {
            nearest = {a.x + t * dx, a.y + t * dy};
        }
        double d = platform::metersBetweenMapPoints(nearest, point);
        if (d < best)
            best = d;
    }
    return best;
}
