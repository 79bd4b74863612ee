/*
 * Draws every shape of a saved measurement on whichever map engine is active and passes taps on
 * the map to the delegate. With the kit engine it clears the map, draws each shape, fits the
 * camera to the screen's point list and then adds markers for that list. With the platform maps it
 * draws each shape, annotates the points of each shape instead, and then fits the camera.
 */
#include "library/NewMeasureMapCell.hpp"

#include "core/AppGlobals.hpp"
#include "library/DeviceLayout.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
const bool registered = (platform::registerViewClass<NewMeasureMapCell>("NewMeasureMapCell"), true);
}  // namespace

std::shared_ptr<NewMeasureMapCell> NewMeasureMapCell::loadFromLayoutFile() {
    return loadDeviceLayout<NewMeasureMapCell>("NewMeasureMapCell");
}

void NewMeasureMapCell::setNMeasure(const std::shared_ptr<NewMeasureObj>& measure) {
    nMeasure = measure;
    // When no points were set, the camera is fitted to this empty list.
    static const MarkerList kNoPoints;
    const MarkerList& points = pointsArray ? *pointsArray : kNoPoints;
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        resetMapViewKit();
        if (nMeasure) {
            for (const auto& shape : nMeasure->shapesArray)
                drawShapeOnMapViewKit(shape);
        }
        centerSelectShapeOnMapViewKit(points);
        addPointMarkers(points);
        return;
    }
    resetAppleMaps();
    // Without a platform map view, nothing is drawn or annotated, but the camera call still runs.
    if (nMeasure && mapView) {
        for (const auto& shape : nMeasure->shapesArray) {
            drawShapeOnAppleMap(shape);
            if (shape && shape->pointsArray) {
                for (const auto& point : *shape->pointsArray)
                    mapView->addAnnotation(point);
            }
        }
    }
    centerSelectShapeOnAppleMap(points);
}

void NewMeasureMapCell::mapTapped() {
    if (auto d = delegate.lock())
        d->mapPressed();
}
