#pragma once
// A change of the map view kit's camera, worked out against the camera and
// view size at the moment it is applied (moveCamera / animateWithCameraUpdate).

#include <functional>
#include <optional>

#include "platform/graphics/Geometry.hpp"
#include "platform/map/KitCameraPosition.hpp"
#include "platform/map/KitCoordinateBounds.hpp"

namespace platform {

class KitCameraUpdate {
  public:
    // The padding fitBounds uses when none is given, in points on every side.
    static constexpr double kDefaultFitPadding = 64;

    static KitCameraUpdate setCamera(const KitCameraPosition& camera);
    // Keeps zoom, bearing and tilt.
    static KitCameraUpdate setTarget(const Coordinate& target);
    static KitCameraUpdate setTarget(const Coordinate& target, float zoom);
    static KitCameraUpdate zoomTo(float zoom);
    // The camera that shows the whole box inside the view less the padding,
    // facing north and looking straight down (see cameraForBounds). Invalid
    // bounds, or padding that leaves no room either way, change nothing.
    static KitCameraUpdate fitBounds(const KitCoordinateBounds& bounds,
                                     double padding = kDefaultFitPadding);
    static KitCameraUpdate fitBounds(const KitCoordinateBounds& bounds, const EdgeInsets& insets);

    KitCameraPosition cameraFor(const KitCameraPosition& current, Size viewSize) const;

  private:
    using Fn = std::function<KitCameraPosition(const KitCameraPosition&, Size)>;
    explicit KitCameraUpdate(Fn fn) : fn_(std::move(fn)) {}
    Fn fn_;
};

// The camera at which the box fills the view less the insets: bearing and
// tilt 0, the zoom at which the box's Mercator extent just fits the room left
// (held within the zoom limits, so a box of one point gets the deepest zoom),
// and the target placed so that the box's middle lies in the middle of that
// room. Insets that leave no room across (or up) let the other direction
// alone decide the zoom; nothing for invalid bounds or insets that leave no
// room either way.
std::optional<KitCameraPosition> cameraForBounds(const KitCoordinateBounds& bounds,
                                                 const EdgeInsets& insets, Size viewSize);

}  // namespace platform
