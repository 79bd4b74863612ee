/*
 * Tests Canvas by drawing into transparent images through Image::draw and reading colours back at
 * chosen points. It checks fills with chosen rounded corners, stroke width, caps and dashes, and
 * linear and radial gradients with and without extension. It also checks clipping under fill
 * rules, alpha and clear blending, the save/restore state stack with transforms, shadows, and
 * stretched and nine-slice image drawing. Probes sit well inside or outside shapes, or on
 * half-point offsets that hit pixel centres, because antialiased edges give in-between colours.
 */
#include "platform/graphics/Canvas.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/graphics/Image.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"

using platform::Canvas;
using platform::Color;
using platform::EdgeInsets;
using platform::Gradient;
using platform::GradientExtend;
using platform::Image;
using platform::LineCap;
using platform::Path;
using platform::Point;
using platform::Rect;
using platform::StrokeStyle;

namespace {

const Color kRed = Color::rgba(1, 0, 0);
const Color kBlue = Color::rgba(0, 0, 1);
const Color kGreen = Color::rgba(0, 1, 0);
// The colour untouched pixels of a transparent image read as.
const Color kClear = Color::clear();

// Draws w × h points at the given scale, so the image has w·scale × h·scale pixels. The same point
// probes then check every scale.
Image drawn(double w, double h, double scale, const std::function<void(Canvas&)>& fn) {
    return Image::draw({w, h}, scale, Image::Opacity::Transparent, fn);
}

// A point in canvas coordinates and the colour expected there.
struct Probe {
    Point at;
    Color want;
};

// Compares each probe with colorNear, by default within two 8-bit steps, and reports the point
// that fails.
void expectProbes(const Image& image, std::initializer_list<Probe> probes,
                  double tolerance = 2.0 / 255) {
    for (const Probe& p : probes) {
        EXPECT_TRUE(colorNear(image.colorAt(p.at), p.want, tolerance))
            << "at " << p.at.x << ", " << p.at.y;
    }
}

}  // namespace

TEST(Canvas, RoundedRectRoundsOnlyTheChosenCorners) {
    // The same point probes must hold at one and at two pixels per point.
    for (double scale : {1.0, 2.0}) {
        Image image = drawn(50, 50, scale, [](Canvas& c) {
            // Only the masked corners get radius 10. (6, 6) is 12.7 points from that corner's arc
            // centre (15, 15), which is outside the radius, so it stays clear. The square corners
            // at (44, 6) and (6, 44) are filled.
            c.fill(Path::roundedRect(Rect(5, 5, 40, 40), 10,
                                     platform::RectCornerTopLeft | platform::RectCornerBottomRight),
                   kRed);
        });
        expectProbes(image, {
                                {{6, 6}, kClear},    // rounded top-left
                                {{44, 6}, kRed},     // square top-right
                                {{6, 44}, kRed},     // square bottom-left
                                {{44, 44}, kClear},  // rounded bottom-right
                                {{25, 25}, kRed},
                                {{25, 4.5}, kClear},  // just outside the top edge
                                {{25, 5.5}, kRed},
                            });
    }
}

TEST(Canvas, StrokeWidthCapsAndDashes) {
    Image image = drawn(100, 40, 1, [](Canvas& c) {
        Path line;
        line.moveTo({20, 10});
        line.lineTo({80, 10});
        StrokeStyle butt;
        // Width 4 on the line at y = 10 covers y 8 to 12. So 8.5 and 11.5 are inside, and 6.5 and
        // 12.5 are outside.
        butt.width = 4;
        c.stroke(line, kRed, butt);

        // A copy moved down 20 points, so the dashed stroke runs along y = 30.
        Path lower = line.transformed(platform::AffineTransform::translation(0, 20));
        StrokeStyle round = butt;
        round.cap = LineCap::Round;
        // Dashes of 10 on and 10 off from x = 20 cover 20–30 and 40–50. Round caps of radius 2
        // stretch the first dash to 18–32, so x = 19 is blue, x = 35 lies in the gap 32–38, and x
        // = 45 is in the second dash.
        round.dashes = {10, 10};
        c.stroke(lower, kBlue, round);
    });
    expectProbes(image, {
                            {{50, 8.5}, kRed},  // the width is split across the line
                            {{50, 11.5}, kRed},
                            {{50, 6.5}, kClear},
                            {{50, 12.5}, kClear},
                            {{19, 10}, kClear},  // butt caps end at the end points
                            {{81, 10}, kClear},
                            {{19, 30}, kBlue},   // a round cap reaches half the width beyond
                            {{25, 30}, kBlue},   // first dash
                            {{35, 30}, kClear},  // first gap, clear of both caps
                            {{45, 30}, kBlue},
                        });
}

