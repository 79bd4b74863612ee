/*
 * Holds the geometry of what a map view shows and converts between view points, map points and
 * coordinates. Forward conversions subtract the centre, divide by the scale and turn by minus the
 * heading. Reverse conversions turn by plus the heading, multiply and add the centre. Map x is
 * matched to a nearby copy of the world on the way to the view, and wrapped into the world on the
 * way back. The fitting helpers choose a scale from a region's spans, and regionThatFits reads the
 * region back from a viewport built that way.
 */
#include "platform/map/MapViewport.hpp"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Moves x by whole worlds to the copy nearest nearX: for x = 0.9 world and nearX = 0.1 world, (x −
// nearX) / world = 0.8 rounds to 1, giving −0.1 world.
double wrapNear(double x, double nearX) {
    return x - std::round((x - nearX) / kMapWorldSize) * kMapWorldSize;
}

// std::fmod keeps the sign of x, so a negative remainder is lifted by one world: −0.25 world
// becomes 0.75 world.
double wrapIntoWorld(double x) {
    double w = std::fmod(x, kMapWorldSize);
    return w < 0 ? w + kMapWorldSize : w;
}

}  // namespace

// Each zoom level halves the scale: zoom 20 gives 1 map point per point, 21 gives 0.5, 18 gives 4.
double MapViewport::mapPointsPerPointForZoomLevel(double zoomLevel) {
    return std::exp2(20.0 - zoomLevel);
}

double MapViewport::zoomLevel() const {
    return 20.0 - std::log2(mapPointsPerPoint);
}

double MapViewport::minimumMapPointsPerPoint() {
    return mapPointsPerPointForZoomLevel(kMaximumZoomLevel);
}

// The test catches zero, negative and NaN widths, which answer the scale at which the world is 256
// points wide. The max keeps a very wide view from going past the deepest zoom.
double MapViewport::maximumMapPointsPerPoint(double viewWidth) {
    if (!(viewWidth > 0))
        return kMapWorldSize / 256;
    return std::max(minimumMapPointsPerPoint(), kMapWorldSize / viewWidth);
}

Point MapViewport::pointForMapPoint(const MapPoint& p) const {
    return pointForMapPoint(p, center.x, nullptr);
}

// Writing the chosen x to chosenX lets a caller feed it back as the next nearX.
Point MapViewport::pointForMapPoint(const MapPoint& p, double nearX, double* chosenX) const {
    double x = wrapNear(p.x, nearX);
    if (chosenX)
        *chosenX = x;
    Point d{(x - center.x) / mapPointsPerPoint, (p.y - center.y) / mapPointsPerPoint};
    // The map turns against the heading: what lies in the heading's direction
    // is drawn straight up.
    Point turned = AffineTransform::rotation(-headingDegrees * kPi / 180).apply(d);
    Point c = viewCenter();
    return {c.x + turned.x, c.y + turned.y};
}

MapPoint MapViewport::mapPointForPoint(Point p) const {
    Point c = viewCenter();
    Point d = AffineTransform::rotation(headingDegrees * kPi / 180).apply({p.x - c.x, p.y - c.y});
    // Only x is wrapped; y keeps its value past the world's edge.
    return {wrapIntoWorld(center.x + d.x * mapPointsPerPoint), center.y + d.y * mapPointsPerPoint};
}

Point MapViewport::pointForCoordinate(const Coordinate& c) const {
    return pointForMapPoint(mapPointForCoordinate(c));
}

Coordinate MapViewport::coordinateForPoint(Point p) const {
    return coordinateForMapPoint(mapPointForPoint(p));
}

