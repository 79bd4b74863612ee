/*
 * Runs a screen's controller. It loads its root view lazily from a layout file, keeps child
 * controllers, answers the responder chain, tracks appearance callbacks, and presents and
 * dismisses other controllers modally. children_ and presented_ are strong references, while
 * parent_ and presenting_ are raw back pointers that the destructor and removeChild clear.
 * Presentation always runs at the root of a containment tree: it adds the presented view to the
 * window and slides it up, then drives the appearance transitions of the presented controller and,
 * for full screen, of the covered one. Dismissal reverses this and puts the covered view back
 * under the closing one.
 */
#include "platform/ui/ViewController.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/foundation/Log.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Fatal.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TransitionCoordinator.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"

namespace platform {

ViewController::ViewController(std::string layoutName) : layoutName_(std::move(layoutName)) {}

// Clears the back pointers held by children and the presented controller, so they do not point at
// this controller once it is gone.
ViewController::~ViewController() {
    for (auto& child : children_)
        child->parent_ = nullptr;
    if (presented_)
        presented_->presenting_ = nullptr;
}

// ---- View -------------------------------------------------------------------------

const std::shared_ptr<View>& ViewController::view() {
    // The loadingView_ flag stops re-entry: a call to view() from inside loadView returns the
    // still-empty view_ rather than loading again. viewDidLoad runs only after the flag is
    // cleared.
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        if (!view_)
            setView(std::make_shared<View>(Screen::main().bounds()));
        loadingView_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(const std::shared_ptr<View>& view) {
    // Unlinks the old view only when it still names this controller, so a view already taken by
    // another controller keeps its owner. shared_from_this needs this controller to be held by a
    // shared_ptr.
    if (view_ && view_->controller_.lock().get() == this)
        view_->controller_.reset();
    view_ = view;
    if (view_) {
        view_->controller_ = std::static_pointer_cast<ViewController>(shared_from_this());
    }
}

// With neither a path nor a name, view_ stays empty and view() makes a plain screen-sized view. A
// path wins over a name. A failed load is fatal with the loader's error.
void ViewController::loadView() {
    if (layoutPath_.empty() && layoutName_.empty())
        return;
    std::shared_ptr<View> root;
    OutletRegistry outlets;
    outlets.outlet("view", root);
    registerOutlets(outlets);
    LayoutLoad result = layoutPath_.empty() ? LayoutFile::load(layoutName_, outlets)
                                            : LayoutFile::loadPath(layoutPath_, outlets);
    if (!result.ok())
        uiFatal(result.error);
    // When the file binds no "view" outlet, its first top-level object becomes the root.
    if (!root && !result.objects.empty())
        root = result.objects.front();
    if (root) {
        // The file's own frame is kept only until a container or the window
        // places the view.
        setView(root);
    }
}

void ViewController::viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator) {
    for (const auto& child : childrenForAppearance())
        child->viewWillTransitionToSize(size, coordinator);
}

InterfaceOrientationMask ViewController::supportedInterfaceOrientations() {
    // Tablets allow every orientation, and other devices all but upside down.
    return Device::current().isTablet() ? kOrientationMaskAll : kOrientationMaskAllButUpsideDown;
}

// ---- Containment ---------------------------------------------------------------------

std::shared_ptr<ViewController> ViewController::parent() const {
    return parent_ ? std::static_pointer_cast<ViewController>(parent_->shared_from_this())
                   : nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    return presenting_ ? std::static_pointer_cast<ViewController>(presenting_->shared_from_this())
                       : nullptr;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // Walks this controller and its ancestors and returns the nearest navigation controller that
    // is not this one. A navigation controller that asks therefore gets the one that contains it.
    for (const ViewController* c = this; c; c = c->parent_) {
        if (auto* nav = dynamic_cast<const NavigationController*>(c)) {
            if (nav != this) {
                return std::static_pointer_cast<NavigationController>(
                    const_cast<NavigationController*>(nav)->shared_from_this());
            }
        }
    }
    return nullptr;
}

void ViewController::addChild(const std::shared_ptr<ViewController>& child) {
    // Adding a current child does nothing. A child of another parent is removed there first, so
    // only one parent lists it. Views are not moved.
    if (!child || child->parent_ == this)
        return;
    if (child->parent_)
        child->parent_->removeChild(child.get());
    child->parent_ = this;
    children_.push_back(child);
}

void ViewController::removeChild(const ViewController* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& c) { return c.get() == child; });
    if (it == children_.end())
        return;
    (*it)->parent_ = nullptr;
    children_.erase(it);
}

