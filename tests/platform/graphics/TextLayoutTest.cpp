/*
 * Tests that fonts resolve by name, that measuring and laying out text agree with what a canvas
 * actually draws, and that layout options behave as expected. Each drawing test renders into an
 * Image and reads it back with inkExtent, which scans the pixels for coverage and turns the box
 * into points by the image's scale. That box is then compared with the layout's own inkBounds, its
 * line counts or its measured widths. The last test renders the same picture on several threads at
 * once and requires identical PNG bytes.
 */
#include "platform/graphics/TextLayout.hpp"

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Font.hpp"
#include "platform/graphics/Image.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"

using platform::AttributedText;
using platform::Canvas;
using platform::Color;
using platform::Font;
using platform::FontWeight;
using platform::Image;
using platform::LineBreakMode;
using platform::ParagraphStyle;
using platform::Rect;
using platform::Size;
using platform::TextAlignment;
using platform::TextLayout;

namespace {

// Shared by the attributed-range and shadow tests, so the red counted or probed there matches what
// was drawn.
const Color kRed = Color::rgba(1, 0, 0);

// The box of pixels with ink (at least `coverage` alpha), in points; empty
// when nothing was drawn.
Rect inkExtent(const Image& image, double coverage = 0.02) {
    // Minimums start at the far edge and maximums at -1, so the first inked pixel sets all four;
    // x1 still at -1 afterwards means nothing was drawn.
    int x0 = image.pixelWidth(), y0 = image.pixelHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            // Strictly greater, so a pixel exactly at the coverage threshold does not count as
            // ink.
            if (image.pixelColor(x, y).alpha > coverage) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0)
        return Rect();
    double s = image.scale();
    // The +1 is needed because x1 and y1 index the last inked pixel, whose far edge is one pixel
    // further. At scale 2, pixels 4 to 9 give x 2 and width 3 points.
    return Rect(x0 / s, y0 / s, (x1 + 1 - x0) / s, (y1 + 1 - y0) / s);
}

// Long enough that the wrapping rows below expect more than two lines at a width of 120.
const std::string kSentence = "The quick brown fox jumps over the lazy dog near the river bank";

}  // namespace

TEST(Font, ManropeFacesResolveAndMissingFacesFallBack) {
    struct Row {
        const char* name;
        bool fallback;
        FontWeight weight;
    };
    // A missing family keeps the weight named by its suffix, as with NoSuchFamily-Bold, while an
    // unknown Manrope suffix is treated as a missing face of Regular weight.
    const Row rows[] = {
        {"Manrope-Regular", false, FontWeight::Regular},
        {"Manrope-Medium", false, FontWeight::Medium},
        {"Manrope-SemiBold", false, FontWeight::SemiBold},
        {"Manrope-Bold", false, FontWeight::Bold},
        {"Manrope-ExtraBold", false, FontWeight::ExtraBold},
        {"Manrope-ExtraLight", false, FontWeight::ExtraLight},
        {"Manrope", false, FontWeight::Regular},
        {"Manrope-Black", true, FontWeight::Regular},  // not a style we know: a missing face
        {"NoSuchFamily-Bold", true, FontWeight::Bold},
        {"", true, FontWeight::Regular},
    };
    // Must differ from Manrope; otherwise a fallback row would pass the family check without
    // actually falling back.
    const std::string systemFamily = Font::system(12).familyName();
    EXPECT_NE(systemFamily, "Manrope");
    for (const Row& r : rows) {
        Font f = Font::named(r.name, 15);
        EXPECT_EQ(f.isFallback(), r.fallback) << r.name;
        EXPECT_EQ(f.familyName(), r.fallback ? systemFamily : "Manrope") << r.name;
        EXPECT_EQ(f.weight(), r.weight) << r.name;
        EXPECT_EQ(f.pointSize(), 15);
        // The name stays the one asked for, even when the face fell back.
        EXPECT_EQ(f.name(), r.name);
    }
    EXPECT_EQ(Font::family("Manrope", FontWeight::Bold, 12), Font::named("Manrope-Bold", 12));

    Font body = Font::named("Manrope-Medium", 20);
    EXPECT_GT(body.ascender(), 10);
    EXPECT_LT(body.descender(), -2);
    // The descender is negative, so this means the line height covers ascender plus descent; 0.01
    // allows for rounding.
    EXPECT_GE(body.lineHeight(), body.ascender() - body.descender() - 0.01);
    // A width of 0 lays out unbounded, so "Ag" is a single line exactly one line height tall.
    EXPECT_NEAR(TextLayout("Ag", body, 0).size().height, body.lineHeight(), 0.01);
    EXPECT_NEAR(body.withSize(40).ascender(), 2 * body.ascender(), 0.01);
}

