#pragma once
// A geographic coordinate in degrees (WGS-84 unless the caller says
// otherwise), with the platform's invalid value and validity test.

#include <cmath>

namespace platform {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Coordinate& o) const {
        return latitude == o.latitude && longitude == o.longitude;
    }
    bool operator!=(const Coordinate& o) const { return !(*this == o); }
};

// The platform's "no coordinate": (-180, -180), which fails the validity test.
inline constexpr Coordinate kCoordinateInvalid{-180.0, -180.0};

inline Coordinate makeCoordinate(double latitude, double longitude) {
    return {latitude, longitude};
}

// Valid when latitude lies in [-90, 90] and longitude in [-180, 180]; NaN fails.
inline bool isValidCoordinate(const Coordinate& c) {
    return c.latitude >= -90.0 && c.latitude <= 90.0 && c.longitude >= -180.0 &&
           c.longitude <= 180.0;
}

}  // namespace platform
