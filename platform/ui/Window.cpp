/*
 * Holds the root controller's view as its lowest subview and gives it appearance callbacks while
 * the window is visible. It also routes touches. On Began, a finger is tracked together with the
 * gesture recognizers found along the hit view's superview chain. Recognizers report the states
 * they want through recognizerWantsState, which applies require-to-fail waiting, makes other
 * recognizers give way, and cancels view touches. Once no finger is down, cleanUp resets and drops
 * the finished recognizers.
 */
#include "platform/ui/Window.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ViewController.hpp"

namespace platform {

Window::Window() : Window(Screen::main().bounds()) {}

Window::Window(const Rect& frame) : View(frame) {}

// The old root gets disappear callbacks, with its view removed between them, only while the window
// is visible. The new root's view goes in at index 0, below any other subviews, and fills the
// bounds.
void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
    if (controller == root_)
        return;
    std::shared_ptr<ViewController> old = root_;
    bool shown = visible_;
    if (old) {
        if (shown)
            old->beginAppearanceTransition(false, false);
        if (old->view_)
            old->view_->removeFromSuperview();
        if (shown)
            old->endAppearanceTransition();
    }
    root_ = controller;
    if (!root_)
        return;
    const std::shared_ptr<View>& v = root_->view();
    insertSubview(v, 0);
    v->setFrame(bounds());
    if (shown) {
        root_->beginAppearanceTransition(true, false);
        layoutIfNeeded();
        root_->endAppearanceTransition();
    }
}

void Window::makeKeyAndVisible() {
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    // The window becomes key even when it is already visible. The early return below keeps a
    // second call from repeating the appearance callbacks.
    Application::shared().setKeyWindow(self);
    if (visible_)
        return;
    visible_ = true;
    setHidden(false);
    // The platform asks for the allowed orientations before it shows the
    // first screen, so the screen lays out with the answer's effects.
    Application::shared().askSupportedOrientations();
    if (root_) {
        // The root is sized to the window before its appearance callbacks, so viewWillAppear sees
        // its final frame.
        root_->view()->setFrame(bounds());
        root_->beginAppearanceTransition(true, false);
        layoutIfNeeded();
        root_->endAppearanceTransition();
    }
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow().get() == this;
}

// The insets come from the device profile for the current orientation, not from the window's
// frame.
EdgeInsets Window::windowSafeAreaInsets() const {
    const Device& d = Device::current();
    return d.profile().safeArea(d.orientation());
}

