/*
 * Shows a bubble of text with a pointer aimed at a target view. presentPointingAtView measures the
 * text, chooses whether the bubble sits below or above the target, sets the frame, the bubble
 * rectangle and the pointer's tip in the view's own coordinates, then adds the view, and
 * optionally a tap catcher over the whole area, to the container. draw fills and strokes the
 * single outline built from that rectangle and tip. A tap on the tip or the catcher leads to
 * dismissedByUser, which dismisses and tells the delegate; animations and dismissal hold the tip
 * only weakly.
 */
#include "platform/widgets/PopTipView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/TextLayout.hpp"
#include "platform/ui/GestureRecognizer.hpp"

namespace platform {

namespace {

constexpr double kAnimationSeconds = 0.2;

ParagraphStyle centred() {
    ParagraphStyle style;
    style.alignment = TextAlignment::Center;
    return style;
}

}  // namespace

PopTipView::PopTipView(std::string text) : message(std::move(text)) {
    setBackgroundColor(Color::clear());
}

void PopTipView::presentPointingAtView(const std::shared_ptr<View>& target,
                                       const std::shared_ptr<View>& container, bool animated) {
    if (!target || !container)
        return;
    // The target's rectangle in container coordinates, the space the bubble is placed in.
    const Rect area = container->bounds();
    const Rect aim = target->convertRectTo(target->bounds(), container.get());

    // The text may take the area's width less margin and padding on both sides, but never less
    // than 1 point.
    const double maxText = std::max(area.width() - 2 * (kMargin + kPadding), 1.0);
    Size text = measureText(AttributedText(message, textFont, textColor), maxText, centred());
    // Rounded up so the bubble is never narrower or shorter than its measured text.
    text = {std::ceil(text.width), std::ceil(text.height)};
    const Size bubble{text.width + 2 * kPadding, text.height + 2 * kPadding};

    // Up means the pointer points up, so the bubble sits below the target; Any picks that when
    // bubble and pointer fit above the bottom margin, Down otherwise.
    const bool fitsBelow = aim.maxY() + kPointerSize + bubble.height <= area.maxY() - kMargin;
    switch (preferredPointDirection) {
        case PopTipPointDirection::Up:
            direction_ = PopTipPointDirection::Up;
            break;
        case PopTipPointDirection::Down:
            direction_ = PopTipPointDirection::Down;
            break;
        case PopTipPointDirection::Any:
            direction_ = fitsBelow ? PopTipPointDirection::Up : PopTipPointDirection::Down;
            break;
    }
    const bool below = direction_ == PopTipPointDirection::Up;
    // Centred on the target, then clamped into the margins; the right clamp comes first, so a
    // bubble wider than the area starts at the left margin.
    const double x =
        std::max(area.minX() + kMargin,
                 std::min(aim.midX() - bubble.width / 2, area.maxX() - kMargin - bubble.width));
    // Below, the frame starts at the target's bottom and the bubble kPointerSize lower; above, the
    // frame starts at the bubble's top and ends at the target's top.
    const double tipY = below ? aim.maxY() : aim.minY();
    const double bubbleY = below ? tipY + kPointerSize : tipY - kPointerSize - bubble.height;
    // The pointer stays clear of the rounded corners.
    const double tipX =
        std::max(x + kCornerRadius + kPointerSize,
                 std::min(aim.midX(), x + bubble.width - kCornerRadius - kPointerSize));

    // The frame spans bubble and pointer; bubble_ and tip_ are kept in the view's own coordinates
    // for outline and draw.
    const Rect frame(x, below ? tipY : bubbleY, bubble.width, bubble.height + kPointerSize);
    setFrame(frame);
    bubble_ = Rect(0, below ? kPointerSize : 0, bubble.width, bubble.height);
    tip_ = {tipX - x, below ? 0 : frame.height()};

    auto self = std::static_pointer_cast<PopTipView>(shared_from_this());
    std::weak_ptr<PopTipView> weak = self;
    auto tapped = [weak](GestureRecognizer&) {
        if (auto tip = weak.lock())
            tip->dismissedByUser();
    };
    // A tip presented again keeps its first tap recogniser rather than gaining a second.
    if (gestureRecognizers().empty())
        addGestureRecognizer(std::make_shared<TapGestureRecognizer>(tapped));
    // The catcher covers the whole area and is added before the tip, so the tip lies above it.
    if (dismissTapAnywhere) {
        tapCatcher_ = std::make_shared<View>(area);
        tapCatcher_->setBackgroundColor(Color::clear());
        tapCatcher_->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(tapped));
        container->addSubview(tapCatcher_);
    }
    container->addSubview(self);
    // Lets dismissAnimated and dismissedByUser act once per showing.
    shown_ = true;
    setNeedsDisplay();

