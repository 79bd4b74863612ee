// Shapes on the platform map: overlays and value labels per shape type,
// their lengths and areas checked against the measuring operations of the
// core, the edge cases of repeated points, and the labels' datum.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Toolbox/Toolbox.hpp"
#include "core/ShapeLabelAngle.hpp"
#include "core/VEGeoLimited.hpp"
#include "kit/SFCSBView.hpp"
#include "measure/OSMTileOverlay.hpp"
#include "measure/VECircle.hpp"
#include "measure/VELine.hpp"
#include "measure/VEPolygon.hpp"
#include "measure/VelmorantViewController.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"

namespace {

using platform::Coordinate;
using screen::kBeijing;
using screen::kZurich;

class VelmorantViewControllerDrawingTest : public screen::MeasuringScreenTest {
  protected:
    void SetUp() override {
        MeasuringScreenTest::SetUp();
        launch();
        showRegion(kZurich, 0.02);
    }

    static StatisticObj measured(const std::shared_ptr<MeasurementObj>& shape) {
        return screen::coreStatistics(*shape);
    }

    struct Labels {
        std::vector<std::shared_ptr<VEAnnotation>> sides;
        std::shared_ptr<VEAnnotation> area;
        double sideSum = 0;
    };
    Labels labels(int64_t shapeId) const {
        Labels out;
        for (const auto& label : labelsOf(shapeId)) {
            if (label->showArea) {
                EXPECT_FALSE(out.area) << "one result label per shape";
                out.area = label;
            } else {
                out.sides.push_back(label);
                out.sideSum += label->distance;
            }
        }
        return out;
    }
};

const std::vector<Coordinate> kField = {
    {47.3760, 8.5400}, {47.3781, 8.5404}, {47.3779, 8.5436}, {47.3757, 8.5431}};

TEST_F(VelmorantViewControllerDrawingTest, EachTypesOverlaysAndLabelsCarryTheCoresMeasures) {
    auto s = screen();
    auto polygon = s->nMeasureObj->shapesArray.front();
    polygon->shapeType = ShapeTypePolygon;
    auto line = appendShape(ShapeTypeLine, 1, "#FF0000");
    auto rectangle = appendShape(ShapeTypeRectangle, 2);
    auto circle = appendShape(ShapeTypeCircle, 3);
    auto asterisk = appendShape(ShapeTypeAsterisk, 4);
    placeAt(polygon, kField);
    placeAt(line, {{47.3700, 8.5300}, {47.3712, 8.5331}, {47.3705, 8.5360}});
    placeAt(rectangle, {{47.3800, 8.5500}, {47.3822, 8.5534}});
    placeAt(circle, {{47.3730, 8.5480}, {47.3738, 8.5491}});
    placeAt(asterisk, {{47.3840, 8.5300}, {47.3850, 8.5320}, {47.3830, 8.5330}, {47.3860, 8.5290}});

    {
        SCOPED_TRACE("polygon");
        const StatisticObj want = measured(polygon);
        const Labels got = labels(0);
        ASSERT_EQ(got.sides.size(), 4u);
        ASSERT_TRUE(got.area);
        EXPECT_NEAR(got.sideSum, want.perimeterValue, 1e-6);
        EXPECT_NEAR(got.area->perimeter, want.perimeterValue, 1e-6);
        EXPECT_NEAR(got.area->area, want.areaValue, 1e-6);
        EXPECT_GT(want.areaValue, 50000);  // a field of some 6 ha
        std::vector<Coordinate> p;
        for (const auto& point : *polygon->pointsArray)
            p.push_back(point->coordinate());
        EXPECT_EQ(got.area->coordinate(), s->centroidOfPoints(p.data(), p.size()));
        EXPECT_EQ(got.area->shapeType, ShapeTypePolygon);
        // Sides in order, the closing side last, each labelled at its middle
        // and turned along it.
        EXPECT_EQ(got.sides[0]->coordinate(), Toolbox::getCoordinateBetween(p[1], p[0]));
        EXPECT_EQ(got.sides[0]->angle,
                  shapeLabelAngle(p[1].latitude, p[1].longitude, p[0].latitude, p[0].longitude));
        EXPECT_EQ(got.sides[3]->angle,
                  shapeLabelAngle(p[3].latitude, p[3].longitude, p[0].latitude, p[0].longitude));
        auto polygons = overlaysOf<VEPolygon>();
        ASSERT_EQ(polygons.size(), 2u);  // the field and the rectangle
        EXPECT_EQ(polygons[0]->polygonId, 0);
        EXPECT_EQ(polygons[0]->shapeType, ShapeTypePolygon);
        EXPECT_EQ(polygons[0]->coordinates().size(), 4u);
        EXPECT_EQ(polygons[0]->strokeColor, polygon->strokeColor);
    }
    {
        SCOPED_TRACE("line");
        const Labels got = labels(1);
        EXPECT_FALSE(got.area);
        ASSERT_EQ(got.sides.size(), 2u);
        EXPECT_NEAR(got.sideSum, measured(line).distanceValue, 1e-6);
        int lines = 0;
        for (const auto& l : overlaysOf<VELine>()) {
            if (l->lineId != 1)
                continue;
            ++lines;
            EXPECT_EQ(l->shapeType, ShapeTypeLine);
            EXPECT_EQ(l->title, "1");
            EXPECT_EQ(l->strokeColor, "#FF0000");
        }
        EXPECT_EQ(lines, 2);
    }
    {
        SCOPED_TRACE("rectangle");
        const StatisticObj want = measured(rectangle);
        const Labels got = labels(2);
        ASSERT_EQ(got.sides.size(), 2u);
        ASSERT_TRUE(got.area);
        EXPECT_NEAR(got.sides[0]->distance, want.widthValue, 1e-9);
        EXPECT_EQ(got.sides[0]->angle, 0);
        EXPECT_NEAR(got.sides[1]->distance, want.heightValue, 1e-9);
        EXPECT_EQ(got.sides[1]->angle, 90);
        EXPECT_NEAR(got.area->area, want.areaValue, 1e-6);
        // The drawing measures all four sides, where the core doubles width
        // and height: the far parallel is shorter by a hair.
        const Coordinate a = rectangle->pointsArray->front()->coordinate();
        const Coordinate c = rectangle->pointsArray->back()->coordinate();
        const Coordinate d{c.latitude, a.longitude};
        EXPECT_NEAR(got.area->perimeter,
                    want.widthValue + want.heightValue + platform::distanceBetweenLocations(c, d) +
                        platform::distanceBetweenLocations(d, a),
                    1e-6);
        EXPECT_EQ(got.area->shapeType, ShapeTypeRectangle);
        auto polygons = overlaysOf<VEPolygon>();
        ASSERT_EQ(polygons.size(), 2u);
        EXPECT_EQ(polygons[1]->shapeType, ShapeTypeRectangle);
        EXPECT_EQ(polygons[1]->coordinates().size(), 4u);
        EXPECT_EQ(rectangle->pointsArray->front()->isend, 0);
        EXPECT_EQ(rectangle->pointsArray->back()->isend, 1);
    }
    {
        SCOPED_TRACE("circle");
        const StatisticObj want = measured(circle);
        const Labels got = labels(3);
        EXPECT_TRUE(got.sides.empty());
        ASSERT_TRUE(got.area);
        EXPECT_EQ(got.area->radius, want.radiusValue);
        EXPECT_EQ(got.area->perimeter, want.perimeterValue);
        EXPECT_EQ(got.area->area, want.areaValue);
        EXPECT_EQ(got.area->coordinate(), circle->pointsArray->front()->coordinate());
        auto circles = overlaysOf<VECircle>();
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(circles[0]->circleId, 3);
        EXPECT_EQ(circles[0]->radius(), want.radiusValue);
    }
    {
        SCOPED_TRACE("asterisk");
        const Labels got = labels(4);
        EXPECT_FALSE(got.area);
        ASSERT_EQ(got.sides.size(), 3u);
        EXPECT_NEAR(got.sideSum, measured(asterisk).distanceValue, 1e-6);
        const Coordinate hub = asterisk->pointsArray->front()->coordinate();
        for (const auto& l : overlaysOf<VELine>()) {
            if (l->lineId == 4) {
                EXPECT_EQ(l->shapeType, ShapeTypeAsterisk);
                EXPECT_EQ(l->coordinates().front(), hub);
            }
        }
    }
}

// A redraw of every shape used to add a shape's points after its labels, so
// a circle's centre point lay over its results from then on and took the
// taps on them: a finger on the results selected the centre point, not the
// circle. Placing the points had left the results on top.
TEST_F(VelmorantViewControllerDrawingTest, ACirclesResultsLieOverItsCentreAndStandForIt) {
    auto s = screen();
    auto circle = s->nMeasureObj->shapesArray.front();
    circle->shapeType = ShapeTypeCircle;
    // Small at this scale: the results cover the whole circle.
    placeAt(circle, {kZurich, {kZurich.latitude, kZurich.longitude + 0.0002}});
    for (const char* drawing : {"placed", "drawn again"}) {
        SCOPED_TRACE(drawing);
        if (std::string(drawing) == "drawn again") {
            s->generateShapes();
            settle(0.2);
        }
        const Labels drawn = labels(circle->shapeId);
        ASSERT_TRUE(drawn.area);
        const auto results = s->mapView->viewForAnnotation(drawn.area);
        const auto centre = s->mapView->viewForAnnotation(circle->pointsArray->front());
        ASSERT_TRUE(results);
        ASSERT_TRUE(centre);
        const auto& order = s->mapView->subviews();
        const auto at = [&](const std::shared_ptr<platform::AnnotationView>& v) {
            return std::find(order.begin(), order.end(), v) - order.begin();
        };
        EXPECT_GT(at(results), at(centre)) << "the centre point hides the results";
    }
    // The map's centre mark aside.
    centerOn({kZurich.latitude + 0.004, kZurich.longitude});
    tapMap(onScreen(kZurich));
    EXPECT_EQ(s->shapeSelectedIdx, 1);
    EXPECT_EQ(s->markerActionView->alpha(), 0) << "the centre point was selected";
}

TEST_F(VelmorantViewControllerDrawingTest, APolygonGrowsFromOneSideToAFieldAndIsNeverDrawnTwice) {
    auto s = screen();
    auto polygon = s->nMeasureObj->shapesArray.front();
    polygon->shapeType = ShapeTypePolygon;
    placeAt(polygon, {kField[0], kField[1]});
    EXPECT_EQ(labels(0).sides.size(), 1u);
    EXPECT_FALSE(labels(0).area);
    EXPECT_TRUE(overlaysOf<VEPolygon>().empty());

    placeAt(polygon, {kField[2]});
    EXPECT_EQ(labels(0).sides.size(), 3u);
    ASSERT_TRUE(labels(0).area);
    EXPECT_EQ(overlaysOf<VEPolygon>().size(), 1u);

    // A point on top of the last one: no label for that side, but a vertex.
    placeAt(polygon, {kField[2]});
    EXPECT_EQ(labels(0).sides.size(), 3u);
    ASSERT_EQ(overlaysOf<VEPolygon>().size(), 1u);
    EXPECT_EQ(overlaysOf<VEPolygon>()[0]->coordinates().size(), 4u);
    // The points themselves stay on the map, once each.
    EXPECT_EQ(s->mapView->annotations().size(), 4u + 3u + 1u);
}

TEST_F(VelmorantViewControllerDrawingTest, RepeatedPointsAndUntypedShapes) {
    auto s = screen();
    auto line = s->nMeasureObj->shapesArray.front();
    line->shapeType = ShapeTypeLine;
    auto flat = appendShape(ShapeTypeRectangle, 1);
    auto collapsed = appendShape(ShapeTypeRectangle, 2);
    auto dot = appendShape(ShapeTypeCircle, 3);
    auto untyped = appendShape(ShapeTypeUntyped, 4);
    placeAt(line, {kField[0], kField[0], kField[1]});
    placeAt(flat, {{47.3800, 8.5500}, {47.3800, 8.5534}});
    placeAt(collapsed, {kField[2], kField[2]});
    placeAt(dot, {kField[3], kField[3]});
    // Untyped points join a shape drawn by nothing.
    for (const auto& c : {kField[0], kField[1], kField[2]}) {
        centerOn(c);
        ASSERT_TRUE(s->addMarkerOnAppleMaps(untyped));
    }

    // A line shows its segment of length 0.
    const auto lineLabels = labels(0);
    ASSERT_EQ(lineLabels.sides.size(), 2u);
    EXPECT_EQ(lineLabels.sides[0]->distance, 0);
    // Corners on one parallel: drawn, with a height of 0 and no area.
    const auto flatLabels = labels(1);
    ASSERT_TRUE(flatLabels.area);
    EXPECT_EQ(flatLabels.sides[1]->distance, 0);
    EXPECT_EQ(flatLabels.area->area, 0);
    // Coinciding corners, or a circle whose rim is its centre: nothing.
    EXPECT_TRUE(labelsOf(2).empty());
    EXPECT_TRUE(labelsOf(3).empty());
    EXPECT_TRUE(overlaysOf<VECircle>().empty());
    EXPECT_TRUE(labelsOf(4).empty());
    EXPECT_EQ(overlaysOf<VEPolygon>().size(), 1u);  // the flat rectangle only
}

TEST_F(VelmorantViewControllerDrawingTest, LabelsKeepTheirWGS84PlaceByEngine) {
    auto s = screen();
    auto line = s->nMeasureObj->shapesArray.front();
    line->shapeType = ShapeTypeLine;
    showRegion(kBeijing, 0.02);
    placeAt(line, {{39.9140, 116.3990}, {39.9160, 116.4030}});
    const auto onPlatformMap = labels(0).sides.at(0);
    EXPECT_EQ(onPlatformMap->realCoordinate,
              VEGeoLimited::sharedInstance().guobiaoToHuoXing(onPlatformMap->coordinate()));
    EXPECT_GT(platform::distanceBetweenLocations(onPlatformMap->realCoordinate,
                                                 onPlatformMap->coordinate()),
              100);

    // The tile engine draws and measures in WGS-84: a label's place is its
    // WGS-84 place, and the tile layer stays under a full redraw.
    AppGlobals::shared().mapEngine = MapEngineTileOverlay;
    s->updateMapUnit();
    settle();
    const auto onTiles = labels(0).sides.at(0);
    EXPECT_EQ(onTiles->realCoordinate, onTiles->coordinate());
    EXPECT_EQ(onTiles->coordinate(),
              Toolbox::getCoordinateBetween(line->pointsArray->at(0)->realCoordinate,
                                            line->pointsArray->at(1)->realCoordinate));
    ASSERT_TRUE(s->mapView->tileServerOverlay());
    EXPECT_EQ(s->mapView->overlays().front(), s->mapView->tileServerOverlay());
    // The line's one segment, beside the red line to the map centre.
    size_t segments = 0;
    for (const auto& l : overlaysOf<VELine>())
        segments += l->lineId == line->shapeId ? 1 : 0;
    EXPECT_EQ(segments, 1u);
}

}  // namespace
