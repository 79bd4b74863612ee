#pragma once
// Fingers for tests and the simulator: taps, double taps, drags and long
// presses on a window, with the run loop's clock advanced between touch
// events as a person's fingers would take.

#include <memory>
#include <vector>

#include "platform/graphics/Geometry.hpp"

namespace platform {

class Window;

class TouchDriver {
  public:
    // Drives the given window (none: the application's key window, looked up
    // at each touch).
    explicit TouchDriver(std::shared_ptr<Window> window = nullptr);

    // How long a finger rests on the glass in a tap, and the gap between the
    // taps of a double tap.
    static constexpr double kTapSeconds = 0.05;
    static constexpr double kDoubleTapGapSeconds = 0.1;
    // Long enough for a tap that waits for a double tap to give up.
    static constexpr double kSettleSeconds = 0.4;

    void tap(Point location);
    void doubleTap(Point location);
    // Down at the first point, through the others one step apart, up at the last.
    void drag(const std::vector<Point>& path, double stepSeconds = 1.0 / 60);
    void longPress(Point location, double seconds = 0.6);
    // Advances the clock so that pending gestures resolve.
    void settle();

    // Single events, for gestures of your own.
    void down(Point location, int finger = 0);
    void move(Point location, int finger = 0);
    void up(Point location, int finger = 0);
    void cancel(int finger = 0);
    void wait(double seconds);

  private:
    std::shared_ptr<Window> target() const;
    std::shared_ptr<Window> window_;
    Point last_;
};

}  // namespace platform
