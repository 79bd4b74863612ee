#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/ShapeType.hpp"
#include "core/VECoreManager.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/Path.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/View.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/Obstacles.hpp"

using platform::Color;
using platform::FileManager;
using platform::Point;

namespace {

const Color kClear = Color::clear();

MeasurementObj shapeAt(int64_t type, const std::vector<Point>& screen) {
    MeasurementObj m;
    m.shapeType = type;
    for (const Point& s : screen) {
        auto p = std::make_shared<MarkerObj>();
        p->screenCoordinate = s;
        m.pointsArray->push_back(p);
    }
    return m;
}

std::vector<Point> screenPoints(const MeasurementObj& m) {
    std::vector<Point> out;
    for (const auto& p : *m.pointsArray)
        out.push_back(p->screenCoordinate);
    return out;
}

struct Probe {
    Point at;  // in the picture's points
    Color want;
};

class ShapeScreenshot : public testsupport::FreshServices {
  protected:
    void expectPixels(const platform::Image& image, const std::vector<Probe>& probes) {
        for (const auto& p : probes) {
            EXPECT_TRUE(colorNear(image.colorAt(p.at), p.want))
                << "at " << p.at.x << ", " << p.at.y;
        }
    }
};

// Shown at the size of its 1.2-times canvas, a picture is that canvas as it
// has always been drawn: the probes below are in the canvas's points.
TEST_F(ShapeScreenshot, RectangleFillsTheBoxCentredOnACanvasOneFifthLarger) {
    // A 100 × 50 box; the middle point does not change the rectangle.
    MeasurementObj m = shapeAt(ShapeTypeRectangle, {{200, 300}, {230, 340}, {300, 350}});
    auto image = VECoreManager::getShapeScreenshot(m, {120, 60});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (platform::Size{120, 60}));
    EXPECT_EQ(image->scale(), Toolbox::mainScreenScale());
    const Color color = Toolbox::getDefaultColorByShape(ShapeTypeRectangle);
    expectPixels(*image, {{{60, 30}, color},
                          {{11, 6}, color},
                          {{109, 54}, color},
                          {{5, 30}, kClear},
                          {{115, 30}, kClear},
                          {{60, 2}, kClear},
                          {{60, 58}, kClear}});
    EXPECT_EQ(screenPoints(m), (std::vector<Point>{{0, 0}, {30, 40}, {100, 50}}));
}

TEST_F(ShapeScreenshot, CircleIsADiscOnASquareCanvas) {
    MeasurementObj m = shapeAt(ShapeTypeCircle, {{50, 20}, {150, 60}});
    auto image = VECoreManager::getShapeScreenshot(m, {120, 120});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (platform::Size{120, 120}));
    const Color color = Toolbox::getDefaultColorByShape(ShapeTypeCircle);
    // The disc spans 13 … 107 in the picture, its stroke 4 points more.
    expectPixels(*image, {{{60, 60}, color},
                          {{60, 100}, color},
                          {{15, 60}, color},
                          {{14, 14}, kClear},
                          {{106, 106}, kClear},
                          {{60, 5}, kClear}});
}

// Was: no picture when the rim point lay due east or due north of the
// centre, so such a circle's row and thumbnail stayed empty.
TEST_F(ShapeScreenshot, ACircleWithItsRimOnTheCentresRowOrColumnIsADisc) {
    const Color color = Toolbox::getDefaultColorByShape(ShapeTypeCircle);
    for (const std::vector<Point>& rim :
         {std::vector<Point>{{50, 20}, {150, 20}}, std::vector<Point>{{50, 20}, {50, 120}}}) {
        MeasurementObj m = shapeAt(ShapeTypeCircle, rim);
        auto image = VECoreManager::getShapeScreenshot(m, {120, 120});
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), (platform::Size{120, 120}));
        expectPixels(*image, {{{60, 60}, color}, {{14, 14}, kClear}});
    }
}

