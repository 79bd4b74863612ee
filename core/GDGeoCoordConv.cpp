/*
 * Maps a coordinate to its UTM zone number and reads rows of a fixed ellipsoid table; every table
 * lookup goes through one bounds-checked helper, so an out-of-range index yields an empty name or
 * zero instead of reading past the array.
 */
#include "core/GDGeoCoordConv.hpp"

#include <cassert>
#include <cmath>

namespace {

// One table row: the equatorial radius in metres and e², which the UTM projection reads through
// the accessors below.
struct Ellipsoid {
    const char* name;
    double radiusMeters;
    double eccentricitySquared;
};

// Rounded published values of the common reference ellipsoids; index 22 is
// WGS-84 (e² to 8 decimals, which moves UTM coordinates by well under 1 mm).
constexpr Ellipsoid kEllipsoids[GDGeoCoordConv::kEllipsoidCount] = {
    {"Airy", 6377563, 0.00667054},
    {"Australian National", 6378160, 0.006694542},
    {"Bessel 1841", 6377397, 0.006674372},
    {"Bessel 1841 Nambia", 6377484, 0.006674372},
    {"Clarke 1866", 6378206, 0.006768658},
    {"Clarke 1880", 6378249, 0.006803511},
    {"Everest 1830 India", 6377276, 0.006637847},
    {"Fischer 1960 Mercury", 6378166, 0.006693422},
    {"Fischer 1968", 6378150, 0.006693422},
    {"GRS 1967", 6378160, 0.006694605},
    {"GRS 1980", 6378137, 0.00669438},
    {"Helmert 1906", 6378200, 0.006693422},
    {"Hough", 6378270, 0.00672267},
    {"International", 6378388, 0.00672267},
    {"Krassovsky", 6378245, 0.006693422},
    {"Modified Airy", 6377340, 0.00667054},
    {"Modified Everest", 6377304, 0.006637847},
    {"Modified Fischer 1960", 6378155, 0.006693422},
    {"South American 1969", 6378160, 0.006694542},
    {"WGS 60", 6378165, 0.006693422},
    {"WGS 66", 6378145, 0.006694542},
    {"WGS-72", 6378135, 0.006694318},
    {"WGS-84", 6378137, 0.00669438},
    {"Everest 1830 Malaysia", 6377299, 0.006637847},
    {"Everest 1956 India", 6377301, 0.006637847},
    {"Everest 1964 Malaysia and Singapore", 6377304, 0.006637847},
    {"Everest 1969 Malaysia", 6377296, 0.006637847},
    {"Everest Pakistan", 6377296, 0.006637534},
    {"Indonesian 1974", 6378160, 0.006694609},
};

const Ellipsoid* ellipsoidAt(int32_t ellips) {
    assert(ellips >= 0 && ellips < GDGeoCoordConv::kEllipsoidCount);
    // The assert stops debug builds, and this check keeps release builds, where asserts are
    // compiled out, from indexing past the table; callers turn the null into "" or 0.
    if (ellips < 0 || ellips >= GDGeoCoordConv::kEllipsoidCount) {
        return nullptr;
    }
    return &kEllipsoids[ellips];
}

}  // namespace

// Special regions are tested before the plain 6° formula, which would give 31 for Norway at 60°N
// 5°E instead of 32.
int32_t GDGeoCoordConv::zoneNumberFromLatitude(double latitude, double longitude) {
    if (latitude > 84 && latitude < 90) {
        return 0;
    }
    if (latitude >= 56 && latitude < 64 && longitude >= 3 && longitude < 12) {
        return 32;
    }
    // Longitudes outside 0 to 42 in this band fall through to the general formula.
    if (latitude >= 72 && latitude < 84) {
        if (longitude >= 0 && longitude < 9) {
            return 31;
        }
        if (longitude >= 9 && longitude < 21) {
            return 33;
        }
        if (longitude >= 21 && longitude < 33) {
            return 35;
        }
        if (longitude >= 33 && longitude < 42) {
            return 37;
        }
    }
    if (!std::isfinite(longitude)) {
        return 0;  // no zone to name; keeps the integer conversion below defined
    }
    // Example: longitude 2.35 gives 182.35 / 6 = 30.39, truncated to 30, plus 1 = 31; for
    // longitudes of at least -180 the truncation acts as a floor.
    const auto zone = static_cast<int32_t>((longitude + 180) / 6) + 1;
    // The meridian 180 is where zone 1 starts; zone 61 does not exist.
    return zone == 61 ? 1 : zone;
}

// An invalid index reaches the null branch and returns the empty text.
std::string GDGeoCoordConv::ellipsoidNameForEllips(int32_t ellips) {
    const Ellipsoid* e = ellipsoidAt(ellips);
    return e ? e->name : "";
}

double GDGeoCoordConv::ellipsoidRadisForEllips(int32_t ellips) {
    const Ellipsoid* e = ellipsoidAt(ellips);
    return e ? e->radiusMeters : 0;
}

double GDGeoCoordConv::ellipsoidEccentricityForEllips(int32_t ellips) {
    const Ellipsoid* e = ellipsoidAt(ellips);
    return e ? e->eccentricitySquared : 0;
}
