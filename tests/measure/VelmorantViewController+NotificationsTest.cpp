// What the measuring screen observes: the unit changes of the settings with
// the labels it writes for every screen, a shape changed on its detail
// screen, and the coordinate format.

#include <gtest/gtest.h>

#include "kit/SFCSBView.hpp"
#include "measure/VELabel.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Label.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"

namespace {

using platform::Coordinate;
using screen::kZurich;

class VelmorantViewControllerNotificationsTest : public screen::MeasuringScreenTest {
  protected:
    static void post(const std::string& name, platform::UserInfo info = {}) {
        platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
    }
};

TEST_F(VelmorantViewControllerNotificationsTest, UnitLabelsAndResultsFollowTheUnitSettings) {
    launch();
    showRegion(kZurich, 0.01);
    auto s = screen();
    AppGlobals& g = AppGlobals::shared();
    auto polygon = s->nMeasureObj->shapesArray.front();
    polygon->shapeType = ShapeTypePolygon;
    placeAt(polygon, {{47.3760, 8.5400}, {47.3775, 8.5405}, {47.3770, 8.5430}});
    s->shapeSelectedIdx = 1;

    struct Case {
        const char* notification;
        int64_t* unit;
        int64_t value;
        std::string* label;
        const char* expected;  // a value outside the table keeps the last label
    } cases[] = {
        {"updateAreaUnit", &g.areaUnit, AreaUnitHectare, &g.areaUnitLabel, "ha"},
        {"updateAreaUnit", &g.areaUnit, 7, &g.areaUnitLabel, "mu"},
        {"updateAreaUnit", &g.areaUnit, 8, &g.areaUnitLabel, "a"},
        {"updateAreaUnit", &g.areaUnit, 9, &g.areaUnitLabel, "a"},
        {"updateAreaUnit", &g.areaUnit, -1, &g.areaUnitLabel, "a"},
        {"updateAreaUnit", &g.areaUnit, AreaUnitSquareMeter, &g.areaUnitLabel, "m²"},
        {"updatePerimeterUnit", &g.perimeterUnit, 5, &g.perimeterUnitLabel, "nmi"},
        {"updatePerimeterUnit", &g.perimeterUnit, 6, &g.perimeterUnitLabel, "nmi"},
        {"updatePerimeterUnit", &g.perimeterUnit, LengthUnitMeter, &g.perimeterUnitLabel, "m"},
        {"updateDistanceUnit", &g.distanceUnit, 2, &g.distanceUnitLabel, "yd"},
        {"updateDistanceUnit", &g.distanceUnit, 0, &g.distanceUnitLabel, "km"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.notification) + " " + std::to_string(c.value));
        *c.unit = c.value;
        post(c.notification);
        EXPECT_EQ(*c.label, c.expected);
        // The statistics panel shows the new unit at once: the perimeter's
        // ends the first line, the area's the second (a polygon has no
        // distance to show).
        settle(0.1);
        const std::string panel = s->statisticValueLabel->text();
        if (c.unit == &g.areaUnit) {
            EXPECT_EQ(panel.substr(panel.size() - c.label->size()), *c.label) << panel;
        } else if (c.unit == &g.perimeterUnit) {
            EXPECT_NE(panel.find(*c.label + "\n"), std::string::npos) << panel;
        }
    }

    // The altitude unit changes without a notification: its label follows
    // when this screen shows again, as it does when the settings close.
    for (const auto& [unit, label] :
         {std::pair{AltitudeUnitMeter, "m"}, {AltitudeUnitFoot, "ft"}}) {
        navigation()->pushViewController(std::make_shared<platform::ViewController>(), false);
        settle();
        g.altitudeUnit = unit;
        navigation()->popViewController(false);
        settle();
        EXPECT_EQ(g.altitudeUnitLabel, label);
    }
}

TEST_F(VelmorantViewControllerNotificationsTest, AChangedShapeIsRedrawnOnlyByTheScreenThatHoldsIt) {
    launch();
    showRegion(kZurich, 0.01);
    auto s = screen();
    auto line = s->nMeasureObj->shapesArray.front();
    line->shapeType = ShapeTypeLine;
    placeAt(line, {{47.3760, 8.5400}, {47.3775, 8.5405}});
    const auto drawn = labelsOf(line->shapeId);
    ASSERT_EQ(drawn.size(), 1u);

    // A shape of another measurement (a saved one, opened from the list) with
    // the same id. It used to replace this screen's drawing of its own shape.
    auto other = std::make_shared<MeasurementObj>();
    other->shapeType = ShapeTypeLine;
    other->shapeId = line->shapeId;
    for (const Coordinate& c : {Coordinate{47.3700, 8.5300}, Coordinate{47.3710, 8.5350}}) {
        auto p = std::make_shared<MarkerObj>();
        p->setCoordinate(c);
        p->realCoordinate = c;
        other->pointsArray->push_back(p);
    }
    post(kNotificationUpdateMeasurement, {{kUserInfoMeasurement, other}});
    EXPECT_EQ(labelsOf(line->shapeId), drawn);

    // Its own shape, changed on the detail screen, is drawn again.
    line->pointsArray->back()->setCoordinate({47.3790, 8.5405});
    post(kNotificationUpdateMeasurement, {{kUserInfoMeasurement, line}});
    const auto redrawn = labelsOf(line->shapeId);
    ASSERT_EQ(redrawn.size(), 1u);
    EXPECT_NE(redrawn.front(), drawn.front());
    EXPECT_NEAR(redrawn.front()->distance,
                platform::distanceBetweenLocations({47.3760, 8.5400}, {47.3790, 8.5405}), 1e-6);

    // Anything else under the key is ignored.
    post(kNotificationUpdateMeasurement, {{kUserInfoMeasurement, std::string("line")}});
    post(kNotificationUpdateMeasurement);
    EXPECT_EQ(labelsOf(line->shapeId), redrawn);
}

TEST_F(VelmorantViewControllerNotificationsTest, TheCentreLabelFollowsTheCoordinateFormat) {
    launch();
    showRegion(kZurich, 0.01);
    auto s = screen();
    const std::string before = s->centerCoordinateLabel->text();
    AppGlobals::shared().coordinateFormat = CoordinateFormatUTM;
    post("updateCoordinateUnit");
    const std::string after = s->centerCoordinateLabel->text();
    EXPECT_NE(after, before);
    EXPECT_EQ(after, VECoreManager::stringFromCoordinate(s->realCoordinate));
    EXPECT_NE(after.find("N, "), std::string::npos) << after;
}

}  // namespace
