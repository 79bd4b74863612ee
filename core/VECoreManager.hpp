#pragma once
// The measuring and formatting service: class operations only; it keeps
// nothing but the path of the cache folder.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/MeasurementObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/map/Coordinate.hpp"
#include "platform/map/Geodesy.hpp"

namespace platform {
class Image;
class Polyline;
}  // namespace platform

class VECoreManager {
  public:
    // ---- Shape statistics and geometry (VECoreManager+Measuring.cpp) ----

    // ---- Units, numbers, names and colours (VECoreManager+Units.cpp) ----

    // ---- Coordinate texts (VECoreManager+Coordinates.cpp) ----

    // One component (latitude or longitude, degrees) in the chosen
    // `coordinateFormat` of AppGlobals: DMS, DM or DD, with a leading "-" for
    // negative values and no hemisphere letter; the empty text for UTM, MGRS
    // and unknown formats.
    static std::string stringFromLatitude(double latitude);
    static std::string stringFromLongitude(double longitude);
    // A whole coordinate in the chosen format: "lat, lon" for DMS, DM and DD;
    // "<northing>N, <easting>E" for UTM; "<row> <northing>, <column> <easting>"
    // for MGRS. The text always holds one ", " between its two halves.
    static std::string stringFromCoordinate(const platform::Coordinate& coordinate);

    // ---- Shape pictures and the cache folder (VECoreManager+Pictures.cpp) ----
};
