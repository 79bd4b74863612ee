/*
 * Keeps a stack of child controllers whose top one fills the container view, and moves between
 * them by push and pop. Each change of the stack goes through transition, which records a
 * TransitionRecord, puts the incoming view in place, starts the appearance callbacks and stores
 * the finishing step in finishPending_. That step runs at once when the change is not animated,
 * when the animation completes, or earlier when the next stack change calls finishNow.
 * transitionSerial_ turns a stale finishing step or completion into a no-op. When the container is
 * not loaded or not shown, views only change places, with no records, delegate calls or appearance
 * callbacks.
 */
#include "platform/ui/NavigationController.hpp"

#include <algorithm>

#include "platform/ui/Application.hpp"
#include "platform/ui/View.hpp"

namespace platform {

namespace {
// Duration of an animated change when the delegate supplies no Transition of its own.
constexpr double kPlainSeconds = 0.35;
}

// A null root leaves the stack empty, and topViewController then returns null.
NavigationController::NavigationController(const std::shared_ptr<ViewController>& root) {
    if (root) {
        stack_.push_back(root);
        addChild(root);
    }
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

// Follows the chain of presented controllers from the top screen to the innermost one.
std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

// Only the top of the stack is forwarded appearance events; an empty stack forwards to none.
std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const {
    if (stack_.empty())
        return {};
    return {stack_.back()};
}

// Controllers pushed before the view loaded were only stacked (transition returns early), so the
// top one is put in the container here.
void NavigationController::viewDidLoad() {
    if (auto top = topViewController()) {
        view()->addSubview(top->view());
        top->view()->setFrame(view()->bounds());
    }
}

void NavigationController::viewWillLayoutSubviews() {
    // The screens on the stack that are in the view fill it; a transition in
    // progress animates their presentation, not their resting frame.
    Rect b = view()->bounds();
    for (const auto& c : stack_) {
        // While a finish is pending, frames are left alone so that a layout pass does not
        // overwrite a running animation's start or end frames.
        if (c->isViewLoaded() && c->view()->superview() == view() && !finishPending_) {
            if (c->view()->frame() != b)
                c->view()->setFrame(b);
        }
    }
}

void NavigationController::viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator) {
    // Only the screen on show hears of the size change.
    if (auto top = topViewController())
        top->viewWillTransitionToSize(size, coordinator);
}

// With an empty stack, autorotation is allowed.
bool NavigationController::shouldAutorotate() {
    auto top = topViewController();
    return top ? top->shouldAutorotate() : true;
}

InterfaceOrientationMask NavigationController::supportedInterfaceOrientations() {
    auto top = topViewController();
    return top ? top->supportedInterfaceOrientations()
               : ViewController::supportedInterfaceOrientations();
}

// Appearing counts as shown, so a push made during the container's own appearance still animates
// and sends appearance callbacks.
bool NavigationController::isShown() const {
    return appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
}

// The member is cleared before the call, so a nested finishNow or transition started from inside
// the closure finds nothing pending.
void NavigationController::finishNow() {
    if (auto finish = std::move(finishPending_)) {
        finishPending_ = nullptr;
        finish();
    }
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                              bool animated) {
    if (!controller)
        return;
    // A controller already on the stack is not pushed again.
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end())
        return;
    // Completes any transition in flight so that its views are at rest before the next one starts.
    finishNow();
    auto from = topViewController();
    stack_.push_back(controller);
    addChild(controller);
    transition(from, controller, NavigationOperation::Push, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    finishNow();
    // The root is never popped: with one screen or none this returns null.
    if (stack_.size() <= 1)
        return nullptr;
    auto from = stack_.back();
    stack_.pop_back();
    // `from` is passed as removed, so it leaves the child list only in the finishing step.
    transition(from, stack_.back(), NavigationOperation::Pop, animated, {from});
    return from;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    finishNow();
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    // A controller that is not on the stack, or is already on top, pops nothing and makes no
    // transition.
    if (it == stack_.end() || it + 1 == stack_.end())
        return {};
    // Popped screens in stack order; for [A,B,C,D] popped to B this gives [C,D], and only D is
    // animated away.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    transition(from, controller, NavigationOperation::Pop, animated, popped);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(
    bool animated) {
    if (stack_.empty())
        return {};
    // A one-screen stack returns empty, because the root is already on top.
    return popToViewController(stack_.front(), animated);
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to,
                                      NavigationOperation operation, bool animated,
                                      std::vector<std::shared_ptr<ViewController>> removed) {
    // shared_from_this needs this controller to be owned by a shared_ptr.
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    bool shown = isShown() && isViewLoaded();
    // With no loaded view nothing is on screen, so only the removed children are dropped.
    if (!isViewLoaded()) {
        for (const auto& r : removed)
            removeChild(r.get());
        return;
    }
    const std::shared_ptr<View>& container = view();
    Rect b = container->bounds();
    if (!shown) {
        // Off the screen: only the views change places.
        if (from && from->isViewLoaded())
            from->view()->removeFromSuperview();
        container->addSubview(to->view());
        to->view()->setFrame(b);
        for (const auto& r : removed)
            removeChild(r.get());
        return;
    }
    if (auto d = delegate())
        d->willShowViewController(*this, to, animated);
    TransitionRecord record;
    record.operation = operation;
    record.animated = animated;
    record.from = from;
    record.to = to;
    // A non-animated change leaves the record's kind and duration as constructed.
    if (animated) {
        Transition t;
        t.durationSeconds = kPlainSeconds;
        if (auto d = delegate()) {
            if (auto chosen = d->transitionForOperation(*this, operation, from, to))
                t = *chosen;
        }
        record.kind = t.kind;
        record.durationSeconds = t.durationSeconds;
    }
    transitions_.push_back(record);

    const std::shared_ptr<View>& toView = to->view();  // loads it (viewDidLoad) first
    if (operation == NavigationOperation::Push) {
        container->addSubview(toView);
    } else if (from && from->isViewLoaded()) {
        container->insertSubviewBelow(toView, from->view());
    } else {
        container->addSubview(toView);
    }
    toView->setFrame(b);
    // The screen going away hears first, as on the platform.
    if (from)
        from->beginAppearanceTransition(false, animated);
    to->beginAppearanceTransition(true, animated);
    // One layout pass before animating, so the new screen's subviews have frames.
    container->layoutIfNeeded();

    // Each transition takes a new serial, and its finishing step and animation completion act only
    // while that serial is still current.
    uint64_t serial = ++transitionSerial_;
    std::weak_ptr<NavigationController> weak = self;
    // The closure holds the controller weakly and from/to strongly until it runs; alpha is reset
    // to 1 because a fade leaves views at 0.
    finishPending_ = [weak, from, to, removed, animated, serial] {
        auto nav = weak.lock();
        if (!nav || nav->transitionSerial_ != serial)
            return;
        if (from && from->isViewLoaded()) {
            from->view()->removeFromSuperview();
            from->view()->setAlpha(1);
        }
        to->view()->setAlpha(1);
        for (const auto& r : removed)
            nav->removeChild(r.get());
        if (from)
            from->endAppearanceTransition();
        to->endAppearanceTransition();
        if (auto d = nav->delegate())
            d->didShowViewController(*nav, to, animated);
        Application::shared().controllerDidAppear();
    };
    if (!animated) {
        finishNow();
        return;
    }
    TransitionRecord& r = transitions_.back();
    std::shared_ptr<View> fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    // The Plain kind slides; any other kind cross-fades by alpha.
    bool slides = r.kind == TransitionKind::Plain;
    bool push = operation == NavigationOperation::Push;
    // Start positions without animation, then the animated change to rest.
    View::performWithoutAnimation([&] {
        if (slides) {
            // A push starts the new screen one width to the right, and a pop starts it a third of
            // a width to the left; with a width of 390 these are x = 390 and x = -130.
            toView->setFrame(push ? b.offsetBy(b.width(), 0) : b.offsetBy(-b.width() / 3, 0));
        } else {
            toView->setAlpha(0);
        }
    });
    View::animate(
        r.durationSeconds, 0, AnimationOptions::CurveEaseInOut,
        [&] {
            toView->setFrame(b);
            toView->setAlpha(1);
            if (fromView) {
                if (slides) {
                    fromView->setFrame(push ? b.offsetBy(-b.width() / 3, 0)
                                            : b.offsetBy(b.width(), 0));
                } else {
                    fromView->setAlpha(0);
                }
            }
        },
        [weak, serial](bool) {
            // If finishNow already ran (for example, on the next push), finishPending_ is empty
            // and nothing happens.
            auto nav = weak.lock();
            if (nav && nav->transitionSerial_ == serial)
                nav->finishNow();
        });
}

}  // namespace platform