TEST(Canvas, GradientsReachTheirEndColours) {
    Image image = drawn(100, 40, 1, [](Canvas& c) {
        c.save();
        // Each gradient is clipped to its own 10-point band, so the bands can be probed
        // separately.
        c.clipToRect(Rect(0, 0, 100, 10));
        // Red to blue across the full width, so x = 50 is the even mix.
        c.drawLinearGradient(Gradient::between(kRed, kBlue), {0, 0}, {100, 0});
        c.restore();
        // Without extension nothing is painted past the ends.
        c.save();
        c.clipToRect(Rect(0, 10, 100, 10));
        // The axis runs from 25 to 75. So x = 25 is red, and x = 10 and x = 90 stay clear.
        c.drawLinearGradient(Gradient::between(kRed, kBlue), {25, 0}, {75, 0});
        c.restore();
        c.save();
        c.clipToRect(Rect(0, 20, 100, 10));
        // With extension the end colours carry on past the axis, so x = 10 reads red and x = 90
        // blue.
        c.drawLinearGradient(Gradient::between(kRed, kBlue), {25, 0}, {75, 0},
                             GradientExtend::Both);
        c.restore();
        c.save();
        c.clipToRect(Rect(0, 30, 20, 10));
        // Green at the centre (10, 35) turns to red at radius 10. The clip keeps it inside 0–20 ×
        // 30–40.
        c.drawRadialGradient(Gradient::between(kGreen, kRed), {10, 35}, 0, {10, 35}, 10);
        c.restore();
    });
    expectProbes(image,
                 {{{0.5, 5}, kRed},
                  {{99.5, 5}, kBlue},
                  {{50, 5}, Color::rgba(0.5, 0, 0.5)},
                  {{10, 15}, kClear},
                  {{90, 15}, kClear},
                  {{25, 15}, kRed},
                  {{10, 25}, kRed},
                  {{90, 25}, kBlue}},
                 0.03);
    // The radial one, probed at pixel centres 0.7 and 9.5 points out.
    EXPECT_TRUE(colorNear(image.colorAt({10, 35}), kGreen, 0.1));
    EXPECT_TRUE(colorNear(image.colorAt({19, 35}), Color::rgba(0.95, 0.05, 0), 0.1));
    // (10, 39) falls in the pixel centred at (10.5, 39.5), 4.53 points from the centre. That gives
    // about 0.45 red and 0.55 green.
    EXPECT_TRUE(colorNear(image.colorAt({10, 39}), Color::rgba(0.45, 0.55, 0), 0.1));
}

TEST(Canvas, ClipAlphaAndClearing) {
    Image image = drawn(60, 20, 1, [](Canvas& c) {
        c.save();
        Path ring = Path::ellipse(Rect(0, 0, 20, 20));
        // A smaller ellipse inside the disc, clipped even-odd, makes a ring. Points inside both
        // shapes are crossed twice and left out.
        ring.addEllipse(Rect(5, 5, 10, 10));
        c.clip(ring, platform::FillRule::EvenOdd);
        c.fillRect(Rect(0, 0, 60, 20), kRed);
        c.restore();

        c.save();
        // Alpha 0.5 scales the blue fill. The restore returns alpha to 1 for the later draws.
        c.setAlpha(0.5);
        c.fillRect(Rect(20, 0, 20, 20), kBlue);
        c.restore();

        c.fillRect(Rect(40, 0, 20, 20), kGreen);
        // Makes x 40–45 transparent instead of painting over the green.
        c.clearRect(Rect(40, 0, 5, 20));
        // Clear blending erases wherever the path covers, whatever its colour, so x 55–60 ends
        // clear.
        c.setBlendMode(platform::BlendMode::Clear);
        c.fill(Path::rect(Rect(55, 0, 5, 20)), kRed);
    });
    expectProbes(image, {
                            {{2.5, 10}, kRed},   // in the ring
                            {{10, 10}, kClear},  // its even-odd hole
                            {{1, 1}, kClear},    // outside the disc
                            {{30, 10}, kBlue.withAlpha(0.5)},
                            {{42, 10}, kClear},
                            {{50, 10}, kGreen},
                            {{57, 10}, kClear},
                        });
}

