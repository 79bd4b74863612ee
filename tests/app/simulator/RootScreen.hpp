#pragma once
// The measuring screen a simulated app launched on: the root of its
// navigation stack, whatever screen is pushed over it.

#include <memory>

#include "measure/VEDelegate.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"

namespace simulatortest {

inline std::shared_ptr<VelmorantViewController> rootScreenOf(
    const std::shared_ptr<platform::ApplicationDelegate>& appDelegate) {
    auto delegate = std::static_pointer_cast<VEDelegate>(appDelegate);
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(
        delegate->window->rootViewController());
    return std::dynamic_pointer_cast<VelmorantViewController>(
        navigation->viewControllers().front());
}

}  // namespace simulatortest
