#pragma once
// A spinner of twelve spokes turning once a second on the run loop's clock;
// hidden while stopped unless told otherwise.

#include "platform/ui/View.hpp"

namespace platform {

class ActivityIndicatorView : public View {
  public:
    enum class Style { Medium, Large };
    explicit ActivityIndicatorView(Style style = Style::Medium);

    Style style() const { return style_; }
    void setStyle(Style style) { style_ = style; }
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;
    // Draws from state it does not report: no picture of it is kept.
    bool keepsItsDrawing() const override { return false; }
    bool setLayoutProperty(const std::string& name, const LayoutValue& value) override;

  private:
    Style style_;
    Color color_ = Color::white(0.4);
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};

// Draws the spokes of a spinner centred in a rectangle, turned for the clock
// time.
void drawSpinner(Canvas& canvas, const Rect& rect, const Color& color, double clockTime);

}  // namespace platform