TEST(Canvas, SaveRestoreAndTransforms) {
    Image image = drawn(40, 40, 2, [](Canvas& c) {
        c.save();
        c.translateBy(20, 20);
        // After moving to (20, 20) and turning a quarter turn, user point (10, 0) lands at (20,
        // 30). The rect therefore runs down from the centre: (20, 25) is red and (25, 20) is
        // clear.
        c.rotateBy(M_PI / 2);
        // The rect lies right of the origin before the turn, below it after.
        c.fillRect(Rect(0, -2, 10, 4), kRed);
        platform::AffineTransform t = c.transform();
        EXPECT_NEAR(t.apply({10, 0}).x, 20, 1e-9);
        EXPECT_NEAR(t.apply({10, 0}).y, 30, 1e-9);
        // Set inside the saved state. The restore must return alpha to 1 and the transform to
        // identity.
        c.setAlpha(0.2);
        c.restore();
        EXPECT_EQ(c.alpha(), 1);
        EXPECT_TRUE(c.transform().isIdentity());

        // A scale of 0 shows nothing and leaves the canvas usable afterwards.
        c.save();
        // A zero scale collapses every point. The fill covering the whole canvas shows nothing, so
        // (20, 5) stays clear, and drawing works again after the restore.
        c.scaleBy(0, 0);
        c.fillRect(Rect(0, 0, 40, 40), kBlue);
        c.restore();
        c.fillRect(Rect(0, 0, 5, 5), kGreen);
        c.restore();  // one too many: ignored
        // The extra restore must not disturb the state, so this square still lands at (35, 0).
        c.fillRect(Rect(35, 0, 5, 5), kGreen);
    });
    expectProbes(image, {
                            {{20, 25}, kRed},
                            {{25, 20}, kClear},
                            {{20, 5}, kClear},
                            {{2, 2}, kGreen},
                            {{37, 2}, kGreen},
                        });
}

TEST(Canvas, ShadowFallsBelowRightAndFadesAway) {
    for (double scale : {1.0, 2.0}) {
        Image image = drawn(80, 80, scale, [](Canvas& c) {
            // A 4, 4 offset with blur 6 in 80% black moves the shadow toward the bottom right of
            // the square.
            c.setShadow({4, 4}, 6, Color::black().withAlpha(0.8));
            c.fillRect(Rect(20, 20, 30, 30), kRed);
        });
        SCOPED_TRACE(scale);
        expectProbes(image, {{{35, 35}, kRed}, {{5, 5}, kClear}, {{75, 75}, kClear}});
        // x = 52 is 2 points right of the square, inside the offset shadow. x = 18 is 2 points
        // left, 6 points from the shadow's left edge at 24.
        double belowRight = image.colorAt({52, 40}).alpha;
        double aboveLeft = image.colorAt({18, 30}).alpha;
        EXPECT_GT(belowRight, 0.3);
        EXPECT_LT(aboveLeft, belowRight / 3);
        // A low red value shows the shadow has its own colour, not a copy of the red fill.
        EXPECT_LT(image.colorAt({52, 40}).red, 0.05);  // dark, not the fill colour
        // The blur softens the edge: alpha falls off with the distance.
        EXPECT_GT(image.colorAt({55, 40}).alpha, image.colorAt({58, 40}).alpha);
        // Alpha is still above zero at x = 58, past the shadow's unblurred edge at 54.
        EXPECT_GT(image.colorAt({58, 40}).alpha, 0);
    }

    // The shadow of a shape off the canvas still falls onto it, and a
    // cleared shadow stops.
    Image offCanvas = drawn(40, 40, 1, [](Canvas& c) {
        // No blur and an offset of 10. The rect spans x −20 to 5 and its shadow −10 to 15, so x =
        // 2 shows the fill drawn over the shadow and x = 10 pure black.
        c.setShadow({10, 0}, 0, Color::black());
        c.fillRect(Rect(-20, 0, 25, 10), kRed);
        // After clearing, the second rect casts nothing, so (10, 25) stays clear.
        c.clearShadow();
        c.fillRect(Rect(-20, 20, 25, 10), kRed);
    });
    expectProbes(offCanvas, {{{2, 5}, kRed}, {{10, 5}, Color::black()}, {{10, 25}, kClear}});
}

