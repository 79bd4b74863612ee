// The measuring screen as the map view kit's delegate.

#include "measure/VelmorantViewController.hpp"
#include "platform/ui/TextField.hpp"

bool VelmorantViewController::hiddenByTap() {
    // Completed with the map view kit callbacks work.
    return false;
}
