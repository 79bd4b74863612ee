/*
 * Builds camera updates as closures over the values given, evaluated later against the camera and
 * view size current when each update is applied. The setters copy the current camera and replace
 * only their own fields. fitBounds defers to cameraForBounds and keeps the current camera when
 * that has no answer. cameraForBounds converts the box to Mercator map points, picks the zoom from
 * the tighter of the width and height ratios, and shifts the target to account for unequal insets.
 */
#include "platform/map/KitCameraUpdate.hpp"

#include <algorithm>
#include <cmath>

#include "platform/map/Geodesy.hpp"
#include "platform/map/MapViewport.hpp"

namespace platform {

KitCameraUpdate KitCameraUpdate::setCamera(const KitCameraPosition& camera) {
    return KitCameraUpdate([camera](const KitCameraPosition&, Size) { return camera; });
}

KitCameraUpdate KitCameraUpdate::setTarget(const Coordinate& target) {
    return KitCameraUpdate([target](const KitCameraPosition& current, Size) {
        KitCameraPosition c = current;
        c.target = target;
        return c;
    });
}

KitCameraUpdate KitCameraUpdate::setTarget(const Coordinate& target, float zoom) {
    return KitCameraUpdate([target, zoom](const KitCameraPosition& current, Size) {
        KitCameraPosition c = current;
        c.target = target;
        c.zoom = zoom;
        return c;
    });
}

KitCameraUpdate KitCameraUpdate::zoomTo(float zoom) {
    return KitCameraUpdate([zoom](const KitCameraPosition& current, Size) {
        KitCameraPosition c = current;
        c.zoom = zoom;
        return c;
    });
}

KitCameraUpdate KitCameraUpdate::fitBounds(const KitCoordinateBounds& bounds, double padding) {
    return fitBounds(bounds, EdgeInsets{padding, padding, padding, padding});
}

KitCameraUpdate KitCameraUpdate::fitBounds(const KitCoordinateBounds& bounds,
                                           const EdgeInsets& insets) {
    return KitCameraUpdate([bounds, insets](const KitCameraPosition& current, Size size) {
        // With no fit the camera is left unchanged; a fit starts from a default camera, so bearing
        // and tilt become 0.
        return cameraForBounds(bounds, insets, size).value_or(current);
    });
}

KitCameraPosition KitCameraUpdate::cameraFor(const KitCameraPosition& current,
                                             Size viewSize) const {
    return fn_(current, viewSize);
}

std::optional<KitCameraPosition> cameraForBounds(const KitCoordinateBounds& bounds,
                                                 const EdgeInsets& insets, Size viewSize) {
    if (!bounds.isValid())
        return std::nullopt;
    double roomWidth = viewSize.width - insets.left - insets.right;
    double roomHeight = viewSize.height - insets.top - insets.bottom;
    // Written with ! so that a NaN room also counts as no room.
    if (!(roomWidth > 0) && !(roomHeight > 0))
        return std::nullopt;

    // The box in map points, eastwards from its west edge (across the
    // antimeridian when it crosses it).
    MapPoint northWest =
        mapPointForCoordinate({bounds.northEast().latitude, bounds.southWest().longitude});
    MapPoint southWest = mapPointForCoordinate(bounds.southWest());
    // longitudeSpan already measures eastwards across the antimeridian, so the width stays
    // positive for a box that crosses it.
    double width = bounds.longitudeSpan() / 360.0 * kMapWorldSize;
    double height = southWest.y - northWest.y;

    // A direction whose padding leaves no room does not limit the zoom (a
    // 200-point margin on a 390-point phone still fits the height).
    double scale =
        std::max(roomWidth > 0 ? width / roomWidth : 0, roomHeight > 0 ? height / roomHeight : 0);
    // At zoom 20 one map point is one view point, so a scale of 1 gives 20. Example: a box 4096
    // map points wide in a 256-point room has scale 16, which gives zoom 16.
    double zoom = scale > 0 ? 20.0 - std::log2(scale) : KitCameraPosition::kMaxZoom;
    zoom =
        std::clamp(zoom, double(KitCameraPosition::kMinZoom), double(KitCameraPosition::kMaxZoom));
    double mapPointsPerPoint = MapViewport::mapPointsPerPointForZoomLevel(zoom);

    // The box's middle goes to the middle of the room, which lies off the
    // view's centre by half the difference of opposite insets.
    MapPoint middle{northWest.x + width / 2, northWest.y + height / 2};
    // Example: a left inset of 100 and a right inset of 0 put the room's middle 50 points right of
    // the view's centre, so the target moves 50 points' worth of map points west.
    MapPoint target{middle.x - (insets.left - insets.right) / 2 * mapPointsPerPoint,
                    middle.y - (insets.top - insets.bottom) / 2 * mapPointsPerPoint};
    // Wrapping x into [0, kMapWorldSize) brings a box middle that lies past the east edge back
    // into the world.
    target.x = std::fmod(target.x, kMapWorldSize);
    if (target.x < 0)
        target.x += kMapWorldSize;

    KitCameraPosition camera;
    camera.target = coordinateForMapPoint(target);
    camera.zoom = static_cast<float>(zoom);
    return camera;
}

}  // namespace platform
