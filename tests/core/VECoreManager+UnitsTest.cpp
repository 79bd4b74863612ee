/*
 * Checks how VECoreManager turns metres, square metres and the shared AppGlobals unit settings
 * into display text, names each shape type and finds its icon, and converts colours to and from
 * hex text. Each test writes fields of the shared AppGlobals and then reads the result back
 * through a static VECoreManager call, so the fixture resets those globals around every test. The
 * tables pair inputs with the exact text expected, including units outside the table, odd decimal
 * counts and malformed hex.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/graphics/Image.hpp"

using platform::Color;
using platform::localizedString;

namespace {

// Gives each test default settings; g refers to the process-wide AppGlobals, so its writes are
// seen by every VECoreManager call and would carry into later tests without the resets.
class Units : public ::testing::Test {
  protected:
    void SetUp() override { AppGlobals::reset(); }
    void TearDown() override { AppGlobals::reset(); }
    AppGlobals& g = AppGlobals::shared();
};

}  // namespace

TEST_F(Units, LengthTexts) {
    struct Row {
        int64_t unit, decimals;
        double meters;
        const char* text;
    };
    // Units 2 to 5 convert from metres: 1000 m gives 1093.613 at unit 2 (1000 / 0.9144) and
    // 3280.840 at unit 4.
    const Row rows[] = {
        {0, 2, 1500, "1.50"},
        {1, 0, 1500, "1500"},
        {0, 3, 1000, "1.000"},
        {1, 3, 1000, "1000.000"},
        {2, 3, 1000, "1093.613"},
        {3, 3, 1000, "0.621"},
        {4, 3, 1000, "3280.840"},
        {5, 3, 1000, "0.540"},
        {9, 1, 1000, "1000.0"},  // a unit outside the table leaves metres
        {-1, 1, 1000, "1000.0"},
        {1, 7, 12.6, "13"},  // decimals outside 1..3 print none
        {1, 3, 0, "0.000"},
        {4, 2, 0, "0.00"},  // an exact 0 whatever the unit
        {1, 2, -0.0, "0.00"},
        {1, 3, 0.0001, "0.000"},  // not exactly 0: printed by the format
        {1, 3, -0.0001, "-0.000"},
        {1, 0, 2.5, "2"},  // printf rounding, half to even on the exact binary value
    };
    for (const auto& r : rows) {
        // The perimeter and distance settings are kept apart: the other pair
        // holds values that would give a different text.
        g.perimeterUnit = r.unit;
        g.perimeterDecimals = r.decimals;
        // The unused pair stays at unit 0 with 1 decimal, so a call that read the wrong pair would
        // print 1500 m as "1.5" rather than "1.50".
        g.distanceUnit = 0;
        g.distanceDecimals = 1;
        EXPECT_EQ(VECoreManager::stringFromDistance(r.meters, true), r.text)
            << "perimeter " << r.unit;
        g.distanceUnit = r.unit;
        g.distanceDecimals = r.decimals;
        g.perimeterUnit = 0;
        g.perimeterDecimals = 1;
        EXPECT_EQ(VECoreManager::stringFromDistance(r.meters, false), r.text)
            << "distance " << r.unit;
    }
}

TEST_F(Units, AreaTexts) {
    struct Row {
        int64_t unit, decimals;
        double squareMeters;
        const char* text;
    };
    // Units 6 and 7 count 10,000 m² as 1 and 15; unit 8 counts 1e6 m² as 10000, so each of its
    // steps is 100 m². Unit 12 is outside the table and prints square metres unchanged.
    const Row rows[] = {
        {6, 1, 10000, "1.0"},       {7, 1, 10000, "15.0"},    {0, 3, 1e6, "1.000"},
        {1, 0, 1e6, "1000000"},     {2, 1, 1e6, "1195990.0"}, {3, 3, 1e6, "0.386"},
        {4, 0, 1e6, "10763910"},    {5, 2, 1e6, "247.10"},    {8, 0, 1e6, "10000"},
        {12, 2, 1e6, "1000000.00"}, {1, 7, 0, "0"},           {3, 3, 0, "0.000"},
    };
    for (const auto& r : rows) {
        g.areaUnit = r.unit;
        g.areaDecimals = r.decimals;
        EXPECT_EQ(VECoreManager::stringFromArea(r.squareMeters), r.text) << r.unit;
    }
}

TEST_F(Units, AltitudeTexts) {
    struct Row {
        int64_t unit, decimals;
        double meters;
        const char* text;
    };
    // Unit 0 multiplies by about 3.281, so 100 m gives 328.1 and -12 m rounds to -39 with its sign
    // kept.
    const Row rows[] = {
        {0, 1, 100, "328.1"}, {1, 1, 100, "100.0"},
        {2, 1, 100, "100.0"},  // any other unit is metres
        {0, 0, -12, "-39"},   {0, 2, 0, "0.00"},
    };
    for (const auto& r : rows) {
        g.altitudeUnit = r.unit;
        g.altitudeDecimals = r.decimals;
        EXPECT_EQ(VECoreManager::stringFromAltitude(r.meters), r.text) << r.unit;
    }
}

TEST_F(Units, SettingNames) {
    struct Row {
        const char* key;
        int64_t AppGlobals::*field;
        int64_t value;
        std::string name;
    };
    // Each row holds a setting key, the AppGlobals member that key reads (as a pointer to member)
    // and a value for it. A value past the end of the key's list gives an empty name.
    const Row rows[] = {
        {"unitcoordinate", &AppGlobals::coordinateFormat, 0, "DD°MM'SS.SSS\""},
        {"unitcoordinate", &AppGlobals::coordinateFormat, 1, "DD°MM.MMMMM'"},
        {"unitcoordinate", &AppGlobals::coordinateFormat, 2, "DD.DDDDDDDD°"},
        {"unitcoordinate", &AppGlobals::coordinateFormat, 3, "UTM"},
        {"unitcoordinate", &AppGlobals::coordinateFormat, 4, "MGRS"},
        {"unitcoordinate", &AppGlobals::coordinateFormat, 5, ""},
        {"unitperimeter", &AppGlobals::perimeterUnit, 0, localizedString("KM")},
        {"unitperimeter", &AppGlobals::perimeterUnit, 5, localizedString("NM")},
        {"unitperimeter", &AppGlobals::perimeterUnit, 6, ""},
        {"unitdistance", &AppGlobals::distanceUnit, 3, localizedString("MI")},
        {"unitdistance", &AppGlobals::distanceUnit, -1, ""},
        {"unitaltitude", &AppGlobals::altitudeUnit, 0, localizedString("FT")},
        {"unitaltitude", &AppGlobals::altitudeUnit, 1, localizedString("M")},
        {"unitaltitude", &AppGlobals::altitudeUnit, 2, ""},  // although it formats as metres
        {"unitarea", &AppGlobals::areaUnit, 0, localizedString("UNIT_AREA_KM")},
        {"unitarea", &AppGlobals::areaUnit, 7, localizedString("UNIT_AREA_ACRE_CHINESE")},
        {"unitarea", &AppGlobals::areaUnit, 8, localizedString("UNIT_AREA_ARES_CHINESE")},
        {"unitarea", &AppGlobals::areaUnit, 12, ""},
        {"unitmaptype", &AppGlobals::mapEngine, 0, "Apple Maps"},
        {"unitmaptype", &AppGlobals::mapEngine, 2, "OpenStreetMap"},
        {"unitmaptype", &AppGlobals::mapEngine, 3, ""},
        {"KEY_SHOW_AREA_ACCURACY", &AppGlobals::areaDecimals, 3, ""},  // not a unit setting
    };
    for (const auto& r : rows) {
        AppGlobals::reset();
        // Resetting first leaves only r.field away from its default, so a key that read some other
        // field would return that field's default name and fail the row.
        g.*r.field = r.value;
        EXPECT_EQ(VECoreManager::getValueWithKey(r.key), r.name) << r.key << " " << r.value;
    }
    // After the last row's reset the map engine is back at its default, and that default must
    // still have a name.
    EXPECT_FALSE(VECoreManager::getValueWithKey("unitmaptype").empty());
}

TEST_F(Units, ShapeNamesAndIcons) {
    struct Row {
        int64_t type;
        std::string name, icon;
    };
    // Types 0 to 4 each have a name and an icon; 5 and -1 fall outside and get neither.
    const Row rows[] = {
        {0, localizedString("POLYGON"), "menu_polygon"},
        {1, localizedString("LINE"), "menu_line"},
        {2, localizedString("RECTANGLE"), "menu_rectangle"},
        {3, localizedString("CIRCLE"), "menu_circle"},
        {4, localizedString("ASTERISK"), "menu_aster"},
        {5, "", ""},
        {-1, "", ""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(VECoreManager::stringFromShapeType(r.type), r.name) << r.type;
        // Every tool has its own icon in the bundle; other values have none.
        const platform::Image icon = VECoreManager::imageFromShapeType(r.type);
        EXPECT_EQ(icon.isEmpty(), r.icon.empty()) << r.type;
        if (!r.icon.empty()) {
            EXPECT_FALSE(platform::Image::named(r.icon, 1).isEmpty()) << r.icon;
            // The icon from imageFromShapeType is 32 × 32 points.
            EXPECT_EQ(icon.size(), (platform::Size{32, 32})) << r.icon;
        }
    }
}

TEST_F(Units, HexFromColour) {
    struct Row {
        std::optional<Color> color;
        const char* hex;
    };
    // Components are scaled by 255 and rounded, so 0.498 × 255 = 126.99 gives 7F and 1/255 gives
    // 01. Values below 0 become 00, values above 1 become FF and NaN becomes 00. A missing colour
    // prints as white.
    const Row rows[] = {
        {Toolbox::getDefaultColorByShape(0), "#3CB900"},
        {std::nullopt, "#FFFFFF"},
        {Color::rgba(0.5, 0.498, 1.0 / 255, 0.2), "#807F01"},  // nearest integer; alpha dropped
        // Out of range used to print "#FFFFFFFFFFFFFFCD14C80"; now clamped.
        {Color::rgba(-0.2, 1.3, 0.5), "#00FF80"},
        {Color::rgba(NAN, 0, 0), "#000000"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(VECoreManager::hexByColor(r.color), r.hex);
}

TEST_F(Units, ColourFromHex) {
    struct Row {
        std::string hex;
        int red, green, blue;
    };
    // Once every "#" is removed, pairs of digits are read as red, green and blue. A lone last
    // digit becomes the high half of its pair, so "#FFF" reads as FF, F0 and a blue of 0.
    const Row rows[] = {
        {"#3CB900", 60, 185, 0},
        {"#3cb900", 60, 185, 0},
        {"3CB900", 60, 185, 0},
        {"##3C#B9#00", 60, 185, 0},    // every "#" is removed
        {"#FFFFFF80", 255, 255, 255},  // digits past six are ignored
        {"#ZZ10G0", 0, 16, 0},         // a part that is not hex reads as 0
        // Short and odd texts used to be read past their end; what they lack
        // now reads as 0.
        {"#3CB9", 60, 185, 0},
        {"#3CB90", 60, 185, 0},
        {"#FFF", 255, 240, 0},  // three digits are not expanded
        {"#", 0, 0, 0},
        {"", 0, 0, 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(VECoreManager::colorByHex(r.hex), Color::rgba8(r.red, r.green, r.blue)) << r.hex;
    }
    // Every default colour survives the trip through its text.
    for (int64_t type = 0; type <= 5; ++type) {
        Color c = Toolbox::getDefaultColorByShape(type);
        // Equality after the trip needs each default colour's components to fall on whole 8-bit
        // steps, because hexByColor rounds them to the nearest step.
        EXPECT_EQ(VECoreManager::colorByHex(VECoreManager::hexByColor(c)), c) << type;
    }
}

TEST_F(Units, ColourComponent) {
    // The arguments are the text, the start index and the number of digits to read.
    EXPECT_EQ(VECoreManager::colorComponentFrom("F", 0, 1), 1.0);  // one digit is doubled
    EXPECT_EQ(VECoreManager::colorComponentFrom("ABCDEF", 2, 2), 0xCD / 255.0);
    // When two digits are asked for and only one is left, the missing digit is 0, so "B" becomes
    // B0. A start past the end gives 0.
    EXPECT_EQ(VECoreManager::colorComponentFrom("AB", 1, 2), 0xB0 / 255.0);
    EXPECT_EQ(VECoreManager::colorComponentFrom("AB", 7, 2), 0.0);
}
