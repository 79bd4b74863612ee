// The measuring screen as the map view kit's delegate (taps on shapes,
// points and the map, camera moves, dragged points) and as the location
// manager's delegate on every engine.

#include <algorithm>
#include <any>

#include "core/AppGlobals.hpp"
#include "core/VEAnnotation.hpp"
#include "core/VEGeoLimited.hpp"
#include "kit/SFCSBView.hpp"
#include "measure/GMapsPoint.hpp"
#include "measure/GMapsTxt.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextField.hpp"

using platform::Coordinate;

namespace {

// A line that takes no part in selection.
constexpr int64_t kUnselectableLineId = -1;

std::shared_ptr<GMapsPoint> pointIconOf(const std::shared_ptr<platform::KitMarker>& marker) {
    return marker ? std::dynamic_pointer_cast<GMapsPoint>(marker->iconView()) : nullptr;
}

std::shared_ptr<MarkerObj> pointOf(const platform::KitMarker& marker) {
    const auto* point = std::any_cast<std::shared_ptr<MarkerObj>>(&marker.userData());
    return point ? *point : nullptr;
}

}  // namespace

std::shared_ptr<platform::KitOverlay> VelmorantViewController::kitShapeOfResults(
    const platform::KitMarker& bubble) const {
    const auto* label = std::any_cast<std::shared_ptr<VEAnnotation>>(&bubble.userData());
    if (!label || !*label || !(*label)->showArea)
        return nullptr;
    const int64_t shapeId = (*label)->shapeId;
    auto ofShape = [shapeId](const auto& object) {
        const int64_t* id = std::any_cast<int64_t>(&object->userData());
        return id && *id == shapeId;
    };
    for (const auto& circle : gCirclesArray) {
        if (ofShape(circle))
            return circle;
    }
    for (const auto& polygon : gPolygonsArray) {
        if (ofShape(polygon))
            return polygon;
    }
    return nullptr;
}

bool VelmorantViewController::hiddenByTap() {
    topbarSearchField->resignFirstResponder();
    return false;
}

// ---- Taps ----------------------------------------------------------------------------------

void VelmorantViewController::didTapOverlay(platform::KitMapView&,
                                            const std::shared_ptr<platform::KitOverlay>& overlay) {
    if (pointSelectedGMaps) {
        if (auto icon = pointIconOf(pointSelectedGMaps))
            icon->setSelected(false);
        pointSelectedGMaps.reset();
        // The panel goes with the point: its buttons must not act on a point
        // that no longer shows as selected. Selecting a shape would reset it
        // as well; a tap that selects none (the red line, another kind of
        // object) would otherwise leave it armed.
        deleteMarkerBtn->setTag(-1);
        leftInsertMarkerBtn->setTag(-1);
        rightInsertMarkerBtn->setTag(-1);
        markerActionView->setAlpha(0);
    }
    selectedPolygonShapeGMaps.reset();
    selectedCircleShapeGMaps.reset();
    selectedPolylineShapeGMaps.reset();

    if (auto polygon = std::dynamic_pointer_cast<platform::KitPolygon>(overlay)) {
        selectedPolygonShapeGMaps = polygon;
    } else if (auto circle = std::dynamic_pointer_cast<platform::KitCircle>(overlay)) {
        selectedCircleShapeGMaps = circle;
    } else if (auto line = std::dynamic_pointer_cast<platform::KitPolyline>(overlay)) {
        selectedPolylineShapeGMaps = line;
    } else {
        return;
    }
    const int64_t* shapeId = std::any_cast<int64_t>(&overlay->userData());
    if (!shapeId || *shapeId == kCenterLineId || *shapeId == kUnselectableLineId)
        return;
    shapeSelected(*shapeId);
}

bool VelmorantViewController::didTapMarker(platform::KitMapView& map,
                                           const std::shared_ptr<platform::KitMarker>& marker) {
    topbarSearchField->resignFirstResponder();
    // Handled in every case, so the kit neither selects the marker nor moves
    // the camera to it. A side's bubble is ignored; a shape's results stand
    // for the shape, as on the platform map, where a tap passes through a
    // bubble to the shape: a circle's results lie over its centre point,
    // which must not take the taps meant for the circle.
    if (std::dynamic_pointer_cast<GMapsTxt>(marker->iconView())) {
        if (auto shape = kitShapeOfResults(*marker))
            didTapOverlay(map, shape);
        return true;
    }
    auto point = pointOf(*marker);
    if (!point)
        return true;

    if (auto previous = pointIconOf(pointSelectedGMaps))
        previous->setSelected(false);
    markerActionView->setAlpha(1);
    if (auto icon = pointIconOf(marker))
        icon->setSelected(true);
    pointSelectedGMaps = marker;

    deleteMarkerBtn->setTag(point->mId);
    editMarkerBtn->setTag(point->mId + 30000);
    const bool insertable = point->shapeType == ShapeTypeLine ||
                            point->shapeType == ShapeTypePolygon ||
                            point->shapeType == ShapeTypeAsterisk;
    if (insertable) {
        leftInsertMarkerBtn->setAlpha(1);
        leftInsertMarkerBtn->setTag(point->mId + 10000);
        rightInsertMarkerBtn->setAlpha(1);
        rightInsertMarkerBtn->setTag(point->mId + 20000);
    } else {
        // Their tags stay as they were: hidden buttons take no taps.
        leftInsertMarkerBtn->setAlpha(0);
        rightInsertMarkerBtn->setAlpha(0);
    }
    // A tablet's panel takes the platform map's heights: one height of 200
    // points cut the altitude button and hid both insert buttons of the
    // tablet's larger buttons.
    markerActionViewHeightLayout->setConstant(pointActionsHeight(insertable));
    return true;
}

