/*
 * Tests the navigation animator for push and pop. A push shows the target tile as a picture that
 * grows from the tile's rectangle, covered by a snapshot of the tile hinged at its left edge. When
 * the push completes, the growing picture is removed and the cover is left hidden, with its image
 * cleared, in the container. The matching pop finds that cover by its tag, shows it closed over
 * the tile again and then removes it. The tests also check the full-screen hinge used when no
 * target is set, and that the screen controller is the navigation delegate only while it is on the
 * stack.
 */
#include "kit/QRTAnimatedTransitioning.hpp"

#include <memory>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/Window.hpp"
#include "tests/kit/KitFixture.hpp"

using platform::NavigationOperation;
using platform::Rect;
using platform::RunLoop;
using platform::View;
using platform::ViewController;
using namespace kittest;

namespace {

// Each screen loads a 390×844 view filled with its own colour, the same size as the container and
// the no-target hinge frame.
class Screen : public ViewController {
  public:
    explicit Screen(platform::Color color) : color_(color) {}
    void loadView() override {
        setView(std::make_shared<View>(Rect(0, 0, 390, 844)));
        view()->setBackgroundColor(color_);
    }

  private:
    platform::Color color_;
};

// Transition context driven by the test. It hands out the given controllers and a 390×844
// container, and counts only the completions that report success.
class Context : public ViewControllerContextTransitioning {
  public:
    std::shared_ptr<ViewController> from, to;
    std::shared_ptr<View> container = std::make_shared<View>(Rect(0, 0, 390, 844));
    int completions = 0;

    std::shared_ptr<ViewController> fromViewController() override { return from; }
    std::shared_ptr<ViewController> toViewController() override { return to; }
    std::shared_ptr<View> containerView() override { return container; }
    // The bool adds 1 for true and 0 for false, so a cancelled completion would leave the count
    // unchanged.
    void completeTransition(bool didComplete) override { completions += didComplete; }
};

class QRTAnimatedTransitioningTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        installScreenScale(1);
        list = std::make_shared<Screen>(kWhite);
        detail = std::make_shared<Screen>(kBlue);
        // The tile spans x 40 to 160 and y 100 to 180 on the white list screen. That rectangle is
        // where both the growing picture and the cover must start.
        tile = std::make_shared<View>(Rect(40, 100, 120, 80));
        tile->layer().setCornerRadius(12);
        tile->setBackgroundColor(kRed);
        list->view()->addSubview(tile);
    }

    std::shared_ptr<ViewController> list, detail;
    std::shared_ptr<View> tile;
};

}  // namespace

