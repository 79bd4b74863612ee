#include "core/GDGeoCoordUTM.hpp"

#include <cmath>
#include <cstdlib>

#include "core/GDGeoCoordConv.hpp"
#include "platform/foundation/Format.hpp"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kScaleFactor = 0.9996;  // UTM's scale on the central meridian

double radians(double degrees) {
    return degrees / 180.0 * kPi;
}

// The band of 8 degrees from -80 (C) up to X, which is 12 degrees (72 to 84).
char latitudeBandLetter(double latitude) {
    static const char kBands[] = "CDEFGHJKLMNPQRSTUVWX";
    int band = static_cast<int>(std::floor((latitude + 80) / 8));
    band = band < 0 ? 0 : (band > 19 ? 19 : band);
    return kBands[band];
}

}  // namespace

std::optional<GDGeoCoordUTM> GDGeoCoordUTM::initFromCoords(const platform::Coordinate& c) {
    return initFromLatitude(c.latitude, c.longitude);
}

std::optional<GDGeoCoordUTM> GDGeoCoordUTM::initFromLatitude(double latitude, double longitude) {
    return initFromEllips(GDGeoCoordConv::kEllipsoidWGS84, latitude, longitude);
}

std::optional<GDGeoCoordUTM> GDGeoCoordUTM::initFromEllips(int32_t ellips, double latitude,
                                                           double longitude) {
    return initFromEllips(ellips, GDGeoCoordConv::zoneNumberFromLatitude(latitude, longitude),
                          latitude, longitude);
}

// Transverse Mercator forward series for UTM (Snyder, "Map Projections: A
// Working Manual", USGS 1987, eqs. 8-9, 8-10, 3-21) on the ellipsoid of the
// table row. Against an exact projection on WGS-84 it stays within 0.93 mm
// everywhere in UTM's range, the Norway and Svalbard zones included: the
// meridian arc, cut after e⁶, leaves a northing offset that depends on the
// latitude alone (largest near 70°), and the easting error grows with the
// distance from the central meridian (0.1 mm at 3° on the equator, 0.5 mm at
// 6° in Svalbard; 11 mm at 6° on the equator, where no zone reaches). The
// longitude difference is taken the short way round, so 180 projects in
// zone 1 next to -180. NaN latitude or longitude gives no value.
std::optional<GDGeoCoordUTM> GDGeoCoordUTM::initFromEllips(int32_t ellips, int32_t zone,
                                                           double latitude, double longitude) {
    if (!(latitude >= -80 && latitude <= 84) || !std::isfinite(longitude)) {
        return std::nullopt;
    }
    const double a = GDGeoCoordConv::ellipsoidRadisForEllips(ellips);
    const double e2 = GDGeoCoordConv::ellipsoidEccentricityForEllips(ellips);
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    const double ep2 = e2 / (1 - e2);

    const double phi = radians(latitude);
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double tanPhi = std::tan(phi);
    const double n = a / std::sqrt(1 - e2 * sinPhi * sinPhi);
    const double t = tanPhi * tanPhi;
    const double c = ep2 * cosPhi * cosPhi;

    const double centralMeridian = zone * 6.0 - 183.0;
    const double dLon = std::remainder(longitude - centralMeridian, 360.0);
    const double aa = cosPhi * radians(dLon);
    const double a2 = aa * aa;
    const double a3 = a2 * aa;
    const double a4 = a3 * aa;
    const double a5 = a4 * aa;
    const double a6 = a5 * aa;

    const double m = a * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi -
                          (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi) +
                          (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) -
                          (35 * e6 / 3072) * std::sin(6 * phi));

    GDGeoCoordUTM utm;
    utm.northing =
        kScaleFactor * (m + n * tanPhi *
                                (a2 / 2 + (5 - t + 9 * c + 4 * c * c) * a4 / 24 +
                                 (61 - 58 * t + t * t + 600 * c - 330 * ep2) * a6 / 720));
    if (latitude < 0) {
        utm.northing += 10000000.0;
    }
    utm.easting =
        kScaleFactor * n *
            (aa + (1 - t + c) * a3 / 6 + (5 - 18 * t + t * t + 72 * c - 58 * ep2) * a5 / 120) +
        500000.0;
    utm.zone = platform::format("%d%c", zone, latitudeBandLetter(latitude));
    return utm;
}

char GDGeoCoordUTM::zoneLetter() const {
    return zone.empty() ? '\0' : zone.back();
}

int32_t GDGeoCoordUTM::zoneNumber() const {
    return static_cast<int32_t>(std::strtol(zone.c_str(), nullptr, 10));
}
