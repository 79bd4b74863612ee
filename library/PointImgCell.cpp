/*
 * Loads the image-property row from its layout file and binds its four outlets. When the row
 * wakes, it hides the colour swatch, rounds the swatch from its current height, and gives the
 * title and value labels one medium font sized for the device.
 */
#include "library/PointImgCell.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "library/DeviceLayout.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
const bool registered = (platform::registerViewClass<PointImgCell>("PointImgCell"), true);
}  // namespace

std::shared_ptr<PointImgCell> PointImgCell::loadFromLayoutFile() {
    return loadDeviceLayout<PointImgCell>("PointImgCell");
}

void PointImgCell::awakeFromNib() {
    CardCell::awakeFromNib();
    if (auto swatch = bgColorView.lock()) {
        swatch->setHidden(true);
        // Half the height at wake time: a 20-point-tall swatch gets radius 10, a circle if it is
        // square. A later size change keeps this radius.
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

void PointImgCell::registerOutlets(platform::OutletRegistry& registry) {
    CardCell::registerOutlets(registry);
    registry.outlet("titleLabel", titleLabel);
    registry.outlet("logoImgView", logoImgView);
    registry.outlet("valueLabel", valueLabel);
    registry.outlet("bgColorView", bgColorView);
}
