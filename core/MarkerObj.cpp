/*
 * Reads switch on the shared map engine setting, while writes always go to the annotation's stored
 * coordinate.
 */
#include "core/MarkerObj.hpp"

#include "core/AppGlobals.hpp"

MarkerObj::MarkerObj() {
    // Starts invalid until a point is set.
    PointAnnotation::setCoordinate(platform::kCoordinateInvalid);
}

platform::Coordinate MarkerObj::coordinate() const {
    if (AppGlobals::shared().mapEngine == MapEngineTileOverlay) {
        return realCoordinate;
    }
    return storedCoordinate();
}

void MarkerObj::setCoordinate(const platform::Coordinate& c) {
    PointAnnotation::setCoordinate(c);
}
