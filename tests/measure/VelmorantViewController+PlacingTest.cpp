// Placing points at the map centre, the centre display, selecting a shape
// with a tap on the map, and the centroid of a polygon's label.

#include <gtest/gtest.h>

#include <cmath>

#include "core/VEGeoLimited.hpp"
#include "measure/GMapsPoint.hpp"
#include "measure/VECircle.hpp"
#include "measure/VELine.hpp"
#include "measure/VEPolygon.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"

namespace {

using platform::Coordinate;
using platform::Point;
using screen::kBeijing;
using screen::kZurich;

class VelmorantViewControllerPlacingTest : public screen::MeasuringScreenTest {
  protected:
    // Turns a point on the platform map view into the coordinate shown under it. The tap test lays
    // out its shapes by screen position this way, so each tap lands at a known distance from them.
    Coordinate at(Point p) const { return screen()->mapView->coordinateForPoint(p, nullptr); }
};

// Places one point at the map centre for every engine and kit map type, first at Beijing and then
// at Zurich. It checks the point's WGS-84 and displayed coordinates and whether its marker or
// annotation landed.
TEST_F(VelmorantViewControllerPlacingTest, ANewPointTakesBothCoordinatesByEngineAndMapType) {
    launch();
    auto s = screen();
    const VEGeoLimited& geo = VEGeoLimited::sharedInstance();
    // forward and inverse give the coordinate on the side the map does not show. They call the
    // shared VEGeoLimited conversions and change nothing in it.
    auto forward = [&](const Coordinate& c) {
        Coordinate out;
        geo.transfromGuobiaoToMars(c.latitude, c.longitude, out.latitude, out.longitude);
        return out;
    };
    auto inverse = [&](const Coordinate& c) {
        Coordinate out;
        geo.transform_mars_2_earth(c.latitude, c.longitude, out.latitude, out.longitude);
        return out;
    };
    // realIsCenter true means the centre is taken as the real coordinate and displayed is
    // forward(centre). Otherwise displayed is the centre and real is derived from it.
    // kitMarkerAtReal puts the kit marker at the real coordinate instead of the displayed one.
    struct Case {
        const char* name;
        int64_t engine;
        platform::KitMapType kitType;
        // From the centre C: the point's WGS-84 and displayed coordinates,
        // and where its kit marker stands.
        bool realIsCenter;
        bool kitMarkerAtReal;
    } cases[] = {
        {"platform map", MapEngineAppleMapKit, platform::KitMapType::Normal, false, false},
        {"tile overlays", MapEngineTileOverlay, platform::KitMapType::Normal, true, false},
        {"kit, normal", MapEngineMapViewKit, platform::KitMapType::Normal, false, false},
        {"kit, terrain", MapEngineMapViewKit, platform::KitMapType::Terrain, false, false},
        {"kit, satellite", MapEngineMapViewKit, platform::KitMapType::Satellite, true, true},
        {"kit, hybrid", MapEngineMapViewKit, platform::KitMapType::Hybrid, true, true},
    };
    // Zurich runs every case again where both coordinates must come out equal, as checked further
    // down.
    for (const Coordinate& place : {kBeijing, kZurich}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (place == kBeijing ? " in China" : " outside"));
            // The global engine only takes effect once updateMapUnit has rebuilt the map. The
            // point then goes into the first shape.
            AppGlobals::shared().mapEngine = c.engine;
            s->updateMapUnit();
            auto shape = s->nMeasureObj->shapesArray.front();
            bool added = false;
            Coordinate center;  // the centre as the map holds it
            // Expected values use the centre as the map reports it back, not place itself. The kit
            // reports it as the camera target, the other engines as the platform map's centre
            // after a 0.2 s settle.
            if (c.engine == MapEngineMapViewKit) {
                s->gMapView->setMapType(c.kitType);
                s->gMapView->setCamera({place, 16});
                center = s->gMapView->camera().target;
                // Reports whether a point was placed; every case must place one before its
                // coordinates are read.
                added = s->addMarkerOnMapViewKit(shape);
            } else {
                s->mapView->setCenterCoordinate(place, false);
                settle(0.2);
                center = s->mapView->centerCoordinate();
                added = s->addMarkerOnAppleMaps(shape);
            }
            ASSERT_TRUE(added);
            // The new point is the last one in the screen's flat list of points.
            const auto& point = s->pointsArray->back();
            Coordinate real, displayed;
            // For example, "kit, normal" at Beijing expects displayed = centre and real =
            // inverse(centre). "kit, satellite" expects real = centre and displayed =
            // forward(centre).
            if (c.engine == MapEngineMapViewKit) {
                real = c.realIsCenter ? center : inverse(center);
                displayed = c.realIsCenter ? forward(center) : center;
            } else {
                // Off the kit, a shifted centre is turned back with guobiaoToHuoXing rather than
                // the inverse lambda.
                real = c.realIsCenter ? center : geo.guobiaoToHuoXing(center);
                displayed = c.realIsCenter ? forward(center) : center;
            }
            // Coordinates are compared exactly, so the point must hold the very values derived
            // above.
            EXPECT_EQ(point->realCoordinate, real);
            EXPECT_EQ(point->displayedCoordinate(), displayed);
            // Outside China the shift must vanish, so the real and displayed coordinates agree.
            if (place == kZurich) {
                EXPECT_EQ(point->realCoordinate, point->displayedCoordinate());
            }
            if (c.engine == MapEngineMapViewKit) {
                ASSERT_FALSE(s->gMarkersArray.empty());
                // For satellite and hybrid, the kit marker sits at the real coordinate, which is
                // the camera target. Otherwise it sits at the displayed one. The marker's userData
                // must also hold the point itself.
                EXPECT_EQ(s->gMarkersArray.back()->position(),
                          c.kitMarkerAtReal ? real : displayed);
                EXPECT_EQ(
                    std::any_cast<std::shared_ptr<MarkerObj>>(s->gMarkersArray.back()->userData()),
                    point);
            } else {
                // The other engines show the point as an annotation on the platform map view.
                const auto& annotations = s->mapView->annotations();
                EXPECT_NE(std::find(annotations.begin(), annotations.end(), point),
                          annotations.end());
            }
        }
    }
}

