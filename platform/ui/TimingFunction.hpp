#pragma once
// The pacing of an animation: a cubic Bézier from (0, 0) to (1, 1) through two
// control points, as the platform's media timing functions are, or a spring.

namespace platform {

class TimingFunction {
  public:
    // Linear pacing.
    TimingFunction() = default;
    TimingFunction(double c1x, double c1y, double c2x, double c2y);

    static TimingFunction linear() { return {}; }
    static TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    // The layers' default pacing.
    static TimingFunction defaultTiming() { return {0.25, 0.1, 0.25, 1}; }
    // A spring that settles within the duration: a damping ratio of 1 or more
    // is critically damped (no overshoot), below 1 it overshoots and rings.
    static TimingFunction spring(double dampingRatio, double initialVelocity);

    // The eased progress for a time fraction t in [0, 1]; outside that range
    // t is clamped.
    double apply(double t) const;

  private:
    enum class Kind { Linear, Bezier, Spring };
    Kind kind_ = Kind::Linear;
    double c1x_ = 0, c1y_ = 0, c2x_ = 1, c2y_ = 1;
    double damping_ = 1, velocity_ = 0;
};

}  // namespace platform