// Follows the presented chain to its end. The answer is the root when nothing is presented, and
// null with no root.
std::shared_ptr<ViewController> Window::topPresentedViewController() const {
    std::shared_ptr<ViewController> top = root_;
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

void Window::layoutSubviews() {
    View::layoutSubviews();
    // Screens fill the window; one being dismissed keeps the place it is
    // sliding to.
    for (const auto& sub : subviews()) {
        // Subviews that no screen owns are left as they are.
        auto controller = sub->owningViewController();
        if (!controller || controller->appearance() == ViewController::Appearance::Disappearing)
            continue;
        if (sub->frame() != bounds())
            sub->setFrame(bounds());
    }
}

// ---- Touches --------------------------------------------------------------------------------

namespace {
// A touch that begins within 0.35 s and 10 points of the last ended touch counts as a repeat tap.
constexpr double kTapInterval = 0.35;
constexpr double kTapSlop = 10;

bool recognizing(GestureState s) {
    return s == GestureState::Began || s == GestureState::Changed;
}
bool terminal(GestureState s) {
    return s == GestureState::Ended || s == GestureState::Cancelled || s == GestureState::Failed;
}
}  // namespace

bool Window::isActive(const GestureRecognizer* r) const {
    return std::any_of(active_.begin(), active_.end(), [&](const auto& a) { return a.get() == r; });
}

void Window::sendTouch(int finger, TouchPhase phase, Point location) {
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    // Layout runs first so that hit testing sees the current frames.
    layoutIfNeeded();
    double now = RunLoop::main().now();
    if (phase == TouchPhase::Began) {
        // A Began for a finger already down first cancels its old touch, through a recursive call.
        if (touches_.count(finger))
            sendTouch(finger, TouchPhase::Cancelled, location);
        auto touch = std::make_shared<Touch>();
        touch->phase_ = TouchPhase::Began;
        touch->timestamp_ = now;
        touch->location_ = touch->previous_ = location;
        touch->window_ = self;
        // A negative last tap time means there was no earlier tap. Example: the last tap ended at
        // t = 1.0 at (100,100) with count 1, and a touch begins at t = 1.2 at (104,103). The
        // distance is 5 and 0.2 ≤ 0.35, so tapCount is 2.
        bool repeat = lastTapTime_ >= 0 && now - lastTapTime_ <= kTapInterval &&
                      std::hypot(location.x - lastTapLocation_.x,
                                 location.y - lastTapLocation_.y) <= kTapSlop;
        touch->tapCount_ = repeat ? lastTapCount_ + 1 : 1;
        std::shared_ptr<View> hit = hitTest(pointFromSuperview(location));
        if (!hit)
            hit = self;
        touch->view_ = hit;

        Tracked tracked;
        tracked.touch = touch;
        // Walks from the hit view up through its superviews, innermost first. Disabled, waiting or
        // finished recognizers are skipped, and a delegate may refuse the touch.
        for (View* v = hit.get(); v; v = v->superview_) {
            for (const auto& r : v->gestureRecognizers()) {
                if (!r->isEnabled() || r->waiting_ || terminal(r->state()))
                    continue;
                if (auto d = r->delegate()) {
                    if (!d->shouldReceiveTouch(*r, *touch))
                        continue;
                }
                tracked.recognizers.push_back(r);
            }
        }
        // The finger is stored before any recognizer is called, so a recognizer that recognizes at
        // once can cancel this finger's view touches.
        touches_[finger] = tracked;
        for (const auto& r : tracked.recognizers) {
            if (!isActive(r.get()))
                active_.push_back(r);
            r->window_ = self;
        }
        Touches one{touch};
        for (const auto& r : tracked.recognizers) {
            if (r->state() == GestureState::Possible && !r->waiting_)
                r->touchesBegan(one);
        }
        // Re-reads the map, because a recognizer may have cancelled view touches during
        // touchesBegan.
        if (!touches_[finger].cancelledForView)
            hit->touchesBegan(one);
    } else {
        auto it = touches_.find(finger);
        if (it == touches_.end())
            return;
        // The recognizer list is copied, so changes to touches_ made during the callbacks don't
        // disturb the loop.
        Tracked tracked = it->second;
        auto& touch = tracked.touch;
        touch->previous_ = touch->location_;
        touch->location_ = location;
        touch->timestamp_ = now;
        touch->phase_ = phase;
        Touches one{touch};
        for (const auto& r : tracked.recognizers) {
            // Recognizers without a view, waiting ones, and those already ended, cancelled or
            // failed get nothing more.
            if (!r->view() || r->waiting_)
                continue;
            if (r->state() != GestureState::Possible && !recognizing(r->state()))
                continue;
            switch (phase) {
                case TouchPhase::Moved:
                    r->touchesMoved(one);
                    break;
                case TouchPhase::Ended:
                    r->touchesEnded(one);
                    break;
                case TouchPhase::Cancelled:
                    r->touchesCancelled(one);
                    break;
                default:
                    break;
            }
        }
        // Re-read after the recognizers ran. A finger no longer in the map counts as cancelled.
        bool cancelled = touches_.count(finger) ? touches_[finger].cancelledForView : true;
        if (auto view = touch->view(); view && !cancelled) {
            switch (phase) {
                case TouchPhase::Moved:
                    view->touchesMoved(one);
                    break;
                case TouchPhase::Ended:
                    view->touchesEnded(one);
                    break;
                case TouchPhase::Cancelled:
                    view->touchesCancelled(one);
                    break;
                default:
                    break;
            }
        }
        // Only Ended records the tap time, place and count for the next repeat. Cancelled just
        // forgets the finger.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            touches_.erase(finger);
            if (phase == TouchPhase::Ended) {
                lastTapTime_ = now;
                lastTapLocation_ = location;
                lastTapCount_ = touch->tapCount_;
            }
        }
    }
    cleanUp();
}

void Window::recognizerWantsState(GestureRecognizer& r, GestureState state) {
    // keep holds the recognizer alive while its callbacks run.
    auto keep = r.shared_from_this();
    switch (state) {
        // Began is allowed only from Possible, and Changed only while recognizing. Ended from
        // Possible goes through the full recognition checks, for a gesture that recognizes and
        // ends at once.
        case GestureState::Began:
            if (r.state_ == GestureState::Possible)
                attemptRecognize(r, state);
            break;
        case GestureState::Ended:
            if (r.state_ == GestureState::Possible) {
                attemptRecognize(r, state);
            } else if (recognizing(r.state_)) {
                r.state_ = GestureState::Ended;
                r.fire();
            }
            break;
        case GestureState::Changed:
            if (recognizing(r.state_)) {
                r.state_ = GestureState::Changed;
                r.fire();
            }
            break;
        // Cancelling a gesture that has not begun fails it without firing.
        case GestureState::Cancelled:
            if (recognizing(r.state_)) {
                r.state_ = GestureState::Cancelled;
                r.fire();
            } else {
                fail(r);
            }
            break;
        case GestureState::Failed:
            fail(r);
            break;
        case GestureState::Possible:
            r.state_ = GestureState::Possible;
            break;
    }
    // A state change may free or defeat recognizers waiting on this one.
    resolveWaiting();
    if (touches_.empty())
        cleanUp();
}

