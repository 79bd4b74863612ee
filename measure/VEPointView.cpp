/*
 * The constructor builds a transparent view holding a number label. setType, setMark, hideView and
 * setTapped choose the image and whether the label shows. Each then calls updateImage, which sizes
 * the bounds from `isSmaller_` and asks for layout, and layoutSubviews centres the label again.
 * The touch overrides share the drag state: touchesBegan records the finger's offset and the start
 * coordinates, and touchesMoved moves the marker. touchesEnded notifies the delegate only after a
 * real move, and touchesCancelled restores the start. Every touch override first checks
 * canDragWithFinger.
 */
#include "measure/VEPointView.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VEGeoLimited.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/graphics/Font.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/ImageView.hpp"

namespace {

double fullSide(bool pad) {
    return pad ? 55 : 35;
}
double smallSide(bool pad) {
    return pad ? 22 : 15;
}

}  // namespace

VEPointView::VEPointView(std::shared_ptr<platform::Annotation> annotation,
                         const std::string& reuseIdentifier)
    : platform::AnnotationView(std::move(annotation), reuseIdentifier) {
    const bool pad = AppGlobals::shared().isPad;
    setBackgroundColor(platform::Color::clear());
    const double side = fullSide(pad);
    // The label stays at the full square even in the small form; layoutSubviews centres it on the
    // smaller bounds.
    numValueLabel_ = std::make_shared<platform::Label>(platform::Rect(0, 0, side, side));
    numValueLabel_->setBackgroundColor(platform::Color::clear());
    numValueLabel_->setTextAlignment(platform::TextAlignment::Center);
    numValueLabel_->setFont(Toolbox::manropeFont(ManropeWeightSemiBold, pad ? 20 : 12));
    numValueLabel_->setNumberOfLines(1);
    // Long numbers shrink down to half the font size before they are clipped.
    numValueLabel_->setMinimumScaleFactor(0.5);
    numValueLabel_->setAdjustsFontSizeToFitWidth(true);
    numValueLabel_->setTextColor(platform::Color::black());
    addSubview(numValueLabel_);
}

void VEPointView::layoutSubviews() {
    platform::AnnotationView::layoutSubviews();
    // The number stays centred on the point in both forms.
    platform::Rect b = bounds();
    // Only the centre is set, so the label keeps its full-side size.
    numValueLabel_->setCenter({b.midX(), b.midY()});
}

void VEPointView::updateImage(const std::string& name) {
    setImage(platform::imageNamed(name));
    const bool pad = AppGlobals::shared().isPad;
    const double side = isSmaller_ ? smallSide(pad) : fullSide(pad);
    // Only the bounds change, so the view stays centred on the annotation while it grows or
    // shrinks.
    setBounds({0, 0, side, side});
    setNeedsLayout();
}

void VEPointView::setIndex(int64_t index) {
    index_ = index;
    // The cast to long matches the "%ld" format on every platform.
    numValueLabel_->setText(platform::format("%ld", static_cast<long>(index)));
}

void VEPointView::setType(int64_t type) {
    type_ = type;
    updateImage("point");
}

void VEPointView::setMark(int64_t mark) {
    mark_ = mark;
    // Any nonzero mark hides the number, and so does the small form; for example, mark 2 hides it
    // at full size.
    numValueLabel_->setHidden(mark != 0 || isSmaller_);
    updateImage("point");
}

void VEPointView::hideView(bool small) {
    // The view is always unhidden here; the argument only picks the form.
    setHidden(false);
    numValueLabel_->setHidden(small);
    if (small) {
        // Set before updateImage, which reads it to pick the smaller side.
        isSmaller_ = true;
        updateImage("point");
    } else {
        isSmaller_ = false;
        // Going back to full size runs setMark again, so the number's visibility follows the mark
        // once more.
        setMark(mark_);
    }
}

void VEPointView::setTapped(bool tapped) {
    tapped_ = tapped;
    if (tapped) {
        numValueLabel_->setTextColor(platform::Color::whiteColor());
        numValueLabel_->setHidden(false);
        // The selected look shows the number even when it is marked or small.
        updateImage("point_selected");
    } else {
        numValueLabel_->setTextColor(platform::Color::black());
        // setMark restores both the plain image and the number's visibility for the mark.
        setMark(mark_);
    }
}

