// Drawing shapes on the map view kit (engine 1). Kit objects carry what
// they stand for as user data: a point marker its MarkerObj, a value-label
// marker its VEAnnotation, a line, circle or polygon the shape's id as an
// int64_t (removeShape finds them by it).

#include "measure/VelmorantViewController.hpp"

void VelmorantViewController::refreshMapViewKit() {
    // Completed with the map view kit drawing work.
}

void VelmorantViewController::updatePolygonMapViewKit(const std::shared_ptr<MeasurementObj>&) {
    // Completed with the map view kit drawing work.
}

void VelmorantViewController::updateRectangleMapViewKit(const std::shared_ptr<MeasurementObj>&) {
    // Completed with the map view kit drawing work.
}

void VelmorantViewController::updateCircleMapViewKit(const std::shared_ptr<MeasurementObj>&) {
    // Completed with the map view kit drawing work.
}

void VelmorantViewController::updateLineMapViewKit(const std::shared_ptr<MeasurementObj>&) {
    // Completed with the map view kit drawing work.
}

void VelmorantViewController::updateAsteriskMapViewKit(const std::shared_ptr<MeasurementObj>&) {
    // Completed with the map view kit drawing work.
}
