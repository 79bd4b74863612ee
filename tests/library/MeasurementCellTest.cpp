// The shape row: its one-line results in the chosen units, the saved
// measurement's picture, and its delete action.

#include "library/MeasurementCell.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/ui/FeedbackGenerator.hpp"
#include "platform/ui/Screen.hpp"
#include "tests/kit/KitFixture.hpp"
#include "tests/library/LibraryFixture.hpp"

namespace {

class MeasurementCellTest : public librarytest::LibraryTest {
  protected:
    // Perimeters in metres (1 decimal), distances in kilometres (3), areas in
    // hectares (2), with the labels the measuring screen writes.
    void useSurveyUnits() {
        AppGlobals& g = AppGlobals::shared();
        g.perimeterUnit = LengthUnitMeter;
        g.perimeterDecimals = 1;
        g.distanceUnit = LengthUnitKilometer;
        g.distanceDecimals = 3;
        g.areaUnit = AreaUnitHectare;
        g.areaDecimals = 2;
        g.perimeterUnitLabel = "m";
        g.distanceUnitLabel = "km";
        g.areaUnitLabel = "ha";
    }

    static std::shared_ptr<MeasurementObj> shape(int64_t type, StatisticObj stat) {
        auto m = std::make_shared<MeasurementObj>();
        m->shapeType = type;
        *m->statObj = stat;
        m->name = "Field";
        return m;
    }
};

TEST_F(MeasurementCellTest, TheResultsLineFollowsTheShapeTypeAndItsValues) {
    launch("phone");
    useSurveyUnits();
    auto cell = MeasurementCell::loadFromLayoutFile();
    ASSERT_TRUE(cell);
    struct Case {
        const char* what;
        int64_t type;
        StatisticObj stat;  // area, perimeter, width, height, radius, distance
        const char* line;
    } cases[] = {
        {"polygon", ShapeTypePolygon, {12500, 450, 0, 0, 0, 0}, "🅟 450.0m 🅐 1.25ha"},
        {"rectangle", ShapeTypeRectangle, {40000, 800, 200, 200, 0, 0}, "🅟 800.0m 🅐 4.00ha"},
        // Two points enclose nothing: the way round shows as a distance.
        {"polygon of two points", ShapeTypePolygon, {0, 200, 0, 0, 0, 0}, "🅓 0.200km"},
        {"polygon without points", ShapeTypePolygon, {}, ""},
        {"line", ShapeTypeLine, {0, 0, 0, 0, 0, 1234.4}, "🅓 1.234km"},
        {"asterisk", ShapeTypeAsterisk, {0, 0, 0, 0, 0, 2000}, "🅓 2.000km"},
        {"asterisk of one point", ShapeTypeAsterisk, {}, ""},
        {"circle", ShapeTypeCircle, {31415.9, 628.3, 0, 0, 100, 0}, "🅡 0.100km 🅟 628.3m 🅐 3.14ha"},
        {"circle of radius 0", ShapeTypeCircle, {0, 0, 0, 0, 0, 0}, ""},
        {"untyped", ShapeTypeUntyped, {100, 40, 0, 0, 0, 40}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = shape(c.type, c.stat);
        cell->setMeasurement(m);
        EXPECT_EQ(cell->measurement, m);
        EXPECT_EQ(cell->statisticValueLabel.lock()->text(), c.line);
        EXPECT_EQ(cell->nameLabel.lock()->text(), "Field");
    }
}

// Was: the row filled its square with the shape's picture, made for the
// shapes table or at the shape's size on the screen at a scale of 1: a line
// became a thick blurred band with its ends cut off. The row now shows the
// whole shape, drawn for its own size at the screen's scale.
TEST_F(MeasurementCellTest, TheRowShowsTheWholeShapeSharp) {
    launch("phone");
    auto cell = MeasurementCell::loadFromLayoutFile();
    ASSERT_TRUE(cell);
    auto picture = cell->protraitImgView.lock();
    // A long thin line across 3,000 points of the map, east to west.
    auto line = shape(ShapeTypeLine, {0, 0, 0, 0, 0, 900});
    for (const platform::Point& at : {platform::Point{100, 400}, platform::Point{3100, 700}}) {
        auto p = std::make_shared<MarkerObj>();
        p->screenCoordinate = at;
        line->pointsArray->push_back(p);
    }
    line->shapeImg = VECoreManager::getShapeScreenshot(*line, {36, 36});
    ASSERT_TRUE(line->shapeImg);
    cell->setMeasurement(line);

    const platform::Image shown = picture->image();
    const platform::Size size = picture->bounds().size;
    EXPECT_EQ(shown.size(), size);
    EXPECT_EQ(shown.scale(), platform::Screen::main().scale());
    // The line runs from (size/12, ...) to (size * 11/12, ...): both ends
    // are in the picture, its middle is, and nothing beyond the margin.
    auto inkInColumn = [&](double x) {
        double most = 0;
        for (double y = 0.25; y < size.height; y += 0.25)
            most = std::max(most, shown.colorAt({x, y}).alpha);
        return most;
    };
    EXPECT_GT(inkInColumn(size.width / 12 + 0.3), 0);
    EXPECT_GT(inkInColumn(size.width / 2), 0);
    EXPECT_GT(inkInColumn(size.width * 11 / 12 - 0.3), 0);
    EXPECT_EQ(inkInColumn(size.width / 12 - 0.5), 0);
    EXPECT_EQ(inkInColumn(size.width * 11 / 12 + 0.5), 0);
    // Thin at this size (8 points of 3,000), not a band.
    EXPECT_EQ(shown.colorAt({size.width / 2, size.height / 2 - 3}).alpha, 0);
    EXPECT_EQ(shown.colorAt({size.width / 2, size.height / 2 + 3}).alpha, 0);

    // A picture the row was given from elsewhere is shown as it is.
    line->shapeImg = std::make_shared<platform::Image>(kittest::solidImage({8, 8}, kittest::kBlue));
    cell->setMeasurement(line);
    EXPECT_EQ(picture->image().pixelColor(4, 4), kittest::kBlue);
}

TEST_F(MeasurementCellTest, ASavedMeasurementShowsItsPictureFileOrMakesIt) {
    using kittest::solidImage;
    launch("phone");
    auto cell = MeasurementCell::loadFromLayoutFile();
    ASSERT_TRUE(cell);
    auto measure = std::make_shared<NewMeasureObj>();
    measure->newMeasureId = 42;
    measure->name = "Orchard";
    measure->timestamp = "05/17/2024 09:30";
    auto bare = std::make_shared<MeasurementObj>();
    auto pictured = std::make_shared<MeasurementObj>();
    pictured->shapeImg = std::make_shared<platform::Image>(solidImage({8, 8}, kittest::kBlue));
    measure->shapesArray = {bare, pictured};
    const std::string file = platform::documentsDirectory() + "/42.png";

    // No file yet: the first shape with a picture gives it, and the file.
    cell->setNMeasure(measure);
    EXPECT_EQ(cell->nameLabel.lock()->text(), "Orchard");
    EXPECT_EQ(cell->statisticValueLabel.lock()->text(), "05/17/2024 09:30");
    platform::Image shown = cell->protraitImgView.lock()->image();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.pixelColor(4, 4), kittest::kBlue);
    platform::Image written = platform::Image::fromPNGFile(file);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written.pixelColor(4, 4), kittest::kBlue);

