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
    // Great-circle midpoint of two coordinates (longitude not wrapped).
    static platform::Coordinate getCoordinateBetween(const platform::Coordinate& a,
                                                     const platform::Coordinate& b);
    // Plane offset in metres of `point` from `origin`: x east along the
    // origin's parallel, y north along the origin's meridian.
    static platform::Point pointDistanceByPoint(const platform::Coordinate& point,
                                                const platform::Coordinate& origin);
    // The 21 coordinates of the ring that stands for a circle of
    // `radiusMeters` around `center`; the last does not repeat the first.
    static std::vector<platform::Coordinate> radiusSearchPoints(const platform::Coordinate& center,
                                                                double radiusMeters);
    // Default colour of a shape type; black for any other value.
    static platform::Color getDefaultColorByShape(int64_t shapeType);

    // ---- KML writer (Toolbox+KML.cpp) ----

    // ---- Interface operations (Toolbox+Interface.cpp) ----
};
