/*
 * Registers the class under the layout name "UnitSingleCell" when the program starts, loads a cell
 * through the device layout helper, and binds the name label and radio mark outlets.
 */
#include "library/UnitSingleCell.hpp"

#include "library/DeviceLayout.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
const bool registered = (platform::registerViewClass<UnitSingleCell>("UnitSingleCell"), true);
}  // namespace

std::shared_ptr<UnitSingleCell> UnitSingleCell::loadFromLayoutFile() {
    return loadDeviceLayout<UnitSingleCell>("UnitSingleCell");
}

void UnitSingleCell::registerOutlets(platform::OutletRegistry& registry) {
    // The card cell binds its own outlets first, so the card styling still works.
    CardCell::registerOutlets(registry);
    registry.outlet("nameLabel", nameLabel);
    registry.outlet("checkImgView", checkImgView);
}
