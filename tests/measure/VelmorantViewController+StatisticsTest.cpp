// The measuring screen's live results: each shape's values and the panel
// text of the selected one, the totals in both forms, nothing stale below two
// points, the red line's anchor on either engine, and a selection that names
// no shape any more.

#include <gtest/gtest.h>

#include <cmath>

#include "core/VEGeoLimited.hpp"
#include "kit/SFCSBView.hpp"
#include "measure/VELabel.hpp"
#include "measure/VELine.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/graphics/TextLayout.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"

namespace {

using platform::Coordinate;
using screen::kBeijing;
using screen::kZurich;

// Fixture for the screen's statistics: helpers put every result in metres with one decimal, read
// the panel after its deferred update, and undo a point the way the toolbar does, so each test
// compares the screen's numbers against values computed apart from it.
class VelmorantViewControllerStatisticsTest : public screen::MeasuringScreenTest {
  protected:
    // Metres with one decimal, square metres with one: results read as
    // plain numbers.
    void metricUnits() {
        AppGlobals& g = AppGlobals::shared();
        g.perimeterUnit = g.distanceUnit = LengthUnitMeter;
        g.areaUnit = AreaUnitSquareMeter;
        g.perimeterDecimals = g.distanceDecimals = g.areaDecimals = 1;
        // The three update calls come only after all six globals are set, so each one picks up
        // both the new unit and the one-decimal setting in a single pass.
        screen()->perimeterUnitUpdate();
        screen()->distanceUnitUpdate();
        screen()->areaUnitUpdate();
    }

    // What the panel shows once its one-turn-later update has run; empty
    // while it is hidden.
    std::string panel() {
        // The panel text is written a turn after statisticMeasurements returns; reading without
        // this settle would give the previous selection's text.
        settle(0.1);
        auto s = screen();
        // A hidden panel reads as "", so a check for an empty string also covers a label that
        // still holds stale text behind the hidden view.
        return s->statisticView->isHidden() ? "" : s->statisticValueLabel->text();
    }

    static StatisticObj oracle(const MeasurementObj& shape) {
        // Expected values come from screen::coreStatistics on the shape itself, not from the panel
        // path under test.
        return screen::coreStatistics(shape);
    }

    // Matches the one decimal set by metricUnits, e.g. 1234.56 gives "1234.6", so expected panel
    // text can be built from raw metres.
    static std::string m(double meters) { return platform::format("%.1f", meters); }

    // Overlays keep their coordinates as map points: equal to a few units of
    // the last place.
    static void expectSamePlace(const Coordinate& a, const Coordinate& b) {
        EXPECT_NEAR(a.latitude, b.latitude, 1e-12);
        EXPECT_NEAR(a.longitude, b.longitude, 1e-12);
    }