TEST_F(ShapeScreenshot, OpenShapesAreStrokedThickerOnATablet) {
    // A horizontal-ish line from (0, 0) to (200, 20) of the drawing; the
    // probes sit 6 points beside it, outside a phone's 8-point line and
    // inside a tablet's 16-point one.
    struct Row {
        bool pad;
        Color beside;
    };
    const Color color = Toolbox::getDefaultColorByShape(ShapeTypeLine);
    for (const Row& row : {Row{false, kClear}, Row{true, color}}) {
        AppGlobals::shared().isPad = row.pad;
        SCOPED_TRACE(row.pad ? "tablet" : "phone");
        // The thumbnail shown at 240 × 24, and the photo, which is that size.
        MeasurementObj shown = shapeAt(ShapeTypeLine, {{10, 10}, {210, 30}});
        MeasurementObj photo = shapeAt(ShapeTypeLine, {{10, 10}, {210, 30}});
        for (auto image : {VECoreManager::getShapeScreenshot(shown, {240, 24}),
                           VECoreManager::getShapeScreenshot(photo)}) {
            ASSERT_TRUE(image);
            // The drawing starts at (20, 2); at drawing x 100 the line is at y 10.
            expectPixels(*image,
                         {{{120, 12}, color}, {{120, 12 - 6}, row.beside}, {{20, 20}, kClear}});
        }
    }
}

// The photo library's picture is the shape at its size on the screen: its
// box 1.2 times as large (a 100 × 50 box gives 120 × 60), a circle on a
// square, at the screen's scale.
TEST_F(ShapeScreenshot, ThePhotoIsTheScreenBoxOneFifthLargerAtTheScreensScale) {
    struct Row {
        const char* name;
        int64_t type;
        std::vector<Point> screen;
        platform::Size size;
        Point inside, outside;
    } rows[] = {
        {"rectangle",
         ShapeTypeRectangle,
         {{200, 300}, {230, 340}, {300, 350}},
         {120, 60},
         {60, 30},
         {5, 30}},
        {"circle", ShapeTypeCircle, {{50, 20}, {150, 60}}, {120, 120}, {60, 60}, {14, 14}},
        {"polygon", ShapeTypePolygon, {{0, 0}, {100, 0}, {0, 100}}, {120, 120}, {30, 30}, {90, 90}},
    };
    const double scale = Toolbox::mainScreenScale();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MeasurementObj m = shapeAt(row.type, row.screen);
        auto image = VECoreManager::getShapeScreenshot(m);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), row.size);
        EXPECT_EQ(image->pixelWidth(), static_cast<int>(row.size.width * scale));
        EXPECT_EQ(image->pixelHeight(), static_cast<int>(row.size.height * scale));
        const Color color = Toolbox::getDefaultColorByShape(row.type);
        expectPixels(*image, {{row.inside, color}, {row.outside, kClear}});
    }
}

// A shape far larger than the screen (the first shape, when the map was
// fitted to a small one) keeps its size in points; its bitmap stops at 4096
// pixels a side instead of asking for 36000 × 18000.
TEST_F(ShapeScreenshot, AHugeShapesPhotoStopsAt4096PixelsASide) {
    MeasurementObj m = shapeAt(ShapeTypeRectangle, {{-2000, 0}, {8000, 5000}});
    auto image = VECoreManager::getShapeScreenshot(m);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 4096);
    EXPECT_EQ(image->pixelHeight(), 2048);
    EXPECT_NEAR(image->size().width, 12000, 0.01);
    EXPECT_NEAR(image->size().height, 6000, 0.01);
    // The rectangle spans 1000 … 11000 × 500 … 5500 of it.
    const Color color = Toolbox::getDefaultColorByShape(ShapeTypeRectangle);
    expectPixels(*image, {{{6000, 3000}, color},
                          {{1100, 600}, color},
                          {{800, 3000}, kClear},
                          {{6000, 5800}, kClear}});
}

