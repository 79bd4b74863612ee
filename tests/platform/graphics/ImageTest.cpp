/*
 * Tests Image. It covers drawing a bitmap at a point size and scale, PNG encoding and decoding,
 * and PNG writes that leave an earlier file intact when they fail. It also covers choosing PNG or
 * JPEG decoding, bad sizes and bad data giving the empty image, named SVG pictures, and the
 * blur-and-tint helper. sampleImage provides one known picture, and expectSample holds the checks
 * it must pass after each round trip.
 */
#include "platform/graphics/Image.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/graphics/Canvas.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/FileSizeLimit.hpp"
#include "tests/support/LoopbackServer.hpp"

using platform::Canvas;
using platform::Color;
using platform::EdgeInsets;
using platform::Image;
using platform::Rect;
using platform::Size;

namespace {

const Color kRed = Color::rgba(1, 0, 0);
const Color kBlue = Color::rgba(0, 0, 1);
const Color kGreen = Color::rgba(0, 1, 0);

// 3 × 2 points at scale 2: red left column, a half-transparent blue middle
// column, a clear right column.
Image sampleImage() {
    // At scale 2 this is 6 × 4 pixels, and each point column is two pixels wide.
    return Image::draw({3, 2}, 2, Image::Opacity::Transparent, [](Canvas& c) {
        c.fillRect(Rect(0, 0, 1, 2), kRed);
        c.fillRect(Rect(1, 0, 1, 2), kBlue.withAlpha(0.5));
    });
}

// Size in points and scale are checked separately from the pixel counts. Pixel (3, 3) lies in the
// middle column, at point x 1.5, so it must keep the half-transparent blue.
void expectSample(const Image& image) {
    ASSERT_FALSE(image.isEmpty());
    EXPECT_EQ(image.size(), (Size{3, 2}));
    EXPECT_EQ(image.scale(), 2);
    EXPECT_EQ(image.pixelWidth(), 6);
    EXPECT_EQ(image.pixelHeight(), 4);
    EXPECT_TRUE(colorNear(image.colorAt({0.5, 1}), kRed));
    EXPECT_TRUE(colorNear(image.pixelColor(3, 3), kBlue.withAlpha(0.5)));
    EXPECT_TRUE(colorNear(image.colorAt({2.5, 1}), Color::clear()));
}

std::string tempPath(const char* name) {
    return std::string(::testing::TempDir()) + name;
}

}  // namespace

TEST(Image, PngRoundTripKeepsSizeScaleColoursAndTransparency) {
    Image drawn = sampleImage();
    expectSample(drawn);
    std::vector<uint8_t> png = drawn.pngData();
    ASSERT_GT(png.size(), 8u);
    // The second byte of the PNG signature is 'P'.
    EXPECT_EQ(png[1], 'P');
    // Decoding takes the scale as an argument. With 2, the 6 × 4 pixels read back as 3 × 2 points.
    expectSample(Image::fromPNGData(png, 2));

    std::string path = tempPath("round-trip.png");
    ASSERT_TRUE(drawn.writePNG(path));
    expectSample(Image::fromPNGFile(path, 2));
    std::remove(path.c_str());
}

// Was: the file was written in place, so a disk that filled part way left
// the first bytes of the new picture over the old one.
TEST(Image, AWriteThatFailsPartWayLeavesTheEarlierFileAsItWas) {
    using platform::FileManager;
    std::string path = tempPath("kept.png");
    ASSERT_TRUE(FileManager::writeAtomically(path, std::string("earlier")));
    ASSERT_GT(sampleImage().pngData().size(), 32u);
    {
        // The PNG is over 32 bytes, so under a 32-byte limit the write stops part way and writePNG
        // must return false.
        testsupport::FileSizeLimit fullDisk(32);
        ASSERT_TRUE(fullDisk.active());
        EXPECT_FALSE(sampleImage().writePNG(path));
    }
    // The earlier content must still be there byte for byte.
    EXPECT_EQ(FileManager::readFile(path), "earlier");
    // Nor is a temporary file left beside it.
    std::string folder = path.substr(0, path.rfind('/'));
    // No entry in the folder may start with "kept.png.", so no partial leftover sits next to the
    // target.
    for (const std::string& name : FileManager::contentsOfDirectory(folder))
        EXPECT_EQ(name.rfind("kept.png.", 0), std::string::npos) << name;
    std::remove(path.c_str());
}

