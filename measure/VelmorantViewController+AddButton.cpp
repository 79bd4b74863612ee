// The add button, the only way to put a new point at the end of a shape, and
// the point guide shown once after the first point ever added.

#include <cmath>

#include "core/AppGlobals.hpp"
#include "kit/DeviceFeedback.hpp"
#include "kit/SFCSBView.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/TableView.hpp"

using platform::Coordinate;

namespace {

// A press closer than this to the shape's last point, in both latitude and
// longitude, is taken for a second press on the same spot.
constexpr double kDuplicateDegrees = 1e-5;
constexpr double kPointGuideDelaySeconds = 0.77;

}  // namespace

Coordinate VelmorantViewController::mapCenter() const {
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit)
        return gMapView ? gMapView->camera().target : platform::kCoordinateInvalid;
    return mapView ? mapView->centerCoordinate() : platform::kCoordinateInvalid;
}

Coordinate VelmorantViewController::inCenterDatum(const MarkerObj& point) const {
    // The platform map's centre is in the displayed datum; the tile engine's
    // is WGS-84; the kit's target is WGS-84 on its satellite and hybrid
    // imagery and in the displayed datum otherwise.
    switch (AppGlobals::shared().mapEngine) {
        case MapEngineTileOverlay:
            return point.realCoordinate;
        case MapEngineMapViewKit:
            return kitShowsSatellite() ? point.realCoordinate : point.displayedCoordinate();
        default:
            return point.displayedCoordinate();
    }
}

void VelmorantViewController::addMapMarkerPressed(const std::shared_ptr<platform::Control>&) {
    const ShapeList& shapes = nMeasureObj->shapesArray;
    // A measurement always keeps at least one shape; without one there is
    // nowhere to put the point.
    if (shapes.empty()) {
        DeviceFeedback::generate(DeviceFeedbackError);
        return;
    }
    const int64_t count = static_cast<int64_t>(shapes.size());
    if (shapeSelectedIdx <= 0 || shapeSelectedIdx > count)
        shapeSelectedIdx = count;
    std::shared_ptr<MeasurementObj> shape = shapes[shapeSelectedIdx - 1];

    // A rectangle has its two corners, a circle its centre and rim: the point
    // starts the next shape.
    if ((shape->shapeType == ShapeTypeCircle || shape->shapeType == ShapeTypeRectangle) &&
        shape->pointsArray->size() == 2) {
        createMeasurement(false);
        shape = nMeasureObj->shapesArray[shapeSelectedIdx - 1];
    }

    if (!shape->pointsArray->empty()) {
        const Coordinate center = mapCenter();
        const Coordinate last = inCenterDatum(*shape->pointsArray->back());
        if (std::fabs(center.latitude - last.latitude) < kDuplicateDegrees &&
            std::fabs(center.longitude - last.longitude) < kDuplicateDegrees)
            return;
    }

    const bool added = AppGlobals::shared().mapEngine == MapEngineMapViewKit
                           ? addMarkerOnMapViewKit(shape)
                           : addMarkerOnAppleMaps(shape);
    if (added) {
        shapesTableView->reloadData();
        DeviceFeedback::generate(DeviceFeedbackSelection);
    } else {
        DeviceFeedback::generate(DeviceFeedbackError);
    }
    continueUndoCount = 0;

    // Once per installation, after the first point ever added.
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    if (added && !defaults.boolForKey(kKeyAppPoint)) {
        std::weak_ptr<VelmorantViewController> weak = self();
        platform::RunLoop::main().after(kPointGuideDelaySeconds, [weak] {
            if (auto s = weak.lock())
                s->showPointGuide();
        });
        defaults.setBool(true, kKeyAppPoint);
        if (!defaults.synchronize())
            platform::log("The point guide may show again at the next launch");
    }
}

void VelmorantViewController::showPointGuide() {
    markerActionView->setAlpha(1);
}
