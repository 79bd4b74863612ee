/*
 * Runs the book-cover push and pop. A push captures pictures of the next screen and of the hinge
 * view, grows the first from the hinge's rectangle to full size while the second turns away about
 * its left edge, and then leaves that cover hidden in the container under kCoverTag. A pop finds
 * the cover by tag, gives it a new picture, and plays the motion backwards while a picture of the
 * leaving screen shrinks into the hinge. The hinge is the view set with setATTarget for the screen
 * being left or returned to, or else that screen's whole view.
 */
#include "kit/QRTAnimatedTransitioning.hpp"

#include <cmath>
#include <map>

#include "platform/ui/Renderer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Transform3D.hpp"

using platform::Rect;
using platform::Transform3D;
using platform::View;

namespace {

// The perspective of the swinging cover.
Transform3D perspective() {
    Transform3D t;
    // A non-zero m34 makes later turns about the y axis foreshorten the cover instead of only
    // narrowing it.
    t.m34 = 0.002;
    return t;
}

Transform3D coverTurned(double radians) {
    // The axis (0, 1, 0) is the vertical one, so the cover swings sideways like a page.
    return perspective().rotatedBy(radians, 0, 1, 0);
}

std::shared_ptr<View> hingeOf(const std::shared_ptr<platform::ViewController>& controller) {
    // A target whose view has been released locks to null here, so the whole view is used instead.
    if (auto target = ATTarget(controller))
        return target;
    return controller->view();
}

// A picture that keeps the hinge view's rounded corners.
void copyCorners(const std::shared_ptr<View>& hinge, platform::ImageView& picture) {
    const double radius = hinge->layer().cornerRadius();
    if (radius > 0) {
        picture.layer().setCornerRadius(radius);
        picture.setClipsToBounds(true);
    }
}

using TargetMap = std::map<std::weak_ptr<platform::ViewController>, std::weak_ptr<View>,
                           std::owner_less<std::weak_ptr<platform::ViewController>>>;

TargetMap& targets() {
    static TargetMap map;
    return map;
}

}  // namespace

QRTAnimatedTransitioning::QRTAnimatedTransitioning(platform::NavigationOperation operation)
    : QRTAnimatedTransitioning(operation, 0.5f) {}

QRTAnimatedTransitioning::QRTAnimatedTransitioning(platform::NavigationOperation operation,
                                                   float duration)
    : operation_(operation), duration_(duration) {}

double QRTAnimatedTransitioning::transitionDuration(
    const std::shared_ptr<ViewControllerContextTransitioning>&) {
    return duration_;
}

void QRTAnimatedTransitioning::animateTransition(
    const std::shared_ptr<ViewControllerContextTransitioning>& context) {
    if (operation_ == platform::NavigationOperation::Push)
        push(context);
    else if (operation_ == platform::NavigationOperation::Pop)
        pop(context);
}

void QRTAnimatedTransitioning::push(
    const std::shared_ptr<ViewControllerContextTransitioning>& context) {
    auto to = context->toViewController();
    auto from = context->fromViewController();
    auto container = context->containerView();
    std::shared_ptr<View> hinge = hingeOf(from);
    // The hinge rectangle in container coordinates is both where the growing screen starts and
    // where the cover is laid.
    const Rect r = hinge->convertRectTo(hinge->bounds(), container.get());

    auto growing = GetImageView(screenCapture(to->view()));
    growing->setFrame(r);
    copyCorners(hinge, *growing);
    container->addSubview(growing);

    // Laid over the hinge view, turning about its left edge.
    auto cover = GetImageView(screenCapture(hinge));
    cover->setTag(kCoverTag);
    // The frame is set half a width left of the hinge because the next line moves the anchor to
    // the left edge, which shifts the layer right by that half. For r = (100, 200, 80, 60): the
    // frame x is 60 and the position is 100, and after the anchor change the cover spans 100 to
    // 180, exactly over the hinge.
    cover->setFrame(Rect(r.origin.x - r.width() / 2, r.origin.y, r.width(), r.height()));
    cover->layer().setAnchorPoint({0, 0.5});
    container->addSubview(cover);

    const Rect whole = to->view()->bounds();
    View::animate(
        transitionDuration(context),
        [&] {
            growing->setFrame(whole);
            cover->setFrame(whole);
            // A -90° turn leaves the cover edge-on to the viewer, so it vanishes as it opens.
            cover->layer().setTransform(coverTurned(-M_PI / 2));
        },
        [cover, growing, to, container, context](bool) {
            // The cover is emptied and hidden rather than removed, so that a later pop can find it
            // by kCoverTag.
            cover->setImage(platform::Image());
            cover->setHidden(true);
            growing->removeFromSuperview();
            // The real screen takes the place of its picture only when the animation ends.
            container->addSubview(to->view());
            context->completeTransition(true);
        });
}