// Ids count across all shapes: 1 and 2 in the polygon, 3 in the line. index restarts at 1 in each
// shape. Only each shape's last point has isend set to 1.
TEST_F(VelmorantViewControllerPlacingTest, PointsAreNumberedInTheirShapeAndNeverRepeatAnId) {
    launch();
    showRegion(kZurich);
    auto s = screen();
    auto first = s->nMeasureObj->shapesArray.front();
    // The first shape keeps shapeId 0 and the appended line has shapeId 7; the points copy these
    // ids.
    first->shapeType = ShapeTypePolygon;
    auto second = appendShape(ShapeTypeLine, 7);
    placeAt(first, {{47.3760, 8.5400}, {47.3770, 8.5410}});
    // The tool decides a point's type, also in an older shape of another type.
    AppGlobals::shared().selectedToolIndex = ShapeTypeAsterisk;
    centerOn({47.3775, 8.5420});
    // Placed with the asterisk tool into a line shape, the point gets the type ShapeTypeAsterisk.
    ASSERT_TRUE(s->addMarkerOnAppleMaps(second));

    const MarkerList& a = *first->pointsArray;
    const MarkerList& b = *second->pointsArray;
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0]->mId, 1);
    EXPECT_EQ(a[1]->mId, 2);
    EXPECT_EQ(b[0]->mId, 3);
    EXPECT_EQ(a[0]->index, 1);
    EXPECT_EQ(a[1]->index, 2);
    EXPECT_EQ(b[0]->index, 1);
    EXPECT_EQ(a[1]->shapeId, 0);
    EXPECT_EQ(b[0]->shapeId, 7);
    EXPECT_EQ(a[0]->shapeType, ShapeTypePolygon);
    EXPECT_EQ(b[0]->shapeType, ShapeTypeAsterisk);
    EXPECT_EQ(a[0]->isend, 0);
    EXPECT_EQ(a[1]->isend, 1);
    EXPECT_EQ(b[0]->isend, 1);
    // The screen's flat list holds every shape's points in shape order.
    EXPECT_EQ(*s->pointsArray, (MarkerList{a[0], a[1], b[0]}));

    // A point inserted after the first one stands next to it in the list,
    // with the next id.
    auto inserted = std::make_shared<MarkerObj>();
    // With id 4 put in by hand, the list reads 1, 4, 2, 3. Its back holds 3 while 4 is already
    // taken, so the next point must get 5.
    inserted->mId = 4;
    inserted->shapeId = 0;
    first->pointsArray->insert(first->pointsArray->begin() + 1, inserted);
    s->pointsArray->insert(s->pointsArray->begin() + 1, inserted);
    centerOn({47.3765, 8.5430});
    ASSERT_TRUE(s->addMarkerOnAppleMaps(second));
    // Counting on from the last element of the list gave 4 again.
    EXPECT_EQ(s->pointsArray->back()->mId, 5);

    // After the last point is undone, the next one takes its id.
    second->pointsArray->pop_back();
    // Removing the point with id 5 from both lists leaves ids 1, 4, 2, 3. The next point gets 5
    // again, so the freed id is reused.
    s->pointsArray->pop_back();
    centerOn({47.3769, 8.5435});
    ASSERT_TRUE(s->addMarkerOnAppleMaps(second));
    EXPECT_EQ(s->pointsArray->back()->mId, 5);
}

