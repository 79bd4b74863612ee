#pragma once
// Where the map view kit looks from: the target on the ground at the view's
// centre, the zoom (a world 256·2^zoom points wide), the bearing the top of
// the view faces (degrees clockwise from north) and the viewing angle (tilt
// from straight down, degrees).

#include "platform/map/Coordinate.hpp"

namespace platform {

struct KitCameraPosition {
    static constexpr float kMinZoom = 2;
    static constexpr float kMaxZoom = 21;
    // The steepest tilt the kit takes; the map is drawn from straight above
    // whatever the tilt, which is kept for the app to read back.
    static constexpr double kMaxViewingAngle = 45;

    Coordinate target{0, 0};
    float zoom = kMinZoom;
    double bearing = 0;
    double viewingAngle = 0;

    KitCameraPosition() = default;
    KitCameraPosition(const Coordinate& target, float zoom, double bearing = 0,
                      double viewingAngle = 0)
        : target(target), zoom(zoom), bearing(bearing), viewingAngle(viewingAngle) {}

    // The camera the kit keeps for one asked for: an invalid or non-finite
    // target becomes (0, 0) and a longitude outside ±180° is wrapped; the zoom
    // is held within its limits, the bearing wrapped into [0, 360) and the
    // tilt held within [0, kMaxViewingAngle]. Non-finite numbers become the
    // lower limit (0 for the bearing).
    KitCameraPosition normalized() const;

    bool operator==(const KitCameraPosition& o) const {
        return target == o.target && zoom == o.zoom && bearing == o.bearing &&
               viewingAngle == o.viewingAngle;
    }
    bool operator!=(const KitCameraPosition& o) const { return !(*this == o); }
};

}  // namespace platform