    // Drops the shape's last point, as undo does.
    void undoLast(const std::shared_ptr<MeasurementObj>& shape) {
        auto s = screen();
        // Removes the map mark, then the point from the shape and from the screen's flat list;
        // both lists must drop the same last point, so the shape's last point has to be the
        // screen's last point too. The redraw and recount follow so statObj and the totals match
        // what is left.
        s->mapView->removeAnnotation(shape->pointsArray->back());
        shape->pointsArray->pop_back();
        s->pointsArray->pop_back();
        s->updateShape(shape);
        s->statisticMeasurements();
    }
};

TEST_F(VelmorantViewControllerStatisticsTest, EachShapeHasItsValuesAndTheSelectedOneItsText) {
    launch();
    showRegion(kZurich, 0.02);
    metricUnits();
    auto s = screen();
    // The shape created at launch is reused as the polygon, and the appended ones get ids 1 to 5,
    // so the shapes lie in the same order as the cases below.
    auto polygon = s->nMeasureObj->shapesArray.front();
    polygon->shapeType = ShapeTypePolygon;
    auto rectangle = appendShape(ShapeTypeRectangle, 1);
    auto circle = appendShape(ShapeTypeCircle, 2);
    auto line = appendShape(ShapeTypeLine, 3);
    auto asterisk = appendShape(ShapeTypeAsterisk, 4);
    auto side = appendShape(ShapeTypePolygon, 5);
    placeAt(polygon, {{47.3760, 8.5400}, {47.3775, 8.5405}, {47.3770, 8.5430}, {47.3758, 8.5425}});
    placeAt(rectangle, {{47.3780, 8.5440}, {47.3790, 8.5460}});
    placeAt(circle, {{47.3745, 8.5400}, {47.3745, 8.5410}});
    placeAt(line, {{47.3740, 8.5420}, {47.3750, 8.5440}, {47.3745, 8.5455}});
    placeAt(asterisk, {{47.3800, 8.5400}, {47.3810, 8.5400}, {47.3800, 8.5415}});
    placeAt(side, {{47.3730, 8.5380}, {47.3735, 8.5390}});

    // Oracle values are taken after every point is placed, so they measure exactly the coordinates
    // the screen holds.
    const StatisticObj p = oracle(*polygon), r = oracle(*rectangle), c = oracle(*circle),
                       l = oracle(*line), a = oracle(*asterisk);
    // A polygon of two points is a single side, and its perimeter is expected to equal that side's
    // geodesic length, computed here straight from the two coordinates.
    const double sideLength = platform::distanceBetweenLocations(
        side->pointsArray->at(0)->coordinate(), side->pointsArray->at(1)->coordinate());
    // The six values follow StatisticObj's field order: area, perimeter, width, height, radius,
    // distance; the circle's radius sits fifth.
    struct Case {
        const char* name;
        std::shared_ptr<MeasurementObj> shape;
        StatisticObj values;
        std::string text;
    } cases[] = {
        {"polygon",
         polygon,
         {p.areaValue, p.perimeterValue, 0, 0, 0, 0},
         "🅟 " + m(p.perimeterValue) + "m\n🅐 " + m(p.areaValue) + "m²"},
        // Width and height are the detail screen's to write.
        {"rectangle",
         rectangle,
         {r.areaValue, r.perimeterValue, 0, 0, 0, 0},
         "🅟 " + m(r.perimeterValue) + "m\n🅐 " + m(r.areaValue) + "m²"},
        {"circle",
         circle,
         {c.areaValue, c.perimeterValue, 0, 0, c.radiusValue, 0},
         "🅡 " + m(c.radiusValue) + "m 🅟 " + m(c.perimeterValue) + "m\n🅐 " + m(c.areaValue) + "m²"},
        {"line", line, {0, 0, 0, 0, 0, l.distanceValue}, "🅓 " + m(l.distanceValue) + "m"},
        {"asterisk", asterisk, {0, 0, 0, 0, 0, a.distanceValue}, "🅓 " + m(a.distanceValue) + "m"},
        {"polygon of two points", side, {0, sideLength, 0, 0, 0, 0}, "🅓 " + m(sideLength) + "m"},
    };
    // Makes sure the polygon really spans a field, so an area wrongly left at 0 cannot match a 0
    // expected elsewhere.
    ASSERT_GT(p.areaValue, 1000);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.name);
        // The selection is 1-based with 0 meaning none: case i selects shape i + 1, which is why
        // the cases follow the shapes' order.
        s->shapeSelectedIdx = static_cast<int64_t>(i) + 1;
        s->statisticMeasurements();
        EXPECT_EQ(panel(), k.text);
        // statisticMeasurements writes each shape's statObj; only the selected one's values reach
        // the panel text.
        const StatisticObj& got = *k.shape->statObj;
        EXPECT_NEAR(got.areaValue, k.values.areaValue, 1e-6);
        EXPECT_NEAR(got.perimeterValue, k.values.perimeterValue, 1e-6);
        // Width and height are checked to be exactly 0 for every shape, the rectangle included.
        EXPECT_EQ(got.widthValue, 0);
        EXPECT_EQ(got.heightValue, 0);
        EXPECT_NEAR(got.radiusValue, k.values.radiusValue, 1e-6);
        EXPECT_NEAR(got.distanceValue, k.values.distanceValue, 1e-6);
    }

    // No selection: the totals from the labels on the map. Lines and
    // asterisks give the distance; every shape's result label its perimeter
    // and area.
    s->shapeSelectedIdx = 0;
    s->statisticMeasurements();
    // Only the line and the asterisk add distance; the two-point polygon's side does not count
    // towards totalDistance.
    EXPECT_NEAR(s->totalDistance, l.distanceValue + a.distanceValue, 1e-6);
    // Area comes from the polygon, rectangle and circle; the two-point polygon has none to add.
    EXPECT_NEAR(s->totalArea, p.areaValue + r.areaValue + c.areaValue, 1e-6);
    // The rectangle's label carries its four sides as drawn, the far
    // parallel a little shorter than the near one.
    const Coordinate r1 = rectangle->pointsArray->front()->coordinate();
    const Coordinate r2 = rectangle->pointsArray->back()->coordinate();
    // The ring ends where it starts, so k + 1 stays inside the array at k = 3 and all four sides
    // are summed.
    const Coordinate corners[] = {
        r1, {r1.latitude, r2.longitude}, r2, {r2.latitude, r1.longitude}, r1};
    double drawnRectangle = 0;
    for (int k = 0; k < 4; ++k)
        drawnRectangle += platform::distanceBetweenLocations(corners[k], corners[k + 1]);
    // The expected perimeter total has no term for the two-point polygon; only the three closed
    // shapes contribute.
    EXPECT_NEAR(s->totalPerimeter, p.perimeterValue + drawnRectangle + c.perimeterValue, 1e-6);
    // With both distance and area present the long form shows those two rows and leaves perimeter
    // out, as in the first totals case of the next test.
    EXPECT_EQ(panel(), "∑(🅓) " + m(s->totalDistance) + " m\n∑(🅐) " + m(s->totalArea) + " m²");
}

