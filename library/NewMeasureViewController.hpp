#pragma once
// The detail screen of one measurement: its map, name, phone, description,
// save time and shape rows, with the KML hand-off, the text share and the
// delete. (Skeleton: the screen's work comes with the measurement-detail
// topic.)

#include <memory>
#include <string>

#include "core/MarkerObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "measure/NewMeasureViewControllerDelegate.hpp"
#include "measure/VelmorantRotationViewController.hpp"
#include "platform/widgets/ScreenTransition.hpp"

class NewMeasureViewController : public VelmorantRotationViewController {
  public:
    // The pushing screen chooses the layout ("NewMeasureViewController", or
    // "NewMeasureViewControllerPad" on a tablet).
    explicit NewMeasureViewController(const std::string& layoutName);

    void setTransition(const std::shared_ptr<platform::ScreenTransition>& transition);
    // The back button closes the screen (until the screen's own layout).
    void registerOutlets(platform::OutletRegistry& registry) override;
    void setTransitioningDelegate(
        const std::shared_ptr<platform::ViewControllerTransitioningDelegate>&) override {}

    // Set by the pushing screen before the push.
    std::shared_ptr<NewMeasureObj> nMeasureObj;
    MarkerListRef pointsArray;
    bool isEdit = false;
    std::weak_ptr<NewMeasureViewControllerDelegate> delegate;
    std::shared_ptr<platform::ScreenTransition> transition;

  private:
    std::shared_ptr<platform::ScreenTransitioningDelegate> transitionDelegate_;
};
