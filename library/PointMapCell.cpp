/*
 * Shows one point on the map row, using the map engine named in AppGlobals. updateMapUnit lets the
 * base build the map, then waits kShowMarkerDelaySeconds before calling showMarkerOnMap. That call
 * defers once more, to the next main-loop turn, before placeMarker puts the point on the map and
 * centres it. Each deferred step holds only a weak pointer, so a row freed in the meantime does
 * nothing. On the kit engine the new marker replaces any earlier kitMarker; on the other engine
 * the point is added as an annotation.
 */
#include "library/PointMapCell.hpp"

#include "core/AppGlobals.hpp"
#include "library/DeviceLayout.hpp"
#include "measure/GMapsPoint.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/map/CoordinateRegion.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/Screen.hpp"

namespace {
const bool registered = (platform::registerViewClass<PointMapCell>("PointMapCell"), true);
}  // namespace

std::shared_ptr<PointMapCell> PointMapCell::loadFromLayoutFile() {
    return loadDeviceLayout<PointMapCell>("PointMapCell");
}

platform::Size PointMapCell::mapSize() const {
    const AppGlobals& g = AppGlobals::shared();
    if (g.isPad)
        return {g.widthLayoutConstant - 40, 380};
    return {platform::Screen::main().bounds().width() - 10, 240};
}

void PointMapCell::updateMapUnit() {
    MapCell::updateMapUnit();
    std::weak_ptr<PointMapCell> weak = std::static_pointer_cast<PointMapCell>(self());
    // The marker must be set through setMarker before this delay ends, or placeMarker finds none
    // and returns.
    platform::RunLoop::main().after(kShowMarkerDelaySeconds, [weak] {
        if (auto cell = weak.lock())
            cell->showMarkerOnMap();
    });
}

void PointMapCell::showMarkerOnMap() {
    std::weak_ptr<PointMapCell> weak = std::static_pointer_cast<PointMapCell>(self());
    platform::RunLoop::main().async([weak] {
        if (auto cell = weak.lock())
            cell->placeMarker();
    });
}

void PointMapCell::placeMarker() {
    // With no point set there is nothing to place and the region stays unchanged.
    if (!marker)
        return;
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        if (!gMapView)
            return;
        // The earlier kit marker is detached first, so repeated calls leave a single marker on the
        // map.
        if (kitMarker)
            kitMarker->setMap(nullptr);
        kitMarker = platform::KitMarker::make(kitCoordinate(*marker));
        kitMarker->setAppearAnimation(platform::KitMarkerAnimation::Pop);
        kitMarker->setFlat(true);
        // The kit lets a person pick the marker up; the point keeps its
        // coordinates whatever they do with it.
        kitMarker->setDraggable(true);
        kitMarker->setGroundAnchor({0.5, 0.5});
        kitMarker->setZIndex(0);
        kitMarker->setIconView(makePointIcon(marker));
        kitMarker->setUserData(marker);
        kitMarker->setMap(gMapView);
    } else if (mapView) {
        mapView->addAnnotation(marker);
    }
    updateMapRegion();
}

void PointMapCell::updateMapRegion() {
    // An unset point or an invalid coordinate leaves the map's view unchanged.
    if (!marker || !platform::isValidCoordinate(marker->coordinate()))
        return;
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        if (!gMapView)
            return;
        const platform::Coordinate at = kitCoordinate(*marker);
        // The stored kit marker is moved to the point's coordinate, then the camera is animated to
        // it.
        if (kitMarker)
            kitMarker->setPosition(at);
        gMapView->animateToLocation(at);
        return;
    }
    if (mapView) {
        // A span of 0.01 degrees in both latitude and longitude around the point, animated.
        mapView->setRegion(platform::makeCoordinateRegion(marker->coordinate(), kPointSpanDegrees,
                                                          kPointSpanDegrees),
                           true);
    }
}

void PointMapCell::refreshMapViewKit() {
    // Unlike placeMarker, this builds a fixed marker at z-index 1 with no appear animation, and
    // does not store it in kitMarker.
    resetMapViewKit();
    if (!gMapView || !marker)
        return;
    auto point = platform::KitMarker::make(kitCoordinate(*marker));
    point->setAppearAnimation(platform::KitMarkerAnimation::None);
    point->setFlat(true);
    point->setDraggable(false);
    point->setGroundAnchor({0.5, 0.5});
    point->setZIndex(1);
    auto icon = makePointIcon(marker);
    point->setIconView(icon);
    point->setUserData(marker);
    point->setMap(gMapView);
    // The icon is shown explicitly once the marker stands on the map.
    if (icon)
        icon->hideView(false);
}

void PointMapCell::centerSelectShapeOnMapViewKit(const MarkerList& points) {
    std::vector<platform::Coordinate> coordinates;
    for (const auto& p : points) {
        if (p)
            coordinates.push_back(p->realCoordinate);
    }
    fitMapViewKit(coordinates);
}
