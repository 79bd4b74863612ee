// Zoom levels on the platform map view: the region of a zoom level, the zoom
// level read back from the map, and the last centre and zoom kept for the
// next launch.
//
// Zoom z means a world 256·2^z points wide (spherical Web Mercator, the
// platform map's projection). The region asked for has the longitude span of
// that scale across the view's width and a latitude span of the same number
// of degrees per point down its height; the map fits such a region to its
// own aspect (the latitude span is taller than the view in Mercator away from
// the equator, so the map shows a little more than asked). The reader
// inverts the whole of that: it answers the zoom whose region the map turns
// into the scale it shows now, so a map left at some scale reopens at it.
//
// At small zooms in a tall view that latitude span asks for more than the
// world holds about the centre (a portrait tablet at zoom 3 asks for 207°,
// held to 180°): the map then zooms out until the world is a band across
// the view with blank above or below it. The span is therefore held to the
// most the map can show about the centre without passing the world's top or
// bottom edge (in Mercator the centre stays in the middle of the view), so
// a first map shows the world at most. Spans within that are as computed.

#include <algorithm>
#include <cmath>

#include "core/AppGlobals.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/map/MapView.hpp"
#include "platform/map/MapViewport.hpp"

using platform::Coordinate;
using platform::CoordinateRegion;

namespace {

constexpr double kMinimumZoomLevel = 1;
constexpr double kMaximumZoomLevel = 20;

struct ZoomRegion {
    CoordinateRegion region;
    double longitudeDelta = 0;  // as computed, before any adjustment
    double latitudeDelta = 0;
    bool longitudeAdjusted = false;
    bool latitudeAdjusted = false;
};

// The region of a zoom level (held to 1 … 20) around a centre in a view of
// `size`; spans out of range become 360 and 180, and the latitude span is
// no more than the world holds about the centre.
ZoomRegion regionForZoomLevel(double zoomLevel, platform::Size size, const Coordinate& center) {
    double z = std::min(zoomLevel, kMaximumZoomLevel);
    if (z < kMinimumZoomLevel)
        z = kMinimumZoomLevel;
    ZoomRegion r;
    r.longitudeDelta = 360 / std::pow(2.0, z) * (size.width / 256);
    double longitudeDelta = r.longitudeDelta;
    if (!(longitudeDelta > 0) || longitudeDelta > 360) {
        r.longitudeAdjusted = true;
        longitudeDelta = 360;
    }
    r.latitudeDelta = longitudeDelta * size.height / size.width;
    double latitudeDelta = r.latitudeDelta;
    if (!(latitudeDelta > 0) || latitudeDelta > 180) {
        r.latitudeAdjusted = true;
        latitudeDelta = 180;
    }
    if (platform::isValidCoordinate(center)) {
        const double centerY = platform::mapPointForCoordinate(center).y;
        const double room = 2 * std::min(centerY, platform::kMapWorldSize - centerY);
        const double worldAbout = platform::latitudeForMapY(centerY - room / 2) -
                                  platform::latitudeForMapY(centerY + room / 2);
        // A centre at a pole's edge leaves no room: its span stays.
        if (worldAbout > 0)
            latitudeDelta = std::min(latitudeDelta, worldAbout);
    }
    r.region = platform::makeCoordinateRegion(center, latitudeDelta, longitudeDelta);
    return r;
}

}  // namespace

void VelmorantViewController::setMapViewToZoomLevel(platform::MapView& map, double zoomLevel,
                                                    const Coordinate& center) {
    const ZoomRegion r = regionForZoomLevel(zoomLevel, map.bounds().size, center);
    if (r.longitudeAdjusted) {
        platform::log("Invalid longitudeDelta: %f. Adjusting to maximum allowable value.",
                      r.longitudeDelta);
    }
    if (r.latitudeAdjusted) {
        platform::log("Invalid latitudeDelta: %f. Adjusting to maximum allowable value.",
                      r.latitudeDelta);
    }
    const platform::CoordinateSpan& span = r.region.span;
    const bool spansInRange = span.longitudeDelta > 0 && span.longitudeDelta <= 360 &&
                              span.latitudeDelta > 0 && span.latitudeDelta <= 180;
    if (platform::isValidCoordinate(center) && spansInRange) {
        map.setRegion(r.region, true);
        return;
    }
    platform::log("Invalid region: center=%@ span=%@",
                  platform::format("{%g, %g}", center.latitude, center.longitude),
                  platform::format("{%g, %g}", span.latitudeDelta, span.longitudeDelta));
}

std::optional<double> VelmorantViewController::zoomLevelForMapView(
    const platform::MapView& map) const {
    const platform::Size size = map.bounds().size;
    const CoordinateRegion shown = map.region();
    const double target = shown.span.longitudeDelta;
    if (!(size.width > 0) || !(size.height > 0) || !(target > 0) || !std::isfinite(target))
        return std::nullopt;
    // The longitude span the map shows for a zoom level at its centre; it
    // shrinks as the zoom grows, so halving the interval finds the level.
    auto shownSpan = [&](double z) {
        return map.regionThatFits(regionForZoomLevel(z, size, shown.center).region)
            .span.longitudeDelta;
    };
    double lo = kMinimumZoomLevel;
    double hi = kMaximumZoomLevel;
    if (target >= shownSpan(lo))
        return lo;
    if (target <= shownSpan(hi))
        return hi;
    // 60 halvings bring the interval below 1e-16 levels.
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        if (shownSpan(mid) > target) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return (lo + hi) / 2;
}

std::optional<double> VelmorantViewController::getCurrentMapZoomLevel() const {
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        if (!gMapView)
            return std::nullopt;
        return static_cast<double>(gMapView->camera().zoom);
    }
    if (!mapView)
        return std::nullopt;
    return zoomLevelForMapView(*mapView);
}

void VelmorantViewController::appEnterBackgroundNotification() {
    const std::optional<double> zoom = getCurrentMapZoomLevel();
    Coordinate center = platform::kCoordinateInvalid;
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        if (gMapView)
            center = gMapView->camera().target;
    } else if (mapView) {
        center = mapView->centerCoordinate();
    }
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    if (platform::isValidCoordinate(center)) {
        defaults.setFloat(static_cast<float>(center.latitude), kKeyLastLatitude);
        defaults.setFloat(static_cast<float>(center.longitude), kKeyLastLongitude);
    }
    // A map without a zoom (no span, no size) leaves the last one stored.
    if (zoom)
        defaults.setDouble(*zoom, kKeyLastZoomLevel);
    if (!defaults.synchronize())
        platform::log("The map's centre and zoom are not kept for the next launch");
    platform::log("zoomlevel %f, lastlatitude %f, lastlongitude %f", zoom.value_or(0.0),
                  defaults.floatForKey(kKeyLastLatitude), defaults.floatForKey(kKeyLastLongitude));
}