TEST_F(VelmorantViewControllerStatisticsTest, TotalsTextsInTheLongAndTheShortForm) {
    launch();
    metricUnits();
    auto s = screen();
    struct Case {
        double distance, perimeter, area;
        const char* shortForm;
        const char* longForm;
    } cases[] = {
        {120.25, 80, 3456.75, "D120.2 m\nA3456.8 m²", "∑(🅓) 120.2 m\n∑(🅐) 3456.8 m²"},
        {120.25, 0, 0, "🅓 120.2m", "∑(🅓) 120.2 m"},
        {0, 240.5, 3456.75, "🅟240.5m\n🅐3456.8m²", "∑(🅟) 240.5 m\n∑(🅐) 3456.8 m²"},
        // A perimeter alone (two corners on one parallel) has nothing to total.
        {0, 240.5, 0, "", ""},
        {0, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longForm);
        s->totalDistance = c.distance;
        s->totalPerimeter = c.perimeter;
        s->totalArea = c.area;
        // true asks for the short form and false for the long one; both are built from the three
        // totals set just above.
        EXPECT_EQ(s->updateTotalStatisticValue(true), c.shortForm);
        EXPECT_EQ(s->updateTotalStatisticValue(false), c.longForm);
    }

    // Lines alone, or polygons alone, on the map with no shape selected.
    showRegion(kZurich, 0.02);
    // The launch's shape is reused as a two-point line, so the totals hold a distance and nothing
    // else.
    auto line = s->nMeasureObj->shapesArray.front();
    line->shapeType = ShapeTypeLine;
    placeAt(line, {{47.3740, 8.5420}, {47.3750, 8.5440}});
    s->shapeSelectedIdx = 0;
    s->statisticMeasurements();
    // A line alone gives only the distance row of the long form.
    EXPECT_EQ(panel(), "∑(🅓) " + m(oracle(*line).distanceValue) + " m");
    line->shapeType = ShapeTypePolygon;
    // placeAt appends, so the retyped shape has three points and measures as a triangle with
    // perimeter and area.
    placeAt(line, {{47.3760, 8.5430}});
    s->shapeSelectedIdx = 0;
    s->statisticMeasurements();
    // The oracle is taken after retyping, so the same three points are measured as a polygon.
    const StatisticObj polygon = oracle(*line);
    EXPECT_EQ(panel(),
              "∑(🅟) " + m(polygon.perimeterValue) + " m\n∑(🅐) " + m(polygon.areaValue) + " m²");
}

