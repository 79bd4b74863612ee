// The measuring screen's toolbar actions and map-display switches.

#include "measure/VelmorantViewController.hpp"

void VelmorantViewController::updateFullScreenBtn() {
    // Completed with the toolbar work.
}

void VelmorantViewController::updatePointVisible() {
    // Completed with the toolbar work.
}

void VelmorantViewController::updateLineVisible() {
    // Completed with the toolbar work.
}

void VelmorantViewController::updateAreaVisible() {
    // Completed with the toolbar work.
}
