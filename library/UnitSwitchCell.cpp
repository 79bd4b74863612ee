/*
 * Registers the class under the layout name "UnitSwitchCell" when the program starts, loads a cell
 * through the device layout helper, and binds the name label and switch outlets.
 */
#include "library/UnitSwitchCell.hpp"

#include "library/DeviceLayout.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
const bool registered = (platform::registerViewClass<UnitSwitchCell>("UnitSwitchCell"), true);
}  // namespace

std::shared_ptr<UnitSwitchCell> UnitSwitchCell::loadFromLayoutFile() {
    return loadDeviceLayout<UnitSwitchCell>("UnitSwitchCell");
}

void UnitSwitchCell::registerOutlets(platform::OutletRegistry& registry) {
    // The card cell binds its own outlets first.
    CardCell::registerOutlets(registry);
    registry.outlet("nameLabel", nameLabel);
    registry.outlet("switchBtn", switchBtn);
}