TEST_F(VelmorantViewControllerStatisticsTest, BelowTwoPointsNothingIsLeftOfTheLastResults) {
    launch();
    showRegion(kZurich, 0.02);
    metricUnits();
    auto s = screen();
    auto polygon = s->nMeasureObj->shapesArray.front();
    polygon->shapeType = ShapeTypePolygon;
    placeAt(polygon, {{47.3760, 8.5400}, {47.3775, 8.5405}, {47.3770, 8.5430}});
    s->shapeSelectedIdx = 1;
    s->statisticMeasurements();
    // The triangle must have a real area first; otherwise the exact 0 checks after undo would
    // prove nothing.
    ASSERT_GT(polygon->statObj->areaValue, 1000);

    // Down to two points: one side, a length and no area. The area of the
    // triangle used to stay in the shape, to be saved and shared.
    undoLast(polygon);
    const double side = platform::distanceBetweenLocations(
        polygon->pointsArray->at(0)->coordinate(), polygon->pointsArray->at(1)->coordinate());
    // Exactly 0, not merely small: nothing of the triangle's area may be left in statObj.
    EXPECT_EQ(polygon->statObj->areaValue, 0);
    EXPECT_NEAR(polygon->statObj->perimeterValue, side, 1e-6);
    // Two points of a polygon show as a distance with the 🅓 mark, not as perimeter and area.
    EXPECT_EQ(panel(), "🅓 " + m(side) + "m");

    // One point in all: the panel hides and the side's length goes; it used
    // to stay.
    undoLast(polygon);
    EXPECT_EQ(panel(), "");
    EXPECT_TRUE(s->statisticView->isHidden());
    EXPECT_EQ(polygon->statObj->perimeterValue, 0);

    // Two points on one spot measure nothing either.
    placeAt(polygon, {{47.3760, 8.5400}});
    ASSERT_EQ(polygon->pointsArray->at(0)->coordinate(), polygon->pointsArray->at(1)->coordinate());
    // Recounted without an undo, to show that coincident points alone empty the panel.
    s->statisticMeasurements();
    EXPECT_EQ(panel(), "");
    EXPECT_EQ(polygon->statObj->perimeterValue, 0);

    // The totals of a line that loses its second point: the totals row used
    // to go on showing its length.
    s->initNewMeasureObj();
    s->refreshAppleMaps();
    auto line = s->nMeasureObj->shapesArray.front();
    line->shapeType = ShapeTypeLine;
    placeAt(line, {{47.3740, 8.5420}, {47.3750, 8.5440}});
    s->shapeSelectedIdx = 0;
    s->statisticMeasurements();
    // 0.001° of latitude alone is some 111 m, so a correct total must exceed 100.
    ASSERT_GT(s->totalDistance, 100);
    undoLast(line);
    // All three totals must go to exactly 0 once the line has a single point.
    EXPECT_EQ(s->totalDistance, 0);
    EXPECT_EQ(s->totalPerimeter, 0);
    EXPECT_EQ(s->totalArea, 0);
    // The same empty short form that all-zero totals give in the previous test.
    EXPECT_EQ(s->updateTotalStatisticValue(true), "");
    EXPECT_EQ(line->statObj->distanceValue, 0);
    EXPECT_EQ(panel(), "");
}

TEST_F(VelmorantViewControllerStatisticsTest, ASelectionThatNamesNoShapeIsBroughtBackInRange) {
    launch();
    showRegion(kZurich, 0.02);
    metricUnits();
    auto s = screen();
    auto polygon = s->nMeasureObj->shapesArray.front();
    polygon->shapeType = ShapeTypePolygon;
    auto line = appendShape(ShapeTypeLine, 1);
    placeAt(polygon, {{47.3760, 8.5400}, {47.3775, 8.5405}, {47.3770, 8.5430}});
    placeAt(line, {{47.3740, 8.5420}, {47.3750, 8.5440}});
    // Centring the map produces a red line whose anchor the assertions below can read.
    centerOn({47.3769, 8.5417});
    // A third shape was selected and has gone: the red line read past the
    // end of the shapes.
    s->shapeSelectedIdx = 3;
    // A positive return is the red line's length. The index is pulled back to 2, the last shape,
    // which places the line's far end on the line's last point.
    EXPECT_GT(s->updateCenterRedline(), 0);
    EXPECT_EQ(s->shapeSelectedIdx, 2);
    expectSamePlace(s->centerLine->coordinates().back(), line->pointsArray->back()->coordinate());
    s->shapeSelectedIdx = 3;
    // statisticMeasurements also clamps an index that is too high, and then shows the last shape's
    // distance.
    s->statisticMeasurements();
    EXPECT_EQ(s->shapeSelectedIdx, 2);
    EXPECT_EQ(panel(), "🅓 " + m(line->statObj->distanceValue) + "m");
    // A negative index is clamped to 0, meaning no selection.
    s->shapeSelectedIdx = -4;
    s->statisticMeasurements();
    EXPECT_EQ(s->shapeSelectedIdx, 0);
}

