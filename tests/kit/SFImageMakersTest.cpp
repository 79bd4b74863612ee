// Pixel tests of the image makers at screen scales 1 and 2.

#include <memory>

#include <gtest/gtest.h>

#include "kit/SFBlockImageMaker.hpp"
#include "kit/SFBlurImageMaker.hpp"
#include "kit/SFBorderImageMaker.hpp"
#include "kit/SFCircleImageMaker.hpp"
#include "kit/SFColorImageMaker.hpp"
#include "kit/SFCornerImageMaker.hpp"
#include "kit/SFGradientImageMaker.hpp"
#include "kit/SFImageFlow.hpp"
#include "kit/SFShadowImageMaker.hpp"
#include "tests/kit/KitFixture.hpp"

using platform::Canvas;
using platform::Color;
using platform::EdgeInsets;
using platform::Image;
using platform::Point;
using platform::Rect;
using platform::Size;
using namespace kittest;

namespace {

using SFImageMakers = ScaledKitTest;

// Builds a corner maker with only radius and position set. The position is a bit mask, so ~0u sets
// every bit and picks every corner.
std::shared_ptr<SFCornerImageMaker> cornerMaker(double radius, unsigned position) {
    auto maker = std::make_shared<SFCornerImageMaker>();
    maker->radius = radius;
    maker->position = position;
    return maker;
}

}  // namespace

// Runs every TEST_P of this suite twice, with scale() returning 1.0 and then 2.0. Sizes and probe
// points are in points, so each check must hold at both pixel densities.
INSTANTIATE_TEST_SUITE_P(Scales, SFImageMakers, ::testing::Values(1.0, 2.0));

TEST_P(SFImageMakers, ColourGeneratorAppliesItsAlphaTwiceAndIsOffWithoutAColour) {
    // {3.5, 2.5} is inside the last pixel of a 4 × 3 image at scale 1, so red there shows the fill
    // reaches the far corner.
    Image opaque = SFColorImageMaker::imageMakerWithColor(kRed, {4, 3})->generate();
    EXPECT_EQ(opaque.size(), (Size{4, 3}));
    EXPECT_EQ(opaque.scale(), scale());
    EXPECT_TRUE(colorNear(opaque.colorAt({3.5, 2.5}), kRed));

    // The test name says the alpha is applied twice: a colour at alpha 0.5 drawn at alpha 0.5
    // reads back as 0.5 × 0.5 = 0.25.
    Image translucent = SFColorImageMaker::imageMakerWithColor(kBlue.withAlpha(0.5))->generate();
    EXPECT_TRUE(colorNear(translucent.colorAt({0.5, 0.5}), kBlue.withAlpha(0.25)));

    // An absent colour and the clear colour must both count as no colour. Either way the maker
    // reports disabled, has an empty identifier and generates the empty image.
    for (auto color : {std::optional<Color>(), std::optional<Color>(kClear)}) {
        auto maker = SFColorImageMaker::imageMakerWithColor(color);
        EXPECT_FALSE(maker->isEnable());
        EXPECT_EQ(maker->identifier(), "");
        EXPECT_TRUE(maker->generate().isEmpty());
    }
}

TEST_P(SFImageMakers, GradientRunsFromStartToEndColourAtScaleOne) {
    auto horizontal =
        SFGradientImageMaker::isHorizontalStartColorEndColor(true, Color::black(), kWhite);
    // Before setSize the horizontal gradient has a default size of 390 × 1, and the vertical one
    // below has 1 × 844.
    EXPECT_EQ(horizontal->size(), (Size{390, 1}));
    horizontal->setSize({100, 2});
    Image image = horizontal->generate();
    // The image is expected at scale 1 even on the scale 2 run, as the test name says.
    EXPECT_EQ(image.scale(), 1);
    EXPECT_TRUE(colorNear(image.colorAt({0.5, 1}), Color::black(), 0.02));
    // x = 50 is halfway along a width of 100, so black-to-white gives grey 0.5; the tolerance is a
    // little wider here than at the ends.
    EXPECT_TRUE(colorNear(image.colorAt({50, 1}), Color::white(0.5), 0.03));
    EXPECT_TRUE(colorNear(image.colorAt({99.5, 1}), kWhite, 0.02));

    auto vertical = SFGradientImageMaker::isHorizontalStartColorEndColor(false, kRed, kBlue);
    EXPECT_EQ(vertical->size(), (Size{1, 844}));
    vertical->setSize({2, 100});
    Image down = vertical->generate();
    EXPECT_TRUE(colorNear(down.colorAt({1, 0.5}), kRed, 0.02));
    EXPECT_TRUE(colorNear(down.colorAt({1, 99.5}), kBlue, 0.02));
}