TEST_F(ShapeScreenshot, PolygonIsFilledAndAsteriskDrawsOnlyItsRays) {
    // A triangle (0, 0), (100, 0), (0, 100) in a 100 × 100 box: the picture
    // is 120 × 120 and the drawing starts at (10, 10).
    MeasurementObj polygon = shapeAt(ShapeTypePolygon, {{0, 0}, {100, 0}, {0, 100}});
    auto image = VECoreManager::getShapeScreenshot(polygon, {120, 120});
    ASSERT_TRUE(image);
    const Color green = Toolbox::getDefaultColorByShape(ShapeTypePolygon);
    expectPixels(*image, {{{35, 35}, green}, {{90, 90}, kClear}});

    // Rays from the corner (0, 0) to (100, 0) and (0, 100): the same
    // triangle's inside stays empty.
    MeasurementObj aster = shapeAt(ShapeTypeAsterisk, {{0, 0}, {100, 0}, {0, 100}});
    image = VECoreManager::getShapeScreenshot(aster, {120, 120});
    ASSERT_TRUE(image);
    const Color orange = Toolbox::getDefaultColorByShape(ShapeTypeAsterisk);
    expectPixels(*image, {{{60, 12}, orange}, {{12, 60}, orange}, {{35, 35}, kClear}});

    MeasurementObj untyped = shapeAt(ShapeTypeUntyped, {{0, 0}, {100, 100}});
    image = VECoreManager::getShapeScreenshot(untyped, {120, 120});
    ASSERT_TRUE(image);
    expectPixels(*image, {{{60, 60}, kClear}});
}

// A picture view fits the 1.2-times canvas into its place, so the picture
// is made at that place's size: the whole shape with its margin, its line
// as thin as it looks there.
TEST_F(ShapeScreenshot, TheCanvasIsFittedAndCentredInTheSizeShown) {
    // The 100 × 50 box's 120 × 60 canvas fitted into 36 × 36 is 36 × 18,
    // from y 9 to 27: the rectangle itself from (3, 10.5) to (33, 25.5).
    MeasurementObj m = shapeAt(ShapeTypeRectangle, {{200, 300}, {300, 350}});
    auto image = VECoreManager::getShapeScreenshot(m, {36, 36});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (platform::Size{36, 36}));
    EXPECT_EQ(image->pixelWidth(), static_cast<int>(36 * Toolbox::mainScreenScale()));
    const Color color = Toolbox::getDefaultColorByShape(ShapeTypeRectangle);
    expectPixels(*image, {{{18, 18}, color},
                          {{3.5, 11}, color},
                          {{32.5, 25}, color},
                          {{2.5, 18}, kClear},
                          {{33.5, 18}, kClear},
                          {{18, 10}, kClear},
                          {{18, 26}, kClear}});

    // A line 2,000 points long shown 36 wide: its 8-point line is 0.12 of
    // a point there, a faint trace, not a band.
    MeasurementObj line = shapeAt(ShapeTypeLine, {{0, 0}, {2000, 1000}});
    image = VECoreManager::getShapeScreenshot(line, {36, 36});
    ASSERT_TRUE(image);
    EXPECT_LT(image->colorAt({18, 18}).alpha, 0.5);
    EXPECT_GT(image->colorAt({18, 18}).alpha, 0.05);
    EXPECT_TRUE(colorNear(image->colorAt({18, 16}), kClear));
}

