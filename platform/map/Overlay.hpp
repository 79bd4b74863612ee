#pragma once
// Overlays of the platform map view: shapes in map points that a renderer
// draws. The app derives its own overlay classes from these.

#include <memory>
#include <vector>

#include "platform/map/Geodesy.hpp"

namespace platform {

class Overlay {
  public:
    virtual ~Overlay() = default;
    virtual Coordinate coordinate() const = 0;  // a representative point (centre)
    virtual MapRect boundingMapRect() const = 0;
};

// An ordered list of map points (the base of polylines and polygons).
class MultiPoint : public Overlay {
  public:
    MultiPoint() = default;
    explicit MultiPoint(const std::vector<Coordinate>& coordinates) { setCoordinates(coordinates); }

    void setCoordinates(const std::vector<Coordinate>& coordinates);
    const std::vector<MapPoint>& points() const { return points_; }
    size_t pointCount() const { return points_.size(); }
    std::vector<Coordinate> coordinates() const;

    Coordinate coordinate() const override;
    MapRect boundingMapRect() const override;

  private:
    std::vector<MapPoint> points_;
};

class Polyline : public MultiPoint {
  public:
    using MultiPoint::MultiPoint;
};

class Polygon : public MultiPoint {
  public:
    using MultiPoint::MultiPoint;
};

class CircleOverlay : public Overlay {
  public:
    CircleOverlay() = default;
    CircleOverlay(const Coordinate& center, double radiusMeters)
        : center_(center), radius_(radiusMeters) {}

    Coordinate coordinate() const override { return center_; }
    double radius() const { return radius_; }
    void setCenter(const Coordinate& c) { center_ = c; }
    void setRadius(double r) { radius_ = r; }
    MapRect boundingMapRect() const override;

  private:
    Coordinate center_{0, 0};
    double radius_ = 0;
};

}  // namespace platform
