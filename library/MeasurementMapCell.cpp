/*
 * Shows one shape on a map inside a table row and makes the shape's list thumbnail. Either of two
 * map engines is used, chosen by the app settings. setMObj stores the shape, clears the map, draws
 * the shape, fits the camera and adds the shape's points, in an order that differs per engine.
 * getShapeScreenshot writes each point's screenCoordinate from a camera fitted to the shape and
 * scales the positions down to fit the map size. It then hands the shape to the thumbnail drawing.
 */
#include "library/MeasurementMapCell.hpp"

#include <algorithm>
#include <cmath>

#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "library/DeviceLayout.hpp"
#include "library/NewMeasureCell.hpp"
#include "platform/map/KitCameraUpdate.hpp"
#include "platform/map/KitProjection.hpp"
#include "platform/map/MapViewport.hpp"
#include "platform/ui/LayoutFile.hpp"

using platform::Coordinate;
using platform::Point;

namespace {
const bool registered =
    (platform::registerViewClass<MeasurementMapCell>("MeasurementMapCell"), true);
}  // namespace

std::shared_ptr<MeasurementMapCell> MeasurementMapCell::loadFromLayoutFile() {
    return loadDeviceLayout<MeasurementMapCell>("MeasurementMapCell");
}

double MeasurementMapCell::fitFactorFor(int64_t shapeType) {
    // A circle's region is fitted with factor 4, and any other type with 1.2.
    return shapeType == ShapeTypeCircle ? 4 : 1.2;
}

double MeasurementMapCell::appleFitFactor() const {
    return fitFactorFor(mObj ? mObj->shapeType : ShapeTypeUntyped);
}

void MeasurementMapCell::setMObj(const std::shared_ptr<MeasurementObj>& shape) {
    mObj = shape;
    static const MarkerList kNoPoints;
    // A shape without points is given an empty list, so the centring and marker steps still run.
    const MarkerList& points = mObj && mObj->pointsArray ? *mObj->pointsArray : kNoPoints;
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        refreshMapViewKit();
        drawShapeOnMapViewKit(mObj);
        centerSelectShapeOnMapViewKit(points);
        addPointMarkers(points);
        return;
    }
    resetAppleMaps();
    drawShapeOnAppleMap(mObj);
    if (mapView) {
        for (const auto& point : points)
            mapView->addAnnotation(point);
    }
    centerSelectShapeOnAppleMap(points);
}

void MeasurementMapCell::mapTapped() {
    if (auto d = delegate.lock())
        d->mapPressed();
}

std::shared_ptr<const platform::Image> MeasurementMapCell::getShapeScreenshot(
    const std::shared_ptr<MeasurementObj>& shape) {
    // Fewer than two points give no thumbnail; this also keeps points.front() below valid.
    if (!shape || !shape->pointsArray || shape->pointsArray->size() < 2)
        return nullptr;
    const MarkerList& points = *shape->pointsArray;
    const platform::Size size = mapSize();

    // Where each point stands once the camera is fitted to the shape.
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        platform::KitCameraPosition camera =
            gMapView ? gMapView->camera() : platform::KitCameraPosition();
        const Coordinate first = kitCoordinate(*points.front());
        // The bounds start as the first point alone and grow to include each point in turn, the
        // first one included again.
        platform::KitCoordinateBounds bounds(first, first);
        for (const auto& p : points)
            bounds = bounds.including(kitCoordinate(*p));
        const double m = kKitFitMarginPoints;
        if (auto fitted = platform::cameraForBounds(bounds, {m, m, m, m}, size))
            camera = *fitted;
        const platform::KitProjection projection(camera, size);
        // The points' screenCoordinate values are overwritten on the shared point objects and keep
        // these values after the call.
        for (const auto& p : points)
            p->screenCoordinate = projection.pointForCoordinate(p->realCoordinate);
    } else {
        const auto region = fittingRegion(points, fitFactorFor(shape->shapeType));
        const platform::MapViewport viewport = platform::MapViewport::fitting(
            platform::MapViewport::regionThatFits(*region, size), size);
        for (const auto& p : points)
            p->screenCoordinate = viewport.pointForCoordinate(p->realCoordinate);
    }

    // No larger than the map it is drawn from.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const auto& p : points) {
        minX = std::min(minX, p->screenCoordinate.x);
        maxX = std::max(maxX, p->screenCoordinate.x);
        minY = std::min(minY, p->screenCoordinate.y);
        maxY = std::max(maxY, p->screenCoordinate.y);
    }
    // The scale only shrinks, never enlarges: a spread of 600 by 300 on a 300 by 300 map gives a
    // scale of 0.5, and the points are pulled toward the corner at (minX, minY). A zero spread
    // divides to infinity, which min ignores.
    const double scale = std::min({1.0, size.width / (maxX - minX), size.height / (maxY - minY)});
    if (scale < 1) {
        for (const auto& p : points)
            p->screenCoordinate = {minX + (p->screenCoordinate.x - minX) * scale,
                                   minY + (p->screenCoordinate.y - minY) * scale};
    }
    // Kept as the shape's thumbnail: drawn for the list, where it ends up.
    return VECoreManager::getShapeScreenshot(*shape, NewMeasureCell::thumbnailSize());
}
