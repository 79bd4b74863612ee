/*
 * Checks VECoreManager's measuring functions against GeographicLib's WGS-84 geodesic, which serves
 * as an independent oracle. Shapes are built from points placed with Geodesic::Direct at known
 * bearings and distances, so many expected values are exact metres. Each update function reads a
 * shape's points and writes into its statistics record. The fixture resets AppGlobals before and
 * after each test, so every test starts with the map engine at its default.
 */
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "platform/map/Overlay.hpp"

using platform::Coordinate;

namespace {

// The oracle: GeographicLib's WGS-84 geodesic, called directly.
double geodesic(const Coordinate& a, const Coordinate& b) {
    double s12 = 0;
    // Inverse with only the distance output gives the geodesic length in metres between the two
    // points.
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, s12);
    return s12;
}

// Walks the given metres along the geodesic at an azimuth in degrees clockwise from north; for
// example, moved(p0, 90, 300) is 300 m due east of p0.
Coordinate moved(const Coordinate& from, double azimuth, double meters) {
    double lat = 0, lng = 0;
    GeographicLib::Geodesic::WGS84().Direct(from.latitude, from.longitude, azimuth, meters, lat,
                                            lng);
    return {lat, lng};
}

// Sets each point's displayed and real coordinate to the same value, so the result does not depend
// on which one the current engine reads.
MeasurementObj shapeOf(ShapeType type, const std::vector<Coordinate>& coords) {
    MeasurementObj m;
    m.shapeType = type;
    for (const auto& c : coords) {
        auto p = std::make_shared<MarkerObj>();
        p->setCoordinate(c);
        p->realCoordinate = c;
        m.pointsArray->push_back(p);
    }
    return m;
}

// Sentinel: a statistic still equal to 7.0 after an update was not written by it.
constexpr double kUntouched = 7.0;

// Assigns the sentinel to all six values the tests read, so their order in the record does not
// matter.
void fillUntouched(StatisticObj& s) {
    s = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
}

class Measuring : public ::testing::Test {
  protected:
    void SetUp() override { AppGlobals::reset(); }
    void TearDown() override { AppGlobals::reset(); }

    const Coordinate p0{45.0, 7.0};
};

}  // namespace

// Each operation writes only its own values: zeros below two points, and the
// other values of the record stay as they were whatever the point count.
TEST_F(Measuring, EachShapeWritesOnlyItsOwnValues) {
    // The enumerators follow the order of the values array below, so each one indexes its own
    // statistic.
    enum Field { Area, Perimeter, Width, Height, Radius, Distance };
    struct Row {
        const char* name;
        ShapeType type;
        std::function<void(MeasurementObj&)> update;
        std::vector<Field> writes;
    };
    const Row rows[] = {
        {"polygon", ShapeTypePolygon, VECoreManager::updatePolygonValue, {Perimeter, Area}},
        {"line", ShapeTypeLine, VECoreManager::updateLineValue, {Distance}},
        {"asterisk", ShapeTypeAsterisk, VECoreManager::updateAsteriskValue, {Distance}},
        {"circle", ShapeTypeCircle, VECoreManager::updateCircleValue, {Radius, Perimeter, Area}},
        {"rectangle",
         ShapeTypeRectangle,
         VECoreManager::updateRectangleValue,
         {Width, Height, Perimeter, Area}},
    };
    // The second point lies 300 m east of p0 and the third 400 m at a bearing of 30°, so the three
    // points form a real triangle with nonzero area.
    const std::vector<Coordinate> three = {p0, moved(p0, 90, 300), moved(p0, 30, 400)};
    for (const auto& row : rows) {
        for (size_t count : {0, 1, 3}) {
            SCOPED_TRACE(std::string(row.name) + " with " + std::to_string(count) + " points");
            // Takes the first count points: none, one, or the whole triangle.
            MeasurementObj m = shapeOf(row.type, {three.begin(), three.begin() + count});
            fillUntouched(*m.statObj);
            row.update(m);
            const StatisticObj& s = *m.statObj;
            const double values[] = {s.areaValue,   s.perimeterValue, s.widthValue,
                                     s.heightValue, s.radiusValue,    s.distanceValue};
            for (int f = Area; f <= Distance; ++f) {
                bool written =
                    std::find(row.writes.begin(), row.writes.end(), f) != row.writes.end();
                // A field the update does not own keeps the sentinel; an owned field is zeroed
                // below two points; otherwise it holds a positive measurement.
                if (!written) {
                    EXPECT_EQ(values[f], kUntouched) << "field " << f;
                } else if (count < 2) {
                    EXPECT_EQ(values[f], 0.0) << "field " << f;
                } else {
                    EXPECT_NE(values[f], kUntouched) << "field " << f;
                    EXPECT_GT(values[f], 0.0) << "field " << f;
                }
            }
        }
    }
}

