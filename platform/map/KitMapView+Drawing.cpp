// The map view kit's picture and what lies under a point of it: both go
// through the same placement of shapes and icons, so a tap lands on what a
// person sees there.

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Font.hpp"
#include "platform/graphics/Path.hpp"
#include "platform/graphics/TextLayout.hpp"
#include "platform/map/BaseMapTiles.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/map/KitMapView.hpp"
#include "platform/map/MapAttributionLabel.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/TimingFunction.hpp"

namespace platform {
namespace {

constexpr double kPi = 3.14159265358979323846;
// How much of a JSON style's land colour covers the street tiles.
constexpr double kStyleWashAlpha = 0.6;

// The view points of a list of coordinates, each taken at the copy of its
// longitude nearest the one before, so that a shape across the antimeridian
// stays whole; the first is taken nearest the view's centre.
std::vector<Point> pathPoints(const MapViewport& viewport,
                              const std::vector<Coordinate>& coordinates) {
    std::vector<Point> points;
    points.reserve(coordinates.size());
    double nearX = viewport.center.x;
    for (const Coordinate& c : coordinates) {
        double chosen = nearX;
        points.push_back(viewport.pointForMapPoint(mapPointForCoordinate(c), nearX, &chosen));
        nearX = chosen;
    }
    return points;
}

Path pathThrough(const std::vector<Point>& points, bool closed) {
    Path path;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            path.moveTo(points[i]);
        } else {
            path.lineTo(points[i]);
        }
    }
    if (closed && !points.empty())
        path.close();
    return path;
}

double distanceToSegment(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

StrokeStyle strokeOf(double width) {
    StrokeStyle s;
    s.width = width;
    s.cap = LineCap::Round;
    s.join = LineJoin::Round;
    return s;
}

bool iconShows(const View* icon) {
    return icon && !icon->isHidden() && icon->alpha() >= 0.01;
}

// From an icon's own picture (origin at its top-left corner, its bounds'
// size) to the map view's points: the ground anchor on the marker's place,
// turned about it and grown by `scale`.
AffineTransform iconToView(const KitProjection& projection, const KitMarker& marker, Size size,
                           double scale) {
    Point at = projection.pointForCoordinate(marker.position());
    double degrees = marker.isFlat() ? marker.rotation() - projection.viewport().headingDegrees
                                     : marker.rotation();
    Point anchor = marker.groundAnchor();
    return AffineTransform::translation(-anchor.x * size.width, -anchor.y * size.height)
        .concat(AffineTransform::scale(scale, scale))
        .concat(AffineTransform::rotation(degrees * kPi / 180))
        .concat(AffineTransform::translation(at.x, at.y));
}

// How far a marker's pop has grown at a clock time (1 when it has none).
double popScale(const KitMarker& marker, double appearedAt, double now) {
    if (marker.appearAnimation() != KitMarkerAnimation::Pop)
        return 1;
    double t = (now - appearedAt) / KitMarker::kPopSeconds;
    if (t >= 1)
        return 1;
    return TimingFunction::easeOut().apply(std::max(0.0, t));
}

}  // namespace

// ---- Hit testing ------------------------------------------------------------------------------

std::shared_ptr<KitMarker> KitMapView::markerAtPoint(Point p) const {
    KitProjection projection = this->projection();
    const ObjectSet& sorted = objects_;
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        auto marker = std::dynamic_pointer_cast<KitMarker>(*it);
        if (!marker || !marker->isTappable() || !iconShows(marker->iconView().get()))
            continue;
        Size size = marker->iconView()->bounds().size;
        Point local = iconToView(projection, *marker, size, 1).inverted().apply(p);
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height)
            return marker;
    }
    return nullptr;
}

