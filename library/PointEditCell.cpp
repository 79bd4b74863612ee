/*
 * Loads the point-edit row from its layout file, binds its title and value outlets, and wires the
 * value field's return key to doneAction. Value edits go to the single action the row's owner
 * installs, and the return key goes to the weak delegate. awakeFromNib gives the field and the
 * title one medium font sized for the device. prepareForReuse clears the value action, so a
 * recycled row starts with none until its owner sets one again.
 */
#include "library/PointEditCell.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "library/DeviceLayout.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
// Evaluated during static initialisation, so the class is registered under this name before any
// layout is loaded; the bool exists only to make the call run.
const bool registered = (platform::registerViewClass<PointEditCell>("PointEditCell"), true);
}  // namespace

std::shared_ptr<PointEditCell> PointEditCell::loadFromLayoutFile() {
    return loadDeviceLayout<PointEditCell>("PointEditCell");
}

void PointEditCell::setValueChangedAction(platform::ControlAction action) {
    auto field = valueField.lock();
    if (!field)
        return;
    field->removeTargets(platform::ControlEvent::EditingChanged);
    if (action)
        field->addTarget(platform::ControlEvent::EditingChanged, std::move(action));
}

void PointEditCell::doneAction(const std::shared_ptr<platform::Control>& sender) {
    platform::log("doneAction:");
    // The delegate is weak: with no delegate, or one already freed, the return key is only logged.
    if (auto d = delegate.lock())
        d->textFieldChanged(sender);
}

void PointEditCell::prepareForReuse() {
    CardCell::prepareForReuse();
    setValueChangedAction(nullptr);
}

void PointEditCell::awakeFromNib() {
    CardCell::awakeFromNib();
    // 30 points on a tablet, 15 on a phone, shared by the field and the title label.
    const platform::Font font =
        Toolbox::manropeFont(ManropeWeightMedium, AppGlobals::shared().isPad ? 30 : 15);
    if (auto field = valueField.lock()) {
        field->setPlaceholder(platform::localizedString("CONTENT"));
        field->setFont(font);
    }
    if (auto label = titleLabel.lock())
        label->setFont(font);
}

void PointEditCell::registerOutlets(platform::OutletRegistry& registry) {
    CardCell::registerOutlets(registry);
    registry.outlet("titleLabel", titleLabel);
    registry.outlet("valueField", valueField);
    // The field holds the action and may outlive the row.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    registry.action("doneAction", [weak](const std::shared_ptr<platform::Control>& sender) {
        // The static cast is valid because the weak pointer was taken from this PointEditCell's
        // own weak_from_this.
        if (auto self = std::static_pointer_cast<PointEditCell>(weak.lock()))
            self->doneAction(sender);
    });
}