TEST_F(Measuring, PolygonPerimeterAndArea) {
    // Two points 100 m apart: the closing side counts, the area is 0.
    MeasurementObj two = shapeOf(ShapeTypePolygon, {p0, moved(p0, 60, 100)});
    VECoreManager::updatePolygonValue(two);
    // The perimeter closes the ring, so the single 100 m side counts twice, out and back, giving
    // 200 m.
    EXPECT_NEAR(two.statObj->perimeterValue, 200.0, 1e-6);
    EXPECT_EQ(two.statObj->areaValue, 0.0);

    // A triangle of a few hundred metres: the closed ring's geodesic sides,
    // and an area within 0.01 % of GeographicLib's geodesic polygon. A repeated
    // corner adds no side and no area.
    Coordinate a = p0, b = moved(p0, 80, 400), c = moved(p0, 20, 300);
    double sides = geodesic(a, b) + geodesic(b, c) + geodesic(c, a);
    GeographicLib::PolygonArea oracle(GeographicLib::Geodesic::WGS84());
    for (const auto& q : {a, b, c})
        oracle.AddPoint(q.latitude, q.longitude);
    double perimeter = 0, area = 0;
    // With reverse false and sign true, Compute returns a signed area whose sign follows the
    // ring's orientation, so only its absolute value is compared.
    oracle.Compute(false, true, perimeter, area);
    for (const auto& coords :
         {std::vector<Coordinate>{a, b, c}, std::vector<Coordinate>{a, b, b, c}}) {
        MeasurementObj m = shapeOf(ShapeTypePolygon, coords);
        VECoreManager::updatePolygonValue(m);
        EXPECT_NEAR(m.statObj->perimeterValue, sides, 1e-6);
        EXPECT_NEAR(m.statObj->areaValue, std::fabs(area), std::fabs(area) * 1e-4);
    }
}

// An irregular field of about 1 km near Fiji gives the same area whether it
// straddles the antimeridian or lies on the prime meridian, and both agree with
// GeographicLib (1.103 km²). Before, the east-west offset took its side from
// the raw longitude difference, so the corners east of 180° landed west of the
// first one and the field across it read 0.897 km².
TEST_F(Measuring, PolygonAreaAcrossTheAntimeridian) {
    // Corners as bearings and distances from a first corner, walked with the geodesic.
    const std::pair<double, double> legs[] = {
        {0, 0}, {95, 1050}, {60, 1300}, {20, 1150}, {-15, 700}};
    // Builds five corners from the same legs, so fields started at different longitudes have the
    // same geodesic shape.
    auto field = [&](const Coordinate& first) {
        std::vector<Coordinate> corners;
        for (const auto& [azimuth, meters] : legs) {
            Coordinate c = moved(first, azimuth, meters);
            c.longitude = std::remainder(c.longitude, 360.0);  // -179.99, not 180.01
            corners.push_back(c);
        }
        return corners;
    };
    auto geodesicArea = [](const std::vector<Coordinate>& corners) {
        GeographicLib::PolygonArea oracle(GeographicLib::Geodesic::WGS84());
        for (const auto& q : corners)
            oracle.AddPoint(q.latitude, q.longitude);
        double perimeter = 0, area = 0;
        oracle.Compute(false, true, perimeter, area);
        return std::fabs(area);
    };
    const std::vector<Coordinate> across = field({-17.5, 179.995});
    // At 17.5°S, 1050 m east is about 0.0099°, which carries 179.995 to about 180.005; that wraps
    // to -179.995.
    ASSERT_LT(across[1].longitude, 0) << "the field must straddle 180°";
    const std::vector<Coordinate> atHome = field({-17.5, 0.0});
    double expected = geodesicArea(atHome);
    // The oracle itself must give both fields the same area, to one part in a million, before the
    // app's values are judged against it.
    EXPECT_NEAR(geodesicArea(across), expected, expected * 1e-6);
    for (const auto& [name, corners] : {std::pair{"across 180°", across}, {"at 0°", atHome}}) {
        MeasurementObj m = shapeOf(ShapeTypePolygon, corners);
        VECoreManager::updatePolygonValue(m);
        EXPECT_NEAR(m.statObj->areaValue, expected, expected * 1e-4) << name;
    }
}

