/*
 * Implements the view that a map view shows for an annotation, and dragging that view by touch.
 * Touches go to the base View unless canDrag holds: the view is draggable and selected, its
 * annotation is a PointAnnotation, and it sits inside a MapView. A drag records the grab offset
 * and the starting coordinate, then moves the annotation's coordinate under the finger on each
 * move. dragState_ steps through Starting, Dragging and then Ending or Canceling back to None, and
 * each change is reported to the map view. PinAnnotationView is a fixed 20 × 30 pin.
 */
#include "platform/map/AnnotationView.hpp"

#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Path.hpp"
#include "platform/map/MapView.hpp"
#include "platform/map/PointAnnotation.hpp"
#include "platform/ui/GestureRecognizer.hpp"

namespace platform {

AnnotationView::AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier)
    : View(Rect()),
      annotation_(std::move(annotation)),
      reuseIdentifier_(std::move(reuseIdentifier)) {}

AnnotationView::~AnnotationView() = default;

void AnnotationView::setAnnotation(std::shared_ptr<Annotation> annotation) {
    annotation_ = std::move(annotation);
}

void AnnotationView::prepareForReuse() {
    // Only the drag state is reset; the image, selection and offset carry over to the next
    // annotation.
    dragState_ = AnnotationViewDragState::None;
}

void AnnotationView::setImage(const Image& image) {
    image_ = image;
    setNeedsDisplay();
    // An empty image leaves the bounds as they were.
    if (!image.isEmpty())
        setBounds(Rect(Point{0, 0}, image.size()));
}

void AnnotationView::setCenterOffset(Point offset) {
    if (offset == centerOffset_)
        return;
    // Moves the centre by the change in offset. Example: centre (100,100) with the offset going
    // from (0,0) to (0,-15) gives (100,85).
    Point c = center();
    setCenter({c.x - centerOffset_.x + offset.x, c.y - centerOffset_.y + offset.y});
    centerOffset_ = offset;
}

void AnnotationView::setSelected(bool selected, bool animated) {
    selected_ = selected;
}

std::shared_ptr<MapView> AnnotationView::containingMapView() const {
    // Walks up the superviews to the first MapView, and returns null if there is none.
    for (auto v = superview(); v; v = v->superview()) {
        if (auto map = std::dynamic_pointer_cast<MapView>(v))
            return map;
    }
    return nullptr;
}

void AnnotationView::draw(Canvas& canvas, const Rect& rect) {
    if (!image_.isEmpty())
        canvas.drawImage(image_, bounds());
}

bool AnnotationView::canDrag() const {
    return draggable_ && selected_ && dynamic_cast<PointAnnotation*>(annotation_.get()) &&
           containingMapView();
}

bool AnnotationView::allowsAncestorGesture(const GestureRecognizer& recognizer) const {
    // Only a pan is refused, and only while a drag is possible, so the map keeps its other
    // gestures.
    if (dynamic_cast<const PanGestureRecognizer*>(&recognizer) && canDrag())
        return false;
    return true;
}

void AnnotationView::setDragState(AnnotationViewDragState state) {
    // Setting the same state again is a no-op, so the map is never told twice. The map receives
    // both the new and the old state.
    if (state == dragState_)
        return;
    AnnotationViewDragState old = dragState_;
    dragState_ = state;
    if (auto map = containingMapView())
        map->dragStateChanged(*this, state, old);
}

void AnnotationView::touchesBegan(const Touches& touches) {
    auto map = containingMapView();
    if (!canDrag() || touches.empty() || !map) {
        View::touchesBegan(touches);
        return;
    }
    Point finger = touches.front()->location(map.get());
    Point c = center();
    // Keeping the finger's offset from the centre stops the view jumping under the finger.
    grabOffset_ = {finger.x - c.x, finger.y - c.y};
    // The start coordinate is kept so that a cancelled drag can put the annotation back.
    dragStart_ = annotation_->coordinate();
    setDragState(AnnotationViewDragState::Starting);
}

void AnnotationView::touchesMoved(const Touches& touches) {
    auto map = containingMapView();
    auto point = std::dynamic_pointer_cast<PointAnnotation>(annotation_);
    // Moves outside a drag fall through to View.
    if (dragState_ == AnnotationViewDragState::None || touches.empty() || !map || !point) {
        View::touchesMoved(touches);
        return;
    }
    // The first move turns Starting into Dragging; later calls change nothing.
    setDragState(AnnotationViewDragState::Dragging);
    Point finger = touches.front()->location(map.get());
    // The finger minus the grab offset gives the new centre, and minus the centre offset gives the
    // annotation's point. Example: finger (110,90), grab (10,-10) and offset (0,-15) give a centre
    // of (100,100) and an anchor of (100,115).
    Point anchor{finger.x - grabOffset_.x - centerOffset_.x,
                 finger.y - grabOffset_.y - centerOffset_.y};
    point->setCoordinate(map->coordinateForPoint(anchor, map.get()));
}

void AnnotationView::touchesEnded(const Touches& touches) {
    if (dragState_ == AnnotationViewDragState::None) {
        View::touchesEnded(touches);
        return;
    }
    // The map is told of Ending and then of None.
    setDragState(AnnotationViewDragState::Ending);
    setDragState(AnnotationViewDragState::None);
}

void AnnotationView::touchesCancelled(const Touches& touches) {
    if (dragState_ == AnnotationViewDragState::None) {
        View::touchesCancelled(touches);
        return;
    }
    setDragState(AnnotationViewDragState::Canceling);
    // The coordinate is restored between Canceling and None, so the map sees it back in place
    // before the drag ends.
    if (auto point = std::dynamic_pointer_cast<PointAnnotation>(annotation_))
        point->setCoordinate(dragStart_);
    setDragState(AnnotationViewDragState::None);
}

// ---- The map's own pin ----------------------------------------------------------------------

namespace {
constexpr double kPinWidth = 20;
constexpr double kPinHeight = 30;
}  // namespace

PinAnnotationView::PinAnnotationView(std::shared_ptr<Annotation> annotation,
                                     std::string reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
    // Bounds are set before the offset. The offset of -15 lifts the centre half the height above
    // the point, which puts the bottom edge on it.
    setBounds({0, 0, kPinWidth, kPinHeight});
    // The pin's tip, at the bottom middle, marks the coordinate.
    setCenterOffset({0, -kPinHeight / 2});
}

void PinAnnotationView::draw(Canvas& canvas, const Rect& rect) {
    const double r = kPinWidth / 2;
    Path stem;
    // The stem is a thin triangle from the head's centre down to the bottom middle, 3 points wide
    // at the top.
    stem.moveTo({r - 1.5, r});
    stem.lineTo({r, kPinHeight});
    stem.lineTo({r + 1.5, r});
    stem.close();
    canvas.fill(stem, Color::rgba8(120, 20, 20));
    // The head is a circle inset 1 point in the top square, with a 6-point white dot at its
    // centre.
    canvas.fill(Path::ellipse({1, 1, kPinWidth - 2, kPinWidth - 2}), Color::rgba8(226, 48, 48));
    canvas.fill(Path::ellipse({r - 3, r - 3, 6, 6}), Color::whiteColor());
}

}  // namespace platform
