// Picture shares of the measuring screen: the region a map picture covers,
// the screenshot with the statistics text at its foot, the map picture drawn
// from the measurement's own data within its size limit, and the shape
// thumbnails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "measure/VELabel.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/map/MapViewport.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/sheets/DocumentInteractionController.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"

namespace {

using platform::Coordinate;
using screen::kZurich;

constexpr double kPi = 3.141592653589793;
// The region's margin and the ring's sphere, as the app uses them.
constexpr double kMargin = 1.100000023841858;
constexpr double kSphereMeters = 6378100;

class VelmorantViewControllerPicturesTest : public screen::MeasuringScreenTest {
  protected:
    std::string screenshotPath() const {
        return platform::appendPathComponent(platform::documentsDirectory(), "screenshot.png");
    }

    platform::Image sharedPicture() const { return platform::Image::fromPNGFile(screenshotPath()); }

    std::shared_ptr<MeasurementObj> addShape(int64_t type, const std::vector<Coordinate>& at) {
        auto s = screen();
        AppGlobals::shared().selectedToolIndex = type;
        s->createMeasurement(false);
        auto shape = s->nMeasureObj->shapesArray.back();
        placeAt(shape, at);
        return shape;
    }

    static double luminance(const platform::Color& c) {
        return 255 * (0.299 * c.red + 0.587 * c.green + 0.114 * c.blue);
    }

