/*
 * Scrolls content by moving the view's bounds origin, which is the content offset. Offsets rest
 * between the minimum and maximum offsets, which come from the content size, the insets and the
 * extra top inset the refresh control asks for while refreshing. The pan recognizer drives
 * handlePan: drags follow the finger, rubber-banding at half speed past the limits, and on release
 * the offset snaps back into range while a timer reports the end of settling. A RefreshControl
 * added as a subview is held weakly, kept above the content, and told how far it is pulled.
 */
#include "platform/ui/ScrollView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/LayoutValue.hpp"

namespace platform {

namespace {
// The duration of animated offset changes and of the settle timer.
constexpr double kSettleSeconds = 0.3;
}

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
    // The cast holds because this callback is attached only to pan_.
    pan_ = std::make_shared<PanGestureRecognizer>(
        [this](GestureRecognizer& r) { handlePan(static_cast<PanGestureRecognizer&>(r)); });
    addGestureRecognizer(pan_);
}

void ScrollView::didAddSubview(View* subview) {
    if (auto* rc = dynamic_cast<RefreshControl*>(subview)) {
        // Only a weak pointer is kept, because the control is owned as a subview; layoutSubviews
        // keeps its width in step with the bounds.
        refresh_ = std::static_pointer_cast<RefreshControl>(rc->shared_from_this());
        rc->setFrame(Rect(0, -RefreshControl::kHeight, bounds().width(), RefreshControl::kHeight));
    }
}

void ScrollView::layoutSubviews() {
    View::layoutSubviews();
    // The refresh control sits just above the content, as wide as the view.
    if (auto rc = refresh_.lock()) {
        Rect f(0, -RefreshControl::kHeight, bounds().width(), RefreshControl::kHeight);
        if (rc->frame() != f)
            rc->setFrame(f);
    }
}

void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    pan_->setEnabled(enabled);
}

void ScrollView::setContentSize(Size size) {
    if (size == contentSize_)
        return;
    contentSize_ = size;
    // The offset is not re-clamped when the size changes.
    setNeedsLayout();
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    if (inset == contentInset_)
        return;
    // The current offset is re-clamped to the new range: a top inset going from 20 to 0 moves an
    // offset of y −20 to 0.
    Point before = contentOffset();
    contentInset_ = inset;
    setContentOffset(clampOffset(before));
}

Point ScrollView::minimumContentOffset() const {
    // While refreshing, the top limit moves up by the refreshing inset: a top inset of 0 gives a
    // minimum y of −60.
    return {-contentInset_.left, -contentInset_.top - refreshingInset_};
}

Point ScrollView::maximumContentOffset() const {
    Point lo = minimumContentOffset();
    Size b = bounds().size;
    // Example: content 1000 tall in bounds 400 tall with no bottom inset gives a maximum y of 600;
    // content shorter than the view gives maximum equal to minimum.
    return {std::max(lo.x, contentSize_.width - b.width + contentInset_.right),
            std::max(lo.y, contentSize_.height - b.height + contentInset_.bottom)};
}

