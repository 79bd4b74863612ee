/*
 * Hands the navigation controller the stored transition's kind and duration. With none stored, or
 * no operation, the move is plain.
 */
#include "platform/widgets/ScreenTransition.hpp"

namespace platform {

std::optional<Transition> ScreenTransitioningDelegate::transitionFor(
    NavigationOperation operation) {
    if (!transition_ || operation == NavigationOperation::None)
        return std::nullopt;
    Transition shown;
    shown.kind = transition_->kind();
    shown.durationSeconds = transition_->durationSeconds;
    return shown;
}

}  // namespace platform
