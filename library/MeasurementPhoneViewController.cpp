/*
 * Edits the phone number of the measurement held in `measure`. viewDidLoad fills the field from
 * measure->phone and makes this screen the field's delegate. backPressed copies the field's text
 * back before popping, and telephonePressed hands the text to the platform as a telprompt URL.
 * registerOutlets binds the outlets and both button actions, the actions through a weak pointer so
 * a button that outlives the screen does nothing.
 */
#include "library/MeasurementPhoneViewController.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "kit/DeviceFeedback.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/View.hpp"

MeasurementPhoneViewController::MeasurementPhoneViewController(const std::string& layoutName)
    : VelmorantRotationViewController(layoutName) {}

// The transition and the delegate built from it are both kept as members, so the delegate lives as
// long as the screen. The base setter is called directly because this class's own override ignores
// every delegate set from outside.
void MeasurementPhoneViewController::setTransition(
    const std::shared_ptr<platform::ScreenTransition>& t) {
    transition = t;
    transitionDelegate_ = std::make_shared<platform::ScreenTransitioningDelegate>(t);
    VelmorantRotationViewController::setTransitioningDelegate(transitionDelegate_);
}

void MeasurementPhoneViewController::viewDidLoad() {
    VelmorantRotationViewController::viewDidLoad();
    // Outlets are weak and filled from the layout file; each is used only while it still exists.
    if (auto label = titleLabel.lock()) {
        label->setFont(
            Toolbox::manropeFont(ManropeWeightMedium, AppGlobals::shared().isPad ? 30 : 15));
        label->setText(platform::localizedString("EDIT"));
    }
    if (auto field = nameField.lock()) {
        field->setPlaceholder(platform::localizedString("NAMEPLACEHOLDER"));
        // With no measurement the field starts empty, and backPressed later writes nothing back.
        if (measure)
            field->setText(measure->phone);
        // As the field's delegate, this screen gets textFieldShouldReturn, so the return key
        // closes the keyboard.
        field->setDelegate(
            std::static_pointer_cast<MeasurementPhoneViewController>(shared_from_this()));
    }
}

void MeasurementPhoneViewController::viewWillDisappear(bool animated) {
    VelmorantRotationViewController::viewWillDisappear(animated);
    view()->endEditing(true);
}

void MeasurementPhoneViewController::backPressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    auto field = nameField.lock();
    // An empty field is written too and clears the phone; a missing measurement or outlet writes
    // nothing but still goes back.
    if (measure && field)
        measure->phone = field->text();
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void MeasurementPhoneViewController::telephonePressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    auto field = nameField.lock();
    // A missing outlet or an empty field opens nothing.
    if (!field || field->text().empty())
        return;
    platform::Application::shared().openURL(platform::format("telprompt://%@", field->text()));
}

bool MeasurementPhoneViewController::textFieldShouldReturn(platform::TextField&) {
    view()->endEditing(true);
    return true;
}

void MeasurementPhoneViewController::registerOutlets(platform::OutletRegistry& registry) {
    VelmorantRotationViewController::registerOutlets(registry);
    registry.outlet("titleLabel", titleLabel);
    registry.outlet("nameField", nameField);
    // The buttons hold their actions and may outlive the screen.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    // Turns a member-function pointer into a callback that holds only the weak pointer. The static
    // cast is sound because weak_from_this refers to this same object, and the handler runs only
    // while the screen is alive.
    auto action = [weak](void (MeasurementPhoneViewController::*handler)(
                      const std::shared_ptr<platform::Control>&)) {
        return [weak, handler](const std::shared_ptr<platform::Control>& sender) {
            if (auto self = std::static_pointer_cast<MeasurementPhoneViewController>(weak.lock()))
                (self.get()->*handler)(sender);
        };
    };
    registry.action("backPressed", action(&MeasurementPhoneViewController::backPressed));
    registry.action("telephonePressed", action(&MeasurementPhoneViewController::telephonePressed));
}