TEST_F(ShapeScreenshot, DegenerateShapesGiveNoPictureAndKeepTheirPoints) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        int64_t type;
        std::vector<Point> screen;
        platform::Size shown = {36, 36};
    };
    const Row rows[] = {
        {"no points", ShapeTypeLine, {}},
        {"one point", ShapeTypePolygon, {{5, 5}}},
        {"same screen y", ShapeTypeLine, {{10, 40}, {90, 40}}},
        {"same screen x", ShapeTypeRectangle, {{10, 40}, {10, 90}}},
        {"a NaN position", ShapeTypePolygon, {{10, 10}, {nan, 50}, {60, 70}}},
        {"an infinite position", ShapeTypeRectangle, {{10, 10}, {inf, 50}}},
        {"a box whose size overflows", ShapeTypeLine, {{-1e308, 0}, {1e308, 10}}},
        {"nowhere to show it", ShapeTypeLine, {{10, 10}, {20, 30}}, {0, 36}},
        {"a size that is not a number", ShapeTypeLine, {{10, 10}, {20, 30}}, {nan, 36}},
    };
    for (const Row& row : rows) {
        MeasurementObj m = shapeAt(row.type, row.screen);
        EXPECT_FALSE(VECoreManager::getShapeScreenshot(m, row.shown)) << row.name;
        std::vector<Point> after = screenPoints(m);
        ASSERT_EQ(after.size(), row.screen.size());
        for (size_t i = 0; i < after.size(); ++i) {
            // NaN never equals itself: compare the bits' meaning instead.
            EXPECT_TRUE((std::isnan(row.screen[i].x) && std::isnan(after[i].x)) ||
                        after[i].x == row.screen[i].x)
                << row.name;
            EXPECT_EQ(after[i].y, row.screen[i].y) << row.name;
        }
    }
}

// Was: the bitmap was as large as the box on the screen (up to 4,096
// pixels a side, centred again on a second one as large) for a picture
// shown 36 points wide: tens of megabytes for each shape of the table.
TEST_F(ShapeScreenshot, AHugeBoxIsDrawnAtTheSizeShown) {
    MeasurementObj m = shapeAt(ShapeTypeRectangle, {{-50000, 0}, {50000, 50000}});
    auto image = VECoreManager::getShapeScreenshot(m, {36, 36});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (platform::Size{36, 36}));
    EXPECT_EQ(image->pixelWidth(), static_cast<int>(36 * Toolbox::mainScreenScale()));
    EXPECT_EQ(image->pixelHeight(), static_cast<int>(36 * Toolbox::mainScreenScale()));
    // 120,000 × 60,000 fitted: 36 × 18, the rectangle 30 × 15 in its middle.
    const Color color = Toolbox::getDefaultColorByShape(ShapeTypeRectangle);
    expectPixels(*image, {{{18, 18}, color}, {{2, 18}, kClear}, {{18, 9.5}, kClear}});
}

