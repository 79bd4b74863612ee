/*
 * Implements a switch control: ending a tracked touch inside it flips its on state and sends a
 * value-changed action, draw paints a rounded track with a shadowed round thumb, and layout
 * properties set the state and two tints before other names go to the base control.
 */
#include "platform/ui/Switch.hpp"

#include <algorithm>

#include "platform/graphics/Canvas.hpp"
#include "platform/ui/LayoutValue.hpp"

namespace platform {

// Only the frame's origin is kept; its size is replaced by the fixed 51 by 31.
Switch::Switch(const Rect& frame) : Control(Rect(frame.origin, Size{51, 31})) {}

void Switch::trackingEnded(bool inside) {
    if (!inside)
        return;
    on_ = !on_;
    sendActions(ControlEvent::ValueChanged);
}

void Switch::draw(Canvas& canvas, const Rect& rect) {
    Rect b = bounds();
    double h = std::min(b.height(), 31.0), w = std::min(b.width(), 51.0);
    Rect track(b.minX(), b.midY() - h / 2, w, h);
    canvas.fill(Path::roundedRect(track, h / 2), on_ ? onTint_ : Color::white(0.9));
    double d = h - 4;
    // The thumb sits 2 points inside the right end when on and the left end when off; at full size
    // d is 27, so x is minX + 22 or minX + 2.
    double x = on_ ? track.maxX() - 2 - d : track.minX() + 2;
    Rect thumb(x, track.minY() + 2, d, d);
    canvas.save();
    canvas.setShadow(Size{0, 1}, 2, Color::black().withAlpha(0.25));
    canvas.fill(Path::ellipse(thumb), thumbTint_);
    canvas.restore();
    if (!isEnabled())
        canvas.fill(Path::roundedRect(track, h / 2), Color::white(1, 0.5));
}

bool Switch::setLayoutProperty(const std::string& name, const LayoutValue& value) {
    if (name == "on") {
        if (auto b = value.boolean())
            return setOn(*b), true;
    } else if (name == "onTintColor") {
        if (auto c = value.color())
            return setOnTintColor(*c), true;
    } else if (name == "thumbTintColor") {
        if (auto c = value.color())
            return setThumbTintColor(*c), true;
    }
    return Control::setLayoutProperty(name, value);
}

}  // namespace platform
