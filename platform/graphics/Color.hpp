/*
 * A plain colour value. The factories take channels in 0..1, or 0..255 for rgba8, and equality
 * compares all four fields exactly, so colours that differ only by rounding are unequal.
 */
#pragma once
// An sRGB colour with alpha, components in 0..1 (not premultiplied).

#include <cstdint>

namespace platform {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    static Color rgba(double r, double g, double b, double a = 1.0) { return {r, g, b, a}; }
    // Example: rgba8(255, 128, 0) gives red 1, green about 0.502 and blue 0; alpha is not scaled.
    static Color rgba8(int r, int g, int b, double a = 1.0) {
        return {r / 255.0, g / 255.0, b / 255.0, a};
    }
    static Color white(double w, double a = 1.0) { return {w, w, w, a}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }

    Color withAlpha(double a) const { return {red, green, blue, a}; }
    bool isClear() const { return alpha <= 0; }
    bool operator==(const Color& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const Color& o) const { return !(*this == o); }
};

}  // namespace platform