// The shapes table asks for every row's picture each time it lays out:
// a shape that did not change keeps its picture, wherever the map shows it.
TEST_F(ShapeScreenshot, AnUnchangedShapeKeepsItsPictureAndAChangedOneGetsANewOne) {
    MeasurementObj m = shapeAt(ShapeTypePolygon, {{300, 400}, {340, 380}, {400, 450}});
    auto first = VECoreManager::getShapeScreenshot(m, {36, 36});
    std::vector<Point> moved = screenPoints(m);
    ASSERT_TRUE(first);
    EXPECT_EQ(moved.front(), (Point{0, 20}));
    EXPECT_EQ(VECoreManager::getShapeScreenshot(m, {36, 36}), first) << "asked again";
    EXPECT_EQ(screenPoints(m), moved);

    // The map panned: the same shape elsewhere on the screen.
    auto placeAt = [&](double scale, Point offset) {
        for (size_t i = 0; i < moved.size(); ++i) {
            (*m.pointsArray)[i]->screenCoordinate = {offset.x + moved[i].x * scale,
                                                     offset.y + moved[i].y * scale};
        }
    };
    placeAt(1.0, {-1234.567, 890.125});
    EXPECT_EQ(VECoreManager::getShapeScreenshot(m, {36, 36}), first) << "panned";
    // Zoomed in, the shape is larger on the screen and its 8-point outline
    // a smaller part of it: another picture.
    placeAt(2.0, {-1234.567, 890.125});
    auto zoomed = VECoreManager::getShapeScreenshot(m, {36, 36});
    ASSERT_TRUE(zoomed);
    EXPECT_NE(zoomed, first) << "zoomed in";
    placeAt(1.0, {0, 0});

    // Another size is another picture; each is kept.
    auto larger = VECoreManager::getShapeScreenshot(m, {70, 70});
    ASSERT_TRUE(larger);
    EXPECT_NE(larger, first);
    EXPECT_EQ(larger->size(), (platform::Size{70, 70}));
    EXPECT_EQ(VECoreManager::getShapeScreenshot(m, {36, 36}), first);
    EXPECT_EQ(VECoreManager::getShapeScreenshot(m, {70, 70}), larger);

    // A moved point, another type: drawn again.
    (*m.pointsArray)[1]->screenCoordinate.x += 10;
    auto reshaped = VECoreManager::getShapeScreenshot(m, {36, 36});
    ASSERT_TRUE(reshaped);
    EXPECT_NE(reshaped, first);
    m.shapeType = ShapeTypeLine;
    auto retyped = VECoreManager::getShapeScreenshot(m, {36, 36});
    ASSERT_TRUE(retyped);
    EXPECT_NE(retyped, reshaped);
    EXPECT_TRUE(colorNear(retyped->colorAt({18, 18}), kClear)) << "a line leaves its inside";

    // A copy of the shape starts without pictures.
    EXPECT_FALSE(m.copy()->pictures);
}

// ---- The picture against the one the app used to show ----

// The picture as the app used to make it: the drawing on a canvas as large
// as the shape's box on the screen (a square for a circle), lines 8 points
// wide with round caps, in the type's colour, centred on a canvas 1.2 times
// as large. Drawn here at `scale`, which may be far finer than the screen's:
// the drawing it stands for has no pixels of its own.
platform::Image formerPicture(const MeasurementObj& m, double scale) {
    double w = 0, h = 0;
    for (const auto& p : *m.pointsArray) {
        w = std::max(w, p->screenCoordinate.x);
        h = std::max(h, p->screenCoordinate.y);
    }
    if (m.shapeType == ShapeTypeCircle)
        w = h = std::max(w, h);
    const Color color = Toolbox::getDefaultColorByShape(m.shapeType);
    platform::StrokeStyle line;
    line.width = 8;
    line.cap = platform::LineCap::Round;
    const MarkerList& points = *m.pointsArray;
    platform::Image drawn = platform::Image::draw(
        {w, h}, scale, platform::Image::Opacity::Transparent, [&](platform::Canvas& c) {
            platform::Path path;
            switch (m.shapeType) {
                case ShapeTypePolygon:
                case ShapeTypeLine:
                    path.moveTo(points[0]->screenCoordinate);
                    for (size_t i = 1; i < points.size(); ++i)
                        path.lineTo(points[i]->screenCoordinate);
                    if (m.shapeType == ShapeTypePolygon) {
                        path.close();
                        c.fill(path, color);
                    }
                    break;
                case ShapeTypeRectangle:
                    path = platform::Path::rect({0, 0, w, h});
                    c.fill(path, color);
                    break;
                case ShapeTypeCircle:
                    path = platform::Path::ellipse({3, 3, w - 6, h - 6});
                    c.fill(path, color);
                    break;
                case ShapeTypeAsterisk:
                    for (size_t i = 1; i < points.size(); ++i) {
                        path.moveTo(points[0]->screenCoordinate);
                        path.lineTo(points[i]->screenCoordinate);
                    }
                    break;
            }
            c.stroke(path, color, line);
        });
    return Toolbox::centeredImage(drawn, {w * 1.2000000476837158, h * 1.2000000476837158}, scale);
}