std::shared_ptr<KitOverlay> KitMapView::shapeAtPoint(Point p) const {
    const MapViewport viewport = projection().viewport();
    const ObjectSet& sorted = objects_;
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        const auto& object = *it;
        if (!object->isTappable())
            continue;
        if (auto polygon = std::dynamic_pointer_cast<KitPolygon>(object)) {
            auto points = pathPoints(viewport, polygon->path().coordinates());
            if (points.size() >= 3 && pathThrough(points, true).contains(p, FillRule::Winding))
                return object;
        } else if (auto circle = std::dynamic_pointer_cast<KitCircle>(object)) {
            Coordinate c = viewport.coordinateForPoint(p);
            if (circle->radius() > 0 &&
                distanceBetweenLocations(circle->position(), c) <= circle->radius())
                return object;
        } else if (auto line = std::dynamic_pointer_cast<KitPolyline>(object)) {
            auto points = pathPoints(viewport, line->path().coordinates());
            double slop = std::max(0.0, line->strokeWidth() / 2) + kLineTapSlopPoints;
            for (size_t i = 1; i < points.size(); ++i) {
                if (distanceToSegment(p, points[i - 1], points[i]) <= slop)
                    return object;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<KitMarker> KitMapView::draggableMarkerAtPoint(Point p) const {
    KitProjection projection = this->projection();
    const ObjectSet& sorted = objects_;
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        auto marker = std::dynamic_pointer_cast<KitMarker>(*it);
        if (!marker || !iconShows(marker->iconView().get()))
            continue;
        Size size = marker->iconView()->bounds().size;
        Point local = iconToView(projection, *marker, size, 1).inverted().apply(p);
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height)
            return marker->isDraggable() ? marker : nullptr;
    }
    return nullptr;
}

// ---- Drawing ----------------------------------------------------------------------------------

void KitMapView::draw(Canvas& canvas, const Rect& rect) {
    KitProjection projection = this->projection();
    const MapViewport& viewport = projection.viewport();
    const MapBackgroundStyle background = backgroundStyle();
    paintMapBackground(canvas, viewport, background);
    chooseBaseMap();
    baseMap_->draw(canvas, viewport);
    baseMap_->requestTiles(viewport, canvas.scale());
    if (mapType_ == KitMapType::Normal && style_ && !baseMap_->URLTemplates().empty()) {
        // The street tiles in the style's colours, near enough: washed with
        // its land colour, so a night style gives a dark map.
        canvas.fillRect({0, 0, viewport.size.width, viewport.size.height},
                        background.land.withAlpha(kStyleWashAlpha));
    }
    double now = RunLoop::main().now();
    // Markers one after the other are drawn as a run of pictures. While no
    // view, marker or the camera changed since the last frame, nor the
    // canvas, and no marker pops, the plan stands as it was.
    const PixelRect shown =
        PixelRect::covering(canvas.clipBounds(), canvas.deviceTransform()).outsetBy(1, 1);
    const MarkerPlan plan{Layer::changeCount(),
                          KitOverlay::markerChangeCount(),
                          canvas.deviceTransform(),
                          canvas.scale(),
                          camera_,
                          bounds().size,
                          shown};
    if (!(plan == markerPlan_)) {
        const bool popping = planMarkers(canvas, projection, now, shown);
        markerPlan_ = plan;
        // Drawing the pictures may have laid views out.
        markerPlan_.layers = popping ? UINT64_MAX : Layer::changeCount();
    }
    size_t markers = 0, runs = 0;
    bool inRun = false;
    auto run = [&]() -> PictureStack& {
        if (!inRun) {
            if (iconRuns_.size() <= runs)
                iconRuns_.emplace_back();
            iconRuns_[runs++].clear();
            inRun = true;
        }
        return iconRuns_[runs - 1];
    };
    auto endRun = [&] {
        if (inRun)
            iconRuns_[runs - 1].draw(canvas);
        inRun = false;
    };
    for (const auto& object : objects_) {
        if (auto marker = std::dynamic_pointer_cast<KitMarker>(object)) {
            // A marker the plan does not know yet is drawn as it is.
            MarkerStep step;
            step.kind = MarkerStep::Kind::Drawn;
            if (markers < markerSteps_.size())
                step = markerSteps_[markers];
            ++markers;
            switch (step.kind) {
                case MarkerStep::Kind::Hidden:
                    break;
                case MarkerStep::Kind::Pictured:
                    run().add(*step.picture);
                    break;
                case MarkerStep::Kind::Listed:
                    run().addDrawn(*marker->iconView(), step.toPixels, step.signature, step.ink);
                    break;
                case MarkerStep::Kind::Drawn:
                    endRun();
                    drawMarker(canvas, projection, *marker, now);
                    break;
            }
        } else {
            endRun();
            drawShape(canvas, viewport, *object);
        }
    }
    endRun();
    iconRuns_.resize(runs);
    if (selected_)
        drawInfoWindow(canvas, projection, *selected_);
    attribution_->update(baseMap_->attribution(), *this);
    if (subviews().back() != attribution_)
        bringSubviewToFront(attribution_);
}

void KitMapView::drawShape(Canvas& canvas, const MapViewport& viewport,
                           const KitOverlay& shape) const {
    if (auto polygon = dynamic_cast<const KitPolygon*>(&shape)) {
        auto points = pathPoints(viewport, polygon->path().coordinates());
        if (points.size() < 2)
            return;
        Path path = pathThrough(points, true);
        if (points.size() >= 3 && !polygon->fillColor().isClear())
            canvas.fill(path, polygon->fillColor());
        if (polygon->strokeWidth() > 0 && !polygon->strokeColor().isClear())
            canvas.stroke(path, polygon->strokeColor(), strokeOf(polygon->strokeWidth()));
    } else if (auto circle = dynamic_cast<const KitCircle*>(&shape)) {
        auto points = pathPoints(viewport, circle->ring());
        if (points.size() < 3)
            return;
        Path path = pathThrough(points, true);
        if (!circle->fillColor().isClear())
            canvas.fill(path, circle->fillColor());
        if (circle->strokeWidth() > 0 && !circle->strokeColor().isClear())
            canvas.stroke(path, circle->strokeColor(), strokeOf(circle->strokeWidth()));
    } else if (auto line = dynamic_cast<const KitPolyline*>(&shape)) {
        auto points = pathPoints(viewport, line->path().coordinates());
        if (points.size() < 2 || !(line->strokeWidth() > 0) || line->strokeColor().isClear())
            return;
        canvas.stroke(pathThrough(points, false), line->strokeColor(),
                      strokeOf(line->strokeWidth()));
    }
}

namespace {

// From the icon's superview's coordinates to the map view's, for the icon to
// stand where the marker does (the icon's own place there undone).
AffineTransform iconPlacement(const LayerState& s, const AffineTransform& iconToMap) {
    const Size size = s.bounds.size;
    AffineTransform inSuperview =
        AffineTransform::translation(-(s.bounds.origin.x + s.anchorPoint.x * size.width),
                                     -(s.bounds.origin.y + s.anchorPoint.y * size.height))
            .concat(s.transform.affine())
            .concat(AffineTransform::translation(s.position.x, s.position.y));
    return inSuperview.inverted()
        .concat(AffineTransform::translation(-s.bounds.origin.x, -s.bounds.origin.y))
        .concat(iconToMap);
}

}  // namespace

bool KitMapView::planMarkers(Canvas& canvas, const KitProjection& projection, double now,
                             const PixelRect& shown) {
    // A marker whose ink misses what the canvas shows is passed over. Its
    // picture is kept while it stands near enough for a pan to bring it
    // back, and the pictures kept stay within a budget, so that memory
    // follows what is shown, not how many markers the map has; a shown
    // marker beyond the budget is drawn as it is.
    const PixelRect near = shown.outsetBy(shown.width / 2, shown.height / 2);
    const AffineTransform toDevice = canvas.deviceTransform();
    bool popping = false;
    size_t keptBytes = 0;
    std::vector<const View*> nearOnly;
    std::unordered_set<const View*> planned;
    markerSteps_.clear();
    for (const auto& object : objects_) {
        auto marker = std::dynamic_pointer_cast<KitMarker>(object);
        if (!marker)
            continue;
        MarkerStep step;
        markerSteps_.push_back(step);
        View* icon = marker->iconView().get();
        if (!icon)
            continue;
        planned.insert(icon);
        icon->layoutIfNeeded();
        const LayerState s = icon->layer().presentation();
        const Size size = s.bounds.size;
        const double scale = popScale(*marker, marker->appearedAt_, now);
        popping = popping || scale < 1;
        if (!(size.width > 0) || !(size.height > 0) || !(scale > 0))
            continue;
        const AffineTransform toPixels =
            iconPlacement(s, iconToView(projection, *marker, size, scale)).concat(toDevice);
        const std::optional<PixelRect> ink = ViewPicture::inkCovering(*icon, toPixels);
        if (ink && !ink->intersects(shown)) {
            if (ink->intersects(near) && iconPictures_.count(icon))
                nearOnly.push_back(icon);
            else
                iconPictures_.erase(icon);
            continue;
        }
        step.kind = MarkerStep::Kind::Drawn;
        const bool kept = iconPictures_.count(icon) > 0;
        const size_t estimate =
            ink ? static_cast<size_t>(ink->width) * static_cast<size_t>(ink->height) * 4 : 0;
        if (!kept && ink && keptBytes + estimate > kMarkPictureBudgetBytes) {
            if (const std::optional<uint64_t> signature = ViewPicture::signatureOf(*icon)) {
                step.kind = MarkerStep::Kind::Listed;
                step.toPixels = toPixels;
                step.signature = *signature;
                step.ink = *ink;
            }
        } else {
            ViewPicture& picture = iconPictures_[icon];
            if (picture.update(*icon, toPixels, canvas.scale())) {
                keptBytes += picture.bytes();
                step.kind = MarkerStep::Kind::Pictured;
                step.picture = &picture;
            } else {
                iconPictures_.erase(icon);
            }
        }
        markerSteps_.back() = step;
    }
    // Pictures of markers beside the canvas stay only in what the shown ones
    // left of the budget; those of icons no longer on the map go.
    for (const View* icon : nearOnly) {
        const size_t bytes = iconPictures_[icon].bytes();
        if (keptBytes + bytes <= kMarkPictureBudgetBytes)
            keptBytes += bytes;
        else
            iconPictures_.erase(icon);
    }
    for (auto it = iconPictures_.begin(); it != iconPictures_.end();)
        it = planned.count(it->first) ? std::next(it) : iconPictures_.erase(it);
    return popping;
}

void KitMapView::drawMarker(Canvas& canvas, const KitProjection& projection,
                            const KitMarker& marker, double now) const {
    View* icon = marker.iconView().get();
    if (!icon)
        return;
    icon->layoutIfNeeded();
    LayerState s = icon->layer().presentation();
    Size size = s.bounds.size;
    double scale = popScale(marker, marker.appearedAt_, now);
    if (!(size.width > 0) || !(size.height > 0) || !(scale > 0))
        return;
    canvas.save();
    canvas.concat(iconPlacement(s, iconToView(projection, marker, size, scale)));
    drawViewTree(canvas, *icon);
    canvas.restore();
}

void KitMapView::drawInfoWindow(Canvas& canvas, const KitProjection& projection,
                                const KitMarker& marker) const {
    if (marker.title().empty() && marker.snippet().empty())
        return;
    // The tip points at the info window anchor of the icon (the marker's
    // place itself when it has no icon).
    Point tip = projection.pointForCoordinate(marker.position());
    if (View* icon = marker.iconView().get()) {
        Size size = icon->bounds().size;
        Point a = marker.infoWindowAnchor();
        tip = iconToView(projection, marker, size, 1).apply({a.x * size.width, a.y * size.height});
    }
    const double padding = 8, tipHeight = 8, tipHalfWidth = 8, maxTextWidth = 220, radius = 6;
    const Font titleFont = Font::system(15, FontWeight::SemiBold);
    const Font snippetFont = Font::system(13);
    ParagraphStyle style;
    style.alignment = TextAlignment::Center;
    Size title = marker.title().empty()
                     ? Size{0, 0}
                     : TextLayout(marker.title(), titleFont, maxTextWidth, style).size();
    Size snippet = marker.snippet().empty()
                       ? Size{0, 0}
                       : TextLayout(marker.snippet(), snippetFont, maxTextWidth, style).size();
    double textWidth = std::ceil(std::max(title.width, snippet.width));
    double textHeight = std::ceil(title.height + snippet.height);
    Rect box{tip.x - textWidth / 2 - padding, tip.y - tipHeight - textHeight - 2 * padding,
             textWidth + 2 * padding, textHeight + 2 * padding};

    Path bubble = Path::roundedRect(box, radius);
    Path pointer;
    pointer.moveTo({tip.x - tipHalfWidth, box.maxY() - 0.5});
    pointer.lineTo({tip.x, tip.y});
    pointer.lineTo({tip.x + tipHalfWidth, box.maxY() - 0.5});
    pointer.close();
    canvas.save();
    canvas.setShadow({0, 1}, 4, Color::black().withAlpha(0.3));
    canvas.fill(bubble, Color::whiteColor());
    canvas.fill(pointer, Color::whiteColor());
    canvas.restore();
    double y = box.origin.y + padding;
    if (title.height > 0) {
        canvas.drawText(marker.title(), titleFont, Color::black(),
                        {box.origin.x + padding, y, textWidth, title.height}, style);
        y += title.height;
    }
    if (snippet.height > 0) {
        canvas.drawText(marker.snippet(), snippetFont, Color::white(0.35),
                        {box.origin.x + padding, y, textWidth, snippet.height}, style);
    }
}

}  // namespace platform
