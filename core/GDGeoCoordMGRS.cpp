#include "core/GDGeoCoordMGRS.hpp"

#include <cassert>
#include <cmath>

#include "core/GDGeoCoordConv.hpp"
#include "core/GDGeoCoordUTM.hpp"
#include "platform/foundation/Format.hpp"

namespace {

// Row letters repeat every 2000 km of northing; even zones start five rows
// later so that neighbouring zones do not share square names.
constexpr const char* kRowLetters = "ABCDEFGHJKLMNPQRSTUV";
// Column letters cycle through three sets of eight by zone.
constexpr const char* kColumnLetters[3] = {"ABCDEFGH", "JKLMNPQR", "STUVWXYZ"};

std::string letterAt(const char* letters, int64_t position, int64_t count) {
    assert(position >= 0 && position < count);
    if (position < 0 || position >= count) {
        return "";
    }
    return std::string(1, letters[position]);
}

std::string lastFiveDigits(int64_t metres) {
    return platform::format("%05ld", metres % 100000);
}

std::string withoutLastDigits(const std::string& digits, int32_t count) {
    return digits.substr(0, digits.size() > static_cast<size_t>(count) ? digits.size() - count : 0);
}

}  // namespace

std::optional<GDGeoCoordMGRS> GDGeoCoordMGRS::initFromCoord(const platform::Coordinate& c) {
    return initWithLatitude(c.latitude, c.longitude);
}

std::optional<GDGeoCoordMGRS> GDGeoCoordMGRS::initWithLatitude(double latitude, double longitude) {
    return initWithEllips(GDGeoCoordConv::kEllipsoidWGS84, latitude, longitude);
}

std::optional<GDGeoCoordMGRS> GDGeoCoordMGRS::initWithEllips(int32_t ellips, double latitude,
                                                             double longitude) {
    const auto utm = GDGeoCoordUTM::initFromEllips(ellips, latitude, longitude);
    if (!utm) {
        return std::nullopt;
    }
    return initWithUTM(*utm);
}

// MGRS truncates: a reference names the square metre that contains the
// point. Flooring once and deriving letters and digits from the same whole
// metres keeps a point at 199999.7 m in row B with digits 99999 rather than
// row B with digits 00000 (100 km away).
GDGeoCoordMGRS GDGeoCoordMGRS::initWithUTM(const GDGeoCoordUTM& utm) {
    GDGeoCoordMGRS mgrs;
    mgrs.zone = utm.zone;
    mgrs.precision = 0;

    const auto easting = static_cast<int64_t>(std::floor(utm.easting));
    const auto northing = static_cast<int64_t>(std::floor(utm.northing));
    const int32_t zoneNumber = utm.zoneNumber();

    int64_t rowNorthing = northing % 2000000;
    if (rowNorthing < 0) {
        rowNorthing += 2000000;
    }
    const int64_t row = rowNorthing / 100000 + (zoneNumber % 2 == 0 ? 5 : 0);
    mgrs.letterNorth = letterAt(kRowLetters, row % 20, 20);

    const int32_t set = ((zoneNumber - 1) % 3 + 3) % 3;
    mgrs.letterEast = letterAt(kColumnLetters[set], easting / 100000 - 1, 8);

    mgrs.mgrsEast = lastFiveDigits(easting);
    mgrs.mgrsNorth = lastFiveDigits(northing);
    return mgrs;
}

GDGeoCoordMGRS GDGeoCoordMGRS::initWithZone(std::string zone, std::string mgrsEast,
                                            std::string mgrsNorth, std::string letterEast,
                                            std::string letterNorth) {
    GDGeoCoordMGRS mgrs;
    mgrs.zone = std::move(zone);
    mgrs.mgrsEast = std::move(mgrsEast);
    mgrs.mgrsNorth = std::move(mgrsNorth);
    mgrs.letterEast = std::move(letterEast);
    mgrs.letterNorth = std::move(letterNorth);
    mgrs.precision = 0;
    return mgrs;
}

std::string GDGeoCoordMGRS::mgrsWithPrecision(int32_t precision) const {
    if (precision == 0) {
        return zone + letterEast + letterNorth + mgrsEast + mgrsNorth;
    }
    if (precision >= 1 && precision <= 4) {
        return zone + letterEast + letterNorth + withoutLastDigits(mgrsEast, precision) +
               withoutLastDigits(mgrsNorth, precision);
    }
    if (precision == 5) {
        return zone + letterEast + letterNorth;
    }
    if (precision == 6) {
        return zone;
    }
    return "";
}