TEST_F(VelmorantViewControllerStatisticsTest, TheRedLineRunsFromTheAnchorOfTheFollowedShape) {
    launch();
    auto s = screen();
    const Coordinate a{47.3760, 8.5400}, b{47.3775, 8.5405}, c{47.3770, 8.5430};
    const Coordinate centre{47.3769, 8.5417};
    struct Case {
        int64_t type;
        bool fromFirst;
    } cases[] = {{ShapeTypePolygon, false},
                 {ShapeTypeLine, false},
                 {ShapeTypeRectangle, false},
                 {ShapeTypeCircle, false},
                 {ShapeTypeAsterisk, true}};
    showRegion(kZurich, 0.02);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.type);
        // Shapes pile up across the cases, so the one appended in each case is always the last.
        auto shape = appendShape(k.type, static_cast<int64_t>(i) + 1);
        // Rectangles and circles take two points, the rest three.
        const bool twoPoints = k.type == ShapeTypeRectangle || k.type == ShapeTypeCircle;
        placeAt(shape,
                twoPoints ? std::vector<Coordinate>{a, b} : std::vector<Coordinate>{a, b, c});
        // No selection follows the last shape, which this one is.
        s->shapeSelectedIdx = 0;
        centerOn(centre);
        // Asterisks anchor on their first point; every other type anchors on its last.
        const auto& anchor = k.fromFirst ? shape->pointsArray->front() : shape->pointsArray->back();
        ASSERT_TRUE(s->centerLine);
        // Exactly two ends: the map centre first, the anchor second.
        const std::vector<Coordinate> ends = s->centerLine->coordinates();
        ASSERT_EQ(ends.size(), 2u);
        expectSamePlace(ends[0], s->mapView->centerCoordinate());
        expectSamePlace(ends[1], anchor->coordinate());
        EXPECT_EQ(s->centerLine->lineId, kCenterLineId);
        // The distance is measured to the anchor's realCoordinate, not to its displayed
        // coordinate.
        EXPECT_NEAR(s->redlineDistance,
                    platform::distanceBetweenLocations(s->mapView->centerCoordinate(),
                                                       anchor->realCoordinate),
                    1e-6);
    }

    // The selected polygon's last point, and a selected shape without points:
    // no line.
    const auto& polygon = s->nMeasureObj->shapesArray[1];
    s->shapeSelectedIdx = 2;
    EXPECT_GT(s->updateCenterRedline(), 0);
    expectSamePlace(s->centerLine->coordinates().back(),
                    polygon->pointsArray->back()->coordinate());
    s->shapeSelectedIdx = 1;
    EXPECT_EQ(s->updateCenterRedline(), 0);
    EXPECT_FALSE(s->centerLine);

    // Centre display without the line, and full screen: 0, nothing changed.
    s->shapeSelectedIdx = 2;
    s->updateCenterRedline();
    const auto drawn = s->centerLine;
    ASSERT_TRUE(drawn);
    // In these two modes the call returns 0 and the line drawn before stays the same object.
    for (int64_t mode : {CenterDisplayModeTarget, CenterDisplayModeCross}) {
        s->targetDisplayMode = mode;
        EXPECT_EQ(s->updateCenterRedline(), 0);
        EXPECT_EQ(s->centerLine, drawn);
    }
    // Even in the mode that draws the line, full screen returns 0 and leaves the line alone.
    s->targetDisplayMode = CenterDisplayModeCrossLine;
    s->fullScreen = true;
    EXPECT_EQ(s->updateCenterRedline(), 0);
    EXPECT_EQ(s->centerLine, drawn);
}