// Order: the parent when the view sits directly in the parent's view, else the superview, else the
// parent, else the presenter.
std::shared_ptr<Responder> ViewController::nextResponder() const {
    if (view_) {
        if (auto super = view_->superview()) {
            // A child's view sits in its parent's view; the parent answers
            // first, as on the platform.
            if (parent_ && parent_->view_ && super.get() == parent_->view_.get())
                return parent();
            return super;
        }
    }
    if (parent_)
        return parent();
    if (presenting_)
        return presentingViewController();
    return nullptr;
}

// ---- Appearance -------------------------------------------------------------------------

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // A second call in the same direction returns early, so callbacks and children are not told
    // twice. Appearing loads the view before viewWillAppear.
    if (appearing) {
        if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing)
            return;
        view();
        appearance_ = Appearance::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing)
            return;
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (const auto& child : childrenForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    // Holds this controller alive while callbacks run, in case one of them drops the last outside
    // reference. With no transition begun, nothing happens.
    auto keep = shared_from_this();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
        for (const auto& child : childrenForAppearance())
            child->endAppearanceTransition();
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
        for (const auto& child : childrenForAppearance())
            child->endAppearanceTransition();
    }
}

// ---- Presentation -------------------------------------------------------------------------

std::shared_ptr<ViewController> ViewController::coveredByPresentation() {
    // The root of the containment tree is the controller that presents and is covered.
    ViewController* top = this;
    while (top->parent_)
        top = top->parent_;
    return std::static_pointer_cast<ViewController>(top->shared_from_this());
}

namespace {
// Used for both the slide up on presentation and the slide down on dismissal.
constexpr double kPresentationSeconds = 0.3;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    const ViewController* top = this;
    // Finds the presentation made by this controller or its nearest ancestor that has one.
    while (!top->presented_ && top->parent_)
        top = top->parent_;
    return top->presented_;
}