void QRTAnimatedTransitioning::pop(
    const std::shared_ptr<ViewControllerContextTransitioning>& context) {
    auto to = context->toViewController();
    auto from = context->fromViewController();
    auto container = context->containerView();
    // The returning screen is added first, so the pictures added after it lie above it.
    container->addSubview(to->view());
    std::shared_ptr<View> hinge = hingeOf(to);
    const Rect r = hinge->convertRectTo(hinge->bounds(), container.get());

    auto shrinking = GetImageView(screenCapture(from->view()));
    shrinking->setFrame(from->view()->bounds());
    copyCorners(hinge, *shrinking);
    container->addSubview(shrinking);

    // Without a push before, there is no cover and only the picture shrinks.
    auto cover = std::dynamic_pointer_cast<platform::ImageView>(container->viewWithTag(kCoverTag));
    if (cover) {
        // The cover gets a fresh picture of the hinge as it is now and is raised above the
        // shrinking picture.
        cover->setImage(screenCapture(hinge));
        cover->setHidden(false);
        container->bringSubviewToFront(cover);
    }
    View::animate(
        transitionDuration(context), 0,
        platform::AnimationOptions::BeginFromCurrentState |
            platform::AnimationOptions::ShowHideTransitionViews,
        [&] {
            shrinking->setFrame(r);
            if (cover) {
                cover->setFrame(r);
                // Going back to the bare perspective undoes the -90° turn, so the cover swings
                // shut over the hinge.
                cover->layer().setTransform(perspective());
            }
        },
        [cover, shrinking, context](bool) {
            // The cover is removed here, so each push makes a new one.
            if (cover)
                cover->removeFromSuperview();
            shrinking->removeFromSuperview();
            context->completeTransition(true);
        });
}

platform::Image QRTAnimatedTransitioning::screenCapture(const std::shared_ptr<View>& view) {
    if (!view)
        return platform::Image();
    return platform::renderView(*view, platform::Screen::main().scale());
}

std::shared_ptr<platform::ImageView> QRTAnimatedTransitioning::GetImageView(
    const platform::Image& image) {
    return std::make_shared<platform::ImageView>(image);
}

void QRTATViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::Color::whiteColor());
}

void QRTATViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        // The aliasing constructor shares ownership of this controller while pointing at its
        // delegate base.
        navigation->setDelegate(std::shared_ptr<platform::NavigationControllerDelegate>(
            std::static_pointer_cast<QRTATViewController>(shared_from_this()), this));
    }
}

void QRTATViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController())
        navigation->setDelegate(nullptr);
}

std::shared_ptr<ViewControllerAnimatedTransitioning>
QRTATViewController::animationControllerForOperation(
    platform::NavigationController&, platform::NavigationOperation operation,
    const std::shared_ptr<platform::ViewController>&,
    const std::shared_ptr<platform::ViewController>&) {
    // Each operation gets a new animator with the default 0.5 second duration.
    return std::make_shared<QRTAnimatedTransitioning>(operation);
}

void pushATViewController(platform::NavigationController& navigation,
                          const std::shared_ptr<platform::ViewController>& controller,
                          bool animated) {
    // The delegate is set before the push, so this push already goes through the new screen's
    // delegate.
    if (auto at = std::dynamic_pointer_cast<QRTATViewController>(controller))
        navigation.setDelegate(
            std::shared_ptr<platform::NavigationControllerDelegate>(at, at.get()));
    navigation.pushViewController(controller, animated);
}

std::shared_ptr<View> ATTarget(const std::shared_ptr<platform::ViewController>& owner) {
    auto found = targets().find(owner);
    return found == targets().end() ? nullptr : found->second.lock();
}

void setATTarget(const std::shared_ptr<platform::ViewController>& owner,
                 const std::shared_ptr<View>& target) {
    TargetMap& map = targets();
    for (auto it = map.begin(); it != map.end();)
        it = it->first.expired() ? map.erase(it) : std::next(it);
    map[owner] = target;
}
