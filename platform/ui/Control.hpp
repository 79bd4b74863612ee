#pragma once
// A view that turns touches into actions: target-action for control events
// (touch up inside, value changed, the editing events of text fields), and the
// enabled, selected and highlighted states.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/View.hpp"

namespace platform {

class Control;

// The platform's bit values.
enum class ControlEvent : unsigned {
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
};

constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return static_cast<ControlEvent>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// The states a control can show different content for; combinations are
// bit sets.
enum class ControlState : unsigned { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

using ControlAction = std::function<void(const std::shared_ptr<Control>& sender)>;

class Control : public View {
  public:
    using View::View;

    // Adds an action for the events; answers a number for removeTarget.
    uint64_t addTarget(ControlEvent events, ControlAction action);
    void removeTarget(uint64_t id);
    // Removes every action for these events, whoever added it; an action
    // added for other events as well keeps those.
    void removeTargets(ControlEvent events);
    void removeAllTargets() { targets_.clear(); }
    // Runs the actions registered for any of the events, in the order added.
    void sendActions(ControlEvent events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // The current state as a bit set.
    unsigned state() const;
    bool isTracking() const { return tracking_; }

    // A disabled control takes no touches (they go to what lies behind it).
    bool isTouchable() const override { return View::isTouchable() && enabled_; }
    // A control keeps its one-finger taps from recognisers of its superviews.
    bool allowsAncestorGesture(const GestureRecognizer& recognizer) const override;

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

    bool setLayoutProperty(const std::string& name, const LayoutValue& value) override;

  protected:
    // Subclass hooks around the touch tracking.
    virtual void trackingEnded(bool inside) {}

  private:
    struct Target {
        uint64_t id;
        unsigned events;
        ControlAction action;
    };
    bool touchIsInside(const Touches& touches) const;

    std::vector<Target> targets_;
    uint64_t nextId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
};

}  // namespace platform
