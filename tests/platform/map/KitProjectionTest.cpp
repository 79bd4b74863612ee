/*
 * Checks KitCameraPosition::normalized and KitProjection against fixed numbers on a phone-sized
 * view. normalized() must clamp or wrap each camera value. The projection must put the camera
 * target in the middle of the view, double its scale with each zoom level and turn the bearing to
 * face up. coordinateForPoint, pointForCoordinate, visibleRegion, containsCoordinate and
 * pointsForMeters must agree with one another at several bearings.
 */
#include "platform/map/KitProjection.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using platform::Coordinate;
using platform::KitCameraPosition;
using platform::KitProjection;
using platform::Point;
using platform::Size;

// A 390 by 844 point view, so its centre is (195, 422), where every camera target below is
// expected to land.
const Size kPhone{390, 844};

TEST(KitProjectionTest, TheCameraKeepsItsNumbersWithinTheirLimits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each case pairs the camera asked for with the one normalized() must give: zoom clamped to
    // 2…21, bearing wrapped into 0…360 (370 gives 10, -90 gives 270), viewing angle clamped to
    // 0…45, longitude wrapped (190 gives -170), and a NaN latitude, bearing or angle turned into
    // zero.
    struct Case {
        KitCameraPosition asked;
        KitCameraPosition kept;
    } cases[] = {
        {{{48.85, 2.35}, 16.059f, 10, 30}, {{48.85, 2.35}, 16.059f, 10, 30}},
        {{{0, 0}, 30, 0, 0}, {{0, 0}, 21, 0, 0}},
        {{{0, 0}, -4, 0, 0}, {{0, 0}, 2, 0, 0}},
        {{{0, 0}, 10, 370, 0}, {{0, 0}, 10, 10, 0}},
        {{{0, 0}, 10, -90, 0}, {{0, 0}, 10, 270, 0}},
        {{{0, 0}, 10, 0, 80}, {{0, 0}, 10, 0, 45}},
        {{{0, 0}, 10, 0, -5}, {{0, 0}, 10, 0, 0}},
        // The cells start from the invalid coordinate; it shows (0, 0).
        {{platform::kCoordinateInvalid, 16.059f, 0, 0}, {{0, 0}, 16.059f, 0, 0}},
        {{{10, 190}, 10, 0, 0}, {{10, -170}, 10, 0, 0}},
        {{{nan, 5}, 10, nan, nan}, {{0, 0}, 10, 0, 0}},
    };
    for (const Case& c : cases) {
        KitCameraPosition kept = c.asked.normalized();
        // Names the asked target and zoom, so a failing case can be told apart from the others.
        SCOPED_TRACE(::testing::Message() << "asked " << c.asked.target.latitude << ","
                                          << c.asked.target.longitude << " z " << c.asked.zoom);
        EXPECT_NEAR(kept.target.latitude, c.kept.target.latitude, 1e-12);
        EXPECT_NEAR(kept.target.longitude, c.kept.target.longitude, 1e-12);
        EXPECT_FLOAT_EQ(kept.zoom, c.kept.zoom);
        EXPECT_DOUBLE_EQ(kept.bearing, c.kept.bearing);
        EXPECT_DOUBLE_EQ(kept.viewingAngle, c.kept.viewingAngle);
    }
}

TEST(KitProjectionTest, TheCameraDecidesCentreScaleAndUp) {
    // At zoom z the world is 256·2^z points wide: one degree of longitude on
    // the equator is 256·2^z / 360 points.
    for (float zoom : {2.0f, 10.0f, 16.059f, 21.0f}) {
        KitProjection p({{0, 0}, zoom}, kPhone);
        Point centre = p.pointForCoordinate({0, 0});
        EXPECT_NEAR(centre.x, 195, 1e-9);
        EXPECT_NEAR(centre.y, 422, 1e-9);
        // Worked at zoom 10: 256·1024/360 ≈ 728.2 points per degree, so 0.1° east lies about 72.8
        // points right of the centre.
        double degree = 256 * std::exp2(double(zoom)) / 360;
        double tenth = 0.1 * degree;
        EXPECT_NEAR(p.pointForCoordinate({0, 0.1}).x - centre.x, tenth, 1e-6 * tenth);
    }
    // The bearing faces up: with bearing 90 east is up and north is left.
    KitProjection turned({{48, 11}, 15, 90}, kPhone);
    Point east = turned.pointForCoordinate({48, 11.001});
    Point north = turned.pointForCoordinate({48.001, 11});
    EXPECT_NEAR(east.x, 195, 1e-6);
    EXPECT_LT(east.y, 422);
    EXPECT_NEAR(north.y, 422, 1e-6);
    EXPECT_LT(north.x, 195);
}

TEST(KitProjectionTest, PointsAndCoordinatesRoundTripAndTheRegionHoldsTheView) {
    for (double bearing : {0.0, 45.0, 180.0}) {
        KitProjection p({{-33.86, 151.21}, 14, bearing}, kPhone);
        // Two opposite corners, one other corner and an inner point; the round trip must hold at
        // each bearing, including the rotated 45°.
        for (Point pt : {Point{0, 0}, Point{390, 0}, Point{100, 700}, Point{390, 844}}) {
            Point back = p.pointForCoordinate(p.coordinateForPoint(pt));
            EXPECT_NEAR(back.x, pt.x, 1e-6);
            EXPECT_NEAR(back.y, pt.y, 1e-6);
        }
        auto region = p.visibleRegion();
        // Whatever the bearing, farLeft maps back to the top-left corner and nearRight to the
        // bottom-right one.
        Point farLeft = p.pointForCoordinate(region.farLeft);
        Point nearRight = p.pointForCoordinate(region.nearRight);
        EXPECT_NEAR(farLeft.x, 0, 1e-6);
        EXPECT_NEAR(farLeft.y, 0, 1e-6);
        EXPECT_NEAR(nearRight.x, 390, 1e-6);
        EXPECT_NEAR(nearRight.y, 844, 1e-6);
        EXPECT_TRUE(p.containsCoordinate({-33.86, 151.21}));
        // At zoom 14 one degree is thousands of points, so a place 0.86° north of the target lies
        // far outside the 844-point height.
        EXPECT_FALSE(p.containsCoordinate({-33.0, 151.21}));
        EXPECT_FALSE(p.containsCoordinate(platform::kCoordinateInvalid));
    }
    // 100 m east-west on the ground matches the projected distance.
    KitProjection p({{60, 10}, 17}, kPhone);
    // The point 100 m due east at latitude 60 must lie within 1% of pointsForMeters from the
    // centre.
    double points = p.pointsForMeters(100, {60, 10});
    Coordinate east = platform::destination({60, 10}, 90, 100);
    double projected = p.pointForCoordinate(east).x - 195;
    EXPECT_NEAR(points, projected, 0.01 * projected);
}

}  // namespace
