#pragma once
// A value label on the map for one side (length) or one whole shape (its
// results). Every field starts at 0.

#include <cstdint>

#include "platform/map/PointAnnotation.hpp"

class VEAnnotation : public platform::PointAnnotation {
  public:
    int64_t shapeId = 0;  // -3333 marks the label of the centre line
    double perimeter = 0;
    double area = 0;
    double distance = 0;
    double radius = 0;
    bool showArea = false;  // a whole shape's label (not one side's)
    double angle = 0;       // degrees
    platform::Coordinate realCoordinate{0, 0};
    int64_t shapeType = 0;
};