Point ScrollView::clampOffset(Point p) const {
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

bool ScrollView::scrollsHorizontally() const {
    // An axis scrolls when its range is not empty or its always-bounce flag is set; otherwise a
    // drag leaves that axis alone.
    return alwaysBounceHorizontal_ || maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::scrollsVertically() const {
    return alwaysBounceVertical_ || maximumContentOffset().y > minimumContentOffset().y;
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    Rect b = bounds();
    // The offset is not clamped here, so drags can go out of range; an unchanged offset returns
    // before didScroll.
    if (b.origin == offset)
        return;
    if (animated) {
        auto weak = std::weak_ptr<View>(std::static_pointer_cast<View>(shared_from_this()));
        View::animate(
            kSettleSeconds, 0, AnimationOptions::CurveEaseInOut,
            [&] { setBounds(Rect(offset, b.size)); },
            [weak](bool) {
                auto self = std::static_pointer_cast<ScrollView>(weak.lock());
                if (!self)
                    return;
                if (auto d = self->delegateForCall())
                    d->scrollViewDidEndScrollingAnimation(*self);
            });
    } else {
        setBounds(Rect(offset, b.size));
    }
    setNeedsLayout();
    // Called at once, even for animated changes, before the animation ends.
    didScroll();
}

void ScrollView::didScroll() {
    if (auto d = delegate_.lock())
        d->scrollViewDidScroll(*this);
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Rect b = bounds();
    Point o = b.origin;
    if (rect.minY() < b.minY()) {
        o.y = rect.minY();
    } else if (rect.maxY() > b.maxY()) {
        // Example: bounds y 0–400 and rect 500–550 give min(500, 150) = 150, which aligns the rect
        // with the bottom; a rect 300–800, taller than the view, gives min(300, 400) = 300, which
        // shows its top.
        o.y = std::min(rect.minY(), rect.maxY() - b.height());
    }
    if (rect.minX() < b.minX()) {
        o.x = rect.minX();
    } else if (rect.maxX() > b.maxX()) {
        o.x = std::min(rect.minX(), rect.maxX() - b.width());
    }
    setContentOffset(clampOffset(o), animated);
}

void ScrollView::setRefreshingInset(double inset) {
    if (inset == refreshingInset_)
        return;
    refreshingInset_ = inset;
    // During a drag the offset is left alone; the release path clamps it. Otherwise it slides into
    // range: ending a refresh at y −60 animates back to 0.
    if (!dragging_) {
        Point target = clampOffset(contentOffset());
        if (target != contentOffset())
            setContentOffset(target, true);
    }
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    // Holds the view alive while the delegate callbacks below run.
    auto keep = shared_from_this();
    switch (pan.state()) {
        case GestureState::Began:
            dragging_ = true;
            settling_ = false;
            dragStart_ = contentOffset();
            if (auto d = delegate_.lock())
                d->scrollViewWillBeginDragging(*this);
            // Began falls through, so the first touch also moves the content.
            [[fallthrough]];
        case GestureState::Changed: {
            Point t = pan.translation(this);
            // The offset is the drag's start minus the finger's translation: a finger moving down
            // 30 gives the start's y − 30.
            Point proposed{scrollsHorizontally() ? dragStart_.x - t.x : contentOffset().x,
                           scrollsVertically() ? dragStart_.y - t.y : contentOffset().y};
            Point clamped = clampOffset(proposed);
            // Past the ends the content follows the finger at half speed.
            Point shown = bounces_ ? Point{clamped.x + (proposed.x - clamped.x) / 2,
                                           clamped.y + (proposed.y - clamped.y) / 2}
                                   : clamped;
            setContentOffset(shown);
            if (auto rc = refresh_.lock())
                rc->pulled(minimumContentOffset().y - shown.y);
            break;
        }
        case GestureState::Ended:
        case GestureState::Cancelled: {
            dragging_ = false;
            // If refreshing began during the drag, the minimum is now −60, so y −70 settles at −60
            // and the control stays visible.
            Point target = clampOffset(contentOffset());
            bool settles = target != contentOffset();
            if (auto d = delegate_.lock())
                d->scrollViewDidEndDragging(*this, settles);
            if (auto rc = refresh_.lock())
                rc->pulled(0);
            if (settles) {
                settling_ = true;
                // The model offset jumps straight into range; settling_ stays true until the timer
                // fires.
                setContentOffset(target, false);
                // The content is shown sliding back; the model is already there.
                std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
                // The weak pointer makes the timer do nothing once the view is gone.
                RunLoop::main().after(kSettleSeconds, [weak] {
                    auto self = std::static_pointer_cast<ScrollView>(weak.lock());
                    if (!self)
                        return;
                    self->settling_ = false;
                    if (auto d = self->delegate_.lock())
                        d->scrollViewDidEndDecelerating(*self);
                });
            }
            break;
        }
        default:
            break;
    }
}

bool ScrollView::setLayoutProperty(const std::string& name, const LayoutValue& value) {
    // Each known name applies only when the value has the matching type; otherwise the name falls
    // through to View.
    if (name == "contentSize") {
        if (auto s = value.size())
            return setContentSize(*s), true;
    } else if (name == "contentInset") {
        if (auto e = value.insets())
            return setContentInset(*e), true;
    } else if (name == "scrollEnabled") {
        if (auto b = value.boolean())
            return setScrollEnabled(*b), true;
    } else if (name == "bounces") {
        if (auto b = value.boolean())
            return setBounces(*b), true;
    } else if (name == "alwaysBounceVertical") {
        if (auto b = value.boolean())
            return setAlwaysBounceVertical(*b), true;
    } else if (name == "showsVerticalScrollIndicator") {
        if (auto b = value.boolean())
            return setShowsVerticalScrollIndicator(*b), true;
    } else if (name == "showsHorizontalScrollIndicator") {
        if (auto b = value.boolean())
            return setShowsHorizontalScrollIndicator(*b), true;
    }
    return View::setLayoutProperty(name, value);
}

// ---- Refresh control ---------------------------------------------------------------------

RefreshControl::RefreshControl() : Control(Rect(0, 0, 320, kHeight)) {}

// Reserves room at the top only when the superview is a ScrollView; sends no event.
void RefreshControl::beginRefreshing() {
    if (refreshing_)
        return;
    refreshing_ = true;
    if (auto sv = std::dynamic_pointer_cast<ScrollView>(superview()))
        sv->setRefreshingInset(kHeight);
}

void RefreshControl::endRefreshing() {
    if (!refreshing_)
        return;
    refreshing_ = false;
    if (auto sv = std::dynamic_pointer_cast<ScrollView>(superview()))
        sv->setRefreshingInset(0);
}

void RefreshControl::pulled(double distance) {
    pull_ = std::max(0.0, distance);
    // Reaching kHeight while not refreshing starts refreshing and sends ValueChanged once; further
    // pulls while refreshing do nothing.
    if (!refreshing_ && pull_ >= kHeight) {
        beginRefreshing();
        sendActions(ControlEvent::ValueChanged);
    }
}

void RefreshControl::draw(Canvas& canvas, const Rect& rect) {
    if (!refreshing_ && pull_ <= 0)
        return;
    Rect b = bounds();
    Rect spinner(b.midX() - 10, b.midY() - 10, 20, 20);
    // The spinner is 20×20 and centered. It gets the clock's time only while refreshing, so a
    // control that is pulled but idle draws at time 0.
    drawSpinner(canvas, spinner, tintColor(), refreshing_ ? RunLoop::main().now() : 0);
}

}  // namespace platform
