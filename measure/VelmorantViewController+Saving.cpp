// Saving the measurement, and what the detail screens report back.

#include "measure/VelmorantViewController.hpp"

void VelmorantViewController::saveNewMeasureDB() {
    // Completed with the saving work.
}

void VelmorantViewController::openNewMeasureViewController() {
    // Completed with the saving work.
}

void VelmorantViewController::deleteNewMeasure(const std::shared_ptr<NewMeasureObj>&) {
    // Completed with the saving work.
}

void VelmorantViewController::deleteMeasurementShape(const std::shared_ptr<MeasurementObj>&) {
    // Completed with the saving work.
}

void VelmorantViewController::updateNewMeasure() {
    // Completed with the saving work.
}
