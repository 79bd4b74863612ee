/*
 * Edits the description of one record. editedDescription picks the first record that is set and
 * returns a pointer into its describe field. viewDidLoad copies that text into the text view, and
 * backPressed copies the text view's text back before popping the screen. The change lives only in
 * the shared record until the pushing screen stores it.
 */
#include "library/MeasurementDescViewController.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "kit/DeviceFeedback.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/View.hpp"

MeasurementDescViewController::MeasurementDescViewController(const std::string& layoutName)
    : VelmorantRotationViewController(layoutName) {}

void MeasurementDescViewController::setTransition(
    const std::shared_ptr<platform::ScreenTransition>& t) {
    transition = t;
    // The base class is called directly, because this class's own setTransitioningDelegate
    // override does nothing.
    transitionDelegate_ = std::make_shared<platform::ScreenTransitioningDelegate>(t);
    VelmorantRotationViewController::setTransitioningDelegate(transitionDelegate_);
}

std::string* MeasurementDescViewController::editedDescription() const {
    // Order matters when several are set: a measure wins over a shape, and a shape over a point.
    // With none set, nothing is shown or written back.
    if (measure)
        return &measure->describe;
    if (measurement)
        return &measurement->describe;
    if (marker)
        return &marker->describe;
    return nullptr;
}

void MeasurementDescViewController::viewDidLoad() {
    VelmorantRotationViewController::viewDidLoad();
    const AppGlobals& globals = AppGlobals::shared();
    if (auto label = titleLabel.lock()) {
        label->setFont(Toolbox::manropeFont(ManropeWeightMedium, globals.isPad ? 30 : 15));
        label->setText(platform::localizedString("EDIT"));
    }
    if (auto text = textView.lock()) {
        text->layer().setCornerRadius(globals.appCornerRadius);
        text->setClipsToBounds(true);
        text->setPlaceholder(platform::localizedString("NAMEPLACEHOLDER"));
        if (const std::string* description = editedDescription())
            text->setText(*description);
        // The screen becomes the text view's delegate; its change hooks accept every edit and do
        // nothing more.
        text->setDelegate(
            std::static_pointer_cast<MeasurementDescViewController>(shared_from_this()));
    }
}

void MeasurementDescViewController::viewWillDisappear(bool animated) {
    VelmorantRotationViewController::viewWillDisappear(animated);
    view()->endEditing(true);
}

void MeasurementDescViewController::updateAutoLayout() {
    VelmorantRotationViewController::updateAutoLayout();
    const AppGlobals& globals = AppGlobals::shared();
    if (auto width = widthLayout()) {
        const bool phonePortrait = !globals.isPad && !globals.landscapeOrientation;
        // On a phone in portrait the width is reduced by 20, so a constant of 355 becomes 335; a
        // tablet or landscape keeps the full constant.
        width->setConstant(globals.widthLayoutConstant - (phonePortrait ? 20 : 0));
    }
}

void MeasurementDescViewController::backPressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    std::string* description = editedDescription();
    auto text = textView.lock();
    if (description && text)
        *description = text->text();
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void MeasurementDescViewController::registerOutlets(platform::OutletRegistry& registry) {
    VelmorantRotationViewController::registerOutlets(registry);
    registry.outlet("titleLabel", titleLabel);
    registry.outlet("textView", textView);
    // The button holds the action and may outlive the screen.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    registry.action("backPressed", [weak](const std::shared_ptr<platform::Control>& sender) {
        if (auto self = std::static_pointer_cast<MeasurementDescViewController>(weak.lock()))
            self->backPressed(sender);
    });
}