// A point can't be placed while a finger is still dragging the map.
TEST_F(VelmorantViewControllerPlacingTest, NoPointWhileTheMapIsMoving) {
    launch();
    showRegion(kZurich);
    auto s = screen();
    auto shape = s->nMeasureObj->shapesArray.front();
    // A finger drags the map and has not lifted yet.
    fingers.down({200, 300});
    // Five moves, 1/60 s apart, of 8 by 6 points each carry the finger 40 by 30 points without
    // lifting it.
    for (int k = 1; k <= 5; ++k) {
        fingers.wait(1.0 / 60);
        fingers.move({200 + 8.0 * k, 300 + 6.0 * k});
    }
    ASSERT_TRUE(s->draggingMap);
    // The refused point leaves no trace: nothing in the shape, the screen's list or the map's
    // annotations.
    EXPECT_FALSE(s->addMarkerOnAppleMaps(shape));
    EXPECT_TRUE(shape->pointsArray->empty());
    EXPECT_TRUE(s->pointsArray->empty());
    EXPECT_TRUE(s->mapView->annotations().empty());

    // Once the finger lifts and the map has settled for 0.5 s, draggingMap clears and the same
    // call places a point.
    fingers.up({240, 330});
    settle(0.5);
    EXPECT_FALSE(s->draggingMap);
    EXPECT_TRUE(s->addMarkerOnAppleMaps(shape));
    EXPECT_EQ(shape->pointsArray->size(), 1u);
}