TEST(TextLayout, MeasuredTextIsWhatIsDrawn) {
    Font font = Font::named("Manrope-Medium", 20);
    Size measured = platform::measureText("Measure 123", font);
    TextLayout layout("Measure 123", font, 0);
    // Exact equality: measureText and TextLayout must compute the same size, not merely close
    // ones.
    EXPECT_EQ(layout.size(), measured);
    EXPECT_EQ(layout.lineCount(), 1);
    // Set in exactly its measured width the text still fits on one line, so
    // a label sized by measuring draws what was measured.
    ParagraphStyle right{TextAlignment::Right};
    // Right alignment would move the ink if the text overflowed or wrapped inside its own width;
    // equal inkBounds show it sits at offset zero.
    TextLayout fitted("Measure 123", font, measured.width, right);
    EXPECT_EQ(fitted.lineCount(), 1);
    EXPECT_EQ(fitted.inkBounds(), layout.inkBounds());

    // Higher scales put glyph edges on finer pixels, so the tolerance below shrinks with each
    // scale.
    for (double scale : {1.0, 2.0, 3.0}) {
        Image image = Image::draw({200, 40}, scale, Image::Opacity::Transparent, [&](Canvas& c) {
            c.drawText("Measure 123", font, Color::black(), Rect(10, 5, 180, 30), ParagraphStyle{});
        });
        // Glyphs land on whole pixels, so a half-covered pixel is the
        // fairest edge of the drawn ink.
        Rect ink = inkExtent(image, 0.5);
        // inkBounds are relative to the layout origin, so they are shifted by the drawing rect's
        // origin (10, 5).
        Rect want = layout.inkBounds().offsetBy(10, 5);
        SCOPED_TRACE(scale);
        // One device pixel in points: 1 at scale 1, 1/3 at scale 3.
        double pixel = 1 / scale;
        EXPECT_NEAR(ink.minX(), want.minX(), pixel);
        EXPECT_NEAR(ink.maxX(), want.maxX(), pixel);
        EXPECT_NEAR(ink.minY(), want.minY(), pixel);
        EXPECT_NEAR(ink.maxY(), want.maxY(), pixel);
    }
}

TEST(TextLayout, WidthsFollowWeightAndSize) {
    double regular = platform::measureText(kSentence, Font::named("Manrope-Regular", 16)).width;
    double bold = platform::measureText(kSentence, Font::named("Manrope-Bold", 16)).width;
    double big = platform::measureText(kSentence, Font::named("Manrope-Regular", 32)).width;
    // Bold must be at least 3% wider than regular, so that a face mix-up is caught.
    EXPECT_GT(bold, regular * 1.03);
    // Without hinting, advances scale exactly with the size.
    EXPECT_NEAR(big / (2 * regular), 1, 1e-4);
    EXPECT_EQ(platform::measureText("", Font::named("Manrope-Regular", 16)).width, 0);
}

