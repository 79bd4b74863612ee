/*
 * Binds the settings section header to its layout file. The class is registered under its own name
 * so the loader can create it. After loading, the title label gets its font.
 */
#include "library/TableHeaderView.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "library/DeviceLayout.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
// The comma expression runs the registration while this file's statics are initialised; the bool
// itself is never read.
const bool registered = (platform::registerViewClass<TableHeaderView>("TableHeaderView"), true);
}  // namespace

std::shared_ptr<TableHeaderView> TableHeaderView::loadFromLayoutFile(platform::LayoutOwner* owner) {
    return loadDeviceLayout<TableHeaderView>("TableHeaderView", owner);
}

void TableHeaderView::awakeFromNib() {
    platform::View::awakeFromNib();
    // 12-point bold on a phone, 24 on a tablet. If no titleLabel is bound, the layout's own font
    // stays.
    if (auto label = titleLabel.lock())
        label->setFont(
            Toolbox::manropeFont(ManropeWeightBold, AppGlobals::shared().isPad ? 24 : 12));
}

void TableHeaderView::registerOutlets(platform::OutletRegistry& registry) {
    platform::View::registerOutlets(registry);
    registry.outlet("titleLabel", titleLabel);
}
