#include <cmath>
#include <cstdint>
#include <string>

#include "core/AppGlobals.hpp"
#include "core/GDGeoCoordMGRS.hpp"
#include "core/GDGeoCoordUTM.hpp"
#include "core/VECoreManager.hpp"
#include "platform/foundation/Format.hpp"

namespace {

// NaN and infinities have no whole degrees, and converting them (or a value
// whose seconds pass the 64-bit range) to an integer is undefined; such a
// value prints as the decimal degrees do ("nan°"). 1e12 degrees keeps even
// thousandths of a minute far inside the range.
bool hasWholeParts(double degrees) {
    return std::isfinite(degrees) && std::fabs(degrees) < 1e12;
}

std::string ddText(double degrees) {
    return platform::format("%.3f°", degrees);
}

// Degrees-minutes-seconds, truncated to whole seconds. The value is first
// turned into whole seconds with a tolerance of a microsecond of arc (3 cm
// on the ground), so that 10.1°, stored as 10.0999999999999996°, shows
// 10°6'0" rather than 10°5'59"; minutes and seconds then come out of that
// one integer and can never reach 60.
std::string dmsText(double degrees) {
    if (!hasWholeParts(degrees))
        return ddText(degrees);
    const char* sign = degrees < 0 ? "-" : "";
    const auto totalSeconds = static_cast<int64_t>(std::floor(std::fabs(degrees) * 3600.0 + 1e-6));
    return platform::format("%@%d°%d'%d\"", sign, totalSeconds / 3600, totalSeconds / 60 % 60,
                            totalSeconds % 60);
}

// Degrees and minutes to three decimals. Rounding the whole value to
// thousandths of a minute first lets 12.9999999° carry to 13°0.000' instead
// of showing 12°60.000'.
std::string dmText(double degrees) {
    if (!hasWholeParts(degrees))
        return ddText(degrees);
    const char* sign = degrees < 0 ? "-" : "";
    const auto thousandths = static_cast<int64_t>(std::llround(std::fabs(degrees) * 60000.0));
    return platform::format("%@%d°%.3f'", sign, thousandths / 60000,
                            (thousandths % 60000) / 1000.0);
}

std::string componentText(double degrees) {
    switch (AppGlobals::shared().coordinateFormat) {
        case CoordinateFormatDMS:
            return dmsText(degrees);
        case CoordinateFormatDM:
            return dmText(degrees);
        case CoordinateFormatDD:
            return ddText(degrees);
        default:
            return "";
    }
}

}  // namespace

std::string VECoreManager::stringFromLatitude(double latitude) {
    return componentText(latitude);
}

std::string VECoreManager::stringFromLongitude(double longitude) {
    return componentText(longitude);
}

std::string VECoreManager::stringFromCoordinate(const platform::Coordinate& coordinate) {
    switch (AppGlobals::shared().coordinateFormat) {
        case CoordinateFormatUTM: {
            // Outside UTM's latitudes the value is missing and both numbers print as 0.
            const auto utm = GDGeoCoordUTM::initFromCoords(coordinate);
            return platform::format("%.1fN, %.1fE", utm ? utm->northing : 0.0,
                                    utm ? utm->easting : 0.0);
        }
        case CoordinateFormatMGRS: {
            const auto mgrs = GDGeoCoordMGRS::initFromCoord(coordinate);
            if (!mgrs) {
                // No MGRS reference beyond 80°S and 84°N: two empty halves,
                // the same text as an unknown format.
                return ", ";
            }
            return platform::format("%@ %@, %@ %@", mgrs->letterNorth, mgrs->mgrsNorth,
                                    mgrs->letterEast, mgrs->mgrsEast);
        }
        default:
            return platform::format("%@, %@", stringFromLatitude(coordinate.latitude),
                                    stringFromLongitude(coordinate.longitude));
    }
}
