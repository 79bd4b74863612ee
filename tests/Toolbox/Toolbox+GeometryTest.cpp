#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Toolbox/Toolbox.hpp"
#include "core/VECoreManager.hpp"

using platform::Coordinate;

namespace {

double geodesic(const Coordinate& a, const Coordinate& b) {
    double s12 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, s12);
    return s12;
}

}  // namespace

TEST(ToolboxGeometry, MidpointTable) {
    struct Row {
        const char* name;
        Coordinate a, b, mid;
    };
    const Row rows[] = {
        {"same point", {12.5, -3.25}, {12.5, -3.25}, {12.5, -3.25}},
        {"along the equator", {0, 0}, {0, 90}, {0, 45}},
        {"along a meridian", {-10, 20}, {10, 20}, {0, 20}},
        {"to the pole", {0, 0}, {90, 0}, {45, 0}},
        // Not wrapped: the first point's longitude plus the half difference.
        {"across the antimeridian", {0, 170}, {0, -170}, {0, 180}},
        {"across it westwards", {0, -170}, {0, 170}, {0, -180}},
        // The great circle bulges poleward: tan(lat) = tan(40°) / cos(10°).
        {"north of the equator", {40, -10}, {40, 10}, {40.43246, 0}},
    };
    for (const auto& r : rows) {
        Coordinate m = Toolbox::getCoordinateBetween(r.a, r.b);
        EXPECT_NEAR(m.latitude, r.mid.latitude, 1e-4) << r.name;
        EXPECT_NEAR(m.longitude, r.mid.longitude, 1e-9) << r.name;
    }
}

// Offsets are signed by side and measured along the origin's parallel and
// meridian with the WGS-84 geodesic.
TEST(ToolboxGeometry, PlaneOffsetTable) {
    const Coordinate o{48.2, 16.37};
    struct Row {
        const char* name;
        Coordinate p;
        double xSign, ySign;
    };
    const Row rows[] = {
        {"north-east", {48.21, 16.39}, 1, 1},
        {"south-west", {48.19, 16.35}, -1, -1},
        {"north-west", {48.25, 16.30}, -1, 1},
        {"due south", {48.0, 16.37}, 0, -1},
        {"origin", o, 0, 0},
    };
    for (const auto& r : rows) {
        platform::Point d = Toolbox::pointDistanceByPoint(r.p, o);
        EXPECT_NEAR(d.x, r.xSign * geodesic(o, {o.latitude, r.p.longitude}), 1e-6) << r.name;
        EXPECT_NEAR(d.y, r.ySign * geodesic(o, {r.p.latitude, o.longitude}), 1e-6) << r.name;
    }
}

// Across ±180° the side is the shorter way round: a point at -179.99 lies
// 0.02° east of an origin at 179.99 (before: 2.2 km west), and the reverse.
TEST(ToolboxGeometry, PlaneOffsetAcrossTheAntimeridian) {
    struct Row {
        const char* name;
        Coordinate origin, p;
        double xSign;
    };
    const Row rows[] = {
        {"east across 180°", {-17.5, 179.99}, {-17.5, -179.99}, 1},
        {"west across 180°", {-17.5, -179.99}, {-17.5, 179.99}, -1},
        {"east of -180 given as 180", {0, 180.0}, {0, -179.9}, 1},
    };
    for (const auto& r : rows) {
        platform::Point d = Toolbox::pointDistanceByPoint(r.p, r.origin);
        double along = geodesic(r.origin, {r.origin.latitude, r.p.longitude});
        EXPECT_LT(along, 12000) << r.name;  // the short way, not around the Earth
        EXPECT_NEAR(d.x, r.xSign * along, 1e-6) << r.name;
        EXPECT_NEAR(d.y, 0, 1e-9) << r.name;
    }
}

// The ring keeps 21 points for any radius and stays round at every latitude.
// Before the longitude offsets were divided by cos(latitude), a ring of 1 km
// at 60° had its east point only 501 m from the centre.
TEST(ToolboxGeometry, CircleRingIsRound) {
    for (double lat : {0.0, 45.0, 60.0, -60.0, 78.0}) {
        const Coordinate centre{lat, 25.0};
        for (double radius : {10.0, 1000.0, 20000.0}) {
            SCOPED_TRACE("latitude " + std::to_string(lat) + " radius " + std::to_string(radius));
            auto ring = Toolbox::radiusSearchPoints(centre, radius);
            ASSERT_EQ(ring.size(), 21u);
            // A sphere of 6378100 m against the ellipsoid: within 1 %.
            for (const auto& p : ring)
                EXPECT_NEAR(geodesic(centre, p), radius, radius * 0.01);
            EXPECT_NEAR(ring[0].latitude, lat, 1e-12);  // the first point lies due east
            EXPECT_GT(ring[0].longitude, centre.longitude);
            EXPECT_NE(ring.front(), ring.back());
        }
    }
}

TEST(ToolboxGeometry, CircleRingDegenerateInput) {
    auto still = Toolbox::radiusSearchPoints({51.5, -0.12}, 0);
    ASSERT_EQ(still.size(), 21u);
    for (const auto& p : still)
        EXPECT_EQ(p, (Coordinate{51.5, -0.12}));

    // At a pole the east-west correction is capped, so longitudes stay finite.
    for (double lat : {90.0, -90.0}) {
        auto ring = Toolbox::radiusSearchPoints({lat, 0}, 500);
        ASSERT_EQ(ring.size(), 21u);
        for (const auto& p : ring)
            EXPECT_TRUE(std::isfinite(p.longitude)) << lat;
    }
}

TEST(ToolboxGeometry, DefaultColoursByShape) {
    struct Row {
        int64_t shapeType;
        const char* hex;
    };
    const Row rows[] = {{0, "#3CB900"}, {1, "#1D6DE6"}, {2, "#4F3974"},  {3, "#FDD737"},
                        {4, "#FF7E00"}, {5, "#000000"}, {-1, "#000000"}, {6, "#000000"}};
    for (const auto& r : rows) {
        platform::Color c = Toolbox::getDefaultColorByShape(r.shapeType);
        EXPECT_EQ(VECoreManager::hexByColor(c), r.hex) << r.shapeType;
        EXPECT_EQ(c.alpha, 1.0) << r.shapeType;
    }
}
