#pragma once
// A polygon or rectangle of a measurement on the platform map view.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/map/Overlay.hpp"

class VEPolygon : public platform::Polygon {
  public:
    using platform::Polygon::Polygon;

    // Made through the base's coordinate factory, fields at their defaults.
    static std::shared_ptr<VEPolygon> polygonWithCoordinates(
        const std::vector<platform::Coordinate>& coordinates) {
        return std::make_shared<VEPolygon>(coordinates);
    }

    std::string strokeColor;  // "#RRGGBB", or empty for the shape type's default colour
    int64_t polygonId = 0;    // the shape's shapeId
    int64_t shapeType = 0;    // 0 polygon, 2 rectangle
};