TEST_P(SFImageMakers, GradientWithFewerThanTwoColoursIsDisabled) {
    // It used to read a second colour past the end of the list.
    auto gradient = std::make_shared<SFGradientImageMaker>(Size{10, 10});
    // One colour but two locations: the maker must still count as having fewer than two colours.
    gradient->colors = {kRed};
    gradient->locations = {0, 1};
    EXPECT_FALSE(gradient->isEnable());
    EXPECT_EQ(gradient->identifier(), "");
    EXPECT_TRUE(gradient->generate().isEmpty());
}

TEST_P(SFImageMakers, CornerLeavesTheFillColourOutsideTheRoundedCorners) {
    Image white = solidImage({16, 16}, kWhite, scale());
    // Radius 8 on a 16 × 16 square: the pixels at the outer corners fall outside each quarter
    // circle and go clear. {8, 8} and {8, 1.5}, on the middle of the top edge, keep the white.
    Image all = cornerMaker(8, ~0u)->process(white);
    EXPECT_EQ(all.scale(), scale());
    EXPECT_TRUE(colorNear(all.colorAt({0.5, 0.5}), kClear));
    EXPECT_TRUE(colorNear(all.colorAt({15.5, 15.5}), kClear));
    EXPECT_TRUE(colorNear(all.colorAt({8, 8}), kWhite));
    EXPECT_TRUE(colorNear(all.colorAt({8, 1.5}), kWhite));

    auto topLeft = cornerMaker(8, platform::RectCornerTopLeft);
    // With a fill colour, the cut-away corner takes that colour instead of clear, and only the
    // chosen top-left corner changes.
    topLeft->fillColor = kRed;
    Image one = topLeft->process(white);
    EXPECT_TRUE(colorNear(one.colorAt({0.5, 0.5}), kRed));
    EXPECT_TRUE(colorNear(one.colorAt({15.5, 0.5}), kWhite));
    EXPECT_TRUE(colorNear(one.colorAt({0.5, 15.5}), kWhite));
}

TEST_P(SFImageMakers, BorderStrokesOnlyTheChosenEdgesInsideTheImage) {
    auto border = std::make_shared<SFBorderImageMaker>();
    border->width = 2;
    border->color = kRed;
    border->position = SFImageEdgeTop | SFImageEdgeLeft;
    // The stroke is centred on this rect's lines. The top and left lines at 1 cover 0..2, inside
    // the image. The right and bottom lines at 11 would fall outside, which is why the probes at
    // 9.5 stay white.
    EXPECT_EQ(border->strokeRectWithSize({10, 10}), Rect(1, 1, 10, 10));
    Image image = border->process(solidImage({10, 10}, kWhite, scale()));
    EXPECT_TRUE(colorNear(image.colorAt({5, 0.5}), kRed));
    EXPECT_TRUE(colorNear(image.colorAt({0.5, 5}), kRed));
    EXPECT_TRUE(colorNear(image.colorAt({5, 9.5}), kWhite));
    EXPECT_TRUE(colorNear(image.colorAt({9.5, 5}), kWhite));
    EXPECT_TRUE(colorNear(image.colorAt({5, 5}), kWhite));

    // Following a corner maker, the stroke bends round the corner (the
    // corner maker before it has cut the corner away).
    border->position = ~0u;
    border->cornerMaker = cornerMaker(6, ~0u);
    // With a corner maker set, the stroke follows its radius of 6. The border maker does not cut
    // the corner itself, so the pixel at {1.5, 1.5} keeps the input's white while the stroke bends
    // inside it.
    Image rounded = border->process(solidImage({20, 20}, kWhite, scale()));
    EXPECT_TRUE(colorNear(rounded.colorAt({1.5, 1.5}), kWhite));
    EXPECT_TRUE(colorNear(rounded.colorAt({10, 0.5}), kRed));
    EXPECT_TRUE(colorNear(rounded.colorAt({10, 10}), kWhite));

    // An empty input passes through as the empty image.
    EXPECT_TRUE(border->process(Image()).isEmpty());
}

