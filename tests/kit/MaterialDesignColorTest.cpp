/*
 * Checks MaterialDesignColor: that named shades equal their 8-bit channel values, that every entry
 * of the MATERIAL_DESIGN_COLORS list parses, and how colorFromHex reads text. Comparisons are
 * exact, so expected colours are built the same way the parsed ones are, with channels divided in
 * single precision.
 */
#include "kit/MaterialDesignColor.hpp"

#include <string>

#include <gtest/gtest.h>

using platform::Color;

namespace {

// Dividing as float and then widening can differ in the last bits from dividing in double, and
// EXPECT_EQ would see that.
Color rgb8(int r, int g, int b) {
    auto channel = [](int v) { return static_cast<double>(static_cast<float>(v) / 255.0f); };
    return Color::rgba(channel(r), channel(g), channel(b), 1);
}

}  // namespace

TEST(MaterialDesignColor, PublishedShadesReadFromTheirHexTexts) {
    struct Case {
        const char* name;
        Color got, want;
    } cases[] = {
        {"red500", MaterialDesignColor::red500(), rgb8(244, 67, 54)},
        {"cyan900 stored as 6064", MaterialDesignColor::cyan900(), rgb8(0x00, 0x60, 0x64)},
        {"teal500 stored as 9688", MaterialDesignColor::teal500(), rgb8(0x00, 0x96, 0x88)},
        {"deepPurple", MaterialDesignColor::deepPurple(), MaterialDesignColor::deepPurple500()},
        {"deepPurple500", MaterialDesignColor::deepPurple500(), rgb8(0x67, 0x3A, 0xB7)},
        {"indigo500", MaterialDesignColor::indigo500(), rgb8(0x3F, 0x51, 0xB5)},
        {"ameberA700", MaterialDesignColor::ameberA700(), rgb8(0xFF, 0xAB, 0x00)},
        {"greenA700", MaterialDesignColor::greenA700(), rgb8(0x00, 0xC8, 0x53)},
        {"blueGrey900", MaterialDesignColor::blueGrey900(), rgb8(0x26, 0x32, 0x38)},
        {"grey50", MaterialDesignColor::grey50(), rgb8(0xFA, 0xFA, 0xFA)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }

    int count = 0;
// The list macro calls the given macro once per (name, hex) entry. Each call counts one entry and
// checks that its text parses; there are 254 entries.
#define EXPECT_READABLE(name, hex) \
    ++count;                       \
    EXPECT_TRUE(MaterialDesignColor::colorFromHex(hex).has_value()) << #name;
    MATERIAL_DESIGN_COLORS(EXPECT_READABLE)
#undef EXPECT_READABLE
    EXPECT_EQ(count, 254);
}

// Text without a leading hex digit gives no colour. Leading spaces and a 0x prefix are skipped,
// and reading stops at the first non-hex character.
TEST(MaterialDesignColor, HexTextsReadAsTheScannerReadsThem) {
    EXPECT_FALSE(MaterialDesignColor::colorFromHex("").has_value());
    EXPECT_FALSE(MaterialDesignColor::colorFromHex("zz12").has_value());
    EXPECT_EQ(MaterialDesignColor::colorFromHex("  0xF44336"), rgb8(244, 67, 54));
    // Digits are read up to the first other character.
    EXPECT_EQ(MaterialDesignColor::colorFromHex("ff0000 and more"), rgb8(255, 0, 0));
}
