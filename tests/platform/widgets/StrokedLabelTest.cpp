/*
 * Renders a StrokedLabel at scale 2 with a red-to-blue gradient, a green stroke and a blurred
 * shadow offset downward. It then probes pixels against the glyph's ink bounds, which a separate
 * TextLayout computes with the same font, width and centring. A second render with a one-colour
 * gradient checks that the text colour then fills the glyph.
 */
#include "platform/widgets/StrokedLabel.hpp"

#include <memory>

#include <gtest/gtest.h>

#include "platform/graphics/TextLayout.hpp"
#include "platform/ui/Renderer.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/FreshServices.hpp"

using namespace platform;

namespace {
class StrokedLabelTest : public testsupport::FreshServices {};
}  // namespace

TEST_F(StrokedLabelTest, GradientFillStrokeAndSoftShadow) {
    const Font font = Font::named("Manrope-ExtraBold", 80);
    auto label = std::make_shared<StrokedLabel>(Rect(0, 0, 120, 120));
    label->setText("I");
    label->setFont(font);
    label->setTextAlignment(TextAlignment::Center);
    label->gradientColors = {Color::rgba(1, 0, 0), Color::rgba(0, 0, 1)};
    label->strokeColor = Color::rgba(0, 1, 0);
    label->strokeWidth = 2;
    label->setShadowColor(Color::black());
    label->setShadowOffset({0, 4});
    label->shadowBlur = 6;
    Image drawn = renderView(*label, 2);

    // Where the glyph's ink lies, set as the label sets it.
    ParagraphStyle centred;
    centred.alignment = TextAlignment::Center;
    TextLayout layout(AttributedText("I", font, Color::black()), 120, centred);
    // Centres the layout vertically in the 120-point box by offsetting it by half the leftover
    // height. The ink bounds then come from the glyph outline at that offset.
    const Rect ink = layout.outline({0, (120 - layout.size().height) / 2}).bounds();
    ASSERT_GT(ink.width(), 8);

    // Samples 4 points inside the top and bottom ink edges, where the gradient should be closest
    // to its first colour (red) and its last (blue).
    const Color top = drawn.colorAt({ink.midX(), ink.minY() + 4});
    const Color bottom = drawn.colorAt({ink.midX(), ink.maxY() - 4});
    EXPECT_GT(top.red, 0.7);
    EXPECT_LT(top.blue, 0.3);
    EXPECT_GT(bottom.blue, 0.7);
    EXPECT_LT(bottom.red, 0.3);
    EXPECT_TRUE(
        colorNear(drawn.colorAt({ink.minX() + 0.25, ink.midY()}), Color::rgba(0, 1, 0), 0.35));
    // The shadow falls below the glyph and not far above it.
    EXPECT_GT(drawn.colorAt({ink.midX(), ink.maxY() + 3}).alpha, 0.2);
    EXPECT_LT(drawn.colorAt({ink.midX(), ink.minY() - 6}).alpha, 0.1);

    // Without a gradient the text colour fills the glyph.
    label->gradientColors = {Color::rgba(1, 0, 0)};
    label->setTextColor(Color::rgba(0, 0.5, 0));
    Image plain = renderView(*label, 2);
    EXPECT_TRUE(colorNear(plain.colorAt({ink.midX(), ink.midY()}), Color::rgba(0, 0.5, 0)));
}
