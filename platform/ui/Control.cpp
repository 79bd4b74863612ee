/*
 * Keeps an ordered list of target actions, each with an id and an event bit mask, and fires them
 * through sendActions. The touch methods feed that list while one touch is tracked from began to
 * ended or cancelled, toggling highlighted as the touch leaves and re-enters an enlarged hit area.
 * The enabled, selected and highlighted flags combine into the ControlState bits that subclasses
 * use to pick their content.
 */
#include "platform/ui/Control.hpp"

#include <algorithm>

#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/LayoutValue.hpp"
#include "platform/ui/Touch.hpp"

namespace platform {

uint64_t Control::addTarget(ControlEvent events, ControlAction action) {
    // Ids start at 1 and only increase, so none is reused after removal.
    uint64_t id = nextId_++;
    targets_.push_back({id, static_cast<unsigned>(events), std::move(action)});
    return id;
}

void Control::removeTarget(uint64_t id) {
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [&](const Target& t) { return t.id == id; }),
                   targets_.end());
}

void Control::removeTargets(ControlEvent events) {
    const unsigned mask = static_cast<unsigned>(events);
    // Example: an action for TouchDown|TouchUpInside keeps TouchUpInside after
    // removeTargets(TouchDown); only actions left with no events are erased.
    for (Target& t : targets_)
        t.events &= ~mask;
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [](const Target& t) { return t.events == 0; }),
                   targets_.end());
}

void Control::sendActions(ControlEvent events) {
    // Needs the control to be owned by a shared_ptr; looping over a copy lets an action add or
    // remove targets mid-dispatch.
    auto self = std::static_pointer_cast<Control>(shared_from_this());
    unsigned mask = static_cast<unsigned>(events);
    for (const Target& t : std::vector<Target>(targets_)) {
        if ((t.events & mask) != 0 && t.action)
            t.action(self);
    }
}

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
}
void Control::setSelected(bool selected) {
    selected_ = selected;
}
void Control::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
}

unsigned Control::state() const {
    unsigned s = 0;
    if (highlighted_)
        s |= static_cast<unsigned>(ControlState::Highlighted);
    if (!enabled_)
        s |= static_cast<unsigned>(ControlState::Disabled);
    if (selected_)
        s |= static_cast<unsigned>(ControlState::Selected);
    return s;
}

bool Control::allowsAncestorGesture(const GestureRecognizer& recognizer) const {
    return !recognizer.isSingleTap();
}

bool Control::touchIsInside(const Touches& touches) const {
    if (touches.empty())
        return false;
    // The platform keeps a touch "inside" a little beyond the bounds.
    return bounds().insetBy(-70, -70).contains(touches.front()->location(this));
}

void Control::touchesBegan(const Touches& touches) {
    tracking_ = true;
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
}

void Control::touchesMoved(const Touches& touches) {
    if (!tracking_)
        return;
    bool inside = touchIsInside(touches);
    // The highlight changes only on a crossing, so subclasses that refresh in setHighlighted skip
    // redundant work; the drag event still goes out on every move.
    if (inside != highlighted_)
        setHighlighted(inside);
    sendActions(inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
}

void Control::touchesEnded(const Touches& touches) {
    if (!tracking_)
        return;
    tracking_ = false;
    bool inside = touchIsInside(touches);
    setHighlighted(false);
    // Holds the control alive through trackingEnded and the actions, which may remove it; the
    // highlight is already cleared when they run.
    auto keep = shared_from_this();
    trackingEnded(inside);
    sendActions(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const Touches& touches) {
    if (!tracking_)
        return;
    tracking_ = false;
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel);
}

bool Control::setLayoutProperty(const std::string& name, const LayoutValue& value) {
    if (name == "enabled") {
        if (auto b = value.boolean())
            return setEnabled(*b), true;
    } else if (name == "selected") {
        if (auto b = value.boolean())
            return setSelected(*b), true;
    }
    return View::setLayoutProperty(name, value);
}

}  // namespace platform
