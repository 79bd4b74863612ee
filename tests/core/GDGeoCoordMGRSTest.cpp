#include "core/GDGeoCoordMGRS.hpp"

#include <string>

#include <gtest/gtest.h>
#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>

#include "core/GDGeoCoordUTM.hpp"
#include "tests/core/UtmOraclePoints.hpp"

namespace {

// GeographicLib's 1 m MGRS text for a UTM position. It always writes two zone
// digits; the app writes the zone number as it is ("4Q", not "04Q"), which
// MGRS readers accept, so the leading 0 is dropped for the comparison.
std::string oracleMgrs(int zone, bool north, double x, double y, double latitude) {
    std::string text;
    GeographicLib::MGRS::Forward(zone, north, x, y, latitude, 5, text);
    return text[0] == '0' ? text.substr(1) : text;
}

std::string oracleMgrs(const platform::Coordinate& c) {
    int zone = 0;
    bool north = false;
    double x = 0, y = 0, gamma = 0, k = 0;
    GeographicLib::UTMUPS::Forward(c.latitude, c.longitude, zone, north, x, y, gamma, k);
    return oracleMgrs(zone, north, x, y, c.latitude);
}

}  // namespace

TEST(GDGeoCoordMGRS, EqualsGeographicLibOverTheSpread) {
    for (const auto& c : utmOracleSpread()) {
        const auto mgrs = GDGeoCoordMGRS::initFromCoord(c);
        ASSERT_TRUE(mgrs.has_value());
        EXPECT_EQ(mgrs->mgrs(), oracleMgrs(c)) << c.latitude << ", " << c.longitude;
    }
}

// Letters and digits checked on a dense grid from the same UTM position, so
// a sub-millimetre difference between the two projections cannot move a
// point across a metre line: every zone, band, column and row letter set.
TEST(GDGeoCoordMGRS, LettersAndDigitsOnADenseGrid) {
    for (int tenths = -800; tenths < 840; tenths += 7) {
        for (int hundredths = -18000; hundredths <= 18000; hundredths += 131) {
            const double latitude = tenths / 10.0 + 0.0123;
            const double longitude = hundredths / 100.0;
            const auto utm = GDGeoCoordUTM::initFromLatitude(latitude, longitude);
            ASSERT_TRUE(utm.has_value());
            const bool north = latitude >= 0;
            ASSERT_EQ(GDGeoCoordMGRS::initWithUTM(*utm).mgrs(),
                      oracleMgrs(utm->zoneNumber(), north, utm->easting, utm->northing, latitude))
                << latitude << ", " << longitude;
        }
    }
}

TEST(GDGeoCoordMGRS, LettersAndDigitsComeFromTheSameWholeMetres) {
    // 0.3 m short of a 100 km line in both directions. Rounded digits with
    // raw letters used to give "31NCB0000000000": the column letter and both
    // digit groups 100 km past the point.
    GDGeoCoordUTM utm;
    utm.zone = "31N";
    utm.easting = 299999.7;
    utm.northing = 199999.7;
    const GDGeoCoordMGRS mgrs = GDGeoCoordMGRS::initWithUTM(utm);
    EXPECT_EQ(mgrs.mgrs(), "31NBB9999999999");
    EXPECT_EQ(mgrs.mgrs(), oracleMgrs(31, true, utm.easting, utm.northing, 1.8));
}

TEST(GDGeoCoordMGRS, ShortNorthingIsPadded) {
    const auto mgrs = GDGeoCoordMGRS::initWithLatitude(0.05, 3.0);  // 5526.5 m north of the equator
    ASSERT_TRUE(mgrs.has_value());
    EXPECT_EQ(mgrs->mgrsNorth, "05526");
    EXPECT_EQ(mgrs->mgrsEast, "00000");
    EXPECT_EQ(mgrs->letterEast, "E");
    EXPECT_EQ(mgrs->letterNorth, "A");
    EXPECT_EQ(mgrs->precision, 0);
}

TEST(GDGeoCoordMGRS, NoValueBeyondUtm) {
    EXPECT_FALSE(GDGeoCoordMGRS::initWithLatitude(84.0001, 10).has_value());
    EXPECT_FALSE(GDGeoCoordMGRS::initWithLatitude(-80.0001, 10).has_value());
    EXPECT_EQ(GDGeoCoordMGRS::initWithLatitude(84.0, 10)->mgrs(), "32XNU1166928195");
}

TEST(GDGeoCoordMGRS, PrecisionTexts) {
    const GDGeoCoordMGRS mgrs = GDGeoCoordMGRS::initWithZone("31U", "48252", "11954", "D", "Q");
    const struct {
        int32_t precision;
        const char* text;
    } rows[] = {
        {0, "31UDQ4825211954"},
        {1, "31UDQ48251195"},
        {2, "31UDQ482119"},
        {3, "31UDQ4811"},
        {4, "31UDQ41"},
        {5, "31UDQ"},
        {6, "31U"},
        {7, ""},
        {-1, ""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(mgrs.mgrsWithPrecision(r.precision), r.text) << r.precision;
    }
    EXPECT_EQ(mgrs.precision, 0);
    EXPECT_EQ(mgrs.description(), "31UDQ4825211954");

    GDGeoCoordMGRS plain;
    EXPECT_EQ(plain.precision, 6);
    EXPECT_EQ(plain.mgrs(), "");
    // Texts shorter than the cut leave nothing rather than reading past them.
    EXPECT_EQ(GDGeoCoordMGRS::initWithZone("1N", "12", "3", "A", "B").mgrsWithPrecision(3), "1NAB");
}
