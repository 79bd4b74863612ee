#pragma once
// A stack of screens, the top one shown. Pushes and pops run the appearance
// callbacks in the platform's order (the screen going away hears
// will-disappear first, then the coming screen will-appear; after the
// animation on the clock, did-disappear and did-appear), ask the delegate
// which transition to show, and record every transition so tests and the
// simulator can see what was shown. The bar is never drawn; only whether it
// is hidden is kept.

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/ViewController.hpp"

namespace platform {

class NavigationController;

class NavigationControllerDelegate {
  public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController& navigation,
                                        const std::shared_ptr<ViewController>& controller,
                                        bool animated) {}
    virtual void didShowViewController(NavigationController& navigation,
                                       const std::shared_ptr<ViewController>& controller,
                                       bool animated) {}
    // The transition of an animated push or pop; nothing gives the plain one.
    virtual std::optional<Transition> transitionForOperation(
        NavigationController& navigation, NavigationOperation operation,
        const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to) {
        return std::nullopt;
    }
};

// One push or pop as it was shown.
struct TransitionRecord {
    NavigationOperation operation = NavigationOperation::None;
    TransitionKind kind = TransitionKind::Plain;
    double durationSeconds = 0;  // 0 when not animated
    bool animated = false;
    std::weak_ptr<ViewController> from;
    std::weak_ptr<ViewController> to;
};

class NavigationController : public ViewController {
  public:
    explicit NavigationController(const std::shared_ptr<ViewController>& root);

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // The popped screen, or none when only the root is left.
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(
        const std::shared_ptr<ViewController>& controller, bool animated);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const;
    // The top screen, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated) { barHidden_ = hidden; }

    void setDelegate(const std::shared_ptr<NavigationControllerDelegate>& delegate) {
        delegate_ = delegate;
    }
    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }

    const std::vector<TransitionRecord>& transitions() const { return transitions_; }
    bool isTransitioning() const { return static_cast<bool>(finishPending_); }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator) override;
    bool shouldAutorotate() override;
    InterfaceOrientationMask supportedInterfaceOrientations() override;

  protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

  private:
    void transition(const std::shared_ptr<ViewController>& from,
                    const std::shared_ptr<ViewController>& to, NavigationOperation operation,
                    bool animated, std::vector<std::shared_ptr<ViewController>> removed);
    void finishNow();
    bool isShown() const;

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    std::vector<TransitionRecord> transitions_;
    std::function<void()> finishPending_;
    uint64_t transitionSerial_ = 0;
    bool barHidden_ = false;
};

}  // namespace platform
