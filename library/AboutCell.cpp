/*
 * Makes the about screen's row available from its layout file. The class is registered under
 * "AboutCell" so the file can create it, the device's variant of the file is loaded, the
 * background card's corners are rounded after loading, and the five outlets are bound by their
 * names in the file.
 */
#include "library/AboutCell.hpp"

#include "core/AppGlobals.hpp"
#include "library/DeviceLayout.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
// The call runs during this file's static initialization; the bool exists only so the call can run
// at namespace scope.
const bool registered = (platform::registerViewClass<AboutCell>("AboutCell"), true);
}  // namespace

std::shared_ptr<AboutCell> AboutCell::loadFromLayoutFile() {
    return loadDeviceLayout<AboutCell>("AboutCell");
}

void AboutCell::awakeFromNib() {
    platform::TableViewCell::awakeFromNib();
    if (auto background = bgView.lock())
        background->layer().setCornerRadius(AppGlobals::shared().appCornerRadius);
}

void AboutCell::registerOutlets(platform::OutletRegistry& registry) {
    platform::TableViewCell::registerOutlets(registry);
    registry.outlet("nameLabel", nameLabel);
    registry.outlet("detailLabel", detailLabel);
    registry.outlet("arrowView", arrowView);
    registry.outlet("iconView", iconView);
    registry.outlet("bgView", bgView);
}
