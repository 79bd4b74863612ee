/*
 * Registers the two-line unit row with the layout loader. It binds the row's four outlets by the
 * names the layout file uses, after CardCell's own outlets.
 */
#include "library/UnitDoubleCell.hpp"

#include "library/DeviceLayout.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
const bool registered = (platform::registerViewClass<UnitDoubleCell>("UnitDoubleCell"), true);
}  // namespace

std::shared_ptr<UnitDoubleCell> UnitDoubleCell::loadFromLayoutFile() {
    return loadDeviceLayout<UnitDoubleCell>("UnitDoubleCell");
}

void UnitDoubleCell::registerOutlets(platform::OutletRegistry& registry) {
    CardCell::registerOutlets(registry);
    registry.outlet("leadingLayout", leadingLayout);
    registry.outlet("nameLabel", nameLabel);
    registry.outlet("valueLabel", valueLabel);
    registry.outlet("checkImgView", checkImgView);
}
