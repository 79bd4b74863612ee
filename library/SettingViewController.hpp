#pragma once
// The general settings screen. (Skeleton: the screen's work comes with the
// settings topic.)

#include <string>

#include "measure/VelmorantRotationViewController.hpp"

class SettingViewController : public VelmorantRotationViewController {
  public:
    // The pushing screen chooses the layout ("SettingViewController", or
    // "SettingViewControllerPad" on a tablet).
    explicit SettingViewController(const std::string& layoutName);
};