// Failing doesn't fire the action. It also drops any waiting state and cancels the recognizer's
// timers.
void Window::fail(GestureRecognizer& r) {
    r.state_ = GestureState::Failed;
    r.waiting_.reset();
    for (auto& t : r.timers_)
        t.cancel();
    r.timers_.clear();
}

void Window::attemptRecognize(GestureRecognizer& r, GestureState state) {
    // Refused by the delegate, or by a control under the touch that keeps its taps.
    if (auto d = r.delegate()) {
        if (!d->gestureRecognizerShouldBegin(r))
            return fail(r);
    }
    for (const auto& t : r.touches_) {
        // Each view from the touch's view up to, but not including, the recognizer's view may
        // refuse the gesture.
        for (auto v = t->view(); v && v.get() != r.view_; v = v->superview()) {
            if (!v->allowsAncestorGesture(r))
                return fail(r);
        }
    }
    // Wait for the recognisers it requires to fail.
    for (const auto& weak : r.requiredToFail_) {
        auto other = weak.lock();
        if (!other || !isActive(other.get()))
            continue;
        if (other->state_ == GestureState::Failed)
            continue;
        if (other->state_ == GestureState::Possible) {
            r.waiting_ = state;
            return;
        }
        return fail(r);  // the other one recognised
    }
    r.waiting_.reset();
    r.state_ = state;
    // The others taking part in the same touches give way unless they may
    // recognise together.
    for (const auto& other : std::vector<std::shared_ptr<GestureRecognizer>>(active_)) {
        if (other.get() == &r || other->state_ != GestureState::Possible)
            continue;
        bool together = false;
        if (auto d = r.delegate())
            together = d->shouldRecognizeSimultaneously(r, *other);
        if (!together) {
            if (auto d = other->delegate())
                together = d->shouldRecognizeSimultaneously(*other, r);
        }
        if (!together)
            fail(*other);
    }
    r.fire();
    // The action fires before the views' touches are cancelled.
    if (r.cancelsTouchesInView_)
        cancelViewTouches(r);
}

// Each finger this recognizer tracks is marked, and its view gets touchesCancelled only once.
void Window::cancelViewTouches(GestureRecognizer& r) {
    for (auto& [finger, tracked] : touches_) {
        if (tracked.cancelledForView)
            continue;
        bool involved = std::any_of(tracked.recognizers.begin(), tracked.recognizers.end(),
                                    [&](const auto& x) { return x.get() == &r; });
        if (!involved)
            continue;
        tracked.cancelledForView = true;
        if (auto v = tracked.touch->view())
            v->touchesCancelled(Touches{tracked.touch});
    }
}

void Window::resolveWaiting() {
    // The guard stops reentry when a recognizer's action, fired from attemptRecognize, reports
    // another state.
    if (resolving_)
        return;
    resolving_ = true;
    bool changed = true;
    // Repeats until nothing changes, because one recognizer succeeding or failing can release
    // others. For example, a single tap waiting on a double tap takes its kept state once the
    // double tap fails.
    while (changed) {
        changed = false;
        for (const auto& r : std::vector<std::shared_ptr<GestureRecognizer>>(active_)) {
            if (!r->waiting_)
                continue;
            bool blocked = false, lost = false;
            for (const auto& weak : r->requiredToFail_) {
                auto other = weak.lock();
                if (!other || !isActive(other.get()) || other->state_ == GestureState::Failed)
                    continue;
                if (other->state_ == GestureState::Possible) {
                    blocked = true;
                } else {
                    lost = true;
                }
            }
            if (lost) {
                fail(*r);
                changed = true;
            } else if (!blocked) {
                GestureState s = *r->waiting_;
                r->waiting_.reset();
                attemptRecognize(*r, s);
                changed = true;
            }
        }
    }
    resolving_ = false;
}

void Window::cleanUp() {
    // Runs only when no finger is down.
    if (!touches_.empty())
        return;
    // With no finger down, finished recognisers start over; those still
    // waiting (a tap for its second tap, one for another's failure) stay.
    for (const auto& r : std::vector<std::shared_ptr<GestureRecognizer>>(active_)) {
        if (r->waiting_ || !terminal(r->state_))
            continue;
        r->reset();
        active_.erase(std::remove(active_.begin(), active_.end(), r), active_.end());
    }
}

}  // namespace platform
