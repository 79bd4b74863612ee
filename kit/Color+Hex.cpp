/*
 * Splits 0xRRGGBB into three bytes, each divided by 255: 0xFF8000 gives red 1, green 128/255, blue
 * 0.
 */
#include "kit/Color+Hex.hpp"

platform::Color colorWithRGBHex(int64_t hex, double alpha) {
    return platform::Color::rgba(((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0,
                                 (hex & 0xFF) / 255.0, alpha);
}

platform::Color colorWithRGBHex(int64_t hex) {
    return colorWithRGBHex(hex, 1);
}
