// Placing points at the map centre on either kind of map, the centre
// display, the tap that selects a shape by hit-testing its overlays, and the
// centroid that a polygon's value label sits at.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "core/VEGeoLimited.hpp"
#include "measure/GMapsPoint.hpp"
#include "measure/VECircle.hpp"
#include "measure/VELine.hpp"
#include "measure/VEPolygon.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/graphics/Path.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/TableView.hpp"

using platform::Coordinate;
using platform::MapPoint;

namespace {

// The tap tolerance around a line, in view points.
constexpr unsigned kTapTolerancePoints = 6;

// A closed path through map points (x, y as plane points).
platform::Path pathThrough(const std::vector<MapPoint>& points) {
    platform::Path path;
    for (size_t i = 0; i < points.size(); ++i) {
        const platform::Point p{points[i].x, points[i].y};
        if (i == 0) {
            path.moveTo(p);
        } else {
            path.lineTo(p);
        }
    }
    path.close();
    return path;
}

}  // namespace

// ---- New points ----------------------------------------------------------------------------

std::shared_ptr<MarkerObj> VelmorantViewController::makeMarker(const MeasurementObj& shape,
                                                               const Coordinate& real,
                                                               const Coordinate& coordinate) const {
    auto marker = std::make_shared<MarkerObj>();
    marker->realCoordinate = real;
    marker->setCoordinate(coordinate);
    marker->shapeType = AppGlobals::shared().selectedToolIndex;
    marker->shapeId = shape.shapeId;
    marker->index = static_cast<int64_t>(shape.pointsArray->size()) + 1;
    // One more than the largest id of the measurement: points inserted before
    // or after another stand inside the list, so the last element need not
    // hold the largest id, and counting on from it would repeat one.
    int64_t largest = 0;
    for (const auto& p : *pointsArray)
        largest = std::max(largest, p->mId);
    for (const auto& s : nMeasureObj->shapesArray) {
        for (const auto& p : *s->pointsArray)
            largest = std::max(largest, p->mId);
    }
    marker->mId = largest + 1;
    return marker;
}

void VelmorantViewController::appendMarker(MeasurementObj& shape,
                                           const std::shared_ptr<MarkerObj>& marker) {
    if (!shape.pointsArray->empty())
        shape.pointsArray->back()->isend = 0;
    marker->isend = 1;
    shape.pointsArray->push_back(marker);
    pointsArray->push_back(marker);
}

bool VelmorantViewController::addMarkerOnAppleMaps(const std::shared_ptr<MeasurementObj>& shape) {
    if (draggingMap || !mapView)
        return false;
    if (centerLine) {
        mapView->removeOverlay(centerLine);
        centerLine.reset();
    }
    const Coordinate c = mapView->centerCoordinate();
    Coordinate real = c;
    Coordinate displayed = c;
    if (AppGlobals::shared().mapEngine == MapEngineTileOverlay) {
        VEGeoLimited::sharedInstance().transfromGuobiaoToMars(
            c.latitude, c.longitude, displayed.latitude, displayed.longitude);
    } else {
        real = VEGeoLimited::sharedInstance().guobiaoToHuoXing(c);
    }
    auto marker = makeMarker(*shape, real, displayed);
    mapView->addAnnotation(marker);
    appendMarker(*shape, marker);
    updateShape(shape);
    statisticMeasurements();
    return true;
}

bool VelmorantViewController::addMarkerOnMapViewKit(const std::shared_ptr<MeasurementObj>& shape) {
    if (centerLineGMaps) {
        centerLineGMaps->setMap(nullptr);
        centerLineGMaps.reset();
    }
    const Coordinate t = gMapView ? gMapView->camera().target : Coordinate{0, 0};
    Coordinate real = t;
    Coordinate displayed = t;
    const VEGeoLimited& geo = VEGeoLimited::sharedInstance();
    if (kitShowsSatellite()) {
        geo.transform_earth_2_mars(t.latitude, t.longitude, displayed.latitude,
                                   displayed.longitude);
    } else {
        geo.transform_mars_2_earth(t.latitude, t.longitude, real.latitude, real.longitude);
    }
    auto marker = makeMarker(*shape, real, displayed);
    addKitMarker(marker);
    appendMarker(*shape, marker);
    updateShape(shape);
    statisticMeasurements();
    return true;
}