TEST_F(Measuring, LineFollowsThePathAsteriskSumsTheRays) {
    Coordinate a = p0, b = moved(p0, 90, 500), c = moved(p0, 0, 200);
    MeasurementObj line = shapeOf(ShapeTypeLine, {a, b, c});
    VECoreManager::updateLineValue(line);
    // A line adds the geodesic sides between consecutive points in order.
    EXPECT_NEAR(line.statObj->distanceValue, geodesic(a, b) + geodesic(b, c), 1e-6);

    MeasurementObj star = shapeOf(ShapeTypeAsterisk, {a, b, c});
    // An asterisk measures each later point from the first one only.
    VECoreManager::updateAsteriskValue(star);
    EXPECT_NEAR(star.statObj->distanceValue, 700.0, 1e-6);  // 500 + 200, not 500 + ~539
}

TEST_F(Measuring, CircleFromCentreToLastPoint) {
    // The middle point is ignored; the radius runs from the first to the last.
    MeasurementObj m = shapeOf(ShapeTypeCircle, {p0, moved(p0, 10, 5000), moved(p0, 135, 250)});
    VECoreManager::updateCircleValue(m);
    EXPECT_NEAR(m.statObj->radiusValue, 250.0, 1e-6);
    // A 250 m radius gives about 1570.8 m around and about 196349.5 m², from flat-circle formulas
    // applied to the geodesic radius.
    EXPECT_NEAR(m.statObj->perimeterValue, 2 * M_PI * 250.0, 1e-6);
    EXPECT_NEAR(m.statObj->areaValue, M_PI * 250.0 * 250.0, 1e-4);
}

