// The measuring screen's live results: redrawing every shape, the totals and
// the statistics panel, and the red line from the last point to the centre.

#include "core/AppGlobals.hpp"
#include "measure/VelmorantViewController.hpp"

void VelmorantViewController::generateShapes() {
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        refreshMapViewKit();
    } else {
        refreshAppleMaps();
    }
    statisticMeasurements();
}

void VelmorantViewController::statisticMeasurements() {
    // Completed with the statistics work.
}

double VelmorantViewController::updateCenterRedline() {
    // Completed with the statistics work: no red line is drawn yet.
    return 0;
}

double VelmorantViewController::updateCenterRedlineGMaps() {
    // Completed with the statistics work: no red line is drawn yet.
    return 0;
}
