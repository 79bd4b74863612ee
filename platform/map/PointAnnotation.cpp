/*
 * Hands an annotation's coordinate change to MapView's static hook.
 */
#include "platform/map/PointAnnotation.hpp"

#include "platform/map/MapView.hpp"

namespace platform {

void Annotation::coordinateDidChange() const {
    MapView::annotationCoordinateDidChange(*this);
}

}  // namespace platform