// The pixels of a picture, premultiplied, each channel 0 … 255.
std::vector<double> channelsOf(const platform::Image& image) {
    const platform::Image::PixelRows rows = image.pixelRows();
    std::vector<double> out;
    for (int y = 0; y < rows.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(rows.data + y * rows.strideBytes);
        for (int x = 0; x < rows.width; ++x) {
            for (int shift : {24, 16, 8, 0})
                out.push_back((row[x] >> shift) & 0xFF);
        }
    }
    return out;
}

// A picture as a picture view of `shown` size showing it whole (aspect fit)
// puts it on a screen of `scale`, worked out at `fine` times the pixels and
// each fine × fine block averaged: the picture scaled down by area.
std::vector<double> shownScaledDown(const platform::Image& picture, platform::Size shown,
                                    double scale, int fine) {
    auto view = std::make_shared<platform::ImageView>(platform::Rect({0, 0}, shown));
    view->setContentMode(platform::ContentMode::ScaleAspectFit);
    view->setImage(picture);
    const platform::Image big = platform::renderView(*view, scale * fine);
    const std::vector<double> c = channelsOf(big);
    const int w = big.pixelWidth() / fine, h = big.pixelHeight() / fine;
    std::vector<double> out(static_cast<size_t>(w * h * 4), 0);
    for (int y = 0; y < h * fine; ++y) {
        for (int x = 0; x < w * fine; ++x) {
            for (int k = 0; k < 4; ++k) {
                out[static_cast<size_t>(((y / fine) * w + x / fine) * 4 + k)] +=
                    c[static_cast<size_t>((y * big.pixelWidth() + x) * 4 + k)] / (fine * fine);
            }
        }
    }
    return out;
}

// Every type, as a shape many screens wide (a field at zoom 18) and as one a
// few pixels wide (the same field with the map zoomed out), shown small
// (12 points, so that the former picture can be drawn fine enough to stand
// for its drawing). The two come from rasterisations 16 times apart in
// resolution, the former one also scaled twice as a picture view scales it:
// Cairo counts an edge pixel's coverage in 15 rows and flattens curves and
// joins to a tenth of a pixel, and scaling softens an edge by a part of a
// pixel, so a pixel an outline crosses, or one beside it, may differ by up
// to a fifth of full (51 levels). Every other pixel, well inside a shape or
// outside it, is the same to one level; over the whole picture they differ
// by 0.6 of a level on average at most (an outline off by a twentieth of a
// pixel all round would show there).
TEST_F(ShapeScreenshot, EqualsTheFormerPictureScaledDownToTheSizeShown) {
    // Boxes of 100 × 100 before they are stretched: five corners, and an
    // edge traced with 3,000 points (many to a pixel of the picture).
    const std::vector<Point> corners = {{0, 30}, {42, 0}, {100, 18}, {88, 100}, {36, 64}};
    std::vector<Point> traced;
    for (int i = 0; i < 3000; ++i) {
        const double a = 2 * M_PI * i / 3000, r = 46 + 4 * std::sin(7 * a);
        traced.push_back({50 + r * std::cos(a), 50 + r * std::sin(a)});
    }
    struct Case {
        int64_t type;
        const std::vector<Point>& outline;
        double stretch;
    };
    std::vector<Case> cases;
    for (const int64_t type : {ShapeTypePolygon, ShapeTypeLine, ShapeTypeRectangle, ShapeTypeCircle,
                               ShapeTypeAsterisk}) {
        for (const double stretch : {70.0, 0.015})
            cases.push_back({type, corners, stretch});
    }
    cases.push_back({ShapeTypePolygon, traced, 70.0});
    cases.push_back({ShapeTypeLine, traced, 70.0});
    const double scale = Toolbox::mainScreenScale();
    const platform::Size shown{12, 12};
    const int fine = 8;
    for (const Case& c : cases) {
        {
            SCOPED_TRACE(::testing::Message() << "type " << c.type << ", box " << 100 * c.stretch
                                              << ", " << c.outline.size() << " points");
            std::vector<Point> screen;
            for (const Point& p : c.outline)
                screen.push_back({5000 + p.x * c.stretch, -3000 + p.y * c.stretch});
            MeasurementObj m = shapeAt(c.type, screen);
            auto picture = VECoreManager::getShapeScreenshot(m, shown);
            ASSERT_TRUE(picture);
            const std::vector<double> now = channelsOf(*picture);

            // The former picture drawn with twice the pixels the finer
            // screen needs.
            const double formerScale = 2 * shown.width * scale * fine / (100 * c.stretch * 1.2);
            const std::vector<double> former =
                shownScaledDown(formerPicture(m, formerScale), shown, scale, fine);
            ASSERT_EQ(now.size(), former.size());

            // Pixels the outline crosses in the former picture, and those
            // beside them.
            const int side = picture->pixelWidth();
            std::vector<bool> edge(now.size() / 4, false);
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const double alpha = former[static_cast<size_t>((y * side + x) * 4)];
                    if (alpha < 0.5 || alpha > 254.5)
                        continue;
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            if (x + dx >= 0 && x + dx < side && y + dy >= 0 && y + dy < side)
                                edge[static_cast<size_t>((y + dy) * side + x + dx)] = true;
                        }
                    }
                }
            }
            double worstEdge = 0, worstOther = 0, total = 0;
            for (size_t i = 0; i < now.size(); ++i) {
                const double d = std::fabs(now[i] - former[i]);
                total += d;
                double& worst = edge[i / 4] ? worstEdge : worstOther;
                worst = std::max(worst, d);
            }
            EXPECT_LE(worstOther, 1.5);
            EXPECT_LE(worstEdge, 51);
            EXPECT_LE(total / static_cast<double>(now.size()), 0.6);
        }
    }
}

