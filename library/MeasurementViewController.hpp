#pragma once
// The detail screen of one shape: its map, name, results, colour and points,
// with the altitude query, the KML hand-off, the text share and the delete.
// (Skeleton: the screen's work comes with the shape-detail topic.)

#include <memory>
#include <string>

#include "core/MarkerObj.hpp"
#include "core/MeasurementObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "measure/MarkerViewControllerDelegate.hpp"
#include "measure/MeasurementViewControllerDelegate.hpp"
#include "measure/VelmorantRotationViewController.hpp"
#include "platform/widgets/ScreenTransition.hpp"

class MeasurementViewController : public VelmorantRotationViewController,
                                  public MarkerViewControllerDelegate {
  public:
    // The pushing screen chooses the layout ("MeasurementViewController", or
    // "MeasurementViewControllerPad" on a tablet).
    explicit MeasurementViewController(const std::string& layoutName);

    void setTransition(const std::shared_ptr<platform::ScreenTransition>& transition);
    // The back button closes the screen (until the screen's own layout).
    void registerOutlets(platform::OutletRegistry& registry) override;
    void setTransitioningDelegate(
        const std::shared_ptr<platform::ViewControllerTransitioningDelegate>&) override {}

    // Set by the pushing screen before the push.
    std::shared_ptr<MeasurementObj> measurement;
    std::shared_ptr<NewMeasureObj> nMeasureObj;
    MarkerListRef pointsArray;  // the pushing screen's own list, shared
    bool isEdit = false;
    std::weak_ptr<MeasurementViewControllerDelegate> delegate;
    std::shared_ptr<platform::ScreenTransition> transition;

  private:
    std::shared_ptr<platform::ScreenTransitioningDelegate> transitionDelegate_;
};
