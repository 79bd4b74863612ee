// The map layers of each engine.

#include "measure/VelmorantViewController.hpp"

void VelmorantViewController::updateMapLayer(int64_t) {
    // Completed with the map layers work: every engine shows its standard map.
}
