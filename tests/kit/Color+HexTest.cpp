/*
 * Checks colorWithRGBHex: red, green and blue come from bits 16–23, 8–15 and 0–7 only, so
 * 0x7FFF8000 equals 0xFF8000 and -1 gives white. The alpha is passed through and defaults to 1.
 */
#include "kit/Color+Hex.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ColorHexTest, ChannelsComeFromTheLowest24Bits) {
    struct Row {
        int64_t hex;
        double alpha;
        platform::Color color;
    };
    const Row rows[] = {
        {0xFF8000, 1, platform::Color::rgba(1, 128 / 255.0, 0, 1)},
        {0x123456, 0.5, platform::Color::rgba(0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 0.5)},
        {0x7FFF8000, 1, platform::Color::rgba(1, 128 / 255.0, 0, 1)},
        {-1, 1, platform::Color::rgba(1, 1, 1, 1)},
        {0, 0, platform::Color::rgba(0, 0, 0, 0)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(colorWithRGBHex(row.hex, row.alpha), row.color) << std::hex << row.hex;
    }
    EXPECT_EQ(colorWithRGBHex(0xFF8000), colorWithRGBHex(0xFF8000, 1));
}

}  // namespace
