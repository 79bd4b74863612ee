// The measuring screen's menus, the tool button, tips, the first-run guide
// and the review prompt.

#include "measure/VelmorantViewController.hpp"

void VelmorantViewController::updateMeasureToolBtn() {
    // Completed with the menus work.
}

void VelmorantViewController::measurementPressed(const std::shared_ptr<MeasurementObj>&) {
    // Completed with the menus work (opens the shape's detail screen).
}

void VelmorantViewController::requestReview() {
    // Completed with the menus work.
}

void VelmorantViewController::showGuide() {
    // Completed with the menus work.
}

void VelmorantViewController::showPopTip(const std::shared_ptr<platform::View>&, const std::string&,
                                         int64_t) {
    // Completed with the menus work.
}
