/*
 * Loads the logo row from its device layout file, rounds and clips the logo after loading, and
 * binds four outlets after the card outlets of CardCell.
 */
#include "library/ConfigLogoCell.hpp"

#include "core/AppGlobals.hpp"
#include "library/DeviceLayout.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
const bool registered = (platform::registerViewClass<ConfigLogoCell>("ConfigLogoCell"), true);
}  // namespace

std::shared_ptr<ConfigLogoCell> ConfigLogoCell::loadFromLayoutFile() {
    return loadDeviceLayout<ConfigLogoCell>("ConfigLogoCell");
}

void ConfigLogoCell::awakeFromNib() {
    CardCell::awakeFromNib();
    if (auto logo = logoImgView.lock()) {
        // The corner radius is a fixed 12 points on a tablet and 6 on a phone, not the app's
        // shared corner radius; clipping makes the logo image follow these corners.
        logo->layer().setCornerRadius(AppGlobals::shared().isPad ? 12 : 6);
        logo->setClipsToBounds(true);
    }
}

void ConfigLogoCell::registerOutlets(platform::OutletRegistry& registry) {
    CardCell::registerOutlets(registry);
    registry.outlet("nameLabel", nameLabel);
    registry.outlet("valueLabel", valueLabel);
    registry.outlet("valueImgView", valueImgView);
    registry.outlet("logoImgView", logoImgView);
}
