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

    // ---- Shape pictures and the cache folder (VECoreManager+Pictures.cpp) ----
};