TEST(Image, UnreadableOrEmptyGivesTheEmptyImage) {
    EXPECT_TRUE(Image::fromPNGData({}).isEmpty());
    // Starts like a PNG signature, but nothing valid follows.
    EXPECT_TRUE(Image::fromPNGData({0x89, 'P', 'N', 'G', 1, 2, 3}).isEmpty());
    EXPECT_TRUE(Image::fromPNGFile(tempPath("no-such-file.png")).isEmpty());
    // A truncated PNG.
    std::vector<uint8_t> png = sampleImage().pngData();
    // Keeps only the first half of a valid PNG.
    png.resize(png.size() / 2);
    EXPECT_TRUE(Image::fromPNGData(png).isEmpty());

    Image empty;
    EXPECT_TRUE(empty.pngData().empty());
    EXPECT_FALSE(empty.writePNG(tempPath("empty.png")));
    // Reads from the empty image, or outside the pixels, give clear instead of failing. Column 6
    // is one past the last.
    EXPECT_TRUE(colorNear(empty.pixelColor(0, 0), Color::clear()));
    EXPECT_TRUE(colorNear(sampleImage().pixelColor(-1, 0), Color::clear()));
    EXPECT_TRUE(colorNear(sampleImage().pixelColor(6, 0), Color::clear()));
}

