/*
 * Collects two lists of blocks and runs each list against the stored context. Each run moves its
 * list out before calling, so blocks added by a running block are kept for the next run rather
 * than run now.
 */
#include "platform/ui/TransitionCoordinator.hpp"

namespace platform {

bool TransitionCoordinator::animateAlongsideTransition(Block alongside, Block completion) {
    if (alongside)
        alongside_.push_back(std::move(alongside));
    if (completion)
        completions_.push_back(std::move(completion));
    return true;
}

void TransitionCoordinator::runAlongside() {
    auto blocks = std::move(alongside_);
    alongside_.clear();
    for (auto& b : blocks)
        b(context_);
}

void TransitionCoordinator::runCompletions() {
    auto blocks = std::move(completions_);
    completions_.clear();
    for (auto& b : blocks)
        b(context_);
}

}  // namespace platform
