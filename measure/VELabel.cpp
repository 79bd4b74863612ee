/*
 * Registers VELabel by name for layout files; its two overrides only forward to platform::Label.
 */
#include "measure/VELabel.hpp"

#include "platform/ui/LayoutFile.hpp"

namespace {
// Layout files name the class.
const bool registered = (platform::registerViewClass<VELabel>("VELabel"), true);
}  // namespace

void VELabel::awakeFromNib() {
    platform::Label::awakeFromNib();
}

void VELabel::draw(platform::Canvas& canvas, const platform::Rect& rect) {
    platform::Label::draw(canvas, rect);
}