    if (!animated)
        return;
    // Grows out of the pointer's tip (pop) or fades in where it stands.
    const Rect kept = this->frame();
    // Anchored on the pointer's tip, as a fraction of the frame, so the pop grows from there; the
    // kept frame is set again so the tip stays where it was placed.
    layer().setAnchorPoint({tip_.x / kept.width(), tip_.y / kept.height()});
    setFrame(kept);
    // The starting state is set without animation: transparent, and at half size for Pop.
    View::performWithoutAnimation([&] {
        setAlpha(0);
        if (animation == PopTipAnimation::Pop)
            setTransform(AffineTransform::scale(0.5, 0.5));
    });
    // The animation lives on the tip's own layer: holding the tip strongly
    // there would keep it, and its screen, alive for ever when the app ends
    // before it runs out.
    View::animate(kAnimationSeconds, [weak] {
        if (auto tip = weak.lock()) {
            tip->setAlpha(1);
            tip->setTransform(AffineTransform::identity());
        }
    });
}

void PopTipView::dismissAnimated(bool animated) {
    // A tip that is not shown is left alone, so a second dismissal neither animates nor removes
    // again.
    if (!shown_)
        return;
    shown_ = false;
    std::weak_ptr<PopTipView> weak = std::static_pointer_cast<PopTipView>(shared_from_this());
    // Weak for the same reason as when shown; the tip stays in its container
    // until it is taken out here.
    auto finish = [weak] {
        auto tip = weak.lock();
        if (!tip)
            return;
        if (tip->tapCatcher_)
            tip->tapCatcher_->removeFromSuperview();
        tip->tapCatcher_.reset();
        tip->removeFromSuperview();
    };
    if (!animated) {
        // Without animation the catcher and the tip are removed at once.
        finish();
        return;
    }
    // Fades out, then removes in the completion; a tip already gone by then is left alone.
    View::animate(
        kAnimationSeconds,
        [weak] {
            if (auto tip = weak.lock())
                tip->setAlpha(0);
        },
        [finish](bool) { finish(); });
}

void PopTipView::dismissedByUser() {
    if (!shown_)
        return;
    dismissAnimated(true);
    // The delegate hears only of dismissals by tap, after the fade has started, and only while it
    // is still alive.
    if (auto listener = delegate.lock())
        listener->popTipViewWasDismissedByUser(*this);
}

Rect PopTipView::bubbleFrame() const {
    // bubble_ is in the view's coordinates; adding the frame's origin gives it in the container's.
    return bubble_.offsetBy(frame().origin.x, frame().origin.y);
}

Point PopTipView::pointerTip() const {
    return {frame().origin.x + tip_.x, frame().origin.y + tip_.y};
}

Path PopTipView::outline() const {
    // The rounded bubble with the pointer in its top or bottom edge, as one
    // outline so that the border runs round both.
    const double r = kCornerRadius, p = kPointerSize;
    const double x0 = bubble_.minX(), y0 = bubble_.minY(), x1 = bubble_.maxX(), y1 = bubble_.maxY();
    const auto cw = ArcDirection::Clockwise;
    Path path;
    // Traced clockwise from the end of the top-left corner; the pointer is cut into the top edge
    // for Up and into the bottom edge, right to left, for Down, kPointerSize either side of the
    // tip.
    path.moveTo({x0 + r, y0});
    if (direction_ == PopTipPointDirection::Up) {
        path.lineTo({tip_.x - p, y0});
        path.lineTo(tip_);
        path.lineTo({tip_.x + p, y0});
    }
    path.lineTo({x1 - r, y0});
    path.addArc({x1 - r, y0 + r}, r, -M_PI / 2, 0, cw);
    path.lineTo({x1, y1 - r});
    path.addArc({x1 - r, y1 - r}, r, 0, M_PI / 2, cw);
    if (direction_ == PopTipPointDirection::Down) {
        path.lineTo({tip_.x + p, y1});
        path.lineTo(tip_);
        path.lineTo({tip_.x - p, y1});
    }
    path.lineTo({x0 + r, y1});
    path.addArc({x0 + r, y1 - r}, r, M_PI / 2, M_PI, cw);
    path.lineTo({x0, y0 + r});
    path.addArc({x0 + r, y0 + r}, r, M_PI, 3 * M_PI / 2, cw);
    path.close();
    return path;
}

void PopTipView::draw(Canvas& canvas, const Rect&) {
    // Nothing to draw until a presentation has set bubble_.
    if (bubble_.isEmpty())
        return;
    const Path shape = outline();
    // A soft shadow lifts the bubble off a screen of its own colour.
    canvas.save();
    canvas.setShadow({0, 2}, 6, Color::rgba(0, 0, 0, 0.35));
    canvas.fill(shape, bubbleColor);
    canvas.restore();
    // A white fade over the top half of the bubble, clipped to its outline.
    if (has3DStyle) {
        canvas.save();
        canvas.clip(shape);
        canvas.drawLinearGradient(
            Gradient::between(Color::rgba(1, 1, 1, 0.35), Color::rgba(1, 1, 1, 0)),
            {bubble_.midX(), bubble_.minY()}, {bubble_.midX(), bubble_.midY()});
        canvas.restore();
    }
    // No border when borderWidth is zero or less.
    if (borderWidth > 0) {
        StrokeStyle style;
        style.width = borderWidth;
        canvas.stroke(shape, borderColor, style);
    }
    // Drawn inside the bubble inset by kPadding, the same width the text was measured for.
    canvas.drawText(message, textFont, textColor, bubble_.insetBy(kPadding, kPadding), centred());
}

}  // namespace platform
