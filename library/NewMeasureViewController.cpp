#include "library/NewMeasureViewController.hpp"

#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/NavigationController.hpp"

NewMeasureViewController::NewMeasureViewController(const std::string& layoutName)
    : VelmorantRotationViewController(layoutName) {}

void NewMeasureViewController::setTransition(const std::shared_ptr<platform::ScreenTransition>& t) {
    transition = t;
    transitionDelegate_ = std::make_shared<platform::ScreenTransitioningDelegate>(t);
    VelmorantRotationViewController::setTransitioningDelegate(transitionDelegate_);
}

void NewMeasureViewController::registerOutlets(platform::OutletRegistry& registry) {
    VelmorantRotationViewController::registerOutlets(registry);
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    registry.action("backPressed", [weak](const std::shared_ptr<platform::Control>&) {
        auto self = std::static_pointer_cast<platform::ViewController>(weak.lock());
        if (auto navigation = self ? self->navigationController() : nullptr)
            navigation->popViewController(true);
    });
}