void VelmorantViewController::addKitMarker(const std::shared_ptr<MarkerObj>& marker) {
    auto kitMarker = platform::KitMarker::make(kitShowsSatellite() ? marker->realCoordinate
                                                                   : marker->coordinate());
    kitMarker->setAppearAnimation(platform::KitMarkerAnimation::Pop);
    kitMarker->setFlat(true);
    kitMarker->setDraggable(true);
    kitMarker->setGroundAnchor({0.5, 0.5});
    kitMarker->setZIndex(1);
    auto icon = GMapsPoint::loadFromLayoutFile();
    if (icon)
        icon->setMarker(marker);
    kitMarker->setIconView(icon);
    kitMarker->setMap(gMapView);
    kitMarker->setUserData(marker);
    gMarkersArray.push_back(kitMarker);
    if (!icon)
        return;
    const auto& shapes = nMeasureObj->shapesArray;
    // The first point of a new circle is its centre, drawn small.
    if (!shapes.empty() && shapes.back()->shapeType == ShapeTypeCircle &&
        shapes.back()->pointsArray->empty()) {
        icon->hideView(true);
    } else if (pointDisplayMode == PointDisplayModeFull) {
        icon->hideView(false);
    } else if (pointDisplayMode == PointDisplayModeSmall) {
        icon->hideView(true);
    }
}

// ---- Centre display ------------------------------------------------------------------------

void VelmorantViewController::updateCenterDisplay() {
    const char* image = "tt1";
    bool line = false;
    switch (targetDisplayMode) {
        case CenterDisplayModeCrossLine:
            line = true;
            break;
        case CenterDisplayModeTargetLine:
            image = "tt2";
            line = true;
            break;
        case CenterDisplayModeTarget:
            image = "tt2";
            break;
        default:
            break;
    }
    centerDisplayBtn->setBackgroundImage(platform::imageNamed(image));
    if (line) {
        drawCenterLine();
    } else {
        removeCenterLine();
    }
}

void VelmorantViewController::drawCenterLine() {
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        updateCenterRedlineGMaps();
    } else {
        updateCenterRedline();
    }
}

void VelmorantViewController::removeCenterLine() {
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        if (centerLineGMaps) {
            centerLineGMaps->setMap(nullptr);
            centerLineGMaps.reset();
        }
    } else if (centerLine) {
        if (mapView)
            mapView->removeOverlay(centerLine);
        centerLine.reset();
    }
}

// ---- Selecting a shape by a tap ------------------------------------------------------------

