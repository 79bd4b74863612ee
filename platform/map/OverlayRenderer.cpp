/*
 * Renderers turn an overlay's shape into a view-space path and paint it. The base draw handles
 * alpha, fill and stroke. Subclasses only build the path, by walking map points through the
 * viewport or placing a circle at its centre.
 */
#include "platform/map/OverlayRenderer.hpp"

#include <cmath>

namespace platform {

OverlayRenderer::OverlayRenderer(std::shared_ptr<Overlay> overlay) : overlay_(std::move(overlay)) {}

OverlayRenderer::~OverlayRenderer() = default;

void OverlayPathRenderer::draw(Canvas& canvas, const MapViewport& viewport) {
    if (alpha() <= 0)
        return;
    Path path = createPath(viewport);
    if (path.isEmpty())
        return;
    // Saving first lets the alpha change be undone by restore, so it does not leak into later
    // overlays.
    canvas.save();
    if (alpha() < 1)
        canvas.setAlpha(canvas.alpha() * alpha());
    // Fill comes before stroke so the outline is drawn on top.
    if (fills() && !fillColor_.isClear())
        canvas.fill(path, fillColor_);
    if (!strokeColor_.isClear() && lineWidth_ > 0) {
        StrokeStyle style;
        style.width = lineWidth_;
        style.cap = lineCap_;
        style.join = lineJoin_;
        style.dashes = dashes_;
        canvas.stroke(path, strokeColor_, style);
    }
    canvas.restore();
}

Path OverlayPathRenderer::pathThrough(const std::vector<MapPoint>& points,
                                      const MapViewport& viewport, bool closed) {
    Path path;
    // nearX starts at the view's centre and then follows each vertex. For vertices at 0.95 and
    // 0.05 of the world, the second lands at 1.05, so the segment crosses the antimeridian instead
    // of spanning the world.
    double nearX = viewport.center.x;
    for (size_t k = 0; k < points.size(); ++k) {
        Point p = viewport.pointForMapPoint(points[k], nearX, &nearX);
        if (k == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    // Closing needs at least three vertices; fewer are left open.
    if (closed && points.size() > 2)
        path.close();
    return path;
}

PolylineRenderer::PolylineRenderer(std::shared_ptr<Polyline> polyline)
    : OverlayPathRenderer(std::move(polyline)) {}

std::shared_ptr<Polyline> PolylineRenderer::polyline() const {
    // The cast relies on the constructor having taken a Polyline.
    return std::static_pointer_cast<Polyline>(overlay());
}

Path PolylineRenderer::createPath(const MapViewport& viewport) const {
    auto line = polyline();
    return line ? pathThrough(line->points(), viewport, false) : Path();
}

PolygonRenderer::PolygonRenderer(std::shared_ptr<Polygon> polygon)
    : OverlayPathRenderer(std::move(polygon)) {}

std::shared_ptr<Polygon> PolygonRenderer::polygon() const {
    return std::static_pointer_cast<Polygon>(overlay());
}

Path PolygonRenderer::createPath(const MapViewport& viewport) const {
    auto shape = polygon();
    return shape ? pathThrough(shape->points(), viewport, true) : Path();
}

CircleRenderer::CircleRenderer(std::shared_ptr<CircleOverlay> circle)
    : OverlayPathRenderer(std::move(circle)) {}

std::shared_ptr<CircleOverlay> CircleRenderer::circle() const {
    return std::static_pointer_cast<CircleOverlay>(overlay());
}

Path CircleRenderer::createPath(const MapViewport& viewport) const {
    auto shape = circle();
    if (!shape || !(shape->radius() > 0) || !std::isfinite(shape->radius()))
        return Path();
    Point c = viewport.pointForCoordinate(shape->coordinate());
    // Metres become map points at the centre's latitude, then view points: at 8 map points per
    // metre and 4 map points per point, 100 m is 200 points.
    double r = shape->radius() * mapPointsPerMeterAtLatitude(shape->coordinate().latitude) /
               viewport.mapPointsPerPoint;
    Path path;
    path.addEllipse({c.x - r, c.y - r, 2 * r, 2 * r});
    return path;
}

}  // namespace platform