// ---- Dragging with a finger -----------------------------------------------------------------

bool VEPointView::canDragWithFinger() const {
    const int64_t engine = AppGlobals::shared().mapEngine;
    // A drag needs the point to be selected and the engine to be one of the two named engines.
    return tapped_ && (engine == MapEngineAppleMapKit || engine == MapEngineMapViewKit);
}

std::shared_ptr<MarkerObj> VEPointView::marker() const {
    return std::dynamic_pointer_cast<MarkerObj>(annotation());
}

bool VEPointView::allowsAncestorGesture(const platform::GestureRecognizer& recognizer) const {
    // Only an ancestor's pan is refused, so the map does not pan while the point is dragged; every
    // other recognizer follows the base rule.
    if (dynamic_cast<const platform::PanGestureRecognizer*>(&recognizer) && canDragWithFinger())
        return false;
    return platform::AnnotationView::allowsAncestorGesture(recognizer);
}

void VEPointView::setOffsetsFromTouch(const platform::Touch& touch) {
    platform::Point p = touch.location(this);
    platform::Rect b = bounds();
    // This is the finger's offset from the view's centre. For example, in 35-wide bounds a touch
    // at x 20 gives 2.5.
    touchXOffset = static_cast<float>(p.x - b.width() / 2);
    touchYOffset = static_cast<float>(p.y - b.height() / 2);
}

void VEPointView::updateCoordinateFromTouch(const platform::Touch& touch) {
    auto map = mapView();
    auto point = marker();
    // Nothing moves if the map view has gone or the annotation is not a MarkerObj.
    if (!map || !point)
        return;
    platform::Point w = touch.locationInWindow();
    platform::Coordinate c =
        map->coordinateForPoint({w.x - touchXOffset, w.y - touchYOffset}, nullptr);
    // The map shows the displayed datum; the WGS-84 coordinate is derived.
    point->realCoordinate = VEGeoLimited::sharedInstance().guobiaoToHuoXing(c);
    point->setCoordinate(c);
    // touchesEnded reads this flag to decide whether to notify the delegate.
    movedByDrag_ = true;
}

void VEPointView::clearTouch() {
    // Resets every piece of per-drag state, so the next touch starts clean.
    isMoving_ = false;
    touchXOffset = 0;
    touchYOffset = 0;
    movedByDrag_ = false;
}

void VEPointView::touchesBegan(const platform::Touches& touches) {
    // Only the first touch is used; an empty set changes nothing.
    if (!canDragWithFinger() || touches.empty())
        return;
    isMoving_ = true;
    // Cleared here so that a tap without movement never reports a move.
    movedByDrag_ = false;
    setOffsetsFromTouch(*touches.front());
    // The start coordinates are kept for touchesCancelled to put back.
    if (auto point = marker()) {
        dragStartCoordinate_ = point->displayedCoordinate();
        dragStartRealCoordinate_ = point->realCoordinate;
    }
}

void VEPointView::touchesMoved(const platform::Touches& touches) {
    if (!canDragWithFinger() || touches.empty())
        return;
    // `isMoving_` stays false when touchesBegan was skipped, and then the base handles the move.
    if (isMoving_)
        updateCoordinateFromTouch(*touches.front());
    else
        platform::AnnotationView::touchesMoved(touches);
}

void VEPointView::touchesEnded(const platform::Touches& touches) {
    if (!canDragWithFinger())
        return;
    // A tap on the selected point moves nothing: its altitude and shape stay.
    const bool moved = movedByDrag_;
    clearTouch();
    if (!moved)
        return;
    // The delegate is held weakly; if it has gone, no one is told, but the state is already
    // cleared.
    if (auto d = delegate())
        d->movedAnnotation(marker());
}

void VEPointView::touchesCancelled(const platform::Touches& touches) {
    if (!canDragWithFinger())
        return;
    // The drag was not finished by the user: the point goes back, so its
    // shape, drawn for the old place, stays right.
    if (movedByDrag_) {
        // Both coordinates go back, so the WGS-84 value matches the displayed one again.
        if (auto point = marker()) {
            point->realCoordinate = dragStartRealCoordinate_;
            point->setCoordinate(dragStartCoordinate_);
        }
    }
    clearTouch();
}
