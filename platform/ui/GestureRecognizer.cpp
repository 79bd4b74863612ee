/*
 * The base recogniser keeps its followed touches, its pending timers and its actions. Every state
 * change goes through setState. Once attached to a window, setState hands the request to the
 * window and does not set the state itself; detached, it sets the state and fires the actions
 * directly. Tap, pan and long-press subclasses drive that state machine from touch events and from
 * timers on the main run loop. reset cancels those timers, drops the touches and returns to
 * Possible, so the next gesture starts clean.
 */
#include "platform/ui/GestureRecognizer.hpp"

#include <cmath>

#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"

namespace platform {

GestureRecognizer::GestureRecognizer(Action action) {
    // An empty action is not stored here, but addTarget stores whatever it is given, so fire still
    // checks each action.
    if (action)
        actions_.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer() {
    // Cancels timers still pending on the run loop so that none of them outlives the recogniser.
    for (auto& t : timers_)
        t.cancel();
}

std::shared_ptr<View> GestureRecognizer::view() const {
    // view_ is a raw back-pointer, so a shared owner is rebuilt from the view's own
    // shared_from_this. The view must therefore be held by a shared_ptr when this is called.
    return view_ ? std::static_pointer_cast<View>(view_->shared_from_this()) : nullptr;
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    // When disabled mid-gesture, an active Began or Changed gesture is first moved to Cancelled,
    // then everything returns to Possible. A recogniser that is already Possible needs nothing
    // done.
    if (!enabled && state_ != GestureState::Possible) {
        if (state_ == GestureState::Began || state_ == GestureState::Changed) {
            setState(GestureState::Cancelled);
        }
        reset();
    }
}

void GestureRecognizer::requireGestureRecognizerToFail(
    const std::shared_ptr<GestureRecognizer>& other) {
    // Null and self are ignored. The others are kept as weak pointers, so this list never keeps
    // them alive; duplicates are not filtered.
    if (other && other.get() != this)
        requiredToFail_.push_back(other);
}

Point GestureRecognizer::location(const View* in) const {
    // With no touches it returns the origin rather than dividing by zero.
    if (touches_.empty())
        return {};
    double x = 0, y = 0;
    for (const auto& t : touches_) {
        Point p = t->location(in);
        x += p.x;
        y += p.y;
    }
    // This is a plain average: touches at (0,0) and (10,20) give (5,10).
    double n = static_cast<double>(touches_.size());
    return {x / n, y / n};
}

void GestureRecognizer::touchesBegan(const Touches& touches) {
    // Touches are appended without a duplicate check; touches_ is emptied only by reset.
    for (const auto& t : touches)
        touches_.push_back(t);
}

void GestureRecognizer::touchesCancelled(const Touches& touches) {
    // An active gesture ends as Cancelled and one not yet recognised ends as Failed. Ended, Failed
    // and Cancelled states are left as they are.
    if (state_ == GestureState::Began || state_ == GestureState::Changed) {
        setState(GestureState::Cancelled);
    } else if (state_ == GestureState::Possible) {
        setState(GestureState::Failed);
    }
}

void GestureRecognizer::cancelTimers() {
    for (auto& t : timers_)
        t.cancel();
    // The handles are dropped after cancelling, so repeated scheduling does not make the list
    // grow.
    timers_.clear();
}

void GestureRecognizer::reset() {
    cancelTimers();
    touches_.clear();
    state_ = GestureState::Possible;
    // Any Began or Ended that was waiting on a required failure is dropped as well.
    waiting_.reset();
}

void GestureRecognizer::schedule(double seconds, std::function<void()> fn) {
    // If the recogniser is not owned by a shared_ptr, weak_from_this is empty, lock always fails
    // and the callback never runs.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timers_.push_back(RunLoop::main().after(seconds, [weak, fn = std::move(fn)] {
        if (auto self = weak.lock())
            fn();
    }));
}

void GestureRecognizer::setState(GestureState state) {
    auto window = window_.lock();
    // With a window, the window decides what happens to the request. Without one, only Began,
    // Changed and Ended fire the actions; Cancelled and Failed just set the state.
    if (window) {
        window->recognizerWantsState(*this, state);
    } else {
        state_ = state;
        if (state == GestureState::Began || state == GestureState::Changed ||
            state == GestureState::Ended) {
            fire();
        }
    }
}

void GestureRecognizer::fire() {
    // keep holds the recogniser alive in case an action drops its last owner. Iterating over a
    // copy lets actions add or remove targets without breaking the loop.
    auto keep = shared_from_this();
    for (const auto& action : std::vector<Action>(actions_)) {
        if (action)
            action(*this);
    }
}

// ---- Tap -----------------------------------------------------------------------------

namespace {
double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
}  // namespace

void TapGestureRecognizer::touchesBegan(const Touches& touches) {
    GestureRecognizer::touchesBegan(touches);
    // Stops the interval timer that was waiting for this tap.
    cancelTimers();
    Point p = touches.front()->locationInWindow();
    // A later tap landing more than 10 points from the first tap's position fails the whole
    // gesture.
    if (taps_ > 0 && distance(p, start_) > kAllowableMovement) {
        setState(GestureState::Failed);
        return;
    }
    if (taps_ == 0)
        start_ = p;
    // A finger held down longer than 0.75 s fails the tap.
    schedule(kMaximumTapDuration, [this] {
        if (state() == GestureState::Possible)
            setState(GestureState::Failed);
    });
}

