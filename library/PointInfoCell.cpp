/*
 * Loads the shape-information row from its layout file and binds its title, value and swatch
 * outlets. When the row wakes, it hides the swatch, rounds the swatch from its height, and gives
 * both labels one medium font sized for the device.
 */
#include "library/PointInfoCell.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "library/DeviceLayout.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
const bool registered = (platform::registerViewClass<PointInfoCell>("PointInfoCell"), true);
}  // namespace

std::shared_ptr<PointInfoCell> PointInfoCell::loadFromLayoutFile() {
    return loadDeviceLayout<PointInfoCell>("PointInfoCell");
}

void PointInfoCell::awakeFromNib() {
    CardCell::awakeFromNib();
    if (auto swatch = bgColorView.lock()) {
        swatch->setHidden(true);
        // The radius is half the height measured now: a 24-point-tall swatch gets 12. A later
        // resize does not update it.
        swatch->layer().setCornerRadius(swatch->bounds().height() / 2);
        swatch->setClipsToBounds(true);
    }
    const platform::Font font =
        Toolbox::manropeFont(ManropeWeightMedium, AppGlobals::shared().isPad ? 30 : 15);
    if (auto label = titleLabel.lock())
        label->setFont(font);
    if (auto label = valueLabel.lock())
        label->setFont(font);
}

void PointInfoCell::registerOutlets(platform::OutletRegistry& registry) {
    CardCell::registerOutlets(registry);
    registry.outlet("titleLabel", titleLabel);
    registry.outlet("valueLabel", valueLabel);
    registry.outlet("bgColorView", bgColorView);
}