    // The darkest pixel in a window of points around a point of the picture.
    static double darkestAround(const platform::Image& picture, platform::Point at, double half) {
        double darkest = 255;
        for (double dy = -half; dy <= half; dy += 0.5) {
            for (double dx = -half; dx <= half; dx += 0.5)
                darkest = std::min(darkest, luminance(picture.colorAt({at.x + dx, at.y + dy})));
        }
        return darkest;
    }
};

// The ring used to be widened by nothing: at 60° north a circle's region
// was half as wide as the circle (longitude span 0.02202° where the circle
// needs 0.04404°).
TEST_F(VelmorantViewControllerPicturesTest, TheRegionHoldsEachCircleWholeAroundItsOwnCentre) {
    launch();
    auto s = screen();
    const Coordinate center{60.0, 10.0}, rim{60.01, 10.0};
    showRegion(center, 0.1);
    auto circle = s->nMeasureObj->shapesArray[0];
    circle->shapeType = ShapeTypeCircle;
    placeAt(circle, {center, rim});

    // The ring's half extents in degrees, from GeographicLib's radius.
    const double radius = platform::distanceBetweenLocations(center, rim);
    const double halfLat = radius / kSphereMeters * 180 / kPi;
    const double halfLng = halfLat / std::cos(60 * kPi / 180);
    platform::CoordinateRegion region = s->getRegion();
    EXPECT_NEAR(region.center.latitude, 60.0, 1e-9);
    EXPECT_NEAR(region.center.longitude, 10.0, 1e-9);
    EXPECT_NEAR(region.span.latitudeDelta, 2 * halfLat * kMargin, 1e-9);
    EXPECT_NEAR(region.span.longitudeDelta, 2 * halfLng * kMargin, 1e-9);
    EXPECT_NEAR(region.span.longitudeDelta, 0.04404, 1e-5);

    // A rim placed after another shape's points still rings its own centre
    // (it used to ring the point placed before it: the line's end).
    relaunchApp();
    s = screen();
    showRegion(center, 0.2);
    circle = s->nMeasureObj->shapesArray[0];
    circle->shapeType = ShapeTypeCircle;
    placeAt(circle, {center});
    const Coordinate lineFrom{60.0, 10.05}, lineTo{60.0, 10.06};
    addShape(ShapeTypeLine, {lineFrom, lineTo});
    s->shapeSelectedIdx = 1;
    AppGlobals::shared().selectedToolIndex = ShapeTypeCircle;
    centerOn(rim);
    ASSERT_TRUE(s->addMarkerOnAppleMaps(circle));
    ASSERT_EQ(s->pointsArray->back(), circle->pointsArray->back());

    region = s->getRegion();
    const double west = 10.0 - halfLng, east = 10.06;
    EXPECT_NEAR(region.center.latitude, 60.0, 1e-9);
    EXPECT_NEAR(region.center.longitude, (west + east) / 2, 1e-9);
    EXPECT_NEAR(region.span.latitudeDelta, 2 * halfLat * kMargin, 1e-9);
    EXPECT_NEAR(region.span.longitudeDelta, (east - west) * kMargin, 1e-9);
}

TEST_F(VelmorantViewControllerPicturesTest, AScreenshotIsTheMapWithTheStatisticsTextAtItsFoot) {
    launch();
    showRegion(kZurich, 0.03);
    auto s = screen();
    placeAt(s->nMeasureObj->shapesArray[0],
            {{47.3760, 8.5400}, {47.3781, 8.5404}, {47.3770, 8.5440}});
    settle(0.2);
    ASSERT_FALSE(s->statisticValueLabel->text().empty());
    const double scale = platform::Screen::main().scale();
    const platform::Image map = platform::renderView(*s->mapView, scale);

    s->screenshotPressed();
    settle(0.5);
    const platform::Image withText = sharedPicture();
    ASSERT_EQ(withText.pixelWidth(), map.pixelWidth());
    ASSERT_EQ(withText.pixelHeight(), map.pixelHeight());
    // Offered from the save button as a picture, under the app's name.
    ASSERT_TRUE(s->documentController);
    EXPECT_EQ(s->documentController->UTI, "public.image");
    EXPECT_EQ(s->documentController->name, "Velmorant");
    EXPECT_EQ(s->documentController->presentedFromRect(),
              s->saveBtn->convertRectTo(s->saveBtn->bounds(), nullptr));
    // The label has its own look again.
    EXPECT_EQ(s->statisticValueLabel->backgroundColor().alpha, 0);
    EXPECT_EQ(s->statisticValueLabel->layer().cornerRadius(), 0);

    // Its text sits centred 50 pixels above the foot, on a light backing.
    const int labelPixels = static_cast<int>(s->statisticValueLabel->bounds().height() * scale);
    const int x = withText.pixelWidth() / 2;
    const int y = withText.pixelHeight() - 50 - labelPixels / 2;
    s->documentController->dismissMenu(false);
    s->updateStatisticValueLabel("");
    s->screenshotPressed();
    settle(0.5);
    const platform::Image mapOnly = sharedPicture();
    EXPECT_NE(withText.pixelColor(x, y - labelPixels / 3),
              mapOnly.pixelColor(x, y - labelPixels / 3));
    // Without a text the picture is the map alone.
    for (auto [px, py] :
         {std::pair{x, y}, std::pair{10, 10}, std::pair{x, withText.pixelHeight() - 5}})
        EXPECT_EQ(mapOnly.pixelColor(px, py), map.pixelColor(px, py)) << px << "," << py;
}

// The map picture used to be as large as the measurement's box at the map's
// scale: a line across 0.01° by 0.002° seen at a span of 0.0005° gave a
// picture of 8704 by 2560 points, 26112 by 7680 pixels on the phone. Its labels are drawn from
// their values, wherever the map shows.
TEST_F(VelmorantViewControllerPicturesTest, TheMapPictureIsDrawnFromTheDataWithinItsLimit) {
    launch();
    auto s = screen();
    const Coordinate west{47.3700, 8.5300}, east{47.3720, 8.5400};
    showRegion(kZurich, 0.03);
    auto line = s->nMeasureObj->shapesArray[0];
    line->shapeType = ShapeTypeLine;
    placeAt(line, {west, east});
    // The map zoomed in far from the line.
    showRegion({47.40, 8.60}, 0.0005);

    s->bigScreenshotPressed();
    settle(1);
    const platform::Image picture = sharedPicture();
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_LE(picture.pixelWidth(), 4096);
    EXPECT_LE(picture.pixelHeight(), 4096);
    const double scale = platform::Screen::main().scale();
    const platform::Size points{picture.pixelWidth() / scale, picture.pixelHeight() / scale};
    EXPECT_EQ(std::fmod(points.width, 256), 0);
    EXPECT_EQ(std::fmod(points.height, 256), 0);

    // The side's bubble at the line's middle, just above the line: dark.
    const platform::MapViewport viewport = platform::MapViewport::fitting(s->getRegion(), points);
    const platform::Point middle = viewport.pointForCoordinate({47.3710, 8.5350});
    const platform::Image pixels = platform::Image::fromPNGFile(screenshotPath(), scale);
    EXPECT_LT(darkestAround(pixels, {middle.x, middle.y - 4}, 2), 150);
    // With the side lengths switched off, only the map and the thin line.
    s->distanceDisplay = false;
    s->bigScreenshotPressed();
    settle(1);
    EXPECT_GT(darkestAround(platform::Image::fromPNGFile(screenshotPath(), scale),
                            {middle.x, middle.y - 4}, 2),
              150);
}

TEST_F(VelmorantViewControllerPicturesTest, OnATabletOrAnotherEngineTheMapPictureIsTheScreenshot) {
    struct Case {
        const char* device;
        int64_t engine;
    } cases[] = {{"tablet", MapEngineAppleMapKit},
                 {"phone", MapEngineMapViewKit},
                 {"phone", MapEngineTileOverlay}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " engine " + std::to_string(c.engine));
        platform::UserDefaults::standard().setInteger(c.engine, kKeyUnitMapType);
        ASSERT_TRUE(platform::UserDefaults::standard().synchronize());
        relaunchApp(c.device);
        auto s = screen();
        auto point = std::make_shared<MarkerObj>();
        point->realCoordinate = kZurich;
        point->setCoordinate(kZurich);
        s->pointsArray->push_back(point);
        s->nMeasureObj->shapesArray[0]->pointsArray->push_back(point);
        s->bigScreenshotPressed();
        settle(1);
        const platform::Image picture = sharedPicture();
        const platform::Rect screen = platform::Screen::main().bounds();
        const double scale = platform::Screen::main().scale();
        EXPECT_EQ(picture.pixelWidth(), static_cast<int>(screen.width() * scale));
        EXPECT_EQ(picture.pixelHeight(), static_cast<int>(screen.height() * scale));
    }
}

