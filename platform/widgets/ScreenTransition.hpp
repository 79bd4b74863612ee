#pragma once
// The transition library's transitions: a flip, a ghost and a fade, each
// with its duration. A screen pushed with one keeps it and installs a
// ScreenTransitioningDelegate made from it; the TransitionNavigationDelegate
// of the navigation controller then has the push and the pop shown so.

#include <memory>

#include "platform/graphics/Geometry.hpp"
#include "platform/ui/ViewController.hpp"

namespace platform {

class ScreenTransition {
  public:
    explicit ScreenTransition(double durationSeconds) : durationSeconds(durationSeconds) {}
    virtual ~ScreenTransition() = default;
    virtual TransitionKind kind() const = 0;

    double durationSeconds;
};

// The new screen turns over from the old one, about the axis of the
// orientation (0 about the vertical axis), starting from a rectangle of the
// old screen.
class FlipTransition : public ScreenTransition {
  public:
    FlipTransition(double durationSeconds, int orientation, const Rect& sourceRect)
        : ScreenTransition(durationSeconds), orientation(orientation), sourceRect(sourceRect) {}
    TransitionKind kind() const override { return TransitionKind::Flip; }

    int orientation;
    Rect sourceRect;
};

// The new screen rises through the old one as it fades.
class GhostTransition : public ScreenTransition {
  public:
    using ScreenTransition::ScreenTransition;
    TransitionKind kind() const override { return TransitionKind::Ghost; }
};

class FadeTransition : public ScreenTransition {
  public:
    using ScreenTransition::ScreenTransition;
    TransitionKind kind() const override { return TransitionKind::Fade; }
};

// A screen's transitioning delegate made from its transition: the same
// transition on its push and its pop.
class ScreenTransitioningDelegate : public ViewControllerTransitioningDelegate {
  public:
    explicit ScreenTransitioningDelegate(std::shared_ptr<ScreenTransition> transition)
        : transition_(std::move(transition)) {}

    const std::shared_ptr<ScreenTransition>& transition() const { return transition_; }
    std::optional<Transition> transitionFor(NavigationOperation operation) override;

  private:
    std::shared_ptr<ScreenTransition> transition_;
};

}  // namespace platform