void TapGestureRecognizer::touchesMoved(const Touches& touches) {
    if (state() != GestureState::Possible)
        return;
    if (distance(touches.front()->locationInWindow(), start_) > kAllowableMovement) {
        setState(GestureState::Failed);
    }
}

void TapGestureRecognizer::touchesEnded(const Touches& touches) {
    if (state() != GestureState::Possible)
        return;
    // Stops the duration timer started when this finger went down.
    cancelTimers();
    ++taps_;
    // For a double tap, the first lift gives taps_ 1, below 2, so it waits up to 0.35 s for the
    // next tap. The second lift gives 2 and the gesture ends.
    if (taps_ >= tapsRequired_) {
        setState(GestureState::Ended);
        return;
    }
    // Wait for the next tap; none in time fails the gesture.
    schedule(kMaximumTapInterval, [this] {
        if (state() == GestureState::Possible)
            setState(GestureState::Failed);
    });
}

void TapGestureRecognizer::reset() {
    GestureRecognizer::reset();
    // The tap count lives only in this subclass, so the base reset cannot clear it.
    taps_ = 0;
}

// ---- Pan -----------------------------------------------------------------------------

void PanGestureRecognizer::touchesBegan(const Touches& touches) {
    // Only the first finger sets the anchors; later fingers join the followed touches without
    // moving them.
    bool first = this->touches().empty();
    GestureRecognizer::touchesBegan(touches);
    if (!first)
        return;
    const auto& t = touches.front();
    start_ = last_ = previous_ = t->locationInWindow();
    lastTime_ = previousTime_ = t->timestamp();
}

void PanGestureRecognizer::touchesMoved(const Touches& touches) {
    const auto& t = touches.front();
    // The last sample is shifted to previous before the new one is stored, so velocity always uses
    // the two newest samples.
    previous_ = last_;
    previousTime_ = lastTime_;
    last_ = t->locationInWindow();
    lastTime_ = t->timestamp();
    if (state() == GestureState::Possible) {
        // For example, a start at (0,0) and a move to (6,8) gives a distance of exactly 10, which
        // begins the pan.
        if (distance(last_, start_) >= kMinimumMovement)
            setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const Touches& touches) {
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Ended);
    } else if (state() == GestureState::Possible) {
        // A finger lifted before moving 10 points fails the pan instead of ending it.
        setState(GestureState::Failed);
    }
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    start_ = last_ = previous_ = Point{};
}

namespace {
// A vector in window coordinates as seen in a view (through its transforms).
Point vectorIn(const View* in, Point v) {
    // Both ends are converted and then subtracted, so the view's offset cancels and only its
    // scaling and rotation remain.
    if (!in)
        return v;
    Point a = in->convertPointFrom(Point{0, 0}, nullptr);
    Point b = in->convertPointFrom(v, nullptr);
    return {b.x - a.x, b.y - a.y};
}
Point vectorFrom(const View* in, Point v) {
    if (!in)
        return v;
    Point a = in->convertPointTo(Point{0, 0}, nullptr);
    Point b = in->convertPointTo(v, nullptr);
    return {b.x - a.x, b.y - a.y};
}
}  // namespace

// The translation is taken from the latest sample minus the start, in window coordinates, then
// converted into the view.
Point PanGestureRecognizer::translation(const View* in) const {
    return vectorIn(in, Point{last_.x - start_.x, last_.y - start_.y});
}

void PanGestureRecognizer::setTranslation(Point translation, const View* in) {
    Point w = vectorFrom(in, translation);
    // This rebases start_ so that translation(in) returns the given value afterwards. Setting
    // {0,0} makes start_ equal last_, so later moves count from here.
    start_ = Point{last_.x - w.x, last_.y - w.y};
}

Point PanGestureRecognizer::velocity(const View* in) const {
    // A zero or negative gap, as with only the first sample, gives zero velocity. Moving from
    // (0,0) at 1.0 s to (10,0) at 1.1 s gives 100 points per second in x.
    double dt = lastTime_ - previousTime_;
    if (dt <= 0)
        return {};
    return vectorIn(in, Point{(last_.x - previous_.x) / dt, (last_.y - previous_.y) / dt});
}

// ---- Long press -------------------------------------------------------------------------

void LongPressGestureRecognizer::touchesBegan(const Touches& touches) {
    GestureRecognizer::touchesBegan(touches);
    // The anchor is the latest touch's position. The timer promotes the press to Began only if
    // nothing has moved it out of Possible by then.
    start_ = touches.front()->locationInWindow();
    schedule(minimumDuration_, [this] {
        if (state() == GestureState::Possible)
            setState(GestureState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const Touches& touches) {
    if (state() == GestureState::Possible) {
        // Moving more than 10 points before the timer fires fails the press.
        if (distance(touches.front()->locationInWindow(), start_) > kAllowableMovement) {
            setState(GestureState::Failed);
        }
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const Touches& touches) {
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Ended);
    } else if (state() == GestureState::Possible) {
        // Lifting before the minimum duration has passed fails the press.
        setState(GestureState::Failed);
    }
}

}  // namespace platform
