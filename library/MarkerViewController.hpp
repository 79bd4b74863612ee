#pragma once
// The detail and edit screen of one point: name, latitude, longitude and
// altitude, the one-point altitude query, save and delete. (Skeleton: the
// screen's work comes with the point-detail topic.)

#include <memory>
#include <string>

#include "core/MarkerObj.hpp"
#include "measure/MarkerViewControllerDelegate.hpp"
#include "measure/VelmorantRotationViewController.hpp"

class MarkerViewController : public VelmorantRotationViewController {
  public:
    // The pushing screen chooses the layout ("MarkerViewController", or
    // "MarkerViewControllerPad" on a tablet).
    explicit MarkerViewController(const std::string& layoutName);

    // Set by the pushing screen before the push.
    std::shared_ptr<MarkerObj> marker;
    std::weak_ptr<MarkerViewControllerDelegate> delegate;
};
