#include <gtest/gtest.h>

#include "Toolbox/Toolbox.hpp"
#include "platform/graphics/Canvas.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"

using platform::Color;
using platform::Image;

namespace {

const Color kRed = Color::rgba(1, 0, 0);
const Color kBlue = Color::rgba(0, 0, 1);
const Color kClear = Color::clear();

// 100 × 50 points: the left half red, the right half blue.
Image twoColourImage() {
    return Image::draw({100, 50}, 1, Image::Opacity::Transparent, [](platform::Canvas& c) {
        c.fillRect({0, 0, 50, 50}, kRed);
        c.fillRect({50, 0, 50, 50}, kBlue);
    });
}

TEST(ToolboxInterface, CenteredImageOnLargerCanvasLeavesEvenTransparentMargins) {
    Image out = Toolbox::centeredImage(twoColourImage(), {120, 60}, 2);
    EXPECT_EQ(out.size(), (platform::Size{120, 60}));
    EXPECT_EQ(out.pixelWidth(), 240);
    EXPECT_EQ(out.pixelHeight(), 120);
    struct Probe {
        platform::Point at;
        Color want;
    } probes[] = {
        {{5, 30}, kClear}, {{115, 30}, kClear}, {{60, 2}, kClear}, {{60, 58}, kClear},
        {{11, 6}, kRed},   {{59, 30}, kRed},    {{61, 30}, kBlue}, {{109, 54}, kBlue},
    };
    for (const auto& p : probes) {
        EXPECT_TRUE(colorNear(out.colorAt(p.at), p.want)) << p.at.x << ", " << p.at.y;
    }
}

TEST(ToolboxInterface, CenteredImageOnSmallerCanvasCropsEvenly) {
    // Origin (-25, 0): the middle 50 points of the image remain.
    Image out = Toolbox::centeredImage(twoColourImage(), {50, 50}, 1);
    EXPECT_EQ(out.size(), (platform::Size{50, 50}));
    EXPECT_TRUE(colorNear(out.colorAt({0.5, 0.5}), kRed));
    EXPECT_TRUE(colorNear(out.colorAt({24.5, 49.5}), kRed));
    EXPECT_TRUE(colorNear(out.colorAt({25.5, 0.5}), kBlue));
    EXPECT_TRUE(colorNear(out.colorAt({49.5, 49.5}), kBlue));
}

TEST(ToolboxInterface, CenteredImageOfNothingIsNothing) {
    EXPECT_TRUE(Toolbox::centeredImage(Image(), {10, 10}, 1).isEmpty());
    EXPECT_TRUE(Toolbox::centeredImage(twoColourImage(), {0, 10}, 1).isEmpty());
}

}  // namespace
