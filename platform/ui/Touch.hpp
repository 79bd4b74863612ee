#pragma once
// One finger on the screen, as the window delivers it to views and gesture
// recognisers.

#include <memory>
#include <vector>

#include "platform/graphics/Geometry.hpp"

namespace platform {

class View;
class Window;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch {
  public:
    TouchPhase phase() const { return phase_; }
    // The clock time of the latest change.
    double timestamp() const { return timestamp_; }
    // 1 for a first tap, 2 for a tap that follows it closely in time and place …
    int tapCount() const { return tapCount_; }
    // The view the touch began in (the hit-test result), for the touch's life.
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<Window> window() const { return window_.lock(); }
    Point locationInWindow() const { return location_; }
    Point previousLocationInWindow() const { return previous_; }
    // The location in a view's coordinates; no view means window coordinates.
    Point location(const View* in) const;
    Point previousLocation(const View* in) const;

  private:
    friend class Window;
    TouchPhase phase_ = TouchPhase::Began;
    double timestamp_ = 0;
    int tapCount_ = 1;
    Point location_;
    Point previous_;
    std::weak_ptr<View> view_;
    std::weak_ptr<Window> window_;
};

using Touches = std::vector<std::shared_ptr<Touch>>;

}  // namespace platform