TEST_P(SFImageMakers, ShadowMakesRoomOnTheCanvasAndFallsWithItsOffset) {
    auto shadow = std::make_shared<SFShadowImageMaker>();
    shadow->shadowBlurRadius = 4;
    shadow->shadowOffset = {0, 2};
    shadow->shadowColor = Color::black();
    shadow->position = ~0u;
    // Each chosen side gets room for the blur radius, 4. The downward offset of 2 adds to the
    // third inset only: 4 + 2 = 6. The view rect grows the 10 × 10 source to 10 + 4 + 4 = 18 wide
    // and 10 + 4 + 6 = 20 high.
    EXPECT_EQ(shadow->convasEdgeInsets(), (EdgeInsets{4, 4, 6, 4}));
    EXPECT_EQ(shadow->viewRectForSize({10, 10}), Rect(-4, -4, 18, 20));

    // The output has the view rect's size, and the source sits 4 in from the top left, so the
    // source centre {5, 5} lands at {9, 9}.
    Image image = shadow->process(solidImage({10, 10}, kRed, scale()));
    EXPECT_EQ(image.size(), (Size{18, 20}));
    EXPECT_TRUE(colorNear(image.colorAt({9, 9}), kRed));
    // y = 15 is one point below the source's bottom edge at 4 + 10 = 14, and y = 3 is one point
    // above its top. Because the shadow falls 2 down, the point below is darker.
    const double below = image.colorAt({9, 15}).alpha;
    const double above = image.colorAt({9, 3}).alpha;
    EXPECT_GT(below, 0.2);
    EXPECT_GT(above, 0);
    EXPECT_GT(below, above);
    EXPECT_TRUE(colorNear(image.colorAt({0.5, 0.5}), kClear, 0.03));

    // The shadow only on the bottom edge: no room elsewhere.
    shadow->position = SFImageEdgeBottom;
    // With only the bottom edge chosen, the sideways offset of −3 makes no room at the sides; the
    // bottom still gets 4 + 2 = 6.
    shadow->shadowOffset = {-3, 2};
    EXPECT_EQ(shadow->convasEdgeInsets(), (EdgeInsets{0, 0, 6, 0}));
}

TEST_P(SFImageMakers, CentreCropTakesTheMiddleOfTheLongerSide) {
    // Draws green with 5-wide red and blue bands at the two ends of the longer side. A centre crop
    // of 20 from a side of 30 cuts 5 from each end, removing both bands, so the crop's corners are
    // green.
    auto striped = [&](Size size, bool across) {
        return drawnImage(
            size,
            [&](Canvas& c) {
                c.fillRect(Rect({0, 0}, size), kGreen);
                c.fillRect(across ? Rect(0, 0, 5, size.height) : Rect(0, 0, size.width, 5), kRed);
                c.fillRect(across ? Rect(size.width - 5, 0, 5, size.height)
                                  : Rect(0, size.height - 5, size.width, 5),
                           kBlue);
            },
            scale());
    };
    auto square = SFBlockImageMaker::centerSquare();
    for (bool wide : {true, false}) {
        Image cropped = square->process(striped(wide ? Size{30, 20} : Size{20, 30}, wide));
        EXPECT_EQ(cropped.size(), (Size{20, 20}));
        EXPECT_TRUE(colorNear(cropped.colorAt({0.5, 0.5}), kGreen));
        EXPECT_TRUE(colorNear(cropped.colorAt({19.5, 19.5}), kGreen));
    }
    // Ratio 2 on a 20 × 20 image with bands at the top and bottom gives 20 × 10, taken from the
    // middle rows 5..15. The bands are cut away, so the top row is green.
    Image wide = SFBlockImageMaker::centerRectWithAspectRatio(2)->process(striped({20, 20}, false));
    EXPECT_EQ(wide.size(), (Size{20, 10}));
    EXPECT_TRUE(colorNear(wide.colorAt({10, 0.5}), kGreen));
}

TEST_P(SFImageMakers, ResizesStretchOrShrinkToTheLongerSide) {
    auto max = SFBlockImageMaker::resizeWithMaxValue(100);
    // 80 × 60 already fits within 100 and is unchanged. For 200 × 100 the longer side is brought
    // to 100, a factor of 0.5, which gives 100 × 50.
    EXPECT_EQ(max->process(solidImage({80, 60}, kRed, scale())).size(), (Size{80, 60}));
    EXPECT_EQ(max->process(solidImage({200, 100}, kRed, scale())).size(), (Size{100, 50}));
    EXPECT_EQ(max->process(solidImage({100, 200}, kRed, scale())).size(), (Size{50, 100}));

    Image stretched = SFBlockImageMaker::resizeWithSize({4, 8})->process(solidImage({2, 2}, kRed));
    EXPECT_EQ(stretched.size(), (Size{4, 8}));
    // The stretched image is expected to carry the fixture's scale.
    EXPECT_EQ(stretched.scale(), scale());
    EXPECT_TRUE(colorNear(stretched.colorAt({3.5, 7.5}), kRed));

    Image framed =
        SFBlockImageMaker::edgeInsets({1, 2, 3, 4}, kBlue)->process(solidImage({4, 4}, kRed));
    EXPECT_EQ(framed.size(), (Size{10, 8}));
    EXPECT_TRUE(colorNear(framed.colorAt({0.5, 0.5}), kBlue));
    EXPECT_TRUE(colorNear(framed.colorAt({2.5, 1.5}), kRed));
}

