#include "platform/ui/TimingFunction.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

TimingFunction::TimingFunction(double c1x, double c1y, double c2x, double c2y)
    : kind_(Kind::Bezier), c1x_(c1x), c1y_(c1y), c2x_(c2x), c2y_(c2y) {}

TimingFunction TimingFunction::spring(double dampingRatio, double initialVelocity) {
    TimingFunction f;
    f.kind_ = Kind::Spring;
    f.damping_ = dampingRatio <= 0 ? 0.01 : dampingRatio;
    f.velocity_ = initialVelocity;
    return f;
}

namespace {

double bezier(double t, double p1, double p2) {
    double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double bezierSlope(double t, double p1, double p2) {
    double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

// Displacement of a unit spring released at 0 towards 1, with the natural
// frequency chosen so that it has settled to within 0.1 % at t = 1.
double springAt(double t, double zeta, double v0) {
    const double omega = 9.23;  // (1 + w) e^-w = 0.001 for the critically damped spring
    if (zeta >= 1) {
        double w = omega * t;
        return 1 - (1 + w - v0 * t) * std::exp(-w);
    }
    double wd = omega * std::sqrt(1 - zeta * zeta);
    double decay = std::exp(-zeta * omega * t);
    double b = (zeta * omega - v0) / wd;
    return 1 - decay * (std::cos(wd * t) + b * std::sin(wd * t));
}

}  // namespace

double TimingFunction::apply(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    switch (kind_) {
        case Kind::Linear:
            return t;
        case Kind::Spring:
            if (t >= 1)
                return 1;
            return springAt(t, damping_, velocity_);
        case Kind::Bezier:
            break;
    }
    if (t <= 0 || t >= 1)
        return t;
    // Solve x(s) = t for s by Newton steps, falling back to bisection where
    // the slope is flat, then read y(s).
    double s = t;
    for (int i = 0; i < 8; ++i) {
        double x = bezier(s, c1x_, c2x_) - t;
        double d = bezierSlope(s, c1x_, c2x_);
        if (std::fabs(x) < 1e-7)
            return bezier(s, c1y_, c2y_);
        if (std::fabs(d) < 1e-6)
            break;
        s -= x / d;
    }
    double lo = 0, hi = 1;
    s = t;
    for (int i = 0; i < 40; ++i) {
        double x = bezier(s, c1x_, c2x_);
        if (std::fabs(x - t) < 1e-7)
            break;
        if (x < t) {
            lo = s;
        } else {
            hi = s;
        }
        s = (lo + hi) / 2;
    }
    return bezier(s, c1y_, c2y_);
}

}  // namespace platform