TEST_F(VelmorantViewControllerPlacingTest, ATapSelectsTheShapeItHits) {
    launch();
    showRegion(kZurich, 0.01);
    auto s = screen();
    // The shapes by where they show on the phone's screen (one point is
    // about 1.9 m here), placed in this order, so the last lies on top.
    const Coordinate p1 = at({60, 200}), p2 = at({180, 200}), p3 = at({180, 320}),
                     p4 = at({60, 320});
    const Coordinate q1 = at({120, 260}), q2 = at({240, 260}), q3 = at({240, 380}),
                     q4 = at({120, 380});
    const Coordinate circleCenter = at({300, 520}), circleRim = at({350, 520});
    const Coordinate r1 = at({230, 470}), r2 = at({290, 470}), r3 = at({290, 570}),
                     r4 = at({230, 570});
    const Coordinate lineFrom = at({40, 300}), lineBend = at({345, 300}), lineTo = at({345, 600});
    const Coordinate redFrom = at({40, 600}), redTo = at({360, 600});
    const Coordinate otherFrom = at({40, 606}), otherTo = at({360, 606});
    auto polygonA = s->nMeasureObj->shapesArray.front();
    polygonA->shapeType = ShapeTypePolygon;
    polygonA->shapeId = 1;
    auto polygonB = appendShape(ShapeTypePolygon, 2);
    auto circle = appendShape(ShapeTypeCircle, 3);
    auto line = appendShape(ShapeTypeLine, 4);
    auto polygonC = appendShape(ShapeTypePolygon, 5);
    placeAt(polygonA, {p1, p2, p3, p4});
    placeAt(polygonB, {q1, q2, q3, q4});
    placeAt(circle, {circleCenter, circleRim});
    placeAt(line, {lineFrom, lineBend, lineTo});
    placeAt(polygonC, {r1, r2, r3, r4});
    // The red line to the map centre takes part in the walk but selects nothing.
    auto redLine = VELine::polylineWithCoordinates({redFrom, redTo});
    // kCenterLineId marks this overlay as the centre line. The tap at (300,601) lies 1 point from
    // it and 5 from the other line. It selects nothing, though the other line alone would be close
    // enough.
    redLine->lineId = kCenterLineId;
    s->mapView->addOverlay(redLine);
    auto otherLine = VELine::polylineWithCoordinates({otherFrom, otherTo});
    // lineId 4 is the line shape's id, so a tap nearest this overlay selects shape 4.
    otherLine->lineId = 4;
    otherLine->shapeType = ShapeTypeLine;
    s->mapView->addOverlay(otherLine);
    showRegion(kZurich, 0.01);
    // At about 1.9 m per point, the 5-point tap is about 9.5 m from the line and selects it. The
    // 8-point tap is about 15 m away and selects nothing.
    ASSERT_NEAR(s->metersFromPixel(1, {200, 400}), 1.9, 0.2);
    // The shapes table's rows lie over the map's upper right; these taps are
    // for the map under it.
    s->shapesTableView->setHidden(true);

    struct Case {
        const char* name;
        Point tap;
        int64_t selected;  // shapeSelectedIdx after the tap; 0 nothing
    } cases[] = {
        {"inside the first polygon only", {80, 220}, 1},
        {"where the polygons overlap: the one on top", {150, 280}, 2},
        {"inside a polygon, beside the line above it", {90, 303}, 1},
        {"inside the circle", {310, 530}, 3},
        {"inside the circle, beside the line above it", {340, 520}, 3},
        {"where a polygon above the circle covers it", {270, 520}, 5},
        {"5 points from the line", {250, 305}, 4},
        {"8 points from the line", {250, 292}, 0},
        {"nearer the red line than the other line", {300, 601}, 0},
        {"nearer the other line than the red line", {300, 605}, 4},
        {"open map", {330, 450}, 0},
    };
    // Each selection opens the shape's detail screen, and the test goes back
    // to the map; in edit mode the map keeps the drawings made above when it
    // shows again (outside it, it draws the measurement anew).
    s->isEdit = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection is reset before each tap, so a value left over from the case before cannot
        // pass.
        s->shapeSelectedIdx = 0;
        tapMap(c.tap);
        EXPECT_EQ(s->shapeSelectedIdx, c.selected);
        // A selected shape opens its detail screen; back to the map.
        EXPECT_EQ(navigation()->viewControllers().size(), c.selected ? 2u : 1u);
        navigation()->popToRootViewController(false);
        settle(0.5);
    }

    // While a point is selected a tap only deselects it.
    s->mapView->selectAnnotation(polygonA->pointsArray->front(), false);
    // Selecting polygon A's first point sets markerIsSelected. The first tap inside A then only
    // clears it and pointSelected, leaving shapeSelectedIdx 0. The same tap again selects shape 1.
    ASSERT_TRUE(s->markerIsSelected);
    s->shapeSelectedIdx = 0;
    tapMap({80, 220});
    EXPECT_FALSE(s->markerIsSelected);
    EXPECT_FALSE(s->pointSelected);
    EXPECT_EQ(s->shapeSelectedIdx, 0);
    tapMap({80, 220});
    EXPECT_EQ(s->shapeSelectedIdx, 1);
}

