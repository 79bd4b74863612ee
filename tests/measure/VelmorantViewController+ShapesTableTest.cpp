// The measuring screen's shapes table: a totals row and a row per shape, its
// height held to the screen's limit, the row class by the all-results
// setting, the result texts of every shape type, zeros for a shape that can
// no longer be measured, and selecting rows with a finger.

#include <gtest/gtest.h>

#include "kit/SFCSBView.hpp"
#include "measure/ShapeCell.hpp"
#include "measure/ShapeResultCell.hpp"
#include "measure/VELabel.hpp"
#include "platform/map/KitCameraUpdate.hpp"
#include "platform/ui/FeedbackGenerator.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/Screen.hpp"
#include "tests/measure/KitScreenFixture.hpp"

namespace {

using kitscreen::geodesic;
using platform::Coordinate;
using platform::IndexPath;
using screen::kZurich;

constexpr double kPi = 3.141592653589793;

class VelmorantViewControllerShapesTableTest : public kitscreen::KitScreenTest {
  protected:
    std::shared_ptr<platform::TableViewCell> cellAt(int row) {
        auto s = screen();
        return s->cellForRow(*s->shapesTableView, IndexPath::forRow(row, 0));
    }

    std::string resultAt(int row) {
        auto cell = std::dynamic_pointer_cast<ShapeResultCell>(cellAt(row));
        return cell ? cell->resultLabel.lock()->text() : "(not a result row)";
    }

    // The selection frame's picture in the row on the screen.
    bool framed(int row) {
        auto s = screen();
        s->shapesTableView->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<ShapeResultCell>(
            s->shapesTableView->cellForRow(IndexPath::forRow(row, 0)));
        return cell && !cell->shapeSelectImgView.lock()->image().isEmpty();
    }
};

TEST_F(VelmorantViewControllerShapesTableTest, ARowPerShapeAfterTheTotalsHeldToTheLimit) {
    for (const char* device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        if (std::string(device) == "phone") {
            launchKit("phone");
        } else {
            relaunchApp("tablet");
        }
        auto s = screen();
        const double row = AppGlobals::shared().isPad ? 78 : 44;
        const Coordinate z = kZurich;
        shapeOf(ShapeTypeLine, {z, {z.latitude + 0.001, z.longitude}});
        shapeOf(ShapeTypeCircle, {z, {z.latitude + 0.001, z.longitude}});
        shapeOf(ShapeTypePolygon, {z});
        struct Case {
            double limit;
            double height;
        } cases[] = {{1000, 4 * row}, {100, 100}, {4 * row, 4 * row}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.limit);
            s->tableViewMaxHeight = c.limit;
            EXPECT_EQ(s->numberOfSections(*s->shapesTableView), 1);
            EXPECT_EQ(s->numberOfRows(*s->shapesTableView, 0), 4);
            EXPECT_EQ(s->shapesTableViewHeightLayout->constant(), c.height);
        }
        // Beyond the limit the rows scroll inside the table.
        s->tableViewMaxHeight = 100;
        s->shapesTableView->reloadData();
        s->view()->layoutIfNeeded();
        EXPECT_EQ(s->shapesTableView->frame().size.height, 100);
        EXPECT_EQ(s->shapesTableView->contentSize().height, 4 * row);
    }
}

TEST_F(VelmorantViewControllerShapesTableTest, TheRowClassFollowsTheAllResultsSetting) {
    launchKit();
    auto s = screen();
    shapeOf(ShapeTypeLine, {kZurich, {kZurich.latitude + 0.001, kZurich.longitude}});
    for (bool all : {true, false}) {
        SCOPED_TRACE(all);
        AppGlobals::shared().allResultsDisplay = all;
        s->shapesTableView->reloadData();
        for (int row : {0, 1}) {
            auto cell = cellAt(row);
            ASSERT_TRUE(cell);
            EXPECT_EQ(std::dynamic_pointer_cast<ShapeResultCell>(cell) != nullptr, all);
            EXPECT_EQ(std::dynamic_pointer_cast<ShapeCell>(cell) != nullptr, !all);
            EXPECT_EQ(cell->reuseIdentifier(),
                      all ? "ShapeResultCellIdentifier" : "ShapeCellIdentifier");
            EXPECT_EQ(cell->selectionStyle(), platform::TableViewCellSelectionStyle::None);
            EXPECT_EQ(cell->backgroundColor(), platform::Color::clear());
        }
    }
}