TEST(Canvas, ImagesStretchAndNineSlicesKeepCorners) {
    // Four coloured pixels stretched over a rect.
    Image quad = drawn(2, 2, 1, [](Canvas& c) {
        c.fillRect(Rect(0, 0, 1, 1), kRed);
        c.fillRect(Rect(1, 0, 1, 1), kGreen);
        c.fillRect(Rect(0, 1, 1, 1), kBlue);
        c.fillRect(Rect(1, 1, 1, 1), Color::black());
    });
    // 30 × 30 at scale 2: green 10-point corners, red edges, a blue middle.
    Image framed = drawn(30, 30, 2, [](Canvas& c) {
        c.fillRect(Rect(0, 0, 30, 30), kRed);
        c.fillRect(Rect(10, 10, 10, 10), kBlue);
        for (double x : {0, 20}) {
            for (double y : {0, 20})
                c.fillRect(Rect(x, y, 10, 10), kGreen);
        }
    });
    // Caps that meet in the middle, as the background panels use them.
    Image dot =
        drawn(24, 24, 1, [](Canvas& c) { c.fill(Path::roundedRect(Rect(0, 0, 24, 24), 8), kRed); });

    Image image = drawn(200, 100, 1, [&](Canvas& c) {
        // Stretching 2 pixels over 20 points blends between them, with the pure colours near the
        // corners.
        c.drawImage(quad, Rect(0, 0, 20, 20));
        // Insets of 10 keep the corners at 10 points and stretch the rest to 100 × 60. Corners sit
        // at x 40–50 and 130–140; the blue middle runs x 50–130 and y 10–50; x = 141 is past the
        // end.
        c.drawImage(framed.resizable({10, 10, 10, 10}), Rect(40, 0, 100, 60));
        // Insets of 12 add up to the full 24-point source, so the centre slice has no width of its
        // own. The probes check that the area between the caps still fills red.
        c.drawImage(dot.resizable({12, 12, 12, 12}), Rect(150, 0, 50, 80));
        // Drawn at a point, the image keeps its natural 2 × 2 points, so x = 2.5 is past it.
        c.drawImage(quad, Point{0, 90});
        c.drawImage(Image(), Rect(0, 0, 200, 100));  // the empty image draws nothing
    });
    expectProbes(image, {
                            // stretched pixels blend smoothly, pure near the corners
                            {{2, 2}, kRed},
                            {{18, 2}, kGreen},
                            {{2, 18}, kBlue},
                            {{18, 18}, Color::black()},
                            {{0.5, 90.5}, kRed},
                            {{1.5, 91.5}, Color::black()},
                            {{2.5, 90.5}, kClear},
                            // nine slices: corners keep 10 points, edges and middle stretch
                            {{40.5, 0.5}, kGreen},
                            {{49.5, 9.5}, kGreen},
                            {{139.5, 59.5}, kGreen},
                            {{130.5, 50.5}, kGreen},
                            {{50.5, 5}, kRed},
                            {{129.5, 5}, kRed},
                            {{45, 30}, kRed},
                            {{90, 30}, kBlue},
                            {{50.5, 10.5}, kBlue},
                            {{141, 30}, kClear},
                            // meeting caps: corners stay round, the middle fills without seams
                            {{150.5, 0.5}, kClear},
                            {{175, 40}, kRed},
                            {{175, 12}, kRed},
                            {{162, 40}, kRed},
                            {{150.5, 40}, kRed},
                        });
}