TEST_P(SFImageMakers, CircleCropsToASquareAndRoundsIt) {
    auto circle = std::make_shared<SFCircleImageMaker>();
    // A 20 × 10 input is cropped to a square of the shorter side, 10, and rounded with radius 5.
    Image image = circle->process(solidImage({20, 10}, kRed, scale()));
    EXPECT_EQ(image.size(), (Size{10, 10}));
    EXPECT_TRUE(colorNear(image.colorAt({5, 5}), kRed));
    EXPECT_TRUE(colorNear(image.colorAt({0.5, 0.5}), kClear));
    EXPECT_TRUE(colorNear(image.colorAt({5, 1.5}), kRed));
    // A border after the circle follows it.
    EXPECT_EQ(circle->radius, 5);
    // In the flow, the circle comes before a 2-wide border. The probe at y = 1.2 lies inside the
    // ring on the top edge, while the clipped corner and the centre are unaffected.
    Image ringed = SFImageFlow::flowWithImage(solidImage({10, 10}, kWhite))
                       ->circle()
                       ->borderWithWidth(2, kBlue)
                       ->image();
    EXPECT_TRUE(colorNear(ringed.colorAt({5, 1.2}), kBlue));
    EXPECT_TRUE(colorNear(ringed.colorAt({0.5, 0.5}), kClear));
    EXPECT_TRUE(colorNear(ringed.colorAt({5, 5}), kWhite));
}

TEST_P(SFImageMakers, BlurSoftensAndTints) {
    // The left half is black and the right half white, so after blurring, the seam at x = 10 must
    // land between the two sides.
    Image half = drawnImage(
        {20, 20},
        [](Canvas& c) {
            c.fillRect(Rect(0, 0, 10, 20), Color::black());
            c.fillRect(Rect(10, 0, 10, 20), kWhite);
        },
        scale());
    auto blur = SFBlurImageMaker::tintEffectWithColor(kRed);
    blur->blurRadius = 3;
    Image blurred = blur->process(half);
    EXPECT_EQ(blurred.size(), half.size());
    Color edge = blurred.colorAt({10, 10});
    EXPECT_GT(edge.red, blurred.colorAt({1, 10}).red);
    // The +0.01 lets the seam's red equal the white side's red without failing.
    EXPECT_LT(edge.red, blurred.colorAt({19, 10}).red + 0.01);
}

// Sizes that would open a bitmap of no area pass through as the empty image.
TEST_P(SFImageMakers, NoMakerDrawsABitmapOfNoArea) {
    // Each case names its maker and input so SCOPED_TRACE shows which one failed.
    struct Case {
        const char* name;
        std::shared_ptr<SFImageProcessor> maker;
        Image input;
    } cases[] = {
        // The crop used to divide by the rounded-down height of 0 and open a
        // 0 × 0 bitmap.
        {"centre square of nothing", SFBlockImageMaker::centerSquare(), Image()},
        {"centre square of a sliver", SFBlockImageMaker::centerSquare(),
         solidImage({0.5, 10}, kRed, 2)},
        {"crop to a negative ratio", SFBlockImageMaker::centerRectWithAspectRatio(-1),
         solidImage({4, 4}, kRed)},
        {"resize to a negative width", SFBlockImageMaker::resizeWithSize({-5, 10}),
         solidImage({4, 4}, kRed)},
        {"shrink nothing", SFBlockImageMaker::resizeWithMaxValue(-3), Image()},
        {"insets larger than the image", SFBlockImageMaker::edgeInsets({-3, -3, -3, -3}, kBlue),
         solidImage({4, 4}, kRed)},
        {"round nothing", cornerMaker(4, ~0u), Image()},
        {"circle of nothing", std::make_shared<SFCircleImageMaker>(), Image()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.maker->process(c.input).isEmpty());
    }
    // A size of zero width makes the colour maker generate the empty image.
    EXPECT_TRUE(SFColorImageMaker::imageMakerWithColor(kRed, {0, 5})->generate().isEmpty());
}
