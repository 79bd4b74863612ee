// The selected point's actions: insert before and after, mark, edit, delete,
// and dragging.

#include "measure/VelmorantViewController.hpp"

void VelmorantViewController::deleteMarker(const std::shared_ptr<MarkerObj>&) {
    // Completed with the point actions work.
}