TEST(TextLayout, WrappingAndTruncation) {
    Font font = Font::named("Manrope-Regular", 16);
    AttributedText text(kSentence, font, Color::black());
    // The whole sentence on one line; the "wide enough" row adds a point of slack to it.
    double oneLineWidth = platform::measureText(kSentence, font).width;
    double line = font.lineHeight();

    struct Row {
        const char* what;
        double width;
        ParagraphStyle style;
        int lines;  // expected line count; 0: more than 2
    };
    // Width 0 means unbounded. The third ParagraphStyle field is the line limit, and 0 there lets
    // wrapping run on, as the wrap rows expect more than two lines.
    const Row rows[] = {
        {"unbounded", 0, {}, 1},
        {"wide enough", oneLineWidth + 1, {}, 1},
        {"word wrap", 120, {}, 0},
        {"char wrap", 120, {TextAlignment::Left, LineBreakMode::CharWrap, 0}, 0},
        {"two lines kept", 120, {TextAlignment::Left, LineBreakMode::WordWrap, 2}, 2},
        {"tail truncated to two", 120, {TextAlignment::Left, LineBreakMode::TruncateTail, 2}, 2},
        {"tail truncated to one", 120, {TextAlignment::Left, LineBreakMode::TruncateTail, 1}, 1},
        {"middle truncated to one",
         120,
         {TextAlignment::Left, LineBreakMode::TruncateMiddle, 1},
         1},
        {"clipped to one", 120, {TextAlignment::Left, LineBreakMode::Clip, 1}, 1},
    };
    for (const Row& r : rows) {
        TextLayout layout(text, r.width, r.style);
        Size size = layout.size();
        if (r.lines == 0) {
            EXPECT_GT(layout.lineCount(), 2) << r.what;
        } else {
            EXPECT_EQ(layout.lineCount(), r.lines) << r.what;
        }
        // Height grows by one line height per line.
        EXPECT_NEAR(size.height, layout.lineCount() * line, 0.5) << r.what;
        // Only bounded rows can be held to their width; with 0 any width passes.
        if (r.width > 0) {
            EXPECT_LE(size.width, r.width + 0.01) << r.what;
        }
    }
    // A word longer than the width breaks inside the word rather than overflow.
    TextLayout longWord(AttributedText(std::string(40, 'W'), font, Color::black()), 100);
    EXPECT_GT(longWord.lineCount(), 3);
    EXPECT_LE(longWord.size().width, 100);
}

TEST(TextLayout, DrawnLinesAreAlignedAndLimited) {
    Font font = Font::named("Manrope-Bold", 14);
    auto inkOf = [&](const std::string& s, ParagraphStyle style) {
        // Drawn at scale 1, so pixel indices and points coincide.
        return inkExtent(Image::draw({200, 100}, 1, Image::Opacity::Transparent, [&](Canvas& c) {
            c.drawText(s, font, Color::black(), Rect(0, 0, 200, 100), style);
        }));
    };
    double width = platform::measureText("Centre", font).width;
    Rect left = inkOf("Centre", {TextAlignment::Left});
    Rect centre = inkOf("Centre", {TextAlignment::Center});
    Rect right = inkOf("Centre", {TextAlignment::Right});
    EXPECT_LT(left.minX(), 2);
    EXPECT_NEAR(centre.midX(), 100, 1.5);
    EXPECT_GT(right.maxX(), 197);
    // Both alignments draw the same glyphs, so side bearings cancel. The shift between them is the
    // spare width, 200 minus the measured width.
    EXPECT_NEAR(right.minX() - left.minX(), 200 - width, 1);

    // Lines past the limit are not drawn; a clipped line stops at the width.
    Rect two = inkOf(kSentence, {TextAlignment::Left, LineBreakMode::WordWrap, 2});
    EXPECT_LE(two.maxY(), 2 * font.lineHeight() + 0.5);
    Rect clipped = inkExtent(Image::draw({200, 40}, 1, Image::Opacity::Transparent, [&](Canvas& c) {
        c.drawText(kSentence, font, Color::black(), Rect(0, 0, 90, 40),
                   {TextAlignment::Left, LineBreakMode::Clip, 1});
    }));
    // Ink reaching past 85 but not beyond 90 shows the line is cut at the rect's edge, not wrapped
    // early.
    EXPECT_LE(clipped.maxX(), 90);
    EXPECT_GT(clipped.maxX(), 85);
    EXPECT_LT(clipped.maxY(), font.lineHeight() + 0.5);
}

