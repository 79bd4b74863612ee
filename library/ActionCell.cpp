/*
 * Registers the action row under "ActionCell" so its layout file can create it, and loads the
 * device's variant of that file. The row's four outlets are bound after CardCell binds the card's
 * background and separator.
 */
#include "library/ActionCell.hpp"

#include "library/DeviceLayout.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
const bool registered = (platform::registerViewClass<ActionCell>("ActionCell"), true);
}  // namespace

std::shared_ptr<ActionCell> ActionCell::loadFromLayoutFile() {
    return loadDeviceLayout<ActionCell>("ActionCell");
}

void ActionCell::registerOutlets(platform::OutletRegistry& registry) {
    CardCell::registerOutlets(registry);
    registry.outlet("nameLabel", nameLabel);
    registry.outlet("valueLabel", valueLabel);
    registry.outlet("idxImgView", idxImgView);
    registry.outlet("indicator", indicator);
}
