/*
 * Loads the map engine card from its device layout file and styles it once after loading: a
 * rounded, clipped background with a black border of zero width, and a bold name font sized for
 * the device. The four outlets are bound after the base cell's outlets.
 */
#include "library/DisplayMapCell.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "library/DeviceLayout.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
const bool registered = (platform::registerViewClass<DisplayMapCell>("DisplayMapCell"), true);
}  // namespace

std::shared_ptr<DisplayMapCell> DisplayMapCell::loadFromLayoutFile() {
    return loadDeviceLayout<DisplayMapCell>("DisplayMapCell");
}

void DisplayMapCell::awakeFromNib() {
    platform::TableViewCell::awakeFromNib();
    const AppGlobals& g = AppGlobals::shared();
    if (auto background = bgView.lock()) {
        background->layer().setCornerRadius(g.appCornerRadius);
        background->setClipsToBounds(true);
        // The border color is set, but its width is 0, so no frame shows until something widens
        // the border.
        background->layer().setBorderColor(platform::Color::black());
        background->layer().setBorderWidth(0);
    }
    if (auto label = mapNameLabel.lock())
        label->setFont(Toolbox::manropeFont(ManropeWeightBold, g.isPad ? 30 : 17));
}

void DisplayMapCell::registerOutlets(platform::OutletRegistry& registry) {
    platform::TableViewCell::registerOutlets(registry);
    registry.outlet("bgView", bgView);
    registry.outlet("selectedImgView", selectedImgView);
    registry.outlet("mapTypeBgView", mapTypeBgView);
    registry.outlet("mapNameLabel", mapNameLabel);
}
