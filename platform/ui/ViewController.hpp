#pragma once
// A screen: its view (loaded from a layout file or made in code), the
// appearance callbacks, orientation answers, size changes, and modal
// presentation. Containers (the navigation controller) hold children.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.hpp"
#include "platform/ui/DeviceProfile.hpp"
#include "platform/ui/LayoutOwner.hpp"
#include "platform/ui/Responder.hpp"

namespace platform {

class NavigationController;
class TransitionCoordinator;
class View;
class Window;

enum class ModalPresentationStyle { FullScreen = 0, PageSheet = 1, OverFullScreen = 5 };

enum class NavigationOperation { None = 0, Push = 1, Pop = 2 };

// How a navigation change is shown; transition objects of the app's
// transition library choose one.
enum class TransitionKind { Plain, Flip, Ghost, Fade };

struct Transition {
    TransitionKind kind = TransitionKind::Plain;
    double durationSeconds = 0.35;
};

// What a screen's transition object answers: the transition to use when the
// screen is pushed or popped (nothing for the plain default).
class ViewControllerTransitioningDelegate {
  public:
    virtual ~ViewControllerTransitioningDelegate() = default;
    virtual std::optional<Transition> transitionFor(NavigationOperation operation) {
        return std::nullopt;
    }
};

class ViewController : public Responder, public LayoutOwner {
  public:
    // A screen whose view is made in code (loadView) or, with a layout name,
    // loaded from resources/layouts/<name>.json with this screen as owner.
    explicit ViewController(std::string layoutName = "");
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    const std::string& layoutName() const { return layoutName_; }
    // Loads the view from this file instead of the named resource.
    void setLayoutPath(std::string path) { layoutPath_ = std::move(path); }

    // ---- The view ----
    // Loads the view on first use (loadView, then viewDidLoad).
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(const std::shared_ptr<View>& view);

    // Makes the view: from the layout file when there is one (a file error
    // stops the program, naming the file and the missing name), else a plain
    // view as large as the screen.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // The screen's size is about to change (a rotation); the base passes it on
    // to the children that are shown.
    virtual void viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator);

    // ---- Orientation ----
    virtual bool shouldAutorotate() { return true; }
    // All orientations on a tablet, all but upside down on a phone.
    virtual InterfaceOrientationMask supportedInterfaceOrientations();

    // ---- Presentation ----
    // Shows the controller over this one (sliding up when animated); the
    // completion runs when it is on the screen. A screen inside a container
    // presents through the outermost container, as on the platform.
    void present(const std::shared_ptr<ViewController>& controller, bool animated,
                 std::function<void()> completion = {});
    // Closes the controller this one presented, or this one when it was
    // presented.
    void dismiss(bool animated, std::function<void()> completion = {});
    // What this screen, or the container it sits in, presents.
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;
    ModalPresentationStyle modalPresentationStyle() const { return modalStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { modalStyle_ = style; }

    // The transition object's delegate (held weakly, as on the platform). A
    // screen may override the setter to ignore what it is given.
    virtual void setTransitioningDelegate(
        const std::shared_ptr<ViewControllerTransitioningDelegate>& delegate) {
        transitioningDelegate_ = delegate;
    }
    std::shared_ptr<ViewControllerTransitioningDelegate> transitioningDelegate() const {
        return transitioningDelegate_.lock();
    }

    // ---- Containment ----
    std::shared_ptr<ViewController> parent() const;
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    std::shared_ptr<NavigationController> navigationController() const;

    std::string title;

    std::shared_ptr<Responder> nextResponder() const override;

    // ---- Appearance (for containers, windows and the application) ----
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return appearance_; }
    // Starts (will…) or ends (did…) an appearance change of this controller
    // and the children it shows.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

  protected:
    // The children that appear with this one (all of them by default).
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const {
        return children_;
    }
    void addChild(const std::shared_ptr<ViewController>& child);
    void removeChild(const ViewController* child);

  private:
    friend class NavigationController;
    friend class View;
    friend class Window;
    // The controller whose view a full-screen presentation covers.
    std::shared_ptr<ViewController> coveredByPresentation();

    std::string layoutName_;
    std::string layoutPath_;
    std::shared_ptr<View> view_;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    std::weak_ptr<ViewControllerTransitioningDelegate> transitioningDelegate_;
    ModalPresentationStyle modalStyle_ = ModalPresentationStyle::PageSheet;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
    bool loadingView_ = false;
};

}  // namespace platform
