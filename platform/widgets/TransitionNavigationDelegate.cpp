/*
 * Picks a navigation step's transition from the moving screen's transitioning delegate: the popped
 * screen on a pop, and the pushed one otherwise.
 */
#include "platform/widgets/TransitionNavigationDelegate.hpp"

namespace platform {

std::optional<Transition> TransitionNavigationDelegate::transitionForOperation(
    NavigationController&, NavigationOperation operation,
    const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to) {
    const std::shared_ptr<ViewController>& moving =
        operation == NavigationOperation::Pop ? from : to;
    // With no screen or no delegate, the move is plain.
    if (!moving)
        return std::nullopt;
    if (auto delegate = moving->transitioningDelegate())
        return delegate->transitionFor(operation);
    return std::nullopt;
}

}  // namespace platform
