#pragma once
// One side of a line, one ray of an asterisk, or the red line to the map
// centre, on the platform map view.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/map/Overlay.hpp"

class VELine : public platform::Polyline {
  public:
    using platform::Polyline::Polyline;

    // Made through the base's coordinate factory, fields at their defaults.
    static std::shared_ptr<VELine> polylineWithCoordinates(
        const std::vector<platform::Coordinate>& coordinates) {
        return std::make_shared<VELine>(coordinates);
    }

    // The shape's shapeId; -3333 marks the red line to the map centre, -1 a
    // line that taps pass over.
    int64_t lineId = 0;
    int64_t shapeType = 0;  // 1 line, 4 asterisk, 0 the red line
    std::string strokeColor;
    std::string title;  // the shape's title, "%ld" of lineId where it is set
};
