/*
 * Runs the block animations behind View::animate, View::animateSpring and
 * View::performWithoutAnimation. Each block pushes a context onto a static stack, runs its changes
 * and pops the context again. While a block's changes run, recordAnimatedChange turns each
 * reported layer property change into a basic animation from the old value to the new one, using
 * the innermost context. A shared BlockCompletion counts a block's animations and calls its
 * completion once, after the last one ends. A disabled context pushed by performWithoutAnimation
 * hides any outer block, so changes inside it are not animated.
 */
#include "platform/ui/ViewAnimation.hpp"

#include <vector>

#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/detail/AnimationContext.hpp"

namespace platform {

namespace {

// Counts the animations of one block and runs its completion when the last
// one ends.
struct BlockCompletion {
    std::function<void(bool)> completion;
    int pending = 0;
    bool allFinished = true;

    // allFinished is ANDed over every end, so one animation ending unfinished makes the completion
    // report false. The completion is moved out and cleared before it is called, so it can run
    // only once. For a block with two animations, pending goes 1 to 3 while the block records
    // them, 2 when runBlock releases its hold, and 0 after both end.
    void ended(bool finished) {
        allFinished = allFinished && finished;
        if (--pending == 0 && completion) {
            auto c = std::move(completion);
            completion = nullptr;
            c(allFinished);
        }
    }
};

struct BlockContext {
    bool disabled = false;
    double duration = 0;
    double delay = 0;
    AnimationOptions options = AnimationOptions::None;
    TimingFunction timing;
    std::shared_ptr<BlockCompletion> done;
};

std::vector<BlockContext>& contexts() {
    static std::vector<BlockContext> stack;
    return stack;
}

// Bits 16 and 17 of the options pick the curve. For example, CurveEaseOut (2 << 16) gives 2 and so
// easeOut. No curve bits (CurveEaseInOut is 0) gives easeInEaseOut.
TimingFunction curveOf(AnimationOptions options) {
    unsigned curve = (static_cast<unsigned>(options) >> 16) & 3u;
    switch (curve) {
        case 1:
            return TimingFunction::easeIn();
        case 2:
            return TimingFunction::easeOut();
        case 3:
            return TimingFunction::linear();
        default:
            return TimingFunction::easeInEaseOut();
    }
}

void runBlock(BlockContext context, const std::function<void()>& changes,
              std::function<void(bool)> completion) {
    auto done = std::make_shared<BlockCompletion>();
    done->completion = std::move(completion);
    done->pending = 1;  // held until the block has run, so no animation ends it early
    context.done = done;
    contexts().push_back(context);
    if (changes)
        changes();
    contexts().pop_back();
    // A count still at 1 means the changes recorded no animation.
    if (done->pending == 1) {
        // Nothing to animate: the completion still comes on the next turn of
        // the loop, finished, as the platform does.
        RunLoop::main().async([done] { done->ended(true); });
    } else {
        // Drops the hold taken above, so the completion now waits only on the recorded animations.
        done->ended(true);
    }
}

}  // namespace

namespace detail {

bool insideAnimationBlock() {
    // Only the innermost context counts, so a disabled one inside an animated block turns
    // animation off.
    return !contexts().empty() && !contexts().back().disabled;
}

void recordAnimatedChange(Layer& layer, const std::string& keyPath, const AnimationValue& before,
                          const AnimationValue& after) {
    if (!insideAnimationBlock())
        return;
    const BlockContext& c = contexts().back();
    // A zero or negative duration applies the change without animation and adds nothing to the
    // pending count. The block then completes on the next turn of the loop.
    if (c.duration <= 0)
        return;
    auto a = BasicAnimation::make(keyPath);
    a->fromValue = before;
    a->toValue = after;
    a->duration = c.duration;
    // With a delay of 0.5, the animation starts half a second after the change on the run loop's
    // clock.
    a->beginTime = RunLoop::main().now() + c.delay;
    // During the delay the old value stays on the screen.
    a->fillMode = c.delay > 0 ? FillMode::Backwards : FillMode::Removed;
    a->timingFunction = c.timing;
    a->autoreverses = hasOption(c.options, AnimationOptions::Autoreverse);
    a->repeatCount = hasOption(c.options, AnimationOptions::Repeat) ? kRepeatForever : 0;
    std::shared_ptr<BlockCompletion> done = c.done;
    // Each recorded animation holds the block's count until its own completion reports.
    ++done->pending;
    a->completion = [done](bool finished) { done->ended(finished); };
    layer.addAnimation(a, keyPath);
}

}  // namespace detail

void View::animate(double duration, double delay, AnimationOptions options,
                   const std::function<void()>& changes,
                   std::function<void(bool finished)> completion) {
    BlockContext c;
    c.duration = duration;
    c.delay = delay;
    c.options = options;
    c.timing = curveOf(options);
    runBlock(c, changes, std::move(completion));
}

void View::animate(double duration, const std::function<void()>& changes,
                   std::function<void(bool finished)> completion) {
    animate(duration, 0, AnimationOptions::None, changes, std::move(completion));
}

void View::animateSpring(double duration, double delay, double dampingRatio, double initialVelocity,
                         AnimationOptions options, const std::function<void()>& changes,
                         std::function<void(bool finished)> completion) {
    BlockContext c;
    c.duration = duration;
    c.delay = delay;
    c.options = options;
    c.timing = TimingFunction::spring(dampingRatio, initialVelocity);
    runBlock(c, changes, std::move(completion));
}

// No duration and no completion: changes inside it are applied at once, and layers see the
// disabled context.
void View::performWithoutAnimation(const std::function<void()>& changes) {
    BlockContext c;
    c.disabled = true;
    contexts().push_back(c);
    if (changes)
        changes();
    contexts().pop_back();
}

}  // namespace platform