TEST(Image, PictureDataIsReadAsPngOrJpegByItsFirstBytes) {
    // A JPEG made by libjpeg's own encoder; its colour comes back within the
    // loss of quality 95 on a flat colour.
    std::string jpegText = testsupport::makeJPEG(24, 16, 0x6a5a3c);
    std::vector<uint8_t> jpeg(jpegText.begin(), jpegText.end());
    // The decoder is chosen from the leading bytes. A 24 × 16 pixel JPEG at scale 2 becomes 12 × 8
    // points and is opaque.
    Image decoded = Image::fromData(jpeg, 2);
    ASSERT_FALSE(decoded.isEmpty());
    EXPECT_EQ(decoded.pixelWidth(), 24);
    EXPECT_EQ(decoded.pixelHeight(), 16);
    EXPECT_EQ(decoded.size(), (Size{12, 8}));
    EXPECT_TRUE(decoded.isOpaque());
    EXPECT_TRUE(colorNear(decoded.pixelColor(11, 7), Color::rgba8(0x6a, 0x5a, 0x3c), 3.0 / 255));
    expectSample(Image::fromData(sampleImage().pngData(), 2));

    // Damaged or foreign data is no picture, and nothing stops the program.
    std::vector<uint8_t> truncated(jpeg.begin(), jpeg.begin() + jpeg.size() / 3);
    std::vector<uint8_t> headerOnly = {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F'};
    for (const auto& bytes : {truncated, headerOnly, std::vector<uint8_t>{},
                              std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a'}}) {
        EXPECT_TRUE(Image::fromData(bytes).isEmpty()) << bytes.size();
    }
}

TEST(Image, DrawSizes) {
    struct Row {
        Size points;
        double scale;
        int pixelWidth, pixelHeight;  // 0: the empty image, drawing not called
    };
    // Pixel counts round up: 10.5 × 2 = 21, and 0.2 gives 1. 100 × 1.1 in floating point is
    // 110.00000000000001, yet it must still give 110. Zero, negative, NaN or infinite sizes, a
    // zero scale and a 100000-point width all give the empty image without calling the drawing
    // function.
    const Row rows[] = {
        {{10.5, 3}, 2, 21, 6},   {{100, 100}, 1.1, 110, 110},  // no extra pixel from rounding noise
        {{0.2, 0.2}, 1, 1, 1},   {{0, 10}, 1, 0, 0},          {{10, -1}, 1, 0, 0},
        {{NAN, 10}, 1, 0, 0},    {{INFINITY, 10}, 1, 0, 0},   {{10, 10}, 0, 0, 0},
        {{100000, 10}, 1, 0, 0},
    };
    platform::LogCapture quiet;
    for (const Row& r : rows) {
        bool called = false;
        Image image = Image::draw(r.points, r.scale, Image::Opacity::Transparent,
                                  [&](Canvas&) { called = true; });
        EXPECT_EQ(image.pixelWidth(), r.pixelWidth) << r.points.width << " x " << r.points.height;
        EXPECT_EQ(image.pixelHeight(), r.pixelHeight);
        EXPECT_EQ(called, r.pixelWidth > 0);
        EXPECT_EQ(image.isEmpty(), r.pixelWidth == 0);
    }

    // An opaque image lays the half-transparent green over black, giving (0, 0.5, 0), and the
    // untouched column reads black. The PNG round trip keeps both.
    Image opaque = Image::draw({2, 2}, 1, Image::Opacity::Opaque, [](Canvas& c) {
        c.fillRect(Rect(0, 0, 1, 2), kGreen.withAlpha(0.5));
    });
    EXPECT_TRUE(opaque.isOpaque());
    EXPECT_TRUE(colorNear(opaque.colorAt({1.5, 1}), Color::black()));
    EXPECT_TRUE(colorNear(opaque.colorAt({0.5, 1}), Color::rgba(0, 0.5, 0)));
    EXPECT_TRUE(
        colorNear(Image::fromPNGData(opaque.pngData()).colorAt({0.5, 1}), Color::rgba(0, 0.5, 0)));
}

TEST(Image, NamedSvgIsDrawnAtTheScaleAsked) {
    for (double scale : {1.0, 2.0}) {
        // The size stays 20 × 10 points, while pixel counts follow the scale.
        Image probe = Image::named("probe", scale);
        ASSERT_FALSE(probe.isEmpty()) << scale;
        EXPECT_EQ(probe.size(), (Size{20, 10}));
        EXPECT_EQ(probe.pixelWidth(), 20 * scale);
        EXPECT_EQ(probe.pixelHeight(), 10 * scale);
        EXPECT_TRUE(colorNear(probe.colorAt({2, 5}), kRed));
        EXPECT_TRUE(colorNear(probe.colorAt({18, 5}), kBlue));
    }
    // The ".svg" extension may be given or left off.
    EXPECT_EQ(Image::named("probe.svg", 1).pixelWidth(), 20);
}

TEST(Image, MissingNameIsLoggedOnceAndEmpty) {
    platform::LogCapture capture;
    EXPECT_TRUE(Image::named("no-such-picture", 2).isEmpty());
    EXPECT_TRUE(Image::named("no-such-picture", 2).isEmpty());
    EXPECT_TRUE(Image::named("no-such-picture", 3).isEmpty());
    EXPECT_TRUE(Image::named("", 1).isEmpty());
    // Four failed lookups make only two log lines, so repeated lookups are not logged again.
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_TRUE(capture.contains("no-such-picture"));
}

TEST(Image, BlurAndTint) {
    // Black left half, white right half, opaque.
    Image halves = Image::draw({40, 20}, 1, Image::Opacity::Transparent, [](Canvas& c) {
        c.fillRect(Rect(0, 0, 20, 20), Color::black());
        c.fillRect(Rect(20, 0, 20, 20), Color::whiteColor());
    });
    // Radius 3, no tint and saturation 1: a blur with no colour change.
    Image blurred = platform::blurAndTintImage(halves, 3, Color::clear(), 1);
    ASSERT_EQ(blurred.pixelWidth(), 40);
    // The edge softens into greys; far from it the halves keep their colour,
    // and the border does not fade into transparency.
    Color atEdge = blurred.colorAt({19.5, 10});
    EXPECT_GT(atEdge.red, 0.2);
    EXPECT_LT(atEdge.red, 0.8);
    EXPECT_TRUE(colorNear(blurred.colorAt({1, 10}), Color::black(), 0.02));
    // The corner stays black, so the border is not blurred toward transparency beyond the image.
    EXPECT_TRUE(colorNear(blurred.colorAt({0, 0}), Color::black(), 0.02));
    EXPECT_TRUE(colorNear(blurred.colorAt({39, 19}), Color::whiteColor(), 0.02));

    // Saturation 0 greys a colour by its luminance; a tint lays over it.
    Image red = Image::draw({4, 4}, 1, Image::Opacity::Transparent,
                            [](Canvas& c) { c.fillRect(Rect(0, 0, 4, 4), kRed); });
    // Saturation 0 turns a colour into its luminance grey. Pure red gives 0.2126, red's weight in
    // the Rec. 709 luminance formula.
    Color grey = platform::blurAndTintImage(red, 0, Color::clear(), 0).colorAt({2, 2});
    EXPECT_NEAR(grey.red, 0.2126, 0.01);
    EXPECT_NEAR(grey.green, grey.red, 0.005);
    EXPECT_NEAR(grey.blue, grey.red, 0.005);
    Color tinted =
        platform::blurAndTintImage(red, 0, Color::whiteColor().withAlpha(0.5), 1).colorAt({2, 2});
    // Half-transparent white over red gives (1, 0.5, 0.5).
    EXPECT_TRUE(colorNear(tinted, Color::rgba(1, 0.5, 0.5), 0.01));

    // A mask limits the blur to where it is opaque.
    Image leftMask = Image::draw({40, 20}, 1, Image::Opacity::Transparent,
                                 [](Canvas& c) { c.fillRect(Rect(0, 0, 20, 20), Color::black()); });
    // The mask covers only the left half. So x = 19.5 softens while x = 20.5 stays pure white.
    Image masked = platform::blurAndTintImage(halves, 3, Color::clear(), 1, leftMask);
    EXPECT_GT(masked.colorAt({19.5, 10}).red, 0.05);
    EXPECT_TRUE(colorNear(masked.colorAt({20.5, 10}), Color::whiteColor()));
    // An empty image in gives an empty image out.
    EXPECT_TRUE(platform::blurAndTintImage(Image(), 3, kRed, 1).isEmpty());
}
