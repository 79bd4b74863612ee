#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "platform/foundation/Format.hpp"

namespace {

class CoordinateTexts : public ::testing::Test {
  protected:
    void SetUp() override { AppGlobals::reset(); }
    void TearDown() override { AppGlobals::reset(); }
    static void use(int64_t format) { AppGlobals::shared().coordinateFormat = format; }
};

}  // namespace

TEST_F(CoordinateTexts, ComponentsTable) {
    struct Row {
        int64_t format;
        double degrees;
        const char* text;
    };
    const Row rows[] = {
        {CoordinateFormatDMS, -0.5, "-0°30'0\""},       // the sign survives zero whole degrees
        {CoordinateFormatDMS, 12.99999, "12°59'59\""},  // seconds truncate, never round up
        {CoordinateFormatDMS, 10.1, "10°6'0\""},        // was 10°5'59"
        {CoordinateFormatDMS, 0.7, "0°42'0\""},
        {CoordinateFormatDMS, -179.99999999, "-179°59'59\""},
        {CoordinateFormatDMS, 180, "180°0'0\""},
        {CoordinateFormatDM, 12.99999, "12°59.999'"},
        {CoordinateFormatDM, 12.9999999, "13°0.000'"},  // was 12°60.000'
        {CoordinateFormatDM, -0.5, "-0°30.000'"},
        {CoordinateFormatDM, 10.1, "10°6.000'"},
        {CoordinateFormatDD, 12.99999, "13.000°"},
        {CoordinateFormatDD, -0.0001, "-0.000°"},
        {CoordinateFormatDD, 116.4041, "116.404°"},
        {CoordinateFormatUTM, 10.5, ""},
        {CoordinateFormatMGRS, 10.5, ""},
        {9, 10.5, ""},
        {-1, 10.5, ""},
    };
    for (const auto& r : rows) {
        use(r.format);
        EXPECT_EQ(VECoreManager::stringFromLatitude(r.degrees), r.text)
            << "format " << r.format << " value " << r.degrees;
        EXPECT_EQ(VECoreManager::stringFromLongitude(r.degrees), r.text);
    }
}

// NaN reached an integer conversion in the DMS and DM texts (undefined
// behaviour; in practice "-9223372036854775808°…" of garbage). A value with
// no whole degrees now prints as in decimal degrees.
TEST_F(CoordinateTexts, ValuesWithoutWholeDegreesPrintAsDecimalDegrees) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double degrees;
        const char* text;
    } rows[] = {{nan, "nan°"}, {inf, "inf°"}, {-inf, "-inf°"}};
    for (int64_t format : {CoordinateFormatDMS, CoordinateFormatDM, CoordinateFormatDD}) {
        use(format);
        for (const auto& r : rows)
            EXPECT_EQ(VECoreManager::stringFromLatitude(r.degrees), r.text) << format;
    }
    use(CoordinateFormatDMS);
    EXPECT_EQ(VECoreManager::stringFromLatitude(1e13), "10000000000000.000°");
    EXPECT_EQ(VECoreManager::stringFromCoordinate({nan, 8.5}), "nan°, 8°30'0\"");
}

// Every whole-second and whole-thousandth-minute value must print as itself:
// floating error in the decimal degrees must neither drop a unit (10°5'59"
// for 10.1°) nor push the minutes to 60.
TEST_F(CoordinateTexts, ExactValuesRoundTrip) {
    for (int degrees : {0, 1, 10, 45, 89, 179}) {
        for (int minutes = 0; minutes < 60; ++minutes) {
            for (int seconds = 0; seconds < 60; ++seconds) {
                const double value = degrees + minutes / 60.0 + seconds / 3600.0;
                use(CoordinateFormatDMS);
                ASSERT_EQ(VECoreManager::stringFromLatitude(value),
                          platform::format("%d°%d'%d\"", degrees, minutes, seconds));
                ASSERT_EQ(VECoreManager::stringFromLatitude(-value),
                          platform::format("%@%d°%d'%d\"", value > 0 ? "-" : "", degrees, minutes,
                                           seconds));
            }
            for (int thousandths : {0, 1, 499, 500, 999}) {
                const double minuteValue = minutes + thousandths / 1000.0;
                use(CoordinateFormatDM);
                ASSERT_EQ(VECoreManager::stringFromLatitude(degrees + minuteValue / 60.0),
                          platform::format("%d°%.3f'", degrees, minuteValue));
            }
        }
    }
    // Just under a whole degree: DMS truncates, DM carries.
    use(CoordinateFormatDMS);
    EXPECT_EQ(VECoreManager::stringFromLatitude(44.99999999), "44°59'59\"");
    use(CoordinateFormatDM);
    EXPECT_EQ(VECoreManager::stringFromLatitude(44.99999999), "45°0.000'");
}

TEST_F(CoordinateTexts, WholeCoordinateTable) {
    struct Row {
        int64_t format;
        platform::Coordinate c;
        const char* text;
    };
    // UTM and MGRS values of the Paris and Sydney points from GeographicLib
    // (31U 448252.0 5411954.9; 56H 334900.6 6252288.8).
    const Row rows[] = {
        {CoordinateFormatDMS, {48.8584, 2.2945}, "48°51'30\", 2°17'40\""},
        {CoordinateFormatDM, {-33.8568, 151.2153}, "-33°51.408', 151°12.918'"},
        {CoordinateFormatDD, {-33.8568, 151.2153}, "-33.857°, 151.215°"},
        {CoordinateFormatUTM, {48.8584, 2.2945}, "5411954.9N, 448252.0E"},
        {CoordinateFormatUTM, {-33.8568, 151.2153}, "6252288.8N, 334900.6E"},
        {CoordinateFormatUTM, {85, 10}, "0.0N, 0.0E"},  // no UTM value there
        {CoordinateFormatMGRS, {48.8584, 2.2945}, "Q 11954, D 48252"},
        {CoordinateFormatMGRS, {-33.8568, 151.2153}, "H 52288, L 34900"},
        {CoordinateFormatMGRS, {-85, 10}, ", "},  // no MGRS value: two empty halves
        {5, {48.8584, 2.2945}, ", "},
        {-1, {48.8584, 2.2945}, ", "},
    };
    for (const auto& r : rows) {
        use(r.format);
        EXPECT_EQ(VECoreManager::stringFromCoordinate(r.c), r.text) << "format " << r.format;
    }
}
