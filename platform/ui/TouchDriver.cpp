/*
 * Feeds synthetic touches to a window. Each single event sends one phase through the window's
 * sendTouch and then drains the main run loop. The compound gestures chain those events with wait,
 * which drains the loop and then advances its clock. The target is resolved again on every event,
 * so a driver built without a window follows whichever window is key at that moment.
 */
#include "platform/ui/TouchDriver.hpp"

#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Window.hpp"

namespace platform {

TouchDriver::TouchDriver(std::shared_ptr<Window> window) : window_(std::move(window)) {}

std::shared_ptr<Window> TouchDriver::target() const {
    return window_ ? window_ : Application::shared().keyWindow();
}

// Draining first lets work queued by the last event run at the current time before timers see the
// later clock; zero or negative seconds only drains.
void TouchDriver::wait(double seconds) {
    RunLoop::main().runUntilIdle();
    if (seconds > 0)
        RunLoop::main().advance(seconds);
}

void TouchDriver::down(Point location, int finger) {
    last_ = location;
    if (auto w = target())
        w->sendTouch(finger, TouchPhase::Began, location);
    RunLoop::main().runUntilIdle();
}

void TouchDriver::move(Point location, int finger) {
    last_ = location;
    if (auto w = target())
        w->sendTouch(finger, TouchPhase::Moved, location);
    RunLoop::main().runUntilIdle();
}

void TouchDriver::up(Point location, int finger) {
    last_ = location;
    if (auto w = target())
        w->sendTouch(finger, TouchPhase::Ended, location);
    RunLoop::main().runUntilIdle();
}

// A cancel carries no position of its own, so it reuses the last location sent by down, move or
// up, whichever finger that was on.
void TouchDriver::cancel(int finger) {
    if (auto w = target())
        w->sendTouch(finger, TouchPhase::Cancelled, last_);
    RunLoop::main().runUntilIdle();
}

void TouchDriver::tap(Point location) {
    down(location);
    wait(kTapSeconds);
    up(location);
}

void TouchDriver::doubleTap(Point location) {
    tap(location);
    wait(kDoubleTapGapSeconds);
    tap(location);
}

// An empty path sends nothing; a one-point path is a down, one step's wait and an up at the same
// point.
void TouchDriver::drag(const std::vector<Point>& path, double stepSeconds) {
    if (path.empty())
        return;
    down(path.front());
    for (size_t i = 1; i < path.size(); ++i) {
        wait(stepSeconds);
        move(path[i]);
    }
    wait(stepSeconds);
    up(path.back());
}

void TouchDriver::longPress(Point location, double seconds) {
    down(location);
    wait(seconds);
    up(location);
}

void TouchDriver::settle() {
    wait(kSettleSeconds);
}

}  // namespace platform
