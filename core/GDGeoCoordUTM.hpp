#pragma once
// A UTM coordinate: zone text (number and latitude band letter, "30N"),
// easting and northing in metres.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/map/Coordinate.hpp"

class GDGeoCoordUTM {
  public:
    GDGeoCoordUTM() = default;

    // Each answers no value for a latitude below -80 or above 84 (UTM stops
    // there) and for a non-finite coordinate. The first three use WGS-84 and
    // the standard zone of the coordinate.
    static std::optional<GDGeoCoordUTM> initFromCoords(const platform::Coordinate& c);
    static std::optional<GDGeoCoordUTM> initFromLatitude(double latitude, double longitude);
    static std::optional<GDGeoCoordUTM> initFromEllips(int32_t ellips, double latitude,
                                                       double longitude);
    // Projects into the given zone with the ellipsoid of the given table row.
    static std::optional<GDGeoCoordUTM> initFromEllips(int32_t ellips, int32_t zone,
                                                       double latitude, double longitude);

    // The band letter (last character of `zone`), '\0' when the zone is empty.
    char zoneLetter() const;
    // The leading integer of `zone`, 0 when it has none.
    int32_t zoneNumber() const;

    std::string zone = "30N";
    double easting = 0;   // metres, 500000 on the central meridian
    double northing = 0;  // metres, 10000000 added south of the equator
};
