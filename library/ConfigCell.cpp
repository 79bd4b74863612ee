/*
 * Registers the unit kind row under "ConfigCell" for its layout file, loads the device's variant
 * of the file, and binds three outlets after the card outlets.
 */
#include "library/ConfigCell.hpp"

#include "library/DeviceLayout.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
const bool registered = (platform::registerViewClass<ConfigCell>("ConfigCell"), true);
}  // namespace

std::shared_ptr<ConfigCell> ConfigCell::loadFromLayoutFile() {
    return loadDeviceLayout<ConfigCell>("ConfigCell");
}

void ConfigCell::registerOutlets(platform::OutletRegistry& registry) {
    CardCell::registerOutlets(registry);
    registry.outlet("nameLabel", nameLabel);
    registry.outlet("valueLabel", valueLabel);
    registry.outlet("valueImgView", valueImgView);
}