class PictureFiles : public testsupport::FreshServices {};

TEST_F(PictureFiles, FilePathReplacesTheScreenshotFile) {
    std::optional<std::string> first = VECoreManager::filePath({1, 2, 3});
    std::optional<std::string> second = VECoreManager::filePath({4, 5});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*second,
              platform::appendPathComponent(platform::documentsDirectory(), "screenshot.png"));
    EXPECT_EQ(FileManager::readBytes(*second), (std::vector<uint8_t>{4, 5}));
    EXPECT_EQ(FileManager::contentsOfDirectory(platform::documentsDirectory()),
              std::vector<std::string>{"screenshot.png"});

    // A documents "folder" that is a file: the write fails and says so.
    std::string folder = platform::documentsDirectory();
    ASSERT_TRUE(FileManager::removeItem(folder));
    ASSERT_TRUE(FileManager::writeAtomically(folder, std::string("file")));
    EXPECT_FALSE(VECoreManager::filePath({1}));
}

// Was: whatever had the picture's name was removed first, a folder with
// everything in it.
TEST_F(PictureFiles, FilePathReplacesAFileOrALinkButLeavesAPersonsFolderOrFifo) {
    const std::string path =
        platform::appendPathComponent(platform::documentsDirectory(), "screenshot.png");
    const std::string mine = platform::appendPathComponent(home(), "mine");
    for (const auto& o : testsupport::kObstacles) {
        SCOPED_TRACE(o.name);
        ASSERT_TRUE(testsupport::plantObstacle(path, o.kind, mine));
        EXPECT_EQ(VECoreManager::filePath({'P', 'N', 'G'}),
                  o.replaceable ? std::optional<std::string>(path) : std::nullopt);
        EXPECT_TRUE(testsupport::untouched(path, o.kind, mine));
        if (o.replaceable) {
            EXPECT_TRUE(testsupport::isFileHolding(path, "PNG"));
        }
    }
}

