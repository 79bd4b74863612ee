/*
 * Loads the popup menu's row cell from the layout file for the device, connects its outlets by
 * name, and sets the title font when the cell wakes. The class is registered under "PopMenuCell"
 * so the layout loader can build cells of it from either file.
 */
#include "kit/PopMenuCell.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
// The comma expression runs the registration while this file's statics are set up, and the unused
// bool only gives it a place to happen.
const bool registered = (platform::registerViewClass<PopMenuCell>("PopMenuCell"), true);
}  // namespace

std::shared_ptr<PopMenuCell> PopMenuCell::loadFromLayoutFile() {
    const char* name = AppGlobals::shared().isPad ? "PopMenuCellPad" : "PopMenuCell";
    platform::LayoutLoad load = platform::LayoutFile::load(name, nullptr);
    if (!load.ok()) {
        platform::log("%@", load.error);
        return nullptr;
    }
    // The file may yield several objects, and the cell is taken to be the last one.
    return load.last<PopMenuCell>();
}

void PopMenuCell::registerOutlets(platform::OutletRegistry& registry) {
    registry.outlet("iconViewWidthLayout", iconViewWidthLayout);
    registry.outlet("iconViewTrailingLayout", iconViewTrailingLayout);
    registry.outlet("iconView", iconView);
    registry.outlet("txtLabel", txtLabel);
    registry.outlet("indicatorView", indicatorView);
}

void PopMenuCell::awakeFromNib() {
    TableViewCell::awakeFromNib();
    if (auto label = txtLabel.lock())
        label->setFont(
            Toolbox::manropeFont(ManropeWeightSemiBold, AppGlobals::shared().isPad ? 27 : 15));
}
