#pragma once
// Renderers draw one overlay of a map view, in the view's coordinates through
// its viewport. The path renderers stroke and fill the shapes of
// Overlay.hpp; line widths are in view points at every zoom.

#include <memory>
#include <vector>

#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/graphics/Path.hpp"
#include "platform/map/MapViewport.hpp"
#include "platform/map/Overlay.hpp"

namespace platform {

class OverlayRenderer {
  public:
    explicit OverlayRenderer(std::shared_ptr<Overlay> overlay);
    virtual ~OverlayRenderer();
    OverlayRenderer(const OverlayRenderer&) = delete;
    OverlayRenderer& operator=(const OverlayRenderer&) = delete;

    const std::shared_ptr<Overlay>& overlay() const { return overlay_; }
    double alpha() const { return alpha_; }
    void setAlpha(double alpha) { alpha_ = alpha; }

    // Draws the overlay on a canvas in the view's coordinates.
    virtual void draw(Canvas& canvas, const MapViewport& viewport) = 0;
    // Kept for callers: every draw of the map draws its overlays afresh.
    void setNeedsDisplay() {}

  private:
    std::shared_ptr<Overlay> overlay_;
    double alpha_ = 1;
};

// Fill and stroke of a path; a clear colour or a line width of 0 draws no
// stroke, a clear fill no fill.
class OverlayPathRenderer : public OverlayRenderer {
  public:
    using OverlayRenderer::OverlayRenderer;

    Color fillColor() const { return fillColor_; }
    void setFillColor(Color color) { fillColor_ = color; }
    Color strokeColor() const { return strokeColor_; }
    void setStrokeColor(Color color) { strokeColor_ = color; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    LineCap lineCap() const { return lineCap_; }
    void setLineCap(LineCap cap) { lineCap_ = cap; }
    LineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(LineJoin join) { lineJoin_ = join; }
    const std::vector<double>& lineDashPattern() const { return dashes_; }
    void setLineDashPattern(std::vector<double> dashes) { dashes_ = std::move(dashes); }

    void draw(Canvas& canvas, const MapViewport& viewport) override;
    // The overlay's path in view points.
    virtual Path createPath(const MapViewport& viewport) const = 0;

  protected:
    // Polylines are stroked only.
    virtual bool fills() const { return true; }
    // The map points in view points, each vertex taken at the copy of the
    // world nearest the one before, so a path stays unbroken.
    static Path pathThrough(const std::vector<MapPoint>& points, const MapViewport& viewport,
                            bool closed);

  private:
    Color fillColor_ = Color::clear();
    Color strokeColor_ = Color::clear();
    double lineWidth_ = 0;
    LineCap lineCap_ = LineCap::Round;
    LineJoin lineJoin_ = LineJoin::Round;
    std::vector<double> dashes_;
};

class PolylineRenderer : public OverlayPathRenderer {
  public:
    explicit PolylineRenderer(std::shared_ptr<Polyline> polyline);
    std::shared_ptr<Polyline> polyline() const;
    Path createPath(const MapViewport& viewport) const override;

  protected:
    bool fills() const override { return false; }
};

class PolygonRenderer : public OverlayPathRenderer {
  public:
    explicit PolygonRenderer(std::shared_ptr<Polygon> polygon);
    std::shared_ptr<Polygon> polygon() const;
    Path createPath(const MapViewport& viewport) const override;
};

// A circle of the overlay's radius in metres, drawn round in the Mercator
// map at the scale of its centre's latitude (spherical Mercator against the
// WGS-84 equatorial radius). For the field-sized circles of the app the rim
// is within a fraction of a point of the true one; a circle hundreds of
// kilometres across is not the geodesic circle. A radius of 0, negative or
// not finite draws nothing.
class CircleRenderer : public OverlayPathRenderer {
  public:
    explicit CircleRenderer(std::shared_ptr<CircleOverlay> circle);
    std::shared_ptr<CircleOverlay> circle() const;
    Path createPath(const MapViewport& viewport) const override;
};

}  // namespace platform