// Three or more points give their plain mean when they enclose no area. Examples: (8+8.5+9.5)/3 =
// 8.666…, and the repeated point counts twice, giving (47+48+47)/3 = 47.333…. Two points give
// (0,0). The square gives (3,3) in both windings.
TEST_F(VelmorantViewControllerPlacingTest, TheCentroidOfAFieldAndOfPointsOnOneLine) {
    launch();
    auto s = screen();
    struct Case {
        const char* name;
        std::vector<Coordinate> points;
        Coordinate centroid;
    } cases[] = {
        {"two points", {{1, 1}, {3, 5}}, {0, 0}},
        {"triangle", {{0, 0}, {0, 3}, {3, 0}}, {1, 1}},
        {"square, either way round", {{2, 2}, {4, 2}, {4, 4}, {2, 4}}, {3, 3}},
        {"square, other way", {{2, 2}, {2, 4}, {4, 4}, {4, 2}}, {3, 3}},
        // No area: the centroid used to be 0 / 0.
        {"three points on a parallel", {{47, 8}, {47, 8.5}, {47, 9.5}}, {47, 8.666666666666666}},
        {"a repeated point", {{47, 8}, {48, 9}, {47, 8}}, {47.333333333333336, 8.333333333333334}},
        {"on a slope, with rounding", {{47.1, 8.1}, {47.2, 8.2}, {47.3, 8.3}}, {47.2, 8.2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The points are passed as a pointer and a count, straight from the case's vector.
        const Coordinate got = s->centroidOfPoints(c.points.data(), c.points.size());
        EXPECT_NEAR(got.latitude, c.centroid.latitude, 1e-9);
        EXPECT_NEAR(got.longitude, c.centroid.longitude, 1e-9);
    }
}

TEST_F(VelmorantViewControllerPlacingTest, ANewCirclesCentreIsSmallOnTheKit) {
    // The engine is stored under unitmaptype before launch, so the screen starts on the kit.
    platform::UserDefaults::standard().setInteger(MapEngineMapViewKit, "unitmaptype");
    launch();
    auto s = screen();
    auto circle = s->nMeasureObj->shapesArray.front();
    circle->shapeType = ShapeTypeCircle;
    AppGlobals::shared().selectedToolIndex = ShapeTypeCircle;
    s->gMapView->setCamera({kZurich, 16});
    // With the circle tool, the first point is the circle's centre and the second its rim.
    ASSERT_TRUE(s->addMarkerOnMapViewKit(circle));
    s->gMapView->setCamera({{47.3775, 8.5425}, 16});
    ASSERT_TRUE(s->addMarkerOnMapViewKit(circle));
    ASSERT_EQ(s->gMarkersArray.size(), 2u);
    auto centre = std::dynamic_pointer_cast<GMapsPoint>(s->gMarkersArray[0]->iconView());
    auto rim = std::dynamic_pointer_cast<GMapsPoint>(s->gMarkersArray[1]->iconView());
    ASSERT_TRUE(centre && rim);
    // The centre's 15-point image is inset 10 points on each side of a 35-point square, and its
    // number is hidden. The rim's image fills 35 points and shows its index 2.
    EXPECT_EQ(centre->pointImgView()->frame(), platform::Rect(10, 10, 15, 15));
    EXPECT_TRUE(centre->idxLabel()->isHidden());
    EXPECT_EQ(rim->pointImgView()->frame(), platform::Rect(0, 0, 35, 35));
    EXPECT_EQ(rim->idxLabel()->text(), "2");
    EXPECT_FALSE(rim->idxLabel()->isHidden());
    // Both markers lie flat, can be dragged, are anchored at their middle, sit at zIndex 1 and
    // belong to gMapView.
    for (const auto& marker : s->gMarkersArray) {
        EXPECT_TRUE(marker->isFlat());
        EXPECT_TRUE(marker->isDraggable());
        EXPECT_EQ(marker->groundAnchor(), (Point{0.5, 0.5}));
        EXPECT_EQ(marker->zIndex(), 1);
        EXPECT_EQ(marker->map(), s->gMapView);
    }
}

TEST_F(VelmorantViewControllerPlacingTest, TheCentreButtonShowsTheDisplayMode) {
    launch();
    auto s = screen();
    // Modes 1 and 2 show tt2; 0, 3 and 7 show tt1.
    const std::pair<int64_t, const char*> modes[] = {
        {0, "tt1"}, {1, "tt2"}, {2, "tt2"}, {3, "tt1"}, {7, "tt1"}};
    for (const auto& [mode, image] : modes) {
        SCOPED_TRACE(mode);
        s->targetDisplayMode = mode;
        s->updateCenterDisplay();
        // The images are compared by their PNG bytes, so the button must show the same picture as
        // imageNamed gives.
        EXPECT_EQ(s->centerDisplayBtn->backgroundImage(platform::ControlState::Normal).pngData(),
                  platform::imageNamed(image).pngData());
    }
}

}  // namespace