TEST_F(VelmorantViewControllerPicturesTest, AThumbnailNeedsTwoPointsApartOnBothAxes) {
    launch();
    showRegion(kZurich, 0.03);
    auto s = screen();
    auto field = s->nMeasureObj->shapesArray[0];
    placeAt(field, {{47.3760, 8.5400}});
    EXPECT_FALSE(s->getShapeScreenshot(*field, {36, 36}));
    // Two points on one meridian share a screen column.
    auto north = addShape(ShapeTypeLine, {{47.3700, 8.5300}, {47.3750, 8.5300}});
    EXPECT_FALSE(s->getShapeScreenshot(*north, {36, 36}));

    // Wider than high on the map: fitted 30 points wide with 3 on each side.
    placeAt(field, {{47.3781, 8.5404}, {47.3770, 8.5440}});
    auto picture = s->getShapeScreenshot(*field, {36, 36});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), (platform::Size{36, 36}));
    auto inkInColumn = [&](double x) {
        double most = 0;
        for (double y = 0.5; y < 36; y += 0.5)
            most = std::max(most, picture->colorAt({x, y}).alpha);
        return most;
    };
    EXPECT_EQ(inkInColumn(2.5), 0);
    EXPECT_GT(inkInColumn(3.5), 0.5);
    EXPECT_GT(inkInColumn(32.5), 0.5);
    EXPECT_EQ(inkInColumn(33.5), 0);
}

}  // namespace
