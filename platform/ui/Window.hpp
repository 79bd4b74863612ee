#pragma once
// The app's window: the root of the view tree, holder of the root view
// controller and of presented screens, and the door for touches (the touch
// driver and the simulator send them here; the window hit-tests, runs the
// gesture recognisers and delivers to views).

#include <map>
#include <memory>
#include <vector>

#include "platform/ui/Touch.hpp"
#include "platform/ui/View.hpp"

namespace platform {

class GestureRecognizer;
enum class GestureState;

class Window : public View {
  public:
    // A window as large as the main screen.
    Window();
    explicit Window(const Rect& frame);

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(const std::shared_ptr<ViewController>& controller);
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    bool isVisible() const { return visible_; }

    // The safe area of the screen (status bar, home indicator, rounded
    // corners) for the device and orientation.
    EdgeInsets windowSafeAreaInsets() const;

    // The controller on top: the last presented one, else the root.
    std::shared_ptr<ViewController> topPresentedViewController() const;

    void layoutSubviews() override;

    // ---- Touches ----
    // One finger (numbered by the caller) going down, moving, lifting or
    // being cancelled at a point in window coordinates, at the clock's time.
    void sendTouch(int finger, TouchPhase phase, Point location);

    // Called by recognisers when they want to change state.
    void recognizerWantsState(GestureRecognizer& recognizer, GestureState state);

  private:
    struct Tracked {
        std::shared_ptr<Touch> touch;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        bool cancelledForView = false;
    };
    void attemptRecognize(GestureRecognizer& r, GestureState state);
    void fail(GestureRecognizer& r);
    void resolveWaiting();
    void cleanUp();
    void cancelViewTouches(GestureRecognizer& r);
    bool isActive(const GestureRecognizer* r) const;

    std::shared_ptr<ViewController> root_;
    bool visible_ = false;
    std::map<int, Tracked> touches_;
    std::vector<std::shared_ptr<GestureRecognizer>> active_;
    double lastTapTime_ = -1;
    Point lastTapLocation_;
    int lastTapCount_ = 0;
    bool resolving_ = false;
};

}  // namespace platform
