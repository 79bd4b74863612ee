#pragma once
// Gesture recognisers: they watch the touches of their view (and of the
// views inside it) and fire their actions when they recognise a gesture.
// Taps and long presses are discrete or continuous as on the platform; a pan
// reports began, changed, ended or cancelled. A recogniser that requires
// another to fail waits for it; one that recognises makes the others of the
// same touch fail unless a delegate lets them recognise together.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/ui/Touch.hpp"

namespace platform {

class View;
class Window;
class GestureRecognizer;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizerDelegate {
  public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer& recognizer,
                                               GestureRecognizer& other) {
        return false;
    }
    virtual bool shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) {
        return true;
    }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    void addTarget(Action action) { actions_.push_back(std::move(action)); }
    void removeAllTargets() { actions_.clear(); }

    GestureState state() const { return state_; }
    std::shared_ptr<View> view() const;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // When it recognises, the view under the touch gets touchesCancelled and
    // no more of that touch (true by default).
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

    // This recogniser may recognise only after `other` has failed; when
    // `other` recognises, this one fails.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    void setDelegate(const std::shared_ptr<GestureRecognizerDelegate>& delegate) {
        delegate_ = delegate;
    }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }

    // The centroid of the touches it follows, in the view's coordinates (no
    // view: the window's).
    Point location(const View* in) const;
    size_t numberOfTouches() const { return touches_.size(); }

    // Subclass events (the window calls them).
    virtual void touchesBegan(const Touches& touches);
    virtual void touchesMoved(const Touches& touches) {}
    virtual void touchesEnded(const Touches& touches) {}
    virtual void touchesCancelled(const Touches& touches);
    // Back to Possible once a gesture is over.
    virtual void reset();

    // True for a recogniser that a control's own tap handling overrides: a
    // plain one-finger tap.
    virtual bool isSingleTap() const { return false; }

  protected:
    // Moves the state machine; the window decides whether a Began/Ended is
    // allowed now, must wait for a failure, or turns into Failed.
    void setState(GestureState state);
    // A timer on the run loop's clock that is cancelled by reset().
    void schedule(double seconds, std::function<void()> fn);
    void cancelTimers();
    const Touches& touches() const { return touches_; }

  private:
    friend class View;
    friend class Window;
    void fire();

    std::vector<Action> actions_;
    std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    GestureState state_ = GestureState::Possible;
    // A Began or Ended that waits for a required recogniser to fail.
    std::optional<GestureState> waiting_;
    View* view_ = nullptr;
    std::weak_ptr<Window> window_;
    Touches touches_;
    std::vector<TimerHandle> timers_;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
};

// Taps of a number (1 by default) that follow each other within 0.35 s and
// 10 points; a finger that moves further or stays down too long fails it.
class TapGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void reset() override;
    bool isSingleTap() const override { return tapsRequired_ == 1; }

    static constexpr double kMaximumTapInterval = 0.35;
    static constexpr double kMaximumTapDuration = 0.75;
    static constexpr double kAllowableMovement = 10;

  private:
    int tapsRequired_ = 1;
    int taps_ = 0;
    Point start_;
};

// A finger that moves 10 points or more: began, changed on every move,
// ended when it lifts.
class PanGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;

    // The finger's movement since the start, in the view's coordinates.
    Point translation(const View* in) const;
    void setTranslation(Point translation, const View* in);
    // Points per second, from the last two positions.
    Point velocity(const View* in) const;

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void reset() override;

    static constexpr double kMinimumMovement = 10;

  private:
    Point start_;  // window coordinates
    Point last_, previous_;
    double lastTime_ = 0, previousTime_ = 0;
};

// A finger held still for the minimum duration (0.5 s): began then, changed
// on moves, ended when it lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;

    double minimumPressDuration() const { return minimumDuration_; }
    void setMinimumPressDuration(double seconds) { minimumDuration_ = seconds; }

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;

    static constexpr double kAllowableMovement = 10;

  private:
    double minimumDuration_ = 0.5;
    Point start_;
};

}  // namespace platform
