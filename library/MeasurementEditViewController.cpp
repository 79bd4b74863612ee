/*
 * Edits the name of one record. editedName returns a pointer to the name of the first record set
 * among measure, measurement and marker. viewDidLoad fills the field from it, and backPressed
 * writes the field back and pops the screen. Saving is left to the pushing screen, which shares
 * the record. setTransition installs its own transitioning delegate through the base class, since
 * this class's override drops any delegate set from outside.
 */
#include "library/MeasurementEditViewController.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "kit/DeviceFeedback.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/View.hpp"

MeasurementEditViewController::MeasurementEditViewController(const std::string& layoutName)
    : VelmorantRotationViewController(layoutName) {}

void MeasurementEditViewController::setTransition(
    const std::shared_ptr<platform::ScreenTransition>& t) {
    transition = t;
    transitionDelegate_ = std::make_shared<platform::ScreenTransitioningDelegate>(t);
    VelmorantRotationViewController::setTransitioningDelegate(transitionDelegate_);
}

std::string* MeasurementEditViewController::editedName() const {
    if (measure)
        return &measure->name;
    if (measurement)
        return &measurement->name;
    if (marker)
        return &marker->name;
    // With no record set, the field starts empty and the back button writes nothing.
    return nullptr;
}

void MeasurementEditViewController::viewDidLoad() {
    VelmorantRotationViewController::viewDidLoad();
    if (auto label = titleLabel.lock()) {
        label->setFont(
            Toolbox::manropeFont(ManropeWeightMedium, AppGlobals::shared().isPad ? 30 : 15));
        label->setText(platform::localizedString("EDIT"));
    }
    if (auto field = nameField.lock()) {
        field->setPlaceholder(platform::localizedString("NAMEPLACEHOLDER"));
        if (const std::string* name = editedName())
            field->setText(*name);
        field->setDelegate(
            std::static_pointer_cast<MeasurementEditViewController>(shared_from_this()));
    }
}

void MeasurementEditViewController::viewWillDisappear(bool animated) {
    VelmorantRotationViewController::viewWillDisappear(animated);
    view()->endEditing(true);
}

void MeasurementEditViewController::backPressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    std::string* name = editedName();
    auto field = nameField.lock();
    // An empty field is stored as the localised UNNAMED text, so a record never gets an empty name
    // here; a name of only blanks is kept as typed.
    if (name && field)
        *name = field->text().empty() ? platform::localizedString("UNNAMED") : field->text();
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

// Return only closes the keyboard. The name is written back only by backPressed, so pressing
// return alone changes no record.
bool MeasurementEditViewController::textFieldShouldReturn(platform::TextField&) {
    view()->endEditing(true);
    return true;
}

void MeasurementEditViewController::registerOutlets(platform::OutletRegistry& registry) {
    VelmorantRotationViewController::registerOutlets(registry);
    registry.outlet("titleLabel", titleLabel);
    registry.outlet("nameField", nameField);
    // The button holds the action and may outlive the screen.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    registry.action("backPressed", [weak](const std::shared_ptr<platform::Control>& sender) {
        if (auto self = std::static_pointer_cast<MeasurementEditViewController>(weak.lock()))
            self->backPressed(sender);
    });
}
