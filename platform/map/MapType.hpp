#pragma once
// The kinds of map the platform map view draws, its user tracking modes and
// its camera.

#include "platform/map/Coordinate.hpp"

namespace platform {

enum class MapType { Standard = 0, Satellite = 1, Hybrid = 2 };

enum class UserTrackingMode { None = 0, Follow = 1, FollowWithHeading = 2 };

// Where the map is looked at from: the centre on the ground, the heading the
// top of the view faces (degrees clockwise from north), the tilt from
// straight down (degrees) and the height above the ground (metres).
struct MapCamera {
    Coordinate centerCoordinate{0, 0};
    double heading = 0;
    double pitch = 0;
    double altitude = 0;
};

}  // namespace platform