TEST_F(VelmorantViewControllerShapesTableTest, EachShapeTypesResultText) {
    launchKit();
    metricUnits();
    auto s = screen();
    const Coordinate z = kZurich;
    auto polygon =
        shapeOf(ShapeTypePolygon,
                {z, {z.latitude + 0.001, z.longitude}, {z.latitude + 0.001, z.longitude + 0.002}});
    // Corners on one parallel: no area.
    auto flat = shapeOf(ShapeTypeRectangle, {z, {z.latitude, z.longitude + 0.002}});
    auto line = shapeOf(ShapeTypeLine, {z, {z.latitude + 0.001, z.longitude}, z});
    auto asterisk =
        shapeOf(ShapeTypeAsterisk,
                {z, {z.latitude + 0.001, z.longitude}, {z.latitude, z.longitude + 0.001}});
    auto circle = shapeOf(ShapeTypeCircle, {z, {z.latitude + 0.0005, z.longitude + 0.0005}});
    shapeOf(ShapeTypeUntyped, {z, {z.latitude + 0.001, z.longitude}});
    s->shapeSelectedIdx = 0;
    redraw();

    const StatisticObj p = screen::coreStatistics(*polygon);
    const double north = geodesic(z, {z.latitude + 0.001, z.longitude});
    const double east = geodesic(z, {z.latitude, z.longitude + 0.001});
    const double width = geodesic(z, {z.latitude, z.longitude + 0.002});
    const double r = geodesic(z, {z.latitude + 0.0005, z.longitude + 0.0005});
    const struct {
        int row;
        std::string text;
    } rows[] = {
        {1, "🅟 " + m(p.perimeterValue) + "m\n🅐 " + m(p.areaValue) + "m²"},
        {2, "🅓 " + m(2 * width) + "m"},
        {3, "🅓 " + m(2 * north) + "m"},
        {4, "🅓 " + m(north + east) + "m"},
        {5, "🅡 " + m(r) + "m 🅟 " + m(2 * kPi * r) + "m\n🅐 " + m(kPi * r * r) + "m²"},
        {6, ""},
    };
    ASSERT_GT(p.areaValue, 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        EXPECT_EQ(resultAt(row.row), row.text);
        auto cell = std::dynamic_pointer_cast<ShapeResultCell>(cellAt(row.row));
        EXPECT_FALSE(cell->shapeIdxLabel.lock()->isHidden());
        EXPECT_EQ(cell->shapeIdxLabel.lock()->text(), std::to_string(row.row));
    }
    // The totals row: the sums, distance and area when both are there.
    const double distance = 2 * north + north + east;
    const double area = p.areaValue + kPi * r * r;
    EXPECT_EQ(resultAt(0), "D" + m(distance) + " m\nA" + m(area) + " m²");
    auto totals = std::dynamic_pointer_cast<ShapeResultCell>(cellAt(0));
    EXPECT_TRUE(totals->shapeIdxLabel.lock()->isHidden());
    EXPECT_EQ(totals->shapeImgView.lock()->image().pngData(),
              platform::imageNamed("sum").pngData());

    // Thumbnails: a shape's own, kept with it; none for points on one row
    // of the screen.
    auto polygonRow = std::dynamic_pointer_cast<ShapeResultCell>(cellAt(1));
    ASSERT_TRUE(polygon->shapeImg);
    EXPECT_EQ(polygonRow->shapeImgView.lock()->image().pngData(), polygon->shapeImg->pngData());
    cellAt(2);
    EXPECT_FALSE(flat->shapeImg);
    EXPECT_TRUE(std::dynamic_pointer_cast<ShapeResultCell>(cellAt(2))
                    ->shapeImgView.lock()
                    ->image()
                    .isEmpty());
}

// The table asks for each row again whenever it lays out. Was: each time
// the shape's picture was drawn anew, as large as the shape on the screen
// and then centred on a second bitmap as large: tens of megabytes for every
// point added while zoomed in, for a picture shown 36 points wide.
TEST_F(VelmorantViewControllerShapesTableTest,
       ARowsPictureIsDrawnAtItsSizeAndOnlyWhenItsShapeChanges) {
    launchKit();
    auto s = screen();
    const Coordinate z = kZurich;
    auto polygon =
        shapeOf(ShapeTypePolygon,
                {z, {z.latitude + 0.001, z.longitude}, {z.latitude + 0.001, z.longitude + 0.002}});
    redraw();
    auto row = std::dynamic_pointer_cast<ShapeResultCell>(cellAt(1));
    auto first = polygon->shapeImg;
    ASSERT_TRUE(first);
    const platform::Size shown = row->shapeImgView.lock()->bounds().size;
    EXPECT_EQ(first->size(), shown);
    EXPECT_EQ(first->scale(), platform::Screen::main().scale());

    // The map panned and the rows shown again: the same picture.
    s->gMapView->moveCamera(
        platform::KitCameraUpdate::setTarget({z.latitude + 0.0003, z.longitude + 0.0004}));
    cellAt(1);
    s->shapesTableView->reloadData();
    s->shapesTableView->layoutIfNeeded();
    EXPECT_EQ(polygon->shapeImg, first);

    // A corner moved: drawn again.
    (*polygon->pointsArray)[1]->realCoordinate = {z.latitude + 0.0015, z.longitude};
    cellAt(1);
    ASSERT_TRUE(polygon->shapeImg);
    EXPECT_NE(polygon->shapeImg, first);
}

