#pragma once
// Colour comparison for pixel probes of the drawing tests.

#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/graphics/Color.hpp"

inline std::string describe(const platform::Color& c) {
    std::ostringstream out;
    out << "rgba(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
    return out.str();
}

// Channels within `tolerance`; colour channels are compared only where the
// pixel is visible (a clear pixel has no colour).
inline ::testing::AssertionResult colorNear(const platform::Color& got, const platform::Color& want,
                                            double tolerance = 2.0 / 255) {
    bool ok = std::fabs(got.alpha - want.alpha) <= tolerance;
    if (ok && want.alpha > 0) {
        ok = std::fabs(got.red - want.red) <= tolerance &&
             std::fabs(got.green - want.green) <= tolerance &&
             std::fabs(got.blue - want.blue) <= tolerance;
    }
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << describe(got) << ", want " << describe(want);
}
