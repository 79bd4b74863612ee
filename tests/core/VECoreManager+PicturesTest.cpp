#include <cmath>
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
#include "platform/graphics/Image.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/View.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/FreshServices.hpp"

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

TEST_F(ShapeScreenshot, RectangleFillsTheBoxCentredOnACanvasOneFifthLarger) {
    // A 100 × 50 box; the middle point does not change the rectangle.
    MeasurementObj m = shapeAt(ShapeTypeRectangle, {{200, 300}, {230, 340}, {300, 350}});
    auto image = VECoreManager::getShapeScreenshot(m);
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
    auto image = VECoreManager::getShapeScreenshot(m);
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
        auto image = VECoreManager::getShapeScreenshot(m);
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
        MeasurementObj m = shapeAt(ShapeTypeLine, {{10, 10}, {210, 30}});
        auto image = VECoreManager::getShapeScreenshot(m);
        ASSERT_TRUE(image);
        // The drawing starts at (20, 2); at drawing x 100 the line is at y 10.
        SCOPED_TRACE(row.pad ? "tablet" : "phone");
        expectPixels(*image, {{{120, 12}, color}, {{120, 12 - 6}, row.beside}, {{20, 20}, kClear}});
    }
}

TEST_F(ShapeScreenshot, PolygonIsFilledAndAsteriskDrawsOnlyItsRays) {
    // A triangle (0, 0), (100, 0), (0, 100) in a 100 × 100 box: the picture
    // is 120 × 120 and the drawing starts at (10, 10).
    MeasurementObj polygon = shapeAt(ShapeTypePolygon, {{0, 0}, {100, 0}, {0, 100}});
    auto image = VECoreManager::getShapeScreenshot(polygon);
    ASSERT_TRUE(image);
    const Color green = Toolbox::getDefaultColorByShape(ShapeTypePolygon);
    expectPixels(*image, {{{35, 35}, green}, {{90, 90}, kClear}});

    // Rays from the corner (0, 0) to (100, 0) and (0, 100): the same
    // triangle's inside stays empty.
    MeasurementObj aster = shapeAt(ShapeTypeAsterisk, {{0, 0}, {100, 0}, {0, 100}});
    image = VECoreManager::getShapeScreenshot(aster);
    ASSERT_TRUE(image);
    const Color orange = Toolbox::getDefaultColorByShape(ShapeTypeAsterisk);
    expectPixels(*image, {{{60, 12}, orange}, {{12, 60}, orange}, {{35, 35}, kClear}});

    MeasurementObj untyped = shapeAt(ShapeTypeUntyped, {{0, 0}, {100, 100}});
    image = VECoreManager::getShapeScreenshot(untyped);
    ASSERT_TRUE(image);
    expectPixels(*image, {{{60, 60}, kClear}});
}

TEST_F(ShapeScreenshot, DegenerateShapesGiveNoPictureAndKeepTheirPoints) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        int64_t type;
        std::vector<Point> screen;
    };
    const Row rows[] = {
        {"no points", ShapeTypeLine, {}},
        {"one point", ShapeTypePolygon, {{5, 5}}},
        {"same screen y", ShapeTypeLine, {{10, 40}, {90, 40}}},
        {"same screen x", ShapeTypeRectangle, {{10, 40}, {10, 90}}},
        {"a NaN position", ShapeTypePolygon, {{10, 10}, {nan, 50}, {60, 70}}},
        {"an infinite position", ShapeTypeRectangle, {{10, 10}, {inf, 50}}},
        {"a box whose size overflows", ShapeTypeLine, {{-1e308, 0}, {1e308, 10}}},
    };
    for (const Row& row : rows) {
        MeasurementObj m = shapeAt(row.type, row.screen);
        EXPECT_FALSE(VECoreManager::getShapeScreenshot(m)) << row.name;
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

// Was: the bitmap was as large as the box, so a shape running far off the
// map view asked for one of 120 000 × 60 000 pixels at the screen's scale.
TEST_F(ShapeScreenshot, HugeBoxIsDrawnWithinTheBitmapLimit) {
    MeasurementObj m = shapeAt(ShapeTypeRectangle, {{-50000, 0}, {50000, 50000}});
    auto image = VECoreManager::getShapeScreenshot(m);
    ASSERT_TRUE(image);
    EXPECT_NEAR(image->size().width, 120000, 120000 * 1e-3);
    EXPECT_NEAR(image->size().height, 60000, 60000 * 1e-3);
    EXPECT_LE(image->pixelWidth(), 4096);
    EXPECT_LE(image->pixelHeight(), 4096);
    const Color color = Toolbox::getDefaultColorByShape(ShapeTypeRectangle);
    expectPixels(*image, {{{60000, 30000}, color}, {{2000, 30000}, kClear}});
}

TEST_F(ShapeScreenshot, AskingTwiceGivesTheSamePicture) {
    MeasurementObj m = shapeAt(ShapeTypeLine, {{300, 400}, {340, 380}, {400, 450}});
    auto first = VECoreManager::getShapeScreenshot(m);
    std::vector<Point> moved = screenPoints(m);
    auto second = VECoreManager::getShapeScreenshot(m);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(screenPoints(m), moved);
    EXPECT_EQ(moved.front(), (Point{0, 20}));
    EXPECT_EQ(first->size(), second->size());
    for (Point p : {Point{20, 30}, Point{50, 12}, Point{80, 40}, Point{110, 72}}) {
        EXPECT_TRUE(colorNear(first->colorAt(p), second->colorAt(p))) << p.x << ", " << p.y;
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