void VelmorantViewController::didTapAtCoordinate(platform::KitMapView&, const Coordinate&) {
    hiddenByTap();
    if (pointSelectedGMaps) {
        if (auto icon = pointIconOf(pointSelectedGMaps))
            icon->setSelected(false);
        pointSelectedGMaps.reset();
    }
    if (deleteMarkerBtn->alpha() == 1) {
        deleteMarkerBtn->setTag(-1);
        leftInsertMarkerBtn->setTag(-1);
        rightInsertMarkerBtn->setTag(-1);
        markerActionView->setAlpha(0);
    }
}

// ---- The camera ----------------------------------------------------------------------------

void VelmorantViewController::didChangeCameraPosition(platform::KitMapView&,
                                                      const platform::KitCameraPosition& camera) {
    // Kept as the kit gives it: in the datum of the map type shown.
    realCoordinate = camera.target;
    redlineDistance = updateCenterRedlineGMaps();
    updateCenterCoordinateLabel();
}

// ---- A dragged point -----------------------------------------------------------------------

void VelmorantViewController::didEndDraggingMarker(
    platform::KitMapView&, const std::shared_ptr<platform::KitMarker>& marker) {
    auto point = marker ? pointOf(*marker) : nullptr;
    if (!point)
        return;
    // The marker stands in the datum of the map type shown; the other
    // coordinate follows from it.
    const VEGeoLimited& geo = VEGeoLimited::sharedInstance();
    const Coordinate at = marker->position();
    if (kitShowsSatellite()) {
        point->realCoordinate = at;
        Coordinate displayed = at;
        geo.transform_earth_2_mars(at.latitude, at.longitude, displayed.latitude,
                                   displayed.longitude);
        point->setCoordinate(displayed);
    } else {
        point->setCoordinate(at);
        Coordinate real = at;
        geo.transform_mars_2_earth(at.latitude, at.longitude, real.latitude, real.longitude);
        point->realCoordinate = real;
    }
    point->alt = AltitudeUnknown;

    const auto& shapes = nMeasureObj->shapesArray;
    auto it = std::find_if(shapes.begin(), shapes.end(),
                           [&](const auto& s) { return s->shapeId == point->shapeId; });
    if (it == shapes.end() || (*it)->pointsArray->size() < 2)
        return;
    const auto followed = followedShape();
    if (followed && !followed->pointsArray->empty() && followed->pointsArray->back() == point)
        updateCenterRedlineGMaps();
    updateShape(*it);
    statisticMeasurements();
    shapesTableView->reloadData();
}

// ---- Location ------------------------------------------------------------------------------

void VelmorantViewController::didUpdateLocations(platform::LocationManager& manager,
                                                 const std::vector<platform::Location>& locations) {
    if (locations.empty())
        return;
    const Coordinate located = locations.back().coordinate;
    const int64_t engine = AppGlobals::shared().mapEngine;
    // The platform map and the kit's own map types show the shifted datum
    // inside China; the tile engine and the kit's imagery are WGS-84.
    Coordinate shown = located;
    if (engine == MapEngineAppleMapKit || engine == MapEngineMapViewKit) {
        VEGeoLimited::sharedInstance().transfromGuobiaoToMars(located.latitude, located.longitude,
                                                              shown.latitude, shown.longitude);
    }
    if (engine == MapEngineMapViewKit) {
        if (gMapView) {
            platform::KitCameraPosition camera = gMapView->camera();
            camera.target = kitShowsSatellite() ? located : shown;
            gMapView->setCamera(camera);
        }
    } else if (mapView) {
        mapView->setRegion({shown, mapView->region().span}, true);
    }
    // One move per request.
    manager.stopUpdatingLocation();
    locating = false;
}

void VelmorantViewController::didFailWithError(platform::LocationManager& manager,
                                               const platform::LocationError&) {
    locating = false;
    manager.stopUpdatingLocation();
}