    // A file that is there wins over the shapes' pictures.
    ASSERT_TRUE(solidImage({8, 8}, kittest::kRed).writePNG(file));
    cell->setNMeasure(measure);
    EXPECT_EQ(cell->protraitImgView.lock()->image().pixelColor(4, 4), kittest::kRed);

    // Neither file nor picture: no picture, not the one shown before.
    auto plain = std::make_shared<NewMeasureObj>();
    plain->newMeasureId = 43;
    plain->shapesArray = {bare};
    cell->setNMeasure(plain);
    EXPECT_TRUE(cell->protraitImgView.lock()->image().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(platform::documentsDirectory() + "/43.png"));
}

class DeleteRecorder : public MeasurementCellDelegate {
  public:
    void deleteMeasurementPressed(const std::shared_ptr<MeasurementObj>& m) override {
        pressed.push_back(m);
    }
    std::vector<std::shared_ptr<MeasurementObj>> pressed;
};

TEST_F(MeasurementCellTest, DeleteGivesFeedbackAndTellsADelegateTheShape) {
    launch("phone");
    auto cell = MeasurementCell::loadFromLayoutFile();
    ASSERT_TRUE(cell);
    auto m = shape(ShapeTypeLine, {});
    cell->setMeasurement(m);
    const size_t feedbackBefore = platform::FeedbackGenerator::played().size();
    // The row's delete button, as its layout file wires it.
    auto buttons = buttonsIn(*cell);
    ASSERT_EQ(buttons.size(), 1u);
    buttons[0]->sendActions(platform::ControlEvent::TouchUpInside);  // no delegate: feedback only
    auto recorder = std::make_shared<DeleteRecorder>();
    cell->delegate = recorder;
    buttons[0]->sendActions(platform::ControlEvent::TouchUpInside);
    ASSERT_EQ(recorder->pressed.size(), 1u);
    EXPECT_EQ(recorder->pressed[0], m);
    EXPECT_EQ(platform::FeedbackGenerator::played().size(), feedbackBefore + 2);
}

}  // namespace
