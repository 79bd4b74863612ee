/*
 * Loads the results row from the layout file that matches the device and binds its four outlets by
 * name. It styles them once the file has woken the cell, using tablet sizes that are double the
 * phone ones.
 */
#include "measure/ShapeResultCell.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
// Layout files name the class.
const bool registered = (platform::registerViewClass<ShapeResultCell>("ShapeResultCell"), true);
}  // namespace

std::shared_ptr<ShapeResultCell> ShapeResultCell::loadFromLayoutFile() {
    const char* name = AppGlobals::shared().isPad ? "ShapeResultCellPad" : "ShapeResultCell";
    platform::LayoutLoad load = platform::LayoutFile::load(name, nullptr);
    if (!load.ok()) {
        platform::log("%@", load.error);
        return nullptr;
    }
    return load.first<ShapeResultCell>();
}

// These names must match the outlet names in both layout files. The fields are weak pointers, so a
// view released later reads as empty.
void ShapeResultCell::registerOutlets(platform::OutletRegistry& registry) {
    registry.outlet("shapeImgView", shapeImgView);
    registry.outlet("shapeSelectImgView", shapeSelectImgView);
    registry.outlet("shapeIdxLabel", shapeIdxLabel);
    registry.outlet("resultLabel", resultLabel);
}

void ShapeResultCell::awakeFromNib() {
    // The base class runs first. Each view is then styled only if its weak pointer still locks.
    TableViewCell::awakeFromNib();
    const bool pad = AppGlobals::shared().isPad;
    if (auto image = shapeImgView.lock()) {
        image->setBackgroundColor(platform::Color::whiteColor());
        image->layer().setCornerRadius(pad ? 12 : 6);
    }
    // Round whatever height the layout file gives the badge.
    if (auto label = shapeIdxLabel.lock()) {
        label->layer().setCornerRadius(label->frame().size.height / 2);
        label->setClipsToBounds(true);
        label->setFont(Toolbox::manropeFont(ManropeWeightSemiBold, pad ? 20 : 10));
    }
    if (auto label = resultLabel.lock()) {
        label->setShadowColor(platform::Color::black());
        label->setShadowOffset({0, pad ? 4.0 : 2.0});
        label->shadowBlur = pad ? 10 : 5;
        label->setFont(Toolbox::manropeFont(ManropeWeightSemiBold, pad ? 24 : 12));
    }
}
