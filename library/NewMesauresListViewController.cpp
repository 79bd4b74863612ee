#include "library/NewMesauresListViewController.hpp"

#include "core/AppGlobals.hpp"

NewMesauresListViewController::NewMesauresListViewController(const std::string&)
    : VelmorantRotationViewController(AppGlobals::shared().isPad
                                          ? "NewMesauresListViewControllerPad"
                                          : "NewMesauresListViewController") {}

void NewMesauresListViewController::setTransition(
    const std::shared_ptr<platform::ScreenTransition>& t) {
    transition = t;
    transitionDelegate_ = std::make_shared<platform::ScreenTransitioningDelegate>(t);
    VelmorantRotationViewController::setTransitioningDelegate(transitionDelegate_);
}