TEST_F(VelmorantViewControllerStatisticsTest, TheRedLineMeasuresInOneDatumOnEveryEngine) {
    launch();
    auto s = screen();
    const VEGeoLimited& geo = VEGeoLimited::sharedInstance();
    struct Case {
        const char* name;
        int64_t engine;
        platform::KitMapType kitType;
    } cases[] = {
        {"platform map", MapEngineAppleMapKit, platform::KitMapType::Normal},
        {"tile overlays", MapEngineTileOverlay, platform::KitMapType::Normal},
        {"kit, normal", MapEngineMapViewKit, platform::KitMapType::Normal},
        {"kit, satellite", MapEngineMapViewKit, platform::KitMapType::Satellite},
    };
    // Inside China, where the displayed datum is some 300 m off WGS-84: a
    // point placed at the centre is 0 m away from it on every engine.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each engine is set before a fresh measurement and updateMapUnit, so the marker below
        // goes onto that engine's map.
        AppGlobals::shared().mapEngine = c.engine;
        s->initNewMeasureObj();
        s->shapeSelectedIdx = 0;
        s->updateMapUnit();
        auto shape = s->nMeasureObj->shapesArray.front();
        if (c.engine == MapEngineMapViewKit) {
            s->gMapView->setMapType(c.kitType);
            // At zoom 15 the marker goes on the camera's centre, so the first update measures 0
            // and draws no line.
            s->gMapView->setCamera({kBeijing, 15});
            ASSERT_TRUE(s->addMarkerOnMapViewKit(shape));
            EXPECT_EQ(s->updateCenterRedlineGMaps(), 0);
            EXPECT_FALSE(s->centerLineGMaps);
            // 0.002° of latitude is about 2 × 111 m, the 222 m expected below.
            const Coordinate moved{kBeijing.latitude + 0.002, kBeijing.longitude};
            s->gMapView->setCamera({moved, 15});
            const double d = s->updateCenterRedlineGMaps();
            EXPECT_NEAR(d, 222, 1);
            ASSERT_TRUE(s->centerLineGMaps);
            const platform::KitPath& path = s->centerLineGMaps->path();
            ASSERT_EQ(path.count(), 2u);
            EXPECT_EQ(path.coordinateAtIndex(0), moved);
            const auto& point = shape->pointsArray->front();
            // On satellite the path ends at the point's realCoordinate; on normal, at its
            // displayed coordinate.
            EXPECT_EQ(path.coordinateAtIndex(1), c.kitType == platform::KitMapType::Satellite
                                                     ? point->realCoordinate
                                                     : point->coordinate());
            // userData holds the id as an int64_t; any_cast throws std::bad_any_cast if any other
            // type was stored.
            EXPECT_EQ(std::any_cast<int64_t>(s->centerLineGMaps->userData()), kCenterLineId);
            EXPECT_EQ(s->centerLineGMaps->strokeColor(), platform::Color::rgba8(255, 0, 0));
            EXPECT_EQ(s->centerLineGMaps->strokeWidth(), 2);
            EXPECT_EQ(s->centerLineGMaps->map(), s->gMapView);
        } else {
            centerOn(kBeijing);
            ASSERT_TRUE(s->addMarkerOnAppleMaps(shape));
            // A marker placed at the centre is 0 m away from it on the platform map and on tile
            // overlays alike.
            EXPECT_EQ(s->updateCenterRedline(), 0);
            Coordinate shifted;
            geo.transfromGuobiaoToMars(kBeijing.latitude, kBeijing.longitude, shifted.latitude,
                                       shifted.longitude);
            // The two datums differ by more than 100 m here, so measuring centre and point in
            // different datums could not pass the 0 and 222 checks.
            ASSERT_GT(platform::distanceBetweenLocations(kBeijing, shifted), 100);
            centerOn({kBeijing.latitude + 0.002, kBeijing.longitude});
            EXPECT_NEAR(s->redlineDistance, 222, 1);
        }
    }
}

TEST_F(VelmorantViewControllerStatisticsTest, ThePanelIsSizedToItsText) {
    for (const char* device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        // The phone run launches and the tablet run relaunches, so each device starts from a fresh
        // screen.
        if (std::string(device) == "phone")
            launch(device);
        else
            relaunchApp(device);
        auto s = screen();
        const bool pad = AppGlobals::shared().isPad;
        for (const std::string text : {"🅓 12.5m", "🅟 240.5m\n🅐 3456.8m²"}) {
            s->updateStatisticValueLabel(text);
            EXPECT_FALSE(s->statisticView->isHidden());
            settle(0.1);
            EXPECT_EQ(s->statisticValueLabel->text(), text);
            const platform::Size size = platform::measureText(text, s->statisticValueLabel->font());
            EXPECT_EQ(s->statisticWidthLayout->constant(),
                      std::ceil(size.width) + (pad ? 133 : 74));
            const double height = std::ceil(size.height) + (pad ? 24 : 14);
            // Phones keep a floor of 44: text 17 high gives 17 + 14 = 31, raised to 44; tablets
            // add 24 with no floor.
            EXPECT_EQ(s->statisticHeightLayout->constant(), pad ? height : std::max(height, 44.0));
        }
        // An empty text hides the panel and clears the label.
        s->updateStatisticValueLabel("");
        EXPECT_TRUE(s->statisticView->isHidden());
        EXPECT_EQ(s->statisticValueLabel->text(), "");
    }
}

}  // namespace
