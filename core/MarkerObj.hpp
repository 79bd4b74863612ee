#pragma once
// One point of a shape. It is a map annotation, so the platform map view can
// show it directly.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ShapeType.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/map/PointAnnotation.hpp"

class MarkerObj : public platform::PointAnnotation {
  public:
    MarkerObj();

    // The WGS-84 realCoordinate while the tile engine (mapEngine 2, whose
    // tiles are drawn in WGS-84) is active, else the displayed coordinate.
    platform::Coordinate coordinate() const override;
    // Stores the displayed coordinate whatever the engine.
    void setCoordinate(const platform::Coordinate& c) override;
    // The displayed coordinate as stored, whatever the engine.
    platform::Coordinate displayedCoordinate() const { return storedCoordinate(); }

    int64_t mId = 0;
    int64_t index = 0;  // number within its shape, from 1
    int64_t shapeType = 0;
    int64_t shapeId = 0;
    std::string timeStamp;
    std::string photo;
    int64_t mark = 0;
    int64_t isend = 0;  // 1 on the last point of its shape
    platform::Coordinate realCoordinate = platform::kCoordinateInvalid;  // WGS-84
    platform::Point screenCoordinate;
    double alt = AltitudeUnknown;
    bool custmoized = false;  // the misspelling is the stored field's own name
    std::string customize;
    std::string value;
    std::string name;
    std::string describe;
    // The plan row whose point rows hold this point since its last save or
    // read-back; 0 while it has no row. With mId it finds the point's own row.
    int64_t lid = 0;
};

using MarkerList = std::vector<std::shared_ptr<MarkerObj>>;
// A point list shared between a shape and whoever set it.
using MarkerListRef = std::shared_ptr<MarkerList>;
