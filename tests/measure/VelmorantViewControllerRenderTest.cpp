// The measuring screen as a person sees it: a polygon, a line and a circle
// measured on a phone and a tablet, in both orientations. Pixels are probed
// inside and outside the shapes; the pictures are also written to
// <build>/screens for a person to look at.

#include <gtest/gtest.h>

#include <filesystem>

#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/ui/Renderer.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"

namespace {

using platform::Color;
using platform::Coordinate;
using platform::InterfaceOrientation;

class VelmorantViewControllerRenderTest : public screen::MeasuringScreenTest {};

// A field, a hedge along it and a pond, about 300 m across, near Zurich.
const std::vector<Coordinate> kField = {
    {47.37700, 8.54000}, {47.37840, 8.54030}, {47.37830, 8.54250}, {47.37690, 8.54220}};
const std::vector<Coordinate> kHedge = {
    {47.37640, 8.53980}, {47.37660, 8.54150}, {47.37630, 8.54320}};
const std::vector<Coordinate> kPond = {{47.37760, 8.54420}, {47.37760, 8.54480}};
const Coordinate kView{47.37740, 8.54230};

bool greenish(Color c) {
    return c.green > c.red + 0.1 && c.green > c.blue + 0.1;
}
bool yellowish(Color c) {
    return c.red > c.blue + 0.25 && c.green > c.blue + 0.2;
}
bool bluish(Color c) {
    return c.blue > c.red + 0.25;
}

TEST_F(VelmorantViewControllerRenderTest, APolygonALineAndACircleOnEachDeviceAndOrientation) {
    struct Case {
        const char* device;
        InterfaceOrientation orientation;
        const char* file;
        double span;
    } cases[] = {
        {"phone", InterfaceOrientation::Portrait, "measuring-phone-portrait", 0.0055},
        {"phone", InterfaceOrientation::LandscapeLeft, "measuring-phone-landscape", 0.0055},
        {"tablet", InterfaceOrientation::Portrait, "measuring-tablet-portrait", 0.0055},
        {"tablet", InterfaceOrientation::LandscapeLeft, "measuring-tablet-landscape", 0.0055},
    };
    const std::string folder = std::string(VELMORANT_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Perimeters in metres and areas in hectares, as a surveyor sets them.
        platform::UserDefaults::standard().setInteger(LengthUnitMeter, "unitperimeter");
        platform::UserDefaults::standard().setInteger(AreaUnitHectare, "unitarea");
        launch(c.device, c.orientation);
        auto s = screen();
        showRegion(kView, c.span);
        auto field = s->nMeasureObj->shapesArray.front();
        field->shapeType = ShapeTypePolygon;
        auto hedge = appendShape(ShapeTypeLine, 1);
        auto pond = appendShape(ShapeTypeCircle, 2);
        placeAt(field, kField);
        placeAt(hedge, kHedge);
        placeAt(pond, kPond);
        showRegion(kView, c.span);

        const platform::Image shot = platform::renderWindow(*delegate->window, 1);
        const platform::Size size = delegate->window->bounds().size;
        ASSERT_EQ(shot.size(), size);
        // Inside the field, between its result label and its first corner.
        const platform::Point middle = onScreen(s->centroidOfPoints(kField.data(), kField.size()));
        const platform::Point corner = onScreen(kField[0]);
        EXPECT_TRUE(greenish(shot.colorAt({(middle.x + corner.x) / 2, (middle.y + corner.y) / 2})));
        // In the pond, below its result label.
        const platform::Point centre = onScreen(kPond[0]);
        const double radiusPoints = pond->pointsArray->size() == 2
                                        ? platform::distanceBetweenLocations(kPond[0], kPond[1]) /
                                              s->metersFromPixel(1, s->mapView->pointForCoordinate(
                                                                        kPond[0], s->mapView.get()))
                                        : 0;
        EXPECT_TRUE(yellowish(shot.colorAt({centre.x, centre.y + radiusPoints * 0.9})));
        // On the hedge, a quarter of the way along its first side.
        const platform::Point a = onScreen(kHedge[0]), b = onScreen(kHedge[1]);
        EXPECT_TRUE(bluish(shot.colorAt({(a.x * 3 + b.x) / 4, (a.y * 3 + b.y) / 4})));
        // Open land south of everything.
        const Color land = shot.colorAt(onScreen({47.37580, 8.54300}));
        EXPECT_FALSE(greenish(land) || yellowish(land) || bluish(land));
        // The panels stay clear of the shapes' labels: the top bar and the
        // toolbar are white.
        const Color toolbar = shot.colorAt({size.width / 2 - size.width / 5, size.height - 6});
        EXPECT_GT(toolbar.red + toolbar.green + toolbar.blue, 2.9);

        ASSERT_TRUE(platform::writeViewPNG(*delegate->window, folder + "/" + c.file + ".png"));
        delegate.reset();
        relaunch();
    }
}

}  // namespace
