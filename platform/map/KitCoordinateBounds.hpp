#pragma once
// A latitude and longitude box of the map view kit, grown one coordinate at
// a time. A box may cross the antimeridian (its west edge then lies east of
// its east edge): including a longitude grows the box on the side that adds
// the smaller span, so points on both sides of 180° make a narrow box across
// it, not one round the rest of the world.

#include "platform/map/Coordinate.hpp"

namespace platform {

class KitCoordinateBounds {
  public:
    // Holds nothing: not valid, contains nothing.
    KitCoordinateBounds() = default;
    // The smallest box holding both corners (in either order).
    KitCoordinateBounds(const Coordinate& a, const Coordinate& b);

    // A box grown to hold the coordinate; an invalid coordinate changes nothing.
    [[nodiscard]] KitCoordinateBounds including(const Coordinate& c) const;
    // Edges included.
    bool contains(const Coordinate& c) const;
    bool isValid() const { return valid_; }

    Coordinate northEast() const { return {north_, east_}; }
    Coordinate southWest() const { return {south_, west_}; }
    // Degrees of longitude from the west edge eastwards to the east edge.
    double longitudeSpan() const;

  private:
    bool valid_ = false;
    double north_ = 0, south_ = 0, east_ = 0, west_ = 0;
};

}  // namespace platform