TEST_F(VelmorantViewControllerShapesTableTest, AShapeThatCanNoLongerBeMeasuredShowsZeros) {
    launchKit();
    metricUnits();
    auto s = screen();
    const Coordinate z = kZurich;
    auto polygon =
        shapeOf(ShapeTypePolygon,
                {z, {z.latitude + 0.001, z.longitude}, {z.latitude + 0.001, z.longitude + 0.002}});
    auto line = shapeOf(ShapeTypeLine, {z, {z.latitude, z.longitude + 0.003}});
    redraw();
    const StatisticObj p = screen::coreStatistics(*polygon);
    ASSERT_EQ(resultAt(1), "🅟 " + m(p.perimeterValue) + "m\n🅐 " + m(p.areaValue) + "m²");

    // Two points of the polygon go, as undo takes them: the row shows zeros,
    // not the perimeter and area it had.
    for (int i = 0; i < 2; ++i) {
        s->pointsArray->erase(std::find(s->pointsArray->begin(), s->pointsArray->end(),
                                        polygon->pointsArray->back()));
        polygon->pointsArray->pop_back();
    }
    s->updateShape(polygon);
    s->statisticMeasurements();
    EXPECT_EQ(resultAt(1), "🅓 0.0m");
    EXPECT_EQ(resultAt(2), "🅓 " + m(geodesic(z, {z.latitude, z.longitude + 0.003})) + "m");

    // Below two points in all, every row shows zeros.
    s->pointsArray->clear();
    polygon->pointsArray->clear();
    line->pointsArray->clear();
    s->statisticMeasurements();
    EXPECT_EQ(resultAt(1), "🅓 0.0m");
    EXPECT_EQ(resultAt(2), "🅓 0.0m");
}

TEST_F(VelmorantViewControllerShapesTableTest, AFingerOnARowSelectsItsShape) {
    launchKit();
    metricUnits();
    auto s = screen();
    const Coordinate z = kZurich;
    shapeOf(ShapeTypeLine, {z, {z.latitude + 0.001, z.longitude}});
    auto circle = shapeOf(ShapeTypeCircle, {z, {z.latitude + 0.0005, z.longitude + 0.0005}});
    s->shapeSelectedIdx = 0;
    redraw();
    s->viewWillAppear(false);
    settle(0.2);
    ASSERT_TRUE(framed(0));
    ASSERT_FALSE(framed(2));

    auto rowCentre = [&](int row) {
        const platform::Rect r = s->shapesTableView->rectForRow(IndexPath::forRow(row, 0));
        return s->shapesTableView->convertPointTo({r.midX(), r.midY()}, nullptr);
    };
    const size_t played = platform::FeedbackGenerator::played().size();
    fingers.tap(rowCentre(2));
    fingers.settle();
    settle(0.2);
    EXPECT_EQ(s->shapeSelectedIdx, 2);
    EXPECT_FALSE(framed(0));
    EXPECT_TRUE(framed(2));
    ASSERT_EQ(platform::FeedbackGenerator::played().size(), played + 1);
    EXPECT_EQ(platform::FeedbackGenerator::played().back().kind,
              platform::PlayedFeedback::Kind::Selection);
    const double r = geodesic(z, {z.latitude + 0.0005, z.longitude + 0.0005});
    EXPECT_EQ(s->statisticValueLabel->text(),
              "🅡 " + m(r) + "m 🅟 " + m(2 * kPi * r) + "m\n🅐 " + m(kPi * r * r) + "m²");

    // The totals row shows the totals again.
    fingers.tap(rowCentre(0));
    fingers.settle();
    settle(0.2);
    EXPECT_EQ(s->shapeSelectedIdx, 0);
    EXPECT_TRUE(framed(0));
    EXPECT_FALSE(framed(2));
    EXPECT_EQ(s->statisticValueLabel->text().rfind("∑(🅓)", 0), 0u)
        << s->statisticValueLabel->text();
    EXPECT_EQ(circle->pointsArray->size(), 2u);
}

}  // namespace
