/*
 * Turns stored metres and square metres into display text, using the unit and decimal count chosen
 * in AppGlobals, and maps unit, shape and setting indices to localization keys, names and menu
 * images. Each value goes through metersToLengthUnit or squareMetersToAreaUnit and then
 * formatWithDecimals, while an exact zero skips the conversion. An index outside its table gives
 * nullptr or empty text. Colours are converted to and from "#RRGGBB" text, and colorByHex reads
 * each two-digit pair through colorComponentFrom.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "core/AppGlobals.hpp"
#include "core/ShapeType.hpp"
#include "core/VECoreManager.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/ui/Screen.hpp"

namespace {

// Factors from metres (and square metres) to each unit, as the app has always
// used them; the short ones (square yard, acre, nautical mile) are kept on
// purpose so the figures people see do not change between versions.
double metersToLengthUnit(double meters, int64_t unit) {
    // An unknown unit leaves the value in metres, so it prints unconverted. For example, 1500 m in
    // kilometres gives 1.5.
    switch (unit) {
        case LengthUnitKilometer:
            return meters / 1000;
        case LengthUnitMeter:
            return meters;
        case LengthUnitYard:
            return meters * 1.0936133;
        case LengthUnitMile:
            return meters * 0.000621371192;
        case LengthUnitFoot:
            return meters * 3.2808399;
        case LengthUnitNauticalMile:
            return meters * 0.00053996;
        default:
            return meters;
    }
}

// An unknown unit leaves square metres as they are. For example, 20000 m² in hectares gives 2.
double squareMetersToAreaUnit(double squareMeters, int64_t unit) {
    switch (unit) {
        case AreaUnitSquareKilometer:
            return squareMeters * 1e-6;
        case AreaUnitSquareMeter:
            return squareMeters;
        case AreaUnitSquareYard:
            return squareMeters * 1.19599;
        case AreaUnitSquareMile:
            return squareMeters * 3.8610216e-7;
        case AreaUnitSquareFoot:
            return squareMeters * 10.7639104;
        case AreaUnitAcre:
            return squareMeters * 0.0002471;
        case AreaUnitHectare:
            return squareMeters * 0.0001;
        case AreaUnitMu:
            return squareMeters * 0.0015;
        case AreaUnitAre:
            return squareMeters * 0.01;
        default:
            return squareMeters;
    }
}

// Only an exact 0 takes the fixed text; a tiny value prints by the format.
std::string formatWithDecimals(double value, int64_t decimals) {
    // Any decimal count other than 1, 2 or 3, including negative ones, falls to the whole-number
    // format. For example, 1234.56 with 0 decimals prints "1235".
    switch (decimals) {
        case 1:
            return value == 0 ? "0.0" : platform::format("%.1f", value);
        case 2:
            return value == 0 ? "0.00" : platform::format("%.2f", value);
        case 3:
            return value == 0 ? "0.000" : platform::format("%.3f", value);
        default:
            return value == 0 ? "0" : platform::format("%.0f", value);
    }
}

// A null key comes from an index outside a key table. It yields empty text instead of being passed
// to localization.
std::string localizedOrEmpty(const char* key) {
    return key ? platform::localizedString(key) : std::string();
}

}  // namespace

// Position in the table is the unit index. Any unit outside 0..5 gives nullptr, which
// localizedOrEmpty turns into empty text.
const char* VECoreManager::lengthUnitKey(int64_t unit) {
    static const char* const keys[] = {"KM", "M", "YD", "MI", "FT", "NM"};
    return unit >= 0 && unit < 6 ? keys[unit] : nullptr;
}

// Same lookup over nine keys. Any unit outside 0..8 gives nullptr.
const char* VECoreManager::areaUnitKey(int64_t unit) {
    static const char* const keys[] = {
        "UNIT_AREA_KM",          "UNIT_AREA_M",    "UNIT_AREA_YD",      "UNIT_AREA_MI",
        "UNIT_AREA_FT",          "UNIT_AREA_ACRE", "UNIT_AREA_HECTARE", "UNIT_AREA_ACRE_CHINESE",
        "UNIT_AREA_ARES_CHINESE"};
    return unit >= 0 && unit < 9 ? keys[unit] : nullptr;
}

std::string VECoreManager::stringFromDistance(double meters, bool perimeter) {
    const AppGlobals& g = AppGlobals::shared();
    // The perimeter flag selects its own unit and decimals, so one length can read differently as
    // a perimeter and as a distance.
    int64_t unit = perimeter ? g.perimeterUnit : g.distanceUnit;
    int64_t decimals = perimeter ? g.perimeterDecimals : g.distanceDecimals;
    // An exact 0 prints the fixed zero text for the chosen decimals, for example "0.00" for two.
    if (meters == 0)
        return formatWithDecimals(0, decimals);
    return formatWithDecimals(metersToLengthUnit(meters, unit), decimals);
}

std::string VECoreManager::stringFromArea(double squareMeters) {
    const AppGlobals& g = AppGlobals::shared();
    if (squareMeters == 0)
        return formatWithDecimals(0, g.areaDecimals);
    return formatWithDecimals(squareMetersToAreaUnit(squareMeters, g.areaUnit), g.areaDecimals);
}

std::string VECoreManager::stringFromAltitude(double meters) {
    const AppGlobals& g = AppGlobals::shared();
    if (meters == 0)
        return formatWithDecimals(0, g.altitudeDecimals);
    // Every altitude unit other than feet, including unknown values, keeps metres.
    double value = g.altitudeUnit == AltitudeUnitFoot ? meters * 3.2808399 : meters;
    return formatWithDecimals(value, g.altitudeDecimals);
}

std::string VECoreManager::getValueWithKey(const std::string& key) {
    const AppGlobals& g = AppGlobals::shared();
    if (key == kKeyUnitCoordinate) {
        static const char* const names[] = {"DD°MM'SS.SSS\"", "DD°MM.MMMMM'", "DD.DDDDDDDD°", "UTM",
                                            "MGRS"};
        // The coordinateFormat index picks its pattern name. Values outside 0..4 give empty text.
        return g.coordinateFormat >= 0 && g.coordinateFormat < 5 ? names[g.coordinateFormat] : "";
    }
    if (key == kKeyUnitPerimeter)
        return localizedOrEmpty(VECoreManager::lengthUnitKey(g.perimeterUnit));
    if (key == kKeyUnitDistance)
        return localizedOrEmpty(VECoreManager::lengthUnitKey(g.distanceUnit));
    if (key == kKeyUnitAltitude) {
        // Only the two altitude units have a label. Any other value gives empty text.
        if (g.altitudeUnit == AltitudeUnitFoot)
            return platform::localizedString("FT");
        if (g.altitudeUnit == AltitudeUnitMeter)
            return platform::localizedString("M");
        return std::string();
    }
    if (key == kKeyUnitArea)
        return localizedOrEmpty(VECoreManager::areaUnitKey(g.areaUnit));
    if (key == kKeyUnitMapType) {
        // Shown as they stand, not translated.
        static const char* const names[] = {"Apple Maps", "MapViewKit", "OpenStreetMap"};
        // mapEngine outside 0..2 gives empty text.
        return g.mapEngine >= 0 && g.mapEngine < 3 ? names[g.mapEngine] : "";
    }
    return std::string();
}

std::string VECoreManager::stringFromShapeType(int64_t shapeType) {
    static const char* const keys[] = {"POLYGON", "LINE", "RECTANGLE", "CIRCLE", "ASTERISK"};
    // Shape types outside 0..4 give empty text rather than a localized name.
    return shapeType >= 0 && shapeType < 5 ? platform::localizedString(keys[shapeType])
                                           : std::string();
}

platform::Image VECoreManager::imageFromShapeType(int64_t shapeType) {
    static const char* const names[] = {"menu_polygon", "menu_line", "menu_rectangle",
                                        "menu_circle", "menu_aster"};
    // Outside 0..4 an empty image is returned. Otherwise the named asset is loaded at the main
    // screen's scale.
    if (shapeType < 0 || shapeType >= 5)
        return platform::Image();
    return platform::Image::named(names[shapeType], platform::Screen::main().scale());
}

std::string VECoreManager::hexByColor(const std::optional<platform::Color>& color) {
    // A missing colour reads as white.
    if (!color)
        return "#FFFFFF";
    // Components outside 0..1 (wide-gamut picks, arithmetic drift) would print
    // as three or sixteen hex digits and break every reader of the text, so
    // they are clamped; NaN reads as 0.
    auto byte = [](double component) -> long {
        // For example, 0.5 becomes 127.5 and rounds to 128, printing "80". A component of 1.2
        // clamps to 1 and prints "FF".
        double c = component > 0 ? std::min(component, 1.0) : 0.0;
        return std::lround(c * 255);
    };
    return platform::format("#%02lX%02lX%02lX", byte(color->red), byte(color->green),
                            byte(color->blue));
}

platform::Color VECoreManager::colorByHex(const std::string& hex) {
    std::string digits;
    digits.reserve(hex.size());
    for (char ch : hex) {
        // Every '#' is dropped wherever it stands, and letters are uppercased. So "#ff8000"
        // becomes "FF8000", giving red 1, green 128/255 and blue 0, with alpha always 1.
        if (ch != '#')
            digits += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return platform::Color::rgba(colorComponentFrom(digits, 0, 2), colorComponentFrom(digits, 2, 2),
                                 colorComponentFrom(digits, 4, 2), 1.0);
}

double VECoreManager::colorComponentFrom(const std::string& text, size_t start, size_t length) {
    // Characters beyond the end of the text read as "0", so a short or odd
    // text gives 0 for what it lacks instead of reading past its end.
    std::string part;
    part.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        // For example, text "FF8" read from 2 for 2 characters gives "80". Position 2 holds '8'
        // and position 3 lies past the end, so it reads '0'.
        part += start < text.size() && i < text.size() - start ? text[start + i] : '0';
    }
    // A length other than 2 doubles the part, so "F" read for 1 character becomes "FF", which is
    // 255.
    std::string full = length == 2 ? part : part + part;

    // The leading hex digits make the number; none (a part that is not hex)
    // reads as 0, and a value past 32 bits saturates.
    uint64_t value = 0;
    for (char ch : full) {
        // Parsing stops at the first non-hex character. So "8G" reads as 8 and "G0" reads as 0.
        if (!std::isxdigit(static_cast<unsigned char>(ch)))
            break;
        char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        value = value * 16 + static_cast<uint64_t>(up <= '9' ? up - '0' : up - 'A' + 10);
        if (value > UINT32_MAX)
            value = UINT32_MAX;
    }
    // Two hex digits give at most 255, so the result stays within 0..1. A longer doubled part,
    // such as "ABCABC", gives values above 1.
    return static_cast<double>(value) / 255.0;
}