TEST_F(PictureFiles, SizeOfFolderCountsEveryFileBelowIt) {
    std::string folder = platform::appendPathComponent(home(), "sized");
    ASSERT_TRUE(FileManager::createDirectory(folder + "/sub"));
    ASSERT_TRUE(FileManager::writeAtomically(folder + "/a.bin", std::string(1000, 'a')));
    ASSERT_TRUE(FileManager::writeAtomically(folder + "/sub/b.bin", std::string(1000, 'b')));
    EXPECT_EQ(VECoreManager::sizeOfFolder(folder), 2000u);
    EXPECT_EQ(VECoreManager::sizeOfFolder(folder + "/missing"), 0u);

    // Was: each size was read as a 32-bit integer, so a 5 GiB file counted
    // 1 GiB. The file is sparse: it takes no disk space.
    std::filesystem::resize_file(folder + "/sub/b.bin", 5ull << 30);
    EXPECT_EQ(VECoreManager::sizeOfFolder(folder), 1000u + (5ull << 30));
}

TEST_F(PictureFiles, RemoveFolderRemovesEverythingAndIgnoresNothingThere) {
    std::string folder = platform::appendPathComponent(home(), "doomed");
    ASSERT_TRUE(FileManager::createDirectory(folder + "/inner"));
    ASSERT_TRUE(FileManager::writeAtomically(folder + "/inner/f", std::string("x")));
    VECoreManager::removeFolder(folder);
    EXPECT_FALSE(FileManager::fileExists(folder));
    VECoreManager::removeFolder(folder);
    VECoreManager::removeFolder("");
    EXPECT_TRUE(FileManager::isDirectory(home()));
}

TEST_F(PictureFiles, CacheFolderIsKeptUntilTheServicesAreReset) {
    std::string first = VECoreManager::getCacheFolder();
    EXPECT_EQ(first, platform::cachesDirectory());
    EXPECT_TRUE(FileManager::isDirectory(first));

    std::string otherHome = platform::appendPathComponent(home(), "device2");
    platform::setAppHomeDirectory(otherHome);
    EXPECT_EQ(VECoreManager::getCacheFolder(), first);

    platform::resetServices({otherHome});
    EXPECT_EQ(VECoreManager::getCacheFolder(),
              platform::appendPathComponent(otherHome, "Library/Caches"));
}

TEST_F(PictureFiles, AddShadowRoundsTheCornersAndCastsASoftDarkShadow) {
    auto parent = std::make_shared<platform::View>(platform::Rect(0, 0, 80, 80));
    auto card = std::make_shared<platform::View>(platform::Rect(20, 20, 40, 40));
    card->setBackgroundColor(Color::whiteColor());
    parent->addSubview(card);
    VECoreManager::addShadow(card, 10);
    const platform::Layer& layer = card->layer();
    EXPECT_EQ(layer.cornerRadius(), 10);
    EXPECT_EQ(layer.shadowColor(), Color::rgba8(29, 29, 29, 0.5));
    EXPECT_EQ(layer.shadowOffset(), (platform::Size{1, 1}));
    EXPECT_EQ(layer.shadowOpacity(), 0.7);
    EXPECT_EQ(layer.shadowRadius(), 2);

    platform::Image out = platform::renderView(*parent, 2);
    EXPECT_TRUE(colorNear(out.colorAt({40, 40}), Color::whiteColor()));
    EXPECT_TRUE(colorNear(out.colorAt({21, 21}), kClear));  // a rounded corner
    // Just below the card the shadow falls, grey and half transparent at most.
    Color below = out.colorAt({40, 61});
    EXPECT_GT(below.alpha, 0.05);
    EXPECT_LT(below.alpha, 0.5);
    EXPECT_NEAR(below.red, 29.0 / 255, 0.02);
    EXPECT_TRUE(colorNear(out.colorAt({40, 70}), kClear));
    VECoreManager::addShadow(nullptr, 10);
}

}  // namespace
