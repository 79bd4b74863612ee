/*
 * Loads the settings row from its layout file and binds its five outlets. When the row wakes, it
 * rounds the icon with the app's shared corner radius and gives the name and value labels one
 * semibold font. The cell itself never chooses between the chevron and the switch; the screen
 * filling the row sets their visibility.
 */
#include "library/SettingCell.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "library/DeviceLayout.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
// Runs at static initialisation so the class is known under this name before any layout file is
// read.
const bool registered = (platform::registerViewClass<SettingCell>("SettingCell"), true);
}  // namespace

std::shared_ptr<SettingCell> SettingCell::loadFromLayoutFile() {
    return loadDeviceLayout<SettingCell>("SettingCell");
}

void SettingCell::awakeFromNib() {
    CardCell::awakeFromNib();
    const AppGlobals& g = AppGlobals::shared();
    if (auto logo = logoImgView.lock()) {
        // The radius comes from AppGlobals, so every settings icon shares it; clipping is needed
        // for the corners to cut the picture.
        logo->layer().setCornerRadius(g.appCornerRadius);
        logo->setClipsToBounds(true);
    }
    // 30 points on a tablet, 17 on a phone.
    const platform::Font font = Toolbox::manropeFont(ManropeWeightSemiBold, g.isPad ? 30 : 17);
    if (auto label = nameLabel.lock())
        label->setFont(font);
    if (auto label = valueLabel.lock())
        label->setFont(font);
}

void SettingCell::registerOutlets(platform::OutletRegistry& registry) {
    CardCell::registerOutlets(registry);
    registry.outlet("nameLabel", nameLabel);
    registry.outlet("valueLabel", valueLabel);
    registry.outlet("logoImgView", logoImgView);
    registry.outlet("indicatorImgView", indicatorImgView);
    registry.outlet("switchBtn", switchBtn);
}
