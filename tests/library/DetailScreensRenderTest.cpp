// The shape and point details as a person sees them on a phone and a
// tablet. A few pixels are probed; the pictures are written to
// <build>/screens (shape-*.png, point-*.png) for a person to look at.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "library/ActionCell.hpp"
#include "library/MarkerViewController.hpp"
#include "library/MeasurementViewController.hpp"
#include "library/PointEditCell.hpp"
#include "library/PointInfoCell.hpp"
#include "tests/library/DetailScreenFixture.hpp"

namespace {

using platform::Color;
using platform::Image;

// Background colour of the delete action row; compared through near(), so each channel may differ
// by up to 0.02.
const Color kRed = Color::rgba8(0xE5, 0x39, 0x35);
// The same hex digits as the strokeColor "#43A047" given to the field below, so the shape's colour
// row is expected to paint its swatch in exactly this colour.
const Color kFieldColour = Color::rgba8(0x43, 0xA0, 0x47);

// Compares red, green and blue only, each within 0.02; alpha is not compared.
bool near(Color a, Color b) {
    return std::abs(a.red - b.red) < 0.02 && std::abs(a.green - b.green) < 0.02 &&
           std::abs(a.blue - b.blue) < 0.02;
}

class DetailScreensRenderTest : public detailtest::DetailScreenTest {
  protected:
    // The middle of a view's left or right part, in the window.
    static platform::Point at(const platform::View& view, double xFraction) {
        // A fraction of 0.5 gives the centre and 0.6 a point right of it. For bounds 300 wide and
        // 50 high, 0.6 gives x 180 and y 25, then converted to window coordinates for
        // Image::colorAt.
        const platform::Rect b = view.bounds();
        return inWindow(view, {b.width() * xFraction, b.height() / 2});
    }
};

TEST_F(DetailScreensRenderTest, TheShapeDetailOnEachDevice) {
    // Each device gets a fresh launch, and the end of the iteration tears it down again, so
    // nothing carries over from the phone run to the tablet run.
    for (const char* device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        launchIn(device);
        AppGlobals& g = AppGlobals::shared();
        // Metres and hectares with two decimals for the shape's statistics rows, set after
        // launchIn on the same globals.
        g.perimeterUnit = LengthUnitMeter;
        g.perimeterUnitLabel = "m";
        g.areaUnit = AreaUnitHectare;
        g.areaUnitLabel = "ha";
        g.areaDecimals = 2;
        // Three coordinates make a closed polygon with shapeId 0; makeShape numbers its points 1,
        // 2 and 3.
        auto field = makeShape(ShapeTypePolygon, 0,
                               {{47.3760, 8.5400}, {47.3770, 8.5420}, {47.3781, 8.5404}});
        field->name = "North field";
        field->strokeColor = "#43A047";
        field->pointsArray->at(0)->name = "Gate";
        field->pointsArray->at(0)->alt = 438.5;
        // makeMeasurement, not storedMeasurement: the detail is shown from memory only, as the
        // measuring screen would hand it over.
        auto m = makeMeasurement({field});
        // The layout file name takes a "Pad" suffix on the tablet.
        auto detail = std::make_shared<MeasurementViewController>(
            g.isPad ? "MeasurementViewControllerPad" : "MeasurementViewController");
        detail->nMeasureObj = m.measure;
        detail->pointsArray = m.points;
        detail->measurement = field;
        push(detail, false);
        settle(1);

        // The table outlet is weak and is locked and dereferenced without a check, so the detail
        // must still be on screen.
        auto& table = *detail->tableView.lock();
        // Taken before any scrolling, so only the rows near the top are probed against this
        // picture.
        const Image top = shot(std::string("shape-") + device);
        auto title = detail->titleLabel.lock();
        EXPECT_TRUE(hasInk(top, title->convertRectTo(title->bounds(), nullptr)));
        // Fetched without scrolling, so the colour row must already be laid out on screen; a
        // failed ASSERT ends the whole test, not just this device.
        auto colour = std::dynamic_pointer_cast<PointInfoCell>(table.cellForRow({1, 3}));
        ASSERT_TRUE(colour);
        auto swatch = colour->bgColorView.lock();
        EXPECT_TRUE(near(top.colorAt(at(*swatch, 0.5)), kFieldColour));
        auto name =
            std::dynamic_pointer_cast<PointInfoCell>(table.cellForRow({1, 0}))->valueLabel.lock();
        EXPECT_TRUE(hasInk(top, name->convertRectTo(name->bounds(), nullptr)));

        // Further down: the points and the actions, the delete row red.
        auto remove = rowAt<ActionCell>(table, {5, 3});
        const Image bottom = shot(std::string("shape-actions-") + device);
        EXPECT_TRUE(near(bottom.colorAt(at(*remove->bgView.lock(), 0.6)), kRed));
        auto query = rowAt<ActionCell>(table, {5, 0})->nameLabel.lock();
        EXPECT_TRUE(hasInk(bottom, query->convertRectTo(query->bounds(), nullptr)));

        // The delegate is dropped before relaunching, so the next device starts from a new app and
        // window.
        delegate.reset();
        relaunch();
    }
}

TEST_F(DetailScreensRenderTest, ThePointDetailOnEachDevice) {
    for (const char* device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        launchIn(device);
        // A two-point line; pointsArray index 1 is its second point, numbered 2.
        auto line = makeShape(ShapeTypeLine, 0, {{47.3760, 8.5400}, {47.3781, 8.5404}});
        auto point = line->pointsArray->at(1);
        point->name = "Oak";
        auto detail = std::make_shared<MarkerViewController>(
            AppGlobals::shared().isPad ? "MarkerViewControllerPad" : "MarkerViewController");
        detail->marker = point;
        push(detail, false);
        settle(1);

        const Image picture = shot(std::string("point-") + device);
        auto& table = *detail->tableView.lock();
        // The four edit rows of section 1 each need ink in their title; the streamed row number
        // tells which one failed.
        for (int row = 0; row < 4; ++row) {
            auto cell = rowAt<PointEditCell>(table, {1, row});
            auto title = cell->titleLabel.lock();
            EXPECT_TRUE(hasInk(picture, title->convertRectTo(title->bounds(), nullptr))) << row;
        }
        auto remove = rowAt<ActionCell>(table, {2, 1});
        EXPECT_TRUE(near(picture.colorAt(at(*remove->bgView.lock(), 0.6)), kRed));
        // The point stands in the middle of its map.
        auto map = rowAt<PointMapCell>(table, {0, 0});
        auto card = map->bgView.lock();
        // The centre pixel of the map card must differ from the one a fifth of the way across at
        // the same height; any difference passes.
        EXPECT_FALSE(near(picture.colorAt(at(*card, 0.5)), picture.colorAt(at(*card, 0.2))));

        delegate.reset();
        relaunch();
    }
}

}  // namespace