TEST_F(QRTAnimatedTransitioningTest, PushGrowsOutOfTheTargetAndLeavesTheCoverForThePop) {
    setATTarget(list, tile);
    auto push = std::make_shared<Context>();
    push->from = list;
    push->to = detail;
    // The list view is already in the container, so after the push the subviews are the list view,
    // the growing picture and the cover, at indexes 0, 1 and 2.
    push->container->addSubview(list->view());
    QRTAnimatedTransitioning(NavigationOperation::Push).animateTransition(push);

    const auto& views = push->container->subviews();
    ASSERT_EQ(views.size(), 3u);
    auto growing = std::dynamic_pointer_cast<platform::ImageView>(views[1]);
    auto cover = std::dynamic_pointer_cast<platform::ImageView>(views[2]);
    ASSERT_TRUE(growing && cover);
    // At the start both lie over the target's rectangle, the cover hinged at
    // its left edge; the growing picture keeps the target's corners.
    EXPECT_EQ(growing->layer().presentation().frame(), Rect(40, 100, 120, 80));
    EXPECT_EQ(growing->layer().cornerRadius(), 12);
    EXPECT_TRUE(growing->clipsToBounds());
    EXPECT_EQ(cover->tag(), QRTAnimatedTransitioning::kCoverTag);
    EXPECT_EQ(cover->layer().anchorPoint(), (platform::Point{0, 0.5}));
    EXPECT_EQ(cover->layer().presentation().frame(), Rect(40, 100, 120, 80));
    // The cover image is the tile's 120×80 size, so (60, 40) is its middle, which is red.
    EXPECT_TRUE(colorNear(cover->image().colorAt({60, 40}), kRed));

    // Half a second is the default duration checked in the delegate test, so this runs the push to
    // its end.
    RunLoop::main().advance(0.5);
    EXPECT_EQ(push->completions, 1);
    EXPECT_EQ(growing->superview(), nullptr);
    EXPECT_EQ(detail->view()->superview(), push->container);
    EXPECT_TRUE(cover->isHidden());
    EXPECT_TRUE(cover->image().isEmpty());

    // The pop closes the same cover over the target, then takes it away.
    auto pop = std::make_shared<Context>();
    pop->from = detail;
    pop->to = list;
    // The pop reuses the push's container; that is the only place it can find the cover left
    // behind.
    pop->container = push->container;
    QRTAnimatedTransitioning(NavigationOperation::Pop).animateTransition(pop);
    EXPECT_FALSE(cover->isHidden());
    EXPECT_EQ(pop->container->subviews().back(), cover);
    EXPECT_EQ(cover->frame(), Rect(40, 100, 120, 80));
    RunLoop::main().advance(0.5);
    EXPECT_EQ(pop->completions, 1);
    EXPECT_EQ(cover->superview(), nullptr);
    EXPECT_EQ(pop->container->viewWithTag(QRTAnimatedTransitioning::kCoverTag), nullptr);

    // Neither push nor pop: nothing happens and nothing completes.
    auto none = std::make_shared<Context>();
    none->from = list;
    none->to = detail;
    // The None context has an empty container and no list view in it, so the final check shows the
    // animator added nothing.
    QRTAnimatedTransitioning(NavigationOperation::None).animateTransition(none);
    RunLoop::main().advance(1);
    EXPECT_EQ(none->completions, 0);
    EXPECT_TRUE(none->container->subviews().empty());
}

TEST_F(QRTAnimatedTransitioningTest, WithoutATargetTheWholeScreenIsTheHinge) {
    auto push = std::make_shared<Context>();
    push->from = list;
    push->to = detail;
    push->container->addSubview(list->view());
    // With an explicit duration of 0.3, advancing 0.31 is just past the end.
    QRTAnimatedTransitioning animator(NavigationOperation::Push, 0.3f);
    EXPECT_DOUBLE_EQ(animator.transitionDuration(push), 0.3f);
    animator.animateTransition(push);
    auto growing = push->container->subviews()[1];
    EXPECT_EQ(growing->layer().presentation().frame(), Rect(0, 0, 390, 844));
    EXPECT_FALSE(growing->clipsToBounds());
    RunLoop::main().advance(0.31);
    EXPECT_EQ(push->completions, 1);
}

TEST_F(QRTAnimatedTransitioningTest, ScreenIsTheNavigationDelegateWhileShown) {
    auto window = std::make_shared<platform::Window>();
    auto root = std::make_shared<Screen>(kWhite);
    auto navigation = std::make_shared<platform::NavigationController>(root);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();

    auto at = std::make_shared<QRTATViewController>();
    // Once the screen is pushed, it is the navigation controller's delegate. The pointers are
    // compared through the delegate base type.
    pushATViewController(*navigation, at, false);
    EXPECT_EQ(navigation->delegate().get(),
              static_cast<platform::NavigationControllerDelegate*>(at.get()));
    EXPECT_EQ(at->view()->backgroundColor(), kWhite);
    auto animator = std::dynamic_pointer_cast<QRTAnimatedTransitioning>(
        at->animationControllerForOperation(*navigation, NavigationOperation::Pop, at, root));
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->operation(), NavigationOperation::Pop);
    EXPECT_FLOAT_EQ(animator->duration(), 0.5f);

    // Popping the screen clears the delegate again.
    navigation->popViewController(false);
    EXPECT_EQ(navigation->delegate(), nullptr);
}
