/*
 * Draws the spinner view and drives it from the main run loop's clock. drawSpinner paints twelve
 * spokes whose brightness trails behind the lit one. The view passes the clock time while
 * animating and 0 while stopped. startAnimating, stopAnimating and setHidesWhenStopped keep
 * visibility consistent: the view shows while animating, and hides when stopped only if
 * hidesWhenStopped is set. setLayoutProperty handles the names color, hidesWhenStopped, animating
 * and style; any other name, or a value of the wrong kind, is passed on to View.
 */
#include "platform/ui/ActivityIndicatorView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/ui/LayoutValue.hpp"

namespace platform {

void drawSpinner(Canvas& canvas, const Rect& rect, const Color& color, double clockTime) {
    const int spokes = 12;
    double r = std::min(rect.width(), rect.height()) / 2;
    if (r <= 0)
        return;
    // One turn a second, in whole spokes, so the same clock time always draws
    // the same frame.
    int lit = static_cast<int>(std::floor(clockTime * spokes)) % spokes;
    StrokeStyle style;
    // The stroke is 18% of the radius but never under 1; a 20-point spinner has r = 10 and a width
    // of 1.8.
    style.width = std::max(1.0, r * 0.18);
    style.cap = LineCap::Round;
    Point c = rect.center();
    for (int i = 0; i < spokes; ++i) {
        // Spoke 0 points along -y, and the following spokes step 30 degrees each.
        double angle = 2 * M_PI * i / spokes - M_PI / 2;
        // This is how many steps spoke i trails the lit spoke. With lit = 3, spoke 2 has age 1 and
        // alpha 1 - 0.75/11 ≈ 0.93, while spoke 4 has age 11 and alpha 0.25, the faintest.
        int age = (lit - i + spokes) % spokes;
        double alpha = 1.0 - 0.75 * age / (spokes - 1);
        Path spoke;
        spoke.moveTo({c.x + std::cos(angle) * r * 0.5, c.y + std::sin(angle) * r * 0.5});
        // The spoke stops half a stroke width short of the radius so its round cap stays inside
        // the rectangle.
        spoke.lineTo({c.x + std::cos(angle) * (r - style.width / 2),
                      c.y + std::sin(angle) * (r - style.width / 2)});
        canvas.stroke(spoke, color.withAlpha(color.alpha * alpha), style);
    }
}

ActivityIndicatorView::ActivityIndicatorView(Style style)
    : View(Rect(0, 0, style == Style::Large ? 37 : 20, style == Style::Large ? 37 : 20)),
      style_(style) {
    // The view starts hidden because it starts stopped and hidesWhenStopped_ defaults to true.
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // Visibility changes only while stopped; a running spinner stays visible.
    if (!animating_)
        setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_)
        setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
    double s = style_ == Style::Large ? 37 : 20;
    return {s, s};
}

void ActivityIndicatorView::draw(Canvas& canvas, const Rect& rect) {
    double side = style_ == Style::Large ? 37 : 20;
    Rect b = bounds();
    // The spinner is drawn at its style's fixed size, centred in the bounds, whatever size the
    // view has been given.
    Rect r(b.midX() - side / 2, b.midY() - side / 2, side, side);
    drawSpinner(canvas, r, color_, animating_ ? RunLoop::main().now() : 0);
}

bool ActivityIndicatorView::setLayoutProperty(const std::string& name, const LayoutValue& value) {
    if (name == "color") {
        if (auto c = value.color())
            return setColor(*c), true;
    } else if (name == "hidesWhenStopped") {
        if (auto b = value.boolean())
            return setHidesWhenStopped(*b), true;
    } else if (name == "animating") {
        if (auto b = value.boolean())
            return (*b ? startAnimating() : stopAnimating()), true;
    } else if (name == "style") {
        if (auto t = value.text()) {
            if (*t == "medium")
                return setStyle(Style::Medium), true;
            if (*t == "large")
                return setStyle(Style::Large), true;
        }
    }
    return View::setLayoutProperty(name, value);
}

}  // namespace platform
