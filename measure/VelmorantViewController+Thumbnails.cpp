// The shapes table's thumbnail of a shape: the shape as it lies on the
// active map, drawn by the core's thumbnail maker.

#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "measure/VelmorantViewController.hpp"

std::shared_ptr<const platform::Image> VelmorantViewController::getShapeScreenshot(
    const std::shared_ptr<MeasurementObj>& shape) {
    if (!shape || shape->pointsArray->size() < 2)
        return nullptr;
    const bool kit = AppGlobals::shared().mapEngine == MapEngineMapViewKit;
    if ((kit && !gMapView) || (!kit && !mapView))
        return nullptr;
    // Screen positions from the WGS-84 coordinates: the picture shows the
    // shape's form, which the datum shift of a few hundred metres does not
    // change.
    if (kit) {
        const platform::KitProjection projection = gMapView->projection();
        for (const auto& point : *shape->pointsArray)
            point->screenCoordinate = projection.pointForCoordinate(point->realCoordinate);
    } else {
        for (const auto& point : *shape->pointsArray)
            point->screenCoordinate =
                mapView->pointForCoordinate(point->realCoordinate, view().get());
    }
    return VECoreManager::getShapeScreenshot(*shape);
}