TEST_F(Measuring, RectangleAlongParallelAndMeridian) {
    struct Row {
        const char* name;
        Coordinate first, last;
    };
    // The same-point row must give zero for every value, and the same-latitude row a zero height.
    const Row rows[] = {
        {"north-east", {45.0, 7.0}, {45.01, 7.02}},
        {"south-west", {-33.9, 18.5}, {-33.95, 18.4}},
        {"same latitude", {60.0, 10.0}, {60.0, 10.05}},
        {"same point", {10.0, 10.0}, {10.0, 10.0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // A stray middle point must not change anything.
        MeasurementObj m = shapeOf(ShapeTypeRectangle, {r.first, {0, 0}, r.last});
        VECoreManager::updateRectangleValue(m);
        // Width runs along the first point's parallel to the last point's longitude; height runs
        // along that meridian between the two latitudes.
        double width =
            geodesic({r.first.latitude, r.first.longitude}, {r.first.latitude, r.last.longitude});
        double height =
            geodesic({r.first.latitude, r.last.longitude}, {r.last.latitude, r.last.longitude});
        EXPECT_NEAR(m.statObj->widthValue, width, 1e-6);
        EXPECT_NEAR(m.statObj->heightValue, height, 1e-6);
        EXPECT_NEAR(m.statObj->perimeterValue, 2 * (width + height), 1e-6);
        // Area is the flat product of width and height.
        EXPECT_NEAR(m.statObj->areaValue, width * height, 1e-3);
    }
}

// On the tile engine the points are measured at their WGS-84 coordinate, on
// the others at the displayed one.
TEST_F(Measuring, MeasuresTheCoordinateOfTheEngine) {
    // The second point is displayed 100 m east of p0 but really 300 m east; the first point's two
    // coordinates agree.
    MeasurementObj m = shapeOf(ShapeTypeLine, {p0, moved(p0, 90, 100)});
    (*m.pointsArray)[1]->realCoordinate = moved(p0, 90, 300);
    // After the fixture reset the engine is not the tile overlay, so the displayed coordinates are
    // measured, giving 100 m.
    VECoreManager::updateLineValue(m);
    EXPECT_NEAR(m.statObj->distanceValue, 100.0, 1e-6);
    AppGlobals::shared().mapEngine = MapEngineTileOverlay;
    VECoreManager::updateLineValue(m);
    EXPECT_NEAR(m.statObj->distanceValue, 300.0, 1e-6);
}

// areaCalculate is the planar shoelace area. Clockwise and anticlockwise rings both give a
// positive area, an explicit closing point adds nothing, and the two lobes of a figure eight
// cancel.
TEST(AreaCalculate, ShoelaceTable) {
    using P = platform::Point;
    struct Row {
        const char* name;
        std::vector<P> points;
        double area;
    };
    const Row rows[] = {
        {"empty", {}, 0},
        {"two points", {{0, 0}, {5, 5}}, 0},
        {"unit square anticlockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        {"unit square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
        {"right triangle", {{0, 0}, {4, 0}, {0, 3}}, 6},
        {"closed explicitly", {{0, 0}, {4, 0}, {0, 3}, {0, 0}}, 6},
        {"negative offsets", {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}, 400},
        {"self-crossing lobes cancel", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 0},
        {"collinear", {{0, 0}, {1, 1}, {3, 3}}, 0},
    };
    for (const auto& r : rows) {
        EXPECT_DOUBLE_EQ(VECoreManager::areaCalculate(r.points), r.area) << r.name;
    }
}

TEST(DistanceOfPoint, NearestPointOfTheLine) {
    using platform::mapPointForCoordinate;
    // The largest finite float, expected when the line has no segment of nonzero length.
    const double kNone = 3.4028234663852886e38;
    // The line runs 0.01° east along the equator, repeats a corner, then runs 0.01° north; each
    // expected value is the geodesic distance to the nearest point of that path.
    const platform::Polyline line({{0, 0}, {0, 0.01}, {0, 0.01}, {0.01, 0.01}});
    struct Row {
        const char* name;
        Coordinate tap;
        double meters;
    };
    const Row rows[] = {
        {"beside the first segment", {-0.001, 0.005}, geodesic({-0.001, 0.005}, {0, 0.005})},
        {"before the start", {0, -0.002}, geodesic({0, -0.002}, {0, 0})},
        {"past the end", {0.013, 0.01}, geodesic({0.013, 0.01}, {0.01, 0.01})},
        // Across the repeated corner, closest to the northward segment.
        {"beside the last segment", {0.005, 0.0115}, geodesic({0.005, 0.0115}, {0.005, 0.01})},
        {"on a corner", {0, 0.01}, 0},
    };
    for (const auto& r : rows) {
        EXPECT_NEAR(VECoreManager::distanceOfPoint(mapPointForCoordinate(r.tap), line), r.meters,
                    0.01)
            << r.name;
    }

    platform::MapPoint tap = mapPointForCoordinate({1, 1});
    EXPECT_EQ(VECoreManager::distanceOfPoint(tap, platform::Polyline()), kNone);
    EXPECT_EQ(VECoreManager::distanceOfPoint(tap, platform::Polyline({{0, 0}})), kNone);
    // Three identical points still form no segment with length, so the result matches the empty
    // line's.
    EXPECT_EQ(VECoreManager::distanceOfPoint(tap, platform::Polyline({{0, 0}, {0, 0}, {0, 0}})),
              kNone);
}
