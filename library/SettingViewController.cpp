#include "library/SettingViewController.hpp"

SettingViewController::SettingViewController(const std::string& layoutName)
    : VelmorantRotationViewController(layoutName) {}
