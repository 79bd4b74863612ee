#pragma once
// The list of saved measurements, newest first, page by page; choosing one
// opens its detail in edit mode. "Mesaures" is the class's own spelling.
// (Skeleton: the screen's work comes with the saved-list topic.)

#include <memory>
#include <string>

#include "measure/VelmorantRotationViewController.hpp"
#include "platform/widgets/ScreenTransition.hpp"

class NewMesauresListViewController : public VelmorantRotationViewController {
  public:
    // "NewMesauresListViewControllerPad" on a tablet, else
    // "NewMesauresListViewController", whatever name is given.
    explicit NewMesauresListViewController(const std::string& ignoredLayoutName = "");

    // Keeps the transition and installs a delegate made from it; a
    // transitioning delegate set from outside is ignored.
    void setTransition(const std::shared_ptr<platform::ScreenTransition>& transition);
    void setTransitioningDelegate(
        const std::shared_ptr<platform::ViewControllerTransitioningDelegate>&) override {}

    std::shared_ptr<platform::ScreenTransition> transition;

  private:
    std::shared_ptr<platform::ScreenTransitioningDelegate> transitionDelegate_;
};
