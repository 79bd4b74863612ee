#pragma once
// Utility operations of the app: the measuring and KML half serves the core,
// the interface half serves the screens. Class operations only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/MeasurementObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/map/Coordinate.hpp"

class Toolbox {
public:
    // ---- Geometry (Toolbox+Geometry.cpp) ----

    // ---- KML writer (Toolbox+KML.cpp) ----

    // ---- Interface operations (Toolbox+Interface.cpp) ----
};
