#pragma once
// An MGRS reference: UTM zone text, the 100 km square's column and row
// letters, and the easting and northing within that square as five-digit
// texts (whole metres).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/map/Coordinate.hpp"

class GDGeoCoordUTM;

class GDGeoCoordMGRS {
  public:
    GDGeoCoordMGRS() = default;

    // No value where UTM has none (latitude below -80 or above 84).
    static std::optional<GDGeoCoordMGRS> initFromCoord(const platform::Coordinate& c);
    static std::optional<GDGeoCoordMGRS> initWithLatitude(double latitude, double longitude);
    static std::optional<GDGeoCoordMGRS> initWithEllips(int32_t ellips, double latitude,
                                                        double longitude);
    // Letters and digits all come from the UTM easting and northing floored
    // to whole metres, so the digits always lie inside the lettered square.
    static GDGeoCoordMGRS initWithUTM(const GDGeoCoordUTM& utm);
    // Stores the five texts as given.
    static GDGeoCoordMGRS initWithZone(std::string zone, std::string mgrsEast,
                                       std::string mgrsNorth, std::string letterEast,
                                       std::string letterNorth);

    // 0: full reference (1 m); 1 to 4: that many final digits cut from each
    // number (10 m to 10 km); 5: zone and letters (100 km); 6: zone alone;
    // any other precision: the empty text.
    std::string mgrsWithPrecision(int32_t precision) const;
    std::string mgrs() const { return mgrsWithPrecision(precision); }
    std::string description() const { return mgrs(); }

    std::string zone;
    std::string letterEast;   // 100 km column
    std::string letterNorth;  // 100 km row
    std::string mgrsEast;     // five digits
    std::string mgrsNorth;    // five digits
    int32_t precision = 6;
};