void VelmorantViewController::handleMapTap(platform::GestureRecognizer& recognizer) {
    hiddenByTap();
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit || !mapView)
        return;
    if (markerIsSelected) {
        markerIsSelected = false;
        return;
    }
    selectPolylineShape.reset();
    selectCircleShape.reset();
    selectPolygonShape.reset();

    const platform::Point at = recognizer.location(mapView.get());
    const MapPoint tap =
        platform::mapPointForCoordinate(mapView->coordinateForPoint(at, mapView.get()));
    const double tolerance = metersFromPixel(kTapTolerancePoints, at);

    // Topmost first. Lines are compared in single precision, as they always
    // have been; the first polygon or circle that holds the tap ends the walk.
    float bestLineDistance = std::numeric_limits<float>::max();
    const auto overlays = mapView->overlays();
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        if (auto polygon = std::dynamic_pointer_cast<VEPolygon>(*it)) {
            if (pathThrough(polygon->points())
                    .contains({tap.x, tap.y}, platform::FillRule::Winding)) {
                selectPolygonShape = polygon;
                break;
            }
        } else if (auto circle = std::dynamic_pointer_cast<VECircle>(*it)) {
            std::vector<MapPoint> ring;
            for (const Coordinate& c :
                 Toolbox::radiusSearchPoints(circle->coordinate(), circle->radius()))
                ring.push_back(platform::mapPointForCoordinate(c));
            if (pathThrough(ring).contains({tap.x, tap.y}, platform::FillRule::Winding)) {
                selectCircleShape = circle;
                break;
            }
        } else if (auto line = std::dynamic_pointer_cast<VELine>(*it)) {
            if (line->shapeType == ShapeTypeUntyped)
                continue;
            const float d = static_cast<float>(VECoreManager::distanceOfPoint(tap, *line));
            if (d < bestLineDistance) {
                selectPolylineShape = line;
                bestLineDistance = d;
            }
        }
    }
    if (selectPolylineShape && !(tolerance >= bestLineDistance))
        selectPolylineShape.reset();
    if (!selectPolygonShape && !selectCircleShape && !selectPolylineShape)
        return;

    int64_t shapeId = 0;
    if (selectPolygonShape) {
        shapeId = selectPolygonShape->polygonId;
    } else if (selectCircleShape) {
        shapeId = selectCircleShape->circleId;
    } else {
        shapeId = selectPolylineShape->lineId;
    }
    if (shapeId == kCenterLineId || shapeId == -1)
        return;
    shapeSelected(shapeId);
}

void VelmorantViewController::shapeSelected(int64_t shapeId) {
    resetMarkerSelected();
    const auto& shapes = nMeasureObj->shapesArray;
    auto it = std::find_if(shapes.begin(), shapes.end(),
                           [shapeId](const auto& s) { return s->shapeId == shapeId; });
    // An id that names no shape of this measurement selects nothing.
    if (it == shapes.end())
        return;
    measurementPressed(*it);
    shapeSelectedIdx = static_cast<int64_t>(it - shapes.begin()) + 1;
    drawCenterLine();
    statisticMeasurements();
    if (shapesTableView)
        shapesTableView->reloadData();
}

double VelmorantViewController::metersFromPixel(unsigned points, platform::Point at) const {
    if (!mapView)
        return 0;
    const Coordinate a = mapView->coordinateForPoint(at, mapView.get());
    const Coordinate b = mapView->coordinateForPoint({at.x + points, at.y}, mapView.get());
    return platform::metersBetweenMapPoints(platform::mapPointForCoordinate(a),
                                            platform::mapPointForCoordinate(b));
}

// ---- Centroid ------------------------------------------------------------------------------

// The plane centroid of the polygon in degrees (latitude as x, longitude as
// y), no projection: close enough for placing a label inside a field. Points
// all on one line enclose no area and have no such centroid; their mean keeps
// the label on the shape and the coordinate valid.
Coordinate VelmorantViewController::centroidOfPoints(const Coordinate* coordinates,
                                                     size_t count) const {
    if (count < 3)
        return {0, 0};
    double s = 0, sx = 0, sy = 0, magnitude = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t j = i == 0 ? count - 1 : i - 1;
        const double xi = coordinates[i].latitude, yi = coordinates[i].longitude;
        const double xj = coordinates[j].latitude, yj = coordinates[j].longitude;
        const double c = xj * yi - xi * yj;
        s += c;
        magnitude += std::fabs(c);
        sx += (xj + xi) * c;
        sy += (yj + yi) * c;
    }
    // Rounding leaves a trace of area on points that lie on one line; a sum
    // that small against its terms counts as none.
    if (!(std::fabs(s) > 1e-9 * magnitude)) {
        double lat = 0, lng = 0;
        for (size_t i = 0; i < count; ++i) {
            lat += coordinates[i].latitude;
            lng += coordinates[i].longitude;
        }
        return {lat / count, lng / count};
    }
    return {sx / (3 * s), sy / (3 * s)};
}
