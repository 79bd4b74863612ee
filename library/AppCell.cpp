/*
 * Loads the app recommendation row from its device layout file. After loading, the card and the
 * icon get rounded corners and the labels get Manrope fonts sized for the device, and seven
 * outlets are bound by name. flashView sweeps a highlight image across the card.
 */
#include "library/AppCell.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "library/DeviceLayout.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
const bool registered = (platform::registerViewClass<AppCell>("AppCell"), true);
}  // namespace

std::shared_ptr<AppCell> AppCell::loadFromLayoutFile() {
    return loadDeviceLayout<AppCell>("AppCell");
}

void AppCell::flashView() {
    auto background = bgView.lock();
    // Without the card there is nothing to sweep, so no flash starts.
    if (!background)
        return;
    // The sweep times are single-precision values, as they always were.
    const double seconds = AppGlobals::shared().isPad ? double(0.8f) : double(0.6f);
    // Passes a count of 1, so the "flash" image sweeps once, taking 0.8 seconds on a tablet and
    // 0.6 on a phone.
    Toolbox::flashView(background, platform::imageNamed("flash"), 1, seconds);
}

void AppCell::awakeFromNib() {
    platform::TableViewCell::awakeFromNib();
    const AppGlobals& g = AppGlobals::shared();
    if (auto background = bgView.lock())
        background->layer().setCornerRadius(g.appCornerRadius);
    if (auto icon = idxImgView.lock()) {
        icon->layer().setCornerRadius(g.appCornerRadius);
        // Clipping makes the icon image follow its rounded corners; the card itself is not clipped
        // here.
        icon->setClipsToBounds(true);
    }
    if (auto label = nameLabel.lock())
        label->setFont(Toolbox::manropeFont(ManropeWeightExtraBold, g.isPad ? 40 : 20));
    if (auto label = valueLabel.lock())
        label->setFont(Toolbox::manropeFont(ManropeWeightSemiBold, g.isPad ? 30 : 15));
}

void AppCell::registerOutlets(platform::OutletRegistry& registry) {
    platform::TableViewCell::registerOutlets(registry);
    registry.outlet("leadingLayout", leadingLayout);
    registry.outlet("nameLabel", nameLabel);
    registry.outlet("valueLabel", valueLabel);
    registry.outlet("rateLabel", rateLabel);
    registry.outlet("idxImgView", idxImgView);
    registry.outlet("indicatorView", indicatorView);
    registry.outlet("bgView", bgView);
}
