#include "core/GDGeoCoordConv.hpp"

#include <gtest/gtest.h>

TEST(GDGeoCoordConv, ZoneNumbersAtTheRuleBoundaries) {
    struct Row {
        double latitude, longitude;
        int32_t zone;
    };
    const Row rows[] = {
        {0, -180, 1},     {0, 180, 1},   // was 61, a zone that does not exist
        {0, 179.999, 60}, {0, -174, 2},  // zone edges belong to the zone to the east
        {-80, 0, 31},                    // UTM's southern limit
        {84, 10, 32},                    // 84 itself is still an ordinary zone
        {84.5, 10, 0},                   // polar cap
        {60, 5, 32},                     // Norway
        {56, 3, 32},                     // Norway's lower and western bounds are inclusive
        {64, 5, 31},                     // its northern bound is not
        {58, 2.999, 31},  {58, 12, 33},  // nor its eastern bound
        {78, 10, 33},                    // Svalbard
        {72, 0, 31},      {78, 8.999, 31}, {78, 9, 33}, {78, 21, 35},
        {78, 33, 37},     {78, 42, 38},     // east of the Svalbard zones: the ordinary rule again
        {78, -1, 30},     {71.999, 8, 32},  // south of them too
    };
    for (const auto& r : rows) {
        EXPECT_EQ(GDGeoCoordConv::zoneNumberFromLatitude(r.latitude, r.longitude), r.zone)
            << r.latitude << ", " << r.longitude;
    }
}

TEST(GDGeoCoordConv, EllipsoidTable) {
    EXPECT_EQ(GDGeoCoordConv::ellipsoidNameForEllips(GDGeoCoordConv::kEllipsoidWGS84), "WGS-84");
    EXPECT_EQ(GDGeoCoordConv::ellipsoidRadisForEllips(22), 6378137);
    EXPECT_EQ(GDGeoCoordConv::ellipsoidEccentricityForEllips(22), 0.00669438);
    EXPECT_EQ(GDGeoCoordConv::ellipsoidNameForEllips(0), "Airy");
    EXPECT_EQ(GDGeoCoordConv::ellipsoidNameForEllips(28), "Indonesian 1974");
    EXPECT_EQ(GDGeoCoordConv::ellipsoidRadisForEllips(14), 6378245);  // Krassovsky
    EXPECT_EQ(GDGeoCoordConv::ellipsoidEccentricityForEllips(27), 0.006637534);
}
