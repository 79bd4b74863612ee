#include "library/NewMeasureViewController.hpp"

NewMeasureViewController::NewMeasureViewController(const std::string& layoutName)
    : VelmorantRotationViewController(layoutName) {}

void NewMeasureViewController::setTransition(const std::shared_ptr<platform::ScreenTransition>& t) {
    transition = t;
    transitionDelegate_ = std::make_shared<platform::ScreenTransitioningDelegate>(t);
    VelmorantRotationViewController::setTransitioningDelegate(transitionDelegate_);
}
