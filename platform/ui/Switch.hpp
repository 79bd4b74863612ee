#pragma once
// An on/off switch (51 × 31 points); a tap flips it and sends value changed.

#include "platform/ui/Control.hpp"

namespace platform {

class Switch : public Control {
  public:
    explicit Switch(const Rect& frame = Rect());

    bool isOn() const { return on_; }
    // From code: no event.
    void setOn(bool on, bool animated = false) { on_ = on; }
    Color onTintColor() const { return onTint_; }
    void setOnTintColor(Color color) { onTint_ = color; }
    Color thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(Color color) { thumbTint_ = color; }

    Size sizeThatFits(Size size) const override { return {51, 31}; }
    void draw(Canvas& canvas, const Rect& rect) override;
    // Draws from state it does not report: no picture of it is kept.
    bool keepsItsDrawing() const override { return false; }
    bool setLayoutProperty(const std::string& name, const LayoutValue& value) override;

  protected:
    void trackingEnded(bool inside) override;

  private:
    bool on_ = false;
    Color onTint_ = Color::rgba8(52, 199, 89);
    Color thumbTint_ = Color::whiteColor();
};

}  // namespace platform
