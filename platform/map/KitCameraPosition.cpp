/*
 * Turns a requested camera into the one the kit keeps, fixing each field on its own: the target is
 * wrapped or reset, the zoom and tilt are clamped, and the bearing is wrapped.
 */
#include "platform/map/KitCameraPosition.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

KitCameraPosition KitCameraPosition::normalized() const {
    KitCameraPosition c = *this;
    if (!isValidCoordinate(target) || !std::isfinite(target.longitude)) {
        // Longitudes past ±180° are fine once wrapped; anything else is no place.
        bool wrappable =
            std::isfinite(target.longitude) && target.latitude >= -90 && target.latitude <= 90;
        if (wrappable) {
            double w = std::fmod(target.longitude + 180, 360);
            // Example: longitude 190 gives fmod(370, 360) = 10, and 10 − 180 = −170.
            c.target.longitude = (w < 0 ? w + 360 : w) - 180;
        } else {
            c.target = {0, 0};
        }
    }
    c.zoom = std::isfinite(zoom) ? std::clamp(zoom, kMinZoom, kMaxZoom) : kMinZoom;
    if (std::isfinite(bearing)) {
        double b = std::fmod(bearing, 360);
        c.bearing = b < 0 ? b + 360 : b;
        // A tiny negative bearing plus 360 can round to exactly 360, which is folded back to 0
        // here.
        if (c.bearing >= 360)
            c.bearing = 0;
    } else {
        c.bearing = 0;
    }
    c.viewingAngle =
        std::isfinite(viewingAngle) ? std::clamp(viewingAngle, 0.0, kMaxViewingAngle) : 0;
    return c;
}

}  // namespace platform