MapRect MapViewport::visibleMapRect() const {
    Point c = viewCenter();
    AffineTransform turn = AffineTransform::rotation(headingDegrees * kPi / 180);
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    // Bounds all four corners because a turned view's corners no longer line up with map axes. For
    // example, at 2 map points per point a 100×50 view gives a 200×100 rect with no heading and
    // 100×200 at 90°. x is not wrapped, so the rect may cross 0 or the world's width.
    for (Point corner : {Point{0, 0}, Point{size.width, 0}, Point{0, size.height},
                         Point{size.width, size.height}}) {
        Point d = turn.apply({corner.x - c.x, corner.y - c.y});
        double x = center.x + d.x * mapPointsPerPoint, y = center.y + d.y * mapPointsPerPoint;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

CoordinateRegion MapViewport::region() const {
    CoordinateRegion r;
    r.center = coordinateForMapPoint({wrapIntoWorld(center.x), center.y});
    double halfHeight = size.height * mapPointsPerPoint / 2;
    // At 2 map points per point, a 400-point-wide view spans 800 map points. As a share of the
    // world's width times 360°, that span is capped at the whole world.
    r.span.longitudeDelta = std::min(360.0, size.width * mapPointsPerPoint / kMapWorldSize * 360.0);
    // The smaller map y is the northern edge, so north minus south gives a positive span.
    // latitudeForMapY clamps, so height past the world's edge adds nothing.
    r.span.latitudeDelta =
        latitudeForMapY(center.y - halfHeight) - latitudeForMapY(center.y + halfHeight);
    return r;
}

double MapViewport::mapPointsPerPointToFit(const CoordinateRegion& region, Size size) {
    if (!(size.width > 0) || !(size.height > 0))
        return 0;
    // Spans are capped at the whole world before being turned into map sizes.
    double lonSpan = std::min(360.0, region.span.longitudeDelta);
    double latSpan = std::min(180.0, region.span.latitudeDelta);
    if (!std::isfinite(lonSpan) || !std::isfinite(latSpan))
        return 0;
    double centerY = mapPointForCoordinate(region.center).y;
    double width = lonSpan / 360.0 * kMapWorldSize;
    double height = mapHeightForLatitudeSpan(centerY, latSpan);
    // The larger scale is the one at which both spans fit. For 36° of longitude in 360 points,
    // width is a tenth of the world, so the scale is world/3600; if the latitude needs more, it
    // wins.
    double scale = std::max(width / size.width, height / size.height);
    return std::clamp(scale, minimumMapPointsPerPoint(), maximumMapPointsPerPoint(size.width));
}

CoordinateRegion MapViewport::regionThatFits(const CoordinateRegion& region, Size size) {
    if (!isValidRegion(region) || !(size.width > 0) || !(size.height > 0))
        return region;
    MapViewport v = fitting(region, size);
    CoordinateRegion fitted = v.region();
    // Keep the longitude as asked (region() wraps it into [-180, 180)).
    fitted.center.longitude = region.center.longitude;
    return fitted;
}

MapViewport MapViewport::fitting(const CoordinateRegion& region, Size size, double headingDegrees) {
    MapViewport v;
    v.size = size;
    v.headingDegrees = headingDegrees;
    v.center = mapPointForCoordinate(region.center);
    // A result of 0 (empty size or unusable span) leaves the default scale in place.
    double scale = mapPointsPerPointToFit(region, size);
    if (scale > 0)
        v.mapPointsPerPoint = scale;
    return v;
}

double latitudeForMapY(double y) {
    // Latitude depends only on y, so x is fixed at 0.
    return coordinateForMapPoint({0, std::clamp(y, 0.0, kMapWorldSize)}).latitude;
}

double mapHeightForLatitudeSpan(double centerY, double latitudeDelta) {
    // The span across a height grows with it (flat where both edges are
    // past the world's), so halving finds the height to well below a map
    // point in 80 steps.
    if (!(latitudeDelta > 0))
        return 0;
    auto spanOf = [centerY](double h) {
        return latitudeForMapY(centerY - h / 2) - latitudeForMapY(centerY + h / 2);
    };
    // Keeps spanOf(lo) < latitudeDelta ≤ spanOf(hi) throughout. When even twice the world's height
    // falls short, that height is answered.
    double lo = 0, hi = 2 * kMapWorldSize;
    if (spanOf(hi) <= latitudeDelta)
        return hi;
    for (int k = 0; k < 80; ++k) {
        double mid = (lo + hi) / 2;
        if (spanOf(mid) < latitudeDelta)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

}  // namespace platform
