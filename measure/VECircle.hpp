#pragma once
// A circle of a measurement on the platform map view.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/map/Overlay.hpp"

class VECircle : public platform::CircleOverlay {
  public:
    using platform::CircleOverlay::CircleOverlay;

    // Made through the base's factory (centre and radius in metres), fields
    // at their defaults.
    static std::shared_ptr<VECircle> circleWithCenterCoordinate(const platform::Coordinate& center,
                                                                double radiusMeters) {
        return std::make_shared<VECircle>(center, radiusMeters);
    }

    int64_t circleId = 0;  // the shape's shapeId
    std::string strokeColor;
};