void ViewController::present(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion) {
    if (!controller)
        return;
    // A child forwards the presentation to its root, so presented_ is only ever set on roots.
    if (parent_) {
        coveredByPresentation()->present(controller, animated, std::move(completion));
        return;
    }
    // Only one presentation at a time per root; a second is logged and dropped, and its completion
    // never runs.
    if (presented_) {
        log("Attempt to present a screen while another is presented; ignored");
        return;
    }
    std::shared_ptr<Window> window = view()->window();
    if (!window)
        window = Application::shared().keyWindow();
    if (!window) {
        log("Attempt to present a screen from one that is not in a window; ignored");
        return;
    }
    presented_ = controller;
    controller->presenting_ = this;
    // Only a full-screen presentation covers the root. Otherwise the root stays on screen and
    // hears no appearance callbacks.
    std::shared_ptr<ViewController> covered =
        controller->modalStyle_ == ModalPresentationStyle::FullScreen ? coveredByPresentation()
                                                                      : nullptr;
    const std::shared_ptr<View>& v = controller->view();
    Rect bounds = window->bounds();
    window->addSubview(v);
    // The platform's order for a presentation: the covered screen hears
    // will-disappear first; the presented one's did-appear comes before the
    // covered one's did-disappear.
    if (covered)
        covered->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    // The animation lives on the presented view's layer: holding the screens
    // strongly there would keep them for ever when the app ends before it
    // runs out. While the app runs, the window and the presenter hold them.
    std::weak_ptr<ViewController> weakShown = controller;
    std::weak_ptr<ViewController> weakCovered = covered;
    auto finish = [weakShown, weakCovered, completion](bool) {
        auto shown = weakShown.lock();
        if (!shown)
            return;
        shown->endAppearanceTransition();
        if (auto under = weakCovered.lock()) {
            // A full-screen screen takes the covered one's view off the window.
            if (under->view_)
                under->view_->removeFromSuperview();
            under->endAppearanceTransition();
        }
        Application::shared().controllerDidAppear();
        if (completion)
            completion();
    };
    if (animated) {
        // The view is first placed one window height lower without animation, then animated to the
        // window's bounds. For bounds of 0,0,390,844 it starts at y 844 and rises over 0.3
        // seconds.
        View::performWithoutAnimation([&] { v->setFrame(bounds.offsetBy(0, bounds.height())); });
        View::animate(
            kPresentationSeconds, 0, AnimationOptions::CurveEaseOut, [&] { v->setFrame(bounds); },
            finish);
    } else {
        v->setFrame(bounds);
        // Without animation, finish runs before present returns.
        finish(true);
    }
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
    // A child with no presentation of its own forwards the dismissal to its root.
    if (!presented_ && !presenting_ && parent_) {
        coveredByPresentation()->dismiss(animated, std::move(completion));
        return;
    }
    // Works both on the presenter and on the presented controller. With neither, the completion
    // runs at once.
    ViewController* presenter = presented_ ? this : presenting_;
    if (!presenter) {
        if (completion)
            completion();
        return;
    }
    std::shared_ptr<ViewController> target = presenter->presented_;
    // A presentation made by the closing controller is dismissed first, without animation.
    if (target->presented_)
        target->dismiss(false);
    auto presenterRef = std::static_pointer_cast<ViewController>(presenter->shared_from_this());
    std::shared_ptr<ViewController> covered =
        target->modalStyle_ == ModalPresentationStyle::FullScreen
            ? presenter->coveredByPresentation()
            : nullptr;
    std::shared_ptr<Window> window = target->view_ ? target->view_->window() : nullptr;
    // A finished full-screen presentation took the covered view off the window. That view is put
    // back below the closing one and sized to the window.
    if (covered && window && covered->view_ && !covered->view_->superview()) {
        window->insertSubviewBelow(covered->view_, target->view_);
        covered->view_->setFrame(window->bounds());
    }
    // Dismissal mirrors it: the closing screen's will-disappear first, its
    // did-disappear last.
    target->beginAppearanceTransition(false, animated);
    if (covered)
        covered->beginAppearanceTransition(true, animated);
    // Weak for the same reason as when presented.
    std::weak_ptr<ViewController> weakPresenter = presenterRef;
    std::weak_ptr<ViewController> weakTarget = target;
    std::weak_ptr<ViewController> weakCovered = covered;
    auto finish = [weakPresenter, weakTarget, weakCovered, completion](bool) {
        auto closing = weakTarget.lock();
        if (!closing)
            return;
        if (closing->view_)
            closing->view_->removeFromSuperview();
        // presented_ is cleared only if it still names the closing controller, so a presentation
        // made in the meantime stays.
        if (auto presenting = weakPresenter.lock(); presenting && presenting->presented_ == closing)
            presenting->presented_ = nullptr;
        closing->presenting_ = nullptr;
        if (auto under = weakCovered.lock())
            under->endAppearanceTransition();
        closing->endAppearanceTransition();
        Application::shared().controllerDidAppear();
        if (completion)
            completion();
    };
    // The view slides down by its own height with ease-in. Without animation or a view, finish
    // runs at once.
    if (animated && target->view_) {
        Rect f = target->view_->frame();
        View::animate(
            kPresentationSeconds, 0, AnimationOptions::CurveEaseIn,
            [&] { target->view_->setFrame(f.offsetBy(0, f.height())); }, finish);
    } else {
        finish(true);
    }
}

}  // namespace platform
