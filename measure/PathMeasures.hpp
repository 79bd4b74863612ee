#pragma once
// The lengths between a shape's points and their plane offsets from its
// first point, kept from one measuring to the next. A shape that gained,
// lost or moved one point is measured again in the time its changed sides
// take: points are matched by their exact coordinates from the front and
// from the back of the list, and a side or offset whose points (and, for an
// offset, first point) are the same keeps the value it had. Each value is
// what the direct call gives (platform::distanceBetweenLocations with the
// same two coordinates in the same order, Toolbox::pointDistanceByPoint), so
// results are the same to the last bit as measuring from scratch.
//
// Lengths are WGS-84 geodesics (GeographicLib); see Toolbox for the offsets'
// accuracy. Nothing is measured until asked for.

#include <cstddef>
#include <vector>

#include "platform/graphics/Geometry.hpp"
#include "platform/map/Coordinate.hpp"

class PathMeasures {
  public:
    // The shape's points now.
    void setPoints(const std::vector<platform::Coordinate>& points);
    const std::vector<platform::Coordinate>& points() const { return points_; }
    size_t size() const { return points_.size(); }

    // For 1 <= k < size():
    // from point k back to point k - 1;
    double back(size_t k);
    // from point k - 1 on to point k;
    double forward(size_t k);
    // from the first point to point k;
    double fromFirst(size_t k);
    // from point k to the first point.
    double toFirst(size_t k);

    // Every point's offset in metres from the first, which gets (0, 0).
    const std::vector<platform::Point>& offsets();

  private:
    // A value not measured yet.
    struct Kept {
        double value = 0;
        bool known = false;
    };
    struct PointMeasures {
        Kept back, forward, fromFirst, toFirst;
        platform::Point offset;
        bool offsetKnown = false;
    };

    std::vector<platform::Coordinate> points_;
    std::vector<PointMeasures> measures_;
    std::vector<platform::Point> offsets_;
    bool offsetsComplete_ = false;
};
