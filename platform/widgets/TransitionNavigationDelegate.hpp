#pragma once
// The navigation controller's delegate of the transition library: a push is
// shown with the pushed screen's transitioning delegate, a pop with the
// popped screen's; a screen without one moves plainly.

#include "platform/ui/NavigationController.hpp"

namespace platform {

class TransitionNavigationDelegate : public NavigationControllerDelegate {
  public:
    std::optional<Transition> transitionForOperation(
        NavigationController& navigation, NavigationOperation operation,
        const std::shared_ptr<ViewController>& from,
        const std::shared_ptr<ViewController>& to) override;
};

}  // namespace platform
