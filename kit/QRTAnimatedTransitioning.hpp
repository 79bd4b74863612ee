#pragma once
// A navigation transition in which the pushed screen grows out of a view of
// the current screen while a picture of that view swings open like a book
// cover hinged at its left edge; a pop closes the cover again. Nothing in
// the app pushes with it; it completes the kit.
//
// The platform stand-in's navigation controller records transitions rather
// than running animators, so the animator's side of the platform (the
// transition context and the animated-transitioning protocol) is declared
// here.

#include <memory>

#include "platform/graphics/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

// What an animator is given: the two screens and the view the transition
// takes place in.
class ViewControllerContextTransitioning {
  public:
    virtual ~ViewControllerContextTransitioning() = default;
    virtual std::shared_ptr<platform::ViewController> fromViewController() = 0;
    virtual std::shared_ptr<platform::ViewController> toViewController() = 0;
    virtual std::shared_ptr<platform::View> containerView() = 0;
    virtual void completeTransition(bool didComplete) = 0;
};

class ViewControllerAnimatedTransitioning {
  public:
    virtual ~ViewControllerAnimatedTransitioning() = default;
    virtual double transitionDuration(
        const std::shared_ptr<ViewControllerContextTransitioning>& context) = 0;
    virtual void animateTransition(
        const std::shared_ptr<ViewControllerContextTransitioning>& context) = 0;
};

class QRTAnimatedTransitioning : public ViewControllerAnimatedTransitioning {
  public:
    // The cover a push leaves, hidden, in the container for the pop.
    static constexpr int64_t kCoverTag = 888;

    explicit QRTAnimatedTransitioning(platform::NavigationOperation operation);
    QRTAnimatedTransitioning(platform::NavigationOperation operation, float duration);

    platform::NavigationOperation operation() const { return operation_; }
    float duration() const { return duration_; }

    double transitionDuration(
        const std::shared_ptr<ViewControllerContextTransitioning>& context) override;
    // Push or pop; any other operation does nothing and never completes.
    void animateTransition(
        const std::shared_ptr<ViewControllerContextTransitioning>& context) override;
    void push(const std::shared_ptr<ViewControllerContextTransitioning>& context);
    void pop(const std::shared_ptr<ViewControllerContextTransitioning>& context);

    // The view drawn at its frame's size, at the screen's scale; no image
    // for no view.
    static platform::Image screenCapture(const std::shared_ptr<platform::View>& view);
    static std::shared_ptr<platform::ImageView> GetImageView(const platform::Image& image);

  private:
    platform::NavigationOperation operation_;
    float duration_;
};

// A screen that makes itself its navigation controller's delegate while it
// is shown, so that pushes and pops from it use the book-cover animator.
class QRTATViewController : public platform::ViewController,
                            public platform::NavigationControllerDelegate {
  public:
    using ViewController::ViewController;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForOperation(
        platform::NavigationController& navigation, platform::NavigationOperation operation,
        const std::shared_ptr<platform::ViewController>& from,
        const std::shared_ptr<platform::ViewController>& to);
};

// Pushes as usual; a QRTATViewController becomes the navigation
// controller's delegate first.
void pushATViewController(platform::NavigationController& navigation,
                          const std::shared_ptr<platform::ViewController>& controller,
                          bool animated);

// The view a screen's next screen grows out of and shrinks back into; none
// means the screen's whole view. Held without keeping the view alive.
std::shared_ptr<platform::View> ATTarget(const std::shared_ptr<platform::ViewController>& owner);
void setATTarget(const std::shared_ptr<platform::ViewController>& owner,
                 const std::shared_ptr<platform::View>& target);
