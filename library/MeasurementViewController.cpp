#include "library/MeasurementViewController.hpp"

MeasurementViewController::MeasurementViewController(const std::string& layoutName)
    : VelmorantRotationViewController(layoutName) {}

void MeasurementViewController::setTransition(
    const std::shared_ptr<platform::ScreenTransition>& t) {
    transition = t;
    transitionDelegate_ = std::make_shared<platform::ScreenTransitioningDelegate>(t);
    VelmorantRotationViewController::setTransitioningDelegate(transitionDelegate_);
}