TEST(TextLayout, AttributedRangesAndSymbols) {
    Font regular = Font::named("Manrope-Regular", 20);
    // "AB CD": the last two letters red and larger.
    AttributedText text("AB CD", regular, Color::black());
    // Offsets are bytes: start 3, length 2 covers "CD".
    text.setColor(3, 2, kRed);
    text.setFont(3, 2, Font::named("Manrope-Regular", 40));
    TextLayout layout(text, 0);
    // The 40-point run raises the line's height above that of the 20-point font alone.
    EXPECT_GT(layout.size().height, 1.5 * regular.lineHeight());
    EXPECT_GT(layout.size().width, platform::measureText("AB CD", regular).width * 1.3);

    Image image = Image::draw({200, 80}, 1, Image::Opacity::Transparent, [&](Canvas& c) {
        c.drawTextLayout(layout, {0, 0});
    });
    // "AB " is laid out in the regular font from x 0, so its width is where the red, larger run
    // begins.
    double split = platform::measureText("AB ", regular).width;
    int black = 0, red = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            Color c = image.pixelColor(x, y);
            // Anti-aliased edge pixels are skipped, so only solid glyph interiors are counted by
            // colour.
            if (c.alpha < 0.9)
                continue;
            if (x < split) {
                black += c.red < 0.1;
            } else {
                red += c.red > 0.9 && c.green < 0.1;
            }
        }
    }
    EXPECT_GT(black, 20);
    EXPECT_GT(red, 20);

    // Byte ranges past the end or inside a UTF-8 character, and broken
    // UTF-8, lay out without harm.
    AttributedText odd("a°b\xff", regular, Color::black());
    odd.setColor(2, 100, kRed);
    // Casting -2 gives a start near the top of size_t, so start plus length wraps around.
    odd.setFont(static_cast<size_t>(-2), 10, regular);
    EXPECT_GT(TextLayout(odd, 0).size().width, 0);

    // The app's symbols come from the installed fallback fonts.
    for (const char* symbol : {"⭑", "🅟", "🅐", "🅓", "🅡", "∑"}) {
        TextLayout glyph(std::string(symbol), Font::named("Manrope-Medium", 20), 0);
        // Zero unknown glyphs means each symbol was found in some installed font rather than drawn
        // as a missing-glyph box.
        EXPECT_EQ(glyph.unknownGlyphCount(), 0) << symbol;
        Image drawn = Image::draw({40, 40}, 1, Image::Opacity::Transparent, [&](Canvas& c) {
            c.drawTextLayout(glyph, {5, 5});
        });
        EXPECT_FALSE(inkExtent(drawn).isEmpty()) << symbol;
    }
}

TEST(TextLayout, OutlineAndShadowedText) {
    Font font = Font::named("Manrope-ExtraBold", 30);
    TextLayout layout("I", font, 0);
    Rect ink = layout.inkBounds();
    // Drawn at origin (10, 10), so the outline's bounds are the ink bounds shifted by 10 on both
    // axes.
    platform::Path outline = layout.outline({10, 10});
    Rect bounds = outline.bounds();
    EXPECT_NEAR(bounds.minX(), ink.minX() + 10, 0.5);
    EXPECT_NEAR(bounds.maxY(), ink.maxY() + 10, 0.5);
    EXPECT_TRUE(outline.contains({ink.midX() + 10, ink.midY() + 10}));

    // Text casts a shadow like any other drawing, and fades with the alpha.
    Image image = Image::draw({60, 60}, 1, Image::Opacity::Transparent, [&](Canvas& c) {
        // A blur of 0 casts a hard-edged copy 20 points to the right, so probing 20 points over
        // reads the shadow's colour.
        c.setShadow({20, 0}, 0, kRed);
        // The alpha fades both the text and its shadow, so both probes expect alpha 0.5.
        c.setAlpha(0.5);
        c.drawTextLayout(layout, {10, 10});
    });
    double x = ink.midX() + 10;
    EXPECT_TRUE(
        colorNear(image.colorAt({x, ink.midY() + 10}), Color::black().withAlpha(0.5), 0.03));
    EXPECT_TRUE(colorNear(image.colorAt({x + 20, ink.midY() + 10}), kRed.withAlpha(0.5), 0.03));
}

TEST(TextLayout, ThreadsDrawTheSamePixels) {
    // Background panels are drawn on worker threads while the main thread
    // draws too; every thread must get the same picture.
    auto render = [] {
        // Returns PNG bytes, so results are compared exactly, byte for byte, not within a
        // tolerance.
        return Image::draw({120, 40}, 2, Image::Opacity::Transparent,
                           [](Canvas& c) {
                               c.setShadow({1, 1}, 2, Color::black().withAlpha(0.5));
                               c.drawImage(Image::named("probe", 2), Rect(0, 0, 20, 10));
                               c.drawText("Area 12.5 m²", Font::named("Manrope-SemiBold", 15),
                                          Color::black(), Rect(25, 5, 95, 30),
                                          {TextAlignment::Center});
                           })
            .pngData();
    };
    // The reference is drawn on this thread before any worker starts.
    const std::vector<uint8_t> reference = render();
    std::vector<std::vector<uint8_t>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        // Each thread renders ten times while the others do the same, keeping its last result. It
        // writes only its own element of results, which is never resized.
        threads.emplace_back([&result, &render] {
            for (int i = 0; i < 10; ++i)
                result = render();
        });
    }
    for (auto& t : threads)
        t.join();
    for (const auto& result : results)
        EXPECT_TRUE(result == reference);
}
