#pragma once
// Handed to viewWillTransitionToSize: a screen adds blocks that run inside the
// size-change animation and blocks that run when it has ended.

#include <functional>
#include <vector>

#include "platform/graphics/Geometry.hpp"

namespace platform {

class TransitionCoordinator {
  public:
    struct Context {
        double durationSeconds = 0;
        Size targetSize;
    };
    using Block = std::function<void(const Context&)>;

    explicit TransitionCoordinator(Context context) : context_(context) {}

    // Always accepted (answers true, as the platform does for a size change).
    bool animateAlongsideTransition(Block alongside, Block completion = {});

    double transitionDuration() const { return context_.durationSeconds; }
    Size targetSize() const { return context_.targetSize; }

    // For the one running the transition.
    void runAlongside();
    void runCompletions();

  private:
    Context context_;
    std::vector<Block> alongside_;
    std::vector<Block> completions_;
};

}  // namespace platform
