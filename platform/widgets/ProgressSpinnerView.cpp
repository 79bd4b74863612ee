/*
 * Builds a rotating arc layer once, sized from the view's smaller side, and keeps it centred in
 * the view's layer.
 */
#include "platform/widgets/ProgressSpinnerView.hpp"

#include <cmath>

namespace platform {

ProgressSpinnerView::ProgressSpinnerView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

std::shared_ptr<Layer> ProgressSpinnerView::indefiniteAnimatedLayer() {
    if (ring_)
        return ring_;
    const double side = std::min(bounds().width(), bounds().height());
    // For a 60-point side, the line width is 4 and the radius 26, keeping the stroke inside. Tiny
    // views keep a 2-point line, with the radius clamped at zero.
    const double lineWidth = std::max(2.0, side / 15);
    const double radius = side / 2 - lineWidth;
    auto ring = ShapeLayer::make();
    ring->setBounds(Rect(0, 0, side, side));
    ring->path.addArc({side / 2, side / 2}, std::max(radius, 0.0), -M_PI / 2, M_PI,
                      ArcDirection::Clockwise);
    ring->fillColor = Color::clear();
    ring->strokeColor = strokeColor;
    ring->lineWidth = lineWidth;
    auto turn = KeyframeAnimation::make("transform.rotation.z");
    turn->values = {0.0, M_PI, 2 * M_PI};
    turn->duration = 1;
    turn->repeatCount = kRepeatForever;
    turn->removedOnCompletion = false;
    ring->addAnimation(turn, "rotate");
    ring_ = ring;
    return ring_;
}

void ProgressSpinnerView::layoutSubviews() {
    View::layoutSubviews();
    std::shared_ptr<Layer> animated = indefiniteAnimatedLayer();
    // A subclass may return none, which leaves the view empty. Otherwise the layer is added only
    // once and re-centred on every layout pass.
    if (!animated)
        return;
    if (animated->superlayer().get() != &layer())
        layer().addSublayer(animated);
    animated->setPosition(bounds().center());
}

}  // namespace platform
