#include "core/VEGeoLimited.hpp"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/map/Geodesy.hpp"

namespace {

VEGeoLimited& geo() {
    return VEGeoLimited::sharedInstance();
}

bool inside(double latitude, double longitude) {
    return geo().inChina({longitude, latitude});
}

}  // namespace

TEST(VEGeoLimited, PublishedForwardVector) {
    // WGS-84 (39.915, 116.404) in GCJ-02, the vector published with the
    // open-source implementations of the shift.
    const platform::Coordinate mars = geo().guobiaoJiaMi(39.915, 116.404);
    EXPECT_NEAR(mars.latitude, 39.91640428150164, 1e-9);
    EXPECT_NEAR(mars.longitude, 116.41024449916938, 1e-9);
}

TEST(VEGeoLimited, RegionTable) {
    struct Row {
        const char* place;
        double latitude, longitude;
        bool inside;
    };
    const Row rows[] = {
        {"Beijing", 39.9152, 116.4011, true},
        {"Shanghai", 31.23, 121.47, true},
        {"Urumqi", 43.8, 87.6, true},
        {"Shenzhen", 22.55, 114.06, true},
        {"sea east of the coast", 30, 124, false},  // inside the bounding box
        {"Hong Kong", 22.32, 114.17, false},
        {"Macau", 22.19, 113.54, false},
        {"Taipei", 25.03, 121.56, false},
        {"Paris", 48.8566, 2.3522, false},
        {"south of the box", 16.0, 110.0, false},
        {"NaN", std::nan(""), 116.4, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(inside(r.latitude, r.longitude), r.inside) << r.place;
    }
    EXPECT_EQ(geo().geoLimited().size(), 132u);
    // Read as single-precision numbers, as the outline was drawn.
    EXPECT_EQ(geo().geoLimited().front().x, static_cast<double>(86.7341163f));
    EXPECT_EQ(geo().geoLimited().back().y, static_cast<double>(48.1370798f));
}

TEST(VEGeoLimited, EveryOperationInsideAndOutside) {
    const platform::Coordinate beijing{39.9152, 116.4011};
    const platform::Coordinate paris{48.8566, 2.3522};
    const platform::Coordinate shifted = geo().gcj02Encrypt(beijing.latitude, beijing.longitude);
    // About 550 m, north-east.
    EXPECT_NEAR(platform::distanceBetweenLocations(beijing, shifted), 556, 5);
    EXPECT_GT(shifted.latitude, beijing.latitude);
    EXPECT_GT(shifted.longitude, beijing.longitude);

    for (const auto& c : {beijing, paris}) {
        const bool china = c == beijing;
        SCOPED_TRACE(china ? "Beijing" : "Paris");
        const platform::Coordinate forward = china ? shifted : c;
        double lat = 0, lng = 0;
        geo().transfromGuobiaoToMars(c.latitude, c.longitude, lat, lng);
        EXPECT_EQ(platform::Coordinate({lat, lng}), forward);
        geo().transform_earth_2_mars(c.latitude, c.longitude, lat, lng);
        EXPECT_EQ(platform::Coordinate({lat, lng}), forward);
        EXPECT_EQ(geo().guobiaoJiaMi(c.latitude, c.longitude), forward);

        // Back from the shifted point: the same one-step inverse by three names.
        const platform::Coordinate back = geo().guobiaoToHuoXing(forward);
        EXPECT_EQ(geo().guobiaoJieMi(forward.latitude, forward.longitude), back);
        geo().transform_mars_2_earth(forward.latitude, forward.longitude, lat, lng);
        EXPECT_EQ(platform::Coordinate({lat, lng}), back);
        if (china) {
            // Close to the source but not equal: the inverse is not iterated.
            EXPECT_NE(back, c);
            EXPECT_LT(platform::distanceBetweenLocations(back, c), 1.0);
        } else {
            EXPECT_EQ(back, c);
        }
    }
    // The one conversion without the region test shifts Paris too.
    EXPECT_NE(geo().gcj02Encrypt(paris.latitude, paris.longitude), paris);
}

TEST(VEGeoLimited, OneStepInverseErrorStaysWithinMetres) {
    // Measured over the whole outline on a 0.25° grid: at most 4.2 m (in
    // the north-east, where the shift varies fastest), under 1 m in Beijing.
    double worstMeters = 0;
    for (double lat = 18; lat < 54; lat += 0.25) {
        for (double lng = 73; lng < 135; lng += 0.25) {
            const platform::Coordinate mars = geo().guobiaoJiaMi(lat, lng);
            if (!inside(lat, lng) || !inside(mars.latitude, mars.longitude)) {
                continue;
            }
            const platform::Coordinate back = geo().guobiaoToHuoXing(mars);
            worstMeters =
                std::fmax(worstMeters, platform::distanceBetweenLocations(back, {lat, lng}));
        }
    }
    EXPECT_GT(worstMeters, 0.1);
    EXPECT_LT(worstMeters, 5.0);
}

TEST(VEGeoLimited, InverseTestsTheShiftedInput) {
    // A WGS-84 point just inside the southern coast whose GCJ-02 position
    // falls just outside: the inverse sees an outside point and returns it
    // unchanged instead of shifting it back.
    const double lat = 20.0, lng = 113.1855;
    ASSERT_TRUE(inside(lat, lng));
    const platform::Coordinate mars = geo().guobiaoJiaMi(lat, lng);
    ASSERT_FALSE(inside(mars.latitude, mars.longitude));
    EXPECT_EQ(geo().guobiaoToHuoXing(mars), mars);
}
