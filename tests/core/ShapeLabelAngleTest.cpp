#include "core/ShapeLabelAngle.hpp"

#include <cmath>

#include <gtest/gtest.h>

// π is taken as 22/7 in the conversions, so the values are off by up to
// 0.08° from the exact bearing; the tolerances allow for that and no more.
TEST(ShapeLabelAngle, DirectionsTable) {
    struct Row {
        const char* name;
        double lat1, lng1, lat2, lng2;
        double angle;
    };
    const Row rows[] = {
        {"due east", 10, 20, 10, 20.01, 0},
        {"due west", 10, 20.01, 10, 20, 0},
        {"due north", 10, 20, 10.01, 20, -90},
        {"due south", 10.01, 20, 10, 20, 90},
        {"north-east on the equator", 0, 0, 0.01, 0.01, -45},
        {"south-east on the equator", 0.01, 0, 0, 0.01, 45},
    };
    for (const auto& r : rows) {
        EXPECT_NEAR(shapeLabelAngle(r.lat1, r.lng1, r.lat2, r.lng2), r.angle, 0.08) << r.name;
    }
}

// A label reads the same way whichever end the side starts from (up to the
// 0.07° that 22/7 leaves between a bearing and its reverse), and always stays
// within a half turn.
TEST(ShapeLabelAngle, ReversedSideAndRange) {
    for (double lat = -60; lat <= 60; lat += 30) {
        for (double bearing = 5; bearing < 360; bearing += 40) {
            double lat2 = lat + 0.01 * std::cos(bearing * M_PI / 180);
            double lng2 = 30 + 0.01 * std::sin(bearing * M_PI / 180);
            double forward = shapeLabelAngle(lat, 30, lat2, lng2);
            double backward = shapeLabelAngle(lat2, lng2, lat, 30);
            EXPECT_NEAR(forward, backward, 0.1) << lat << " " << bearing;
            EXPECT_GE(forward, -90.0);
            EXPECT_LE(forward, 90.0);
        }
    }
}
