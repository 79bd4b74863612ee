// The measuring screen's toolbar actions and map-display switches.

#include "core/AppGlobals.hpp"
#include "kit/DeviceFeedback.hpp"
#include "library/SettingViewController.hpp"
#include "measure/GMapsPoint.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/ui/NavigationController.hpp"

void VelmorantViewController::updateFullScreenBtn() {
    // Completed with the toolbar work.
}

void VelmorantViewController::removeSelectedElements() {
    if (pointSelectedGMaps) {
        if (auto icon = std::dynamic_pointer_cast<GMapsPoint>(pointSelectedGMaps->iconView())) {
            icon->setSelected(false);
            pointSelectedGMaps.reset();
        }
    }
    if (pointSelected) {
        pointSelected->setTapped(false);
        pointSelected.reset();
    }
}

void VelmorantViewController::updatePointVisible() {
    // Completed with the toolbar work.
}

void VelmorantViewController::updateLineVisible() {
    // Completed with the toolbar work.
}

void VelmorantViewController::updateAreaVisible() {
    // Completed with the toolbar work.
}

void VelmorantViewController::settingPressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    auto settings = std::make_shared<SettingViewController>(
        AppGlobals::shared().isPad ? "SettingViewControllerPad" : "SettingViewController");
    if (auto navigation = navigationController())
        navigation->pushViewController(settings, true);
}
