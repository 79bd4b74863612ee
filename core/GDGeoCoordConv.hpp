#pragma once
// Zone rules and the reference-ellipsoid table behind the UTM and MGRS texts.

#include <cstdint>
#include <string>

class GDGeoCoordConv {
  public:
    // The row of the ellipsoid table that every conversion of the app uses.
    static constexpr int32_t kEllipsoidWGS84 = 22;
    static constexpr int32_t kEllipsoidCount = 29;

    // The UTM zone number of a coordinate in degrees, with the Norway (32V)
    // and Svalbard (31X, 33X, 35X, 37X) exceptions. Latitudes above 84 (the
    // polar cap, where UTM does not apply) answer 0. Longitude 180 belongs to
    // zone 1, the zone that starts there; longitudes should lie in
    // [-180, 180].
    static int32_t zoneNumberFromLatitude(double latitude, double longitude);

    // Name, equatorial radius (metres) and eccentricity squared of a table row
    // (0 to 28). Any other index is a programmer error and answers "" or 0.
    static std::string ellipsoidNameForEllips(int32_t ellips);
    static double ellipsoidRadisForEllips(
        int32_t ellips);  // the misspelling is the operation's name
    static double ellipsoidEccentricityForEllips(int32_t ellips);
};
