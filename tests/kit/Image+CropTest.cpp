/*
 * Checks the two crop helpers on a 10 × 10-point image at scale 2 (20 × 20 pixels). A rectangle
 * crop takes its rectangle in pixels, a polygon crop cuts out its bounding box, and both yield
 * images at scale 1. Anything outside the source or outside the polygon comes out clear, and a
 * shape with no area gives an empty image.
 */
#include "kit/Image+Crop.hpp"

#include <gtest/gtest.h>

#include "platform/graphics/Canvas.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"

using namespace platform;

namespace {

const Color kRed = Color::rgba(1, 0, 0);
const Color kBlue = Color::rgba(0, 0, 1);

// 10 × 10 points at scale 2: the top-left 10 × 10 pixels red, the rest blue.
Image quadrants() {
    // Blue first, then red over the top-left 5 × 5 points, which is 10 × 10 pixels at scale 2.
    return Image::draw({10, 10}, 2, Image::Opacity::Opaque, [](Canvas& c) {
        c.fillRect(Rect(0, 0, 10, 10), kBlue);
        c.fillRect(Rect(0, 0, 5, 5), kRed);
    });
}

TEST(ImageCropTest, ARectangleIsInPixelsAndTheResultAtScaleOne) {
    Image top = cropImageWithRect(quadrants(), Rect(0, 0, 10, 10));
    EXPECT_EQ(top.scale(), 1);
    EXPECT_EQ(top.size(), (Size{10, 10}));
    EXPECT_TRUE(colorNear(top.pixelColor(0, 0), kRed));
    EXPECT_TRUE(colorNear(top.pixelColor(9, 9), kRed));

    // Starting at pixel (5, 5), result pixel (4, 4) is image pixel (9, 9), the last red one, and
    // (5, 5) is (10, 10), blue.
    Image middle = cropImageWithRect(quadrants(), Rect(5, 5, 10, 10));
    EXPECT_TRUE(colorNear(middle.pixelColor(4, 4), kRed));
    EXPECT_TRUE(colorNear(middle.pixelColor(5, 5), kBlue));
    EXPECT_TRUE(colorNear(middle.pixelColor(9, 0), kBlue));

    // Outside the image the crop is transparent.
    Image over = cropImageWithRect(quadrants(), Rect(15, 15, 10, 10));
    // From pixel 15 of 20, the first five columns and rows are image pixels 15–19, blue, and the
    // rest fall outside.
    EXPECT_TRUE(colorNear(over.pixelColor(2, 2), kBlue));
    EXPECT_TRUE(colorNear(over.pixelColor(7, 7), Color::clear()));

    EXPECT_TRUE(cropImageWithRect(quadrants(), Rect(0, 0, 0, 10)).isEmpty());
}

TEST(ImageCropTest, APolygonCutsItsBoundingBoxWithClearOutside) {
    // The bounding box runs from 4 to 14, so the result is 10 × 10. Result pixel (8, 8) is image
    // pixel (12, 12), beyond the edge from (14, 4) to (4, 14), and so clear.
    Image triangle = cropImageWithPath(quadrants(), {{4, 4}, {14, 4}, {4, 14}});
    EXPECT_EQ(triangle.scale(), 1);
    EXPECT_EQ(triangle.size(), (Size{10, 10}));
    EXPECT_TRUE(colorNear(triangle.pixelColor(1, 1), kRed));   // pixel (5, 5) of the image
    EXPECT_TRUE(colorNear(triangle.pixelColor(7, 1), kBlue));  // pixel (11, 5)
    EXPECT_TRUE(colorNear(triangle.pixelColor(8, 8), Color::clear()));

    EXPECT_TRUE(cropImageWithPath(quadrants(), {}).isEmpty());
    // All three points lie on one line, enclosing nothing.
    EXPECT_TRUE(cropImageWithPath(quadrants(), {{1, 1}, {9, 1}, {5, 1}}).isEmpty()) << "no area";
}

}  // namespace
