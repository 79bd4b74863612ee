#pragma once
// Shape types and the "no altitude" marker: the same numbers in the model,
// the database, the current tool and the drawing code.

#include <cstdint>

enum ShapeType : int64_t {
    ShapeTypePolygon = 0,
    ShapeTypeLine = 1,
    ShapeTypeRectangle = 2,  // the first and last points are opposite corners
    ShapeTypeCircle = 3,     // the first point is the centre, the last lies on the rim
    ShapeTypeAsterisk = 4,   // rays from the first point to every other point
    ShapeTypeUntyped = 5,
};

// The altitude of a point that has none (1e8 metres).
inline constexpr double AltitudeUnknown = 100000000.0;
