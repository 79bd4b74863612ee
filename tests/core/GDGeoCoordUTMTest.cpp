#include "core/GDGeoCoordUTM.hpp"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <GeographicLib/TransverseMercator.hpp>
#include <GeographicLib/UTMUPS.hpp>

#include "core/GDGeoCoordConv.hpp"
#include "tests/core/UtmOraclePoints.hpp"

// GeographicLib's UTM (Krüger series to 5 nm) is the independent answer. The
// series under test differs from it by at most 0.92 mm anywhere in UTM's
// range, the Norway and Svalbard zones included: a latitude-dependent
// northing offset from the truncated meridian arc (largest near 70°), plus
// an easting error that grows with the distance from the central meridian
// (0.1 mm at 3°, 0.5 mm at 6° in Svalbard).
TEST(GDGeoCoordUTM, MatchesGeographicLibWithinOneMillimetre) {
    for (const auto& c : utmOracleSpread()) {
        SCOPED_TRACE(std::to_string(c.latitude) + ", " + std::to_string(c.longitude));
        const auto utm = GDGeoCoordUTM::initFromCoords(c);
        ASSERT_TRUE(utm.has_value());

        int zone = 0;
        bool north = false;
        double x = 0, y = 0, gamma = 0, k = 0;
        GeographicLib::UTMUPS::Forward(c.latitude, c.longitude, zone, north, x, y, gamma, k);
        EXPECT_EQ(utm->zoneNumber(), zone);
        EXPECT_NEAR(utm->easting, x, 1e-3);
        EXPECT_NEAR(utm->northing, y, 1e-3);
        EXPECT_EQ(utm->zoneLetter() >= 'N', north);
    }
}

TEST(GDGeoCoordUTM, LatitudeLimitsAndZoneText) {
    struct Row {
        double latitude, longitude;
        const char* zone;  // nullptr: no value
    };
    const Row rows[] = {
        {-80.0, 0, "31C"},      {-80.0001, 0, nullptr},     {84.0, 10, "32X"},
        {84.0001, 10, nullptr}, {0.0, 0.5, "31N"},          {-0.0001, 0.5, "31M"},
        {72.0, 10, "33X"},      {71.999, 10, "32W"},        {-8.0, -70, "19M"},
        {-8.0001, -70, "19L"},  {std::nan(""), 0, nullptr}, {0, std::nan(""), nullptr},
    };
    for (const auto& r : rows) {
        const auto utm = GDGeoCoordUTM::initFromLatitude(r.latitude, r.longitude);
        if (r.zone == nullptr) {
            EXPECT_FALSE(utm.has_value()) << r.latitude << ", " << r.longitude;
        } else {
            ASSERT_TRUE(utm.has_value()) << r.latitude << ", " << r.longitude;
            EXPECT_EQ(utm->zone, r.zone);
        }
    }
    const auto south = GDGeoCoordUTM::initFromLatitude(-0.0001, 3);
    EXPECT_NEAR(south->northing, 10000000.0 - 11.06, 0.01);  // false northing south of the equator
    EXPECT_NEAR(south->easting, 500000.0, 1e-6);
}

TEST(GDGeoCoordUTM, AntimeridianIsZoneOne) {
    // 180° and -180° are one meridian: the western edge of zone 1. The old
    // rule gave 180° the zone text "61N".
    const auto east = GDGeoCoordUTM::initFromLatitude(10, 180);
    const auto west = GDGeoCoordUTM::initFromLatitude(10, -180);
    EXPECT_EQ(east->zone, "1P");
    EXPECT_EQ(east->easting, west->easting);
    EXPECT_EQ(east->northing, west->northing);
}

TEST(GDGeoCoordUTM, PlainValueAndZoneParts) {
    GDGeoCoordUTM utm;
    EXPECT_EQ(utm.zone, "30N");
    EXPECT_EQ(utm.easting, 0);
    EXPECT_EQ(utm.northing, 0);
    EXPECT_EQ(utm.zoneLetter(), 'N');
    EXPECT_EQ(utm.zoneNumber(), 30);
    utm.zone = "7C";
    EXPECT_EQ(utm.zoneLetter(), 'C');
    EXPECT_EQ(utm.zoneNumber(), 7);
}

TEST(GDGeoCoordUTM, EveryEllipsoidAndAForcedZone) {
    // GeographicLib's transverse Mercator on the same ellipsoid (flattening
    // from e²) and the same central meridian is the answer; zone 30 is forced
    // on points of zone 31, up to 3.5° beyond its central meridian.
    const double points[][2] = {{40, 0.5}, {-35, -2.0}, {62, -4.9}};
    for (int32_t ellips = 0; ellips < GDGeoCoordConv::kEllipsoidCount; ++ellips) {
        const double a = GDGeoCoordConv::ellipsoidRadisForEllips(ellips);
        const double e2 = GDGeoCoordConv::ellipsoidEccentricityForEllips(ellips);
        const GeographicLib::TransverseMercator oracle(a, 1 - std::sqrt(1 - e2), 0.9996);
        for (const auto& p : points) {
            SCOPED_TRACE(GDGeoCoordConv::ellipsoidNameForEllips(ellips));
            const auto utm = GDGeoCoordUTM::initFromEllips(ellips, 30, p[0], p[1]);
            ASSERT_TRUE(utm.has_value());
            double x = 0, y = 0;
            oracle.Forward(-3, p[0], p[1], x, y);
            EXPECT_NEAR(utm->easting, x + 500000, 1e-3);
            EXPECT_NEAR(utm->northing, p[0] < 0 ? y + 10000000 : y, 1e-3);
            EXPECT_EQ(utm->zoneNumber(), 30);
        }
    }
}
