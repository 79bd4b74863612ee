#pragma once
// A popup tip: a rounded bubble with a message and a pointer at a view,
// shown in a container view above or below its target (whichever fits when
// no direction is preferred). A tap on the bubble, or anywhere in the
// container when so set, closes it and tells the delegate that the user did.

#include <memory>
#include <string>

#include "platform/graphics/Font.hpp"
#include "platform/ui/View.hpp"

namespace platform {

class PopTipView;

class PopTipViewDelegate {
  public:
    virtual ~PopTipViewDelegate() = default;
    virtual void popTipViewWasDismissedByUser(PopTipView& popTipView) {}
};

// Where the pointer points: up at a target above the bubble, down at one
// below it.
enum class PopTipPointDirection { Any, Up, Down };
enum class PopTipAnimation { Slide, Pop };

class PopTipView : public View {
  public:
    explicit PopTipView(std::string message);

    std::string message;
    Color bubbleColor = Color::white(0.2);
    Color textColor = Color::whiteColor();
    Font textFont = Font::system(15);
    double borderWidth = 1;
    Color borderColor = Color::black();
    // A soft highlight over the upper half of the bubble.
    bool has3DStyle = true;
    PopTipAnimation animation = PopTipAnimation::Slide;
    PopTipPointDirection preferredPointDirection = PopTipPointDirection::Any;
    bool dismissTapAnywhere = false;
    std::weak_ptr<PopTipViewDelegate> delegate;

    // Adds the tip to the container, pointing at the target (which lies in
    // the container).
    void presentPointingAtView(const std::shared_ptr<View>& target,
                               const std::shared_ptr<View>& containerView, bool animated);
    // Closes without telling the delegate.
    void dismissAnimated(bool animated);

    // Where it ended up: the direction the pointer points, and the bubble
    // and the pointer's tip in the container's coordinates.
    PopTipPointDirection pointDirection() const { return direction_; }
    Rect bubbleFrame() const;
    Point pointerTip() const;
    bool isShown() const { return shown_; }

    void draw(Canvas& canvas, const Rect& rect) override;
    // Draws from state it does not report: no picture of it is kept.
    bool keepsItsDrawing() const override { return false; }

    static constexpr double kPointerSize = 12;
    static constexpr double kCornerRadius = 10;
    static constexpr double kPadding = 10;
    static constexpr double kMargin = 10;

  private:
    void dismissedByUser();
    Path outline() const;

    Rect bubble_;  // in the view's own coordinates
    Point tip_;
    PopTipPointDirection direction_ = PopTipPointDirection::Down;
    std::shared_ptr<View> tapCatcher_;
    bool shown_ = false;
};

}  // namespace platform
