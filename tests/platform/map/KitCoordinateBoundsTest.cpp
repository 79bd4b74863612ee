/*
 * Tests how coordinate bounds grow point by point and which coordinates they contain. Growth takes
 * the shorter way round in longitude, so a box can cross the antimeridian, with a south-west
 * longitude greater than the north-east one. Edges count as inside, invalid coordinates change
 * nothing, and an empty bounds is invalid and contains nothing.
 */
#include "platform/map/KitCoordinateBounds.hpp"

#include <gtest/gtest.h>

namespace {

using platform::Coordinate;
using platform::KitCoordinateBounds;

// Folds the points into an initially empty bounds; including returns a new bounds, which is
// assigned back to b.
KitCoordinateBounds boundsOf(std::initializer_list<Coordinate> points) {
    KitCoordinateBounds b;
    for (const Coordinate& c : points)
        b = b.including(c);
    return b;
}

TEST(KitCoordinateBoundsTest, GrowsByTheShorterWayAndContainsItsEdges) {
    // In the "west then east" case, -179 followed by 179 gives south-west longitude 179 and
    // north-east -179, because 2 degrees across 180 is shorter than 358 across 0.
    struct Case {
        const char* name;
        std::initializer_list<Coordinate> points;
        Coordinate southWest, northEast;
        std::initializer_list<Coordinate> inside, outside;
    } cases[] = {
        {"one point", {{10, 20}}, {10, 20}, {10, 20}, {{10, 20}}, {{10, 20.0001}}},
        {"a box",
         {{10, 20}, {12, 25}, {11, 21}},
         {10, 20},
         {12, 25},
         {{11, 22}, {10, 20}, {12, 25}},
         {{9.99, 22}, {11, 25.01}}},
        // Fiji-like points on both sides of 180°: a narrow box across it.
        {"across the antimeridian",
         {{-17, 178}, {-16, -179}},
         {-17, 178},
         {-16, -179},
         {{-16.5, 179.5}, {-16.5, -179.5}, {-16.5, 180}},
         {{-16.5, 0}, {-16.5, 177}}},
        {"west then east", {{0, -179}, {0, 179}}, {0, 179}, {0, -179}, {{0, 180}}, {{0, 0}}},
        {"invalid points change nothing",
         {{5, 5}, platform::kCoordinateInvalid},
         {5, 5},
         {5, 5},
         {{5, 5}},
         {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitCoordinateBounds b = boundsOf(c.points);
        ASSERT_TRUE(b.isValid());
        EXPECT_EQ(b.southWest(), c.southWest);
        EXPECT_EQ(b.northEast(), c.northEast);
        for (const Coordinate& in : c.inside)
            EXPECT_TRUE(b.contains(in)) << in.latitude << "," << in.longitude;
        for (const Coordinate& out : c.outside)
            EXPECT_FALSE(b.contains(out)) << out.latitude << "," << out.longitude;
    }
    // From 178 east to -179 is 2 degrees up to 180 plus 1 beyond it, so the span is 3.
    EXPECT_NEAR(boundsOf({{-17, 178}, {-16, -179}}).longitudeSpan(), 3, 1e-12);
    KitCoordinateBounds empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_FALSE(empty.contains({0, 0}));
    // The constructor orders its corners, so passing the north-east corner first still gives {10,
    // 20} as south-west.
    EXPECT_EQ(KitCoordinateBounds({12, 25}, {10, 20}).southWest(), (Coordinate{10, 20}));
}

}  // namespace
