/*
 * Checks that a navigation controller whose delegate is a TransitionNavigationDelegate shows each
 * push and pop with the transition of the screen being moved. Each case pushes a Pushed screen
 * built from a transition, or from none. It then advances the main run loop, pops the screen, and
 * reads the last two records of the controller's transition log. Both records must carry the
 * case's kind and duration. With no transition, the expected duration is that of a
 * default-constructed Transition.
 */
#include "platform/widgets/ScreenTransition.hpp"

#include <memory>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/widgets/TransitionNavigationDelegate.hpp"
#include "tests/support/FreshServices.hpp"

using namespace platform;

namespace {

class ScreenTransitionTest : public testsupport::FreshServices {};

// A screen that keeps the delegate made from its transition, as the app's
// screens do (the platform holds it weakly).
class Pushed : public ViewController {
  public:
    // Only a non-null transition gets a delegate. With nullptr the screen sets no transitioning
    // delegate, and the "plain" case expects exactly that.
    explicit Pushed(std::shared_ptr<ScreenTransition> transition) {
        if (transition) {
            delegate_ = std::make_shared<ScreenTransitioningDelegate>(std::move(transition));
            setTransitioningDelegate(delegate_);
        }
    }

  private:
    std::shared_ptr<ScreenTransitioningDelegate> delegate_;
};

}  // namespace

TEST_F(ScreenTransitionTest, PushesAndPopsAreShownWithTheMovingScreensTransition) {
    auto window = std::make_shared<Window>();
    auto navigation = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    auto transitions = std::make_shared<TransitionNavigationDelegate>();
    navigation->setDelegate(transitions);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();

    struct Case {
        const char* name;
        std::shared_ptr<ScreenTransition> transition;
        TransitionKind kind;
        double seconds;
    } cases[] = {
        {"flip", std::make_shared<FlipTransition>(0.3, 0, window->bounds()), TransitionKind::Flip,
         0.3},
        {"ghost", std::make_shared<GhostTransition>(0.3), TransitionKind::Ghost, 0.3},
        {"fade", std::make_shared<FadeTransition>(0.25), TransitionKind::Fade, 0.25},
        {"plain", nullptr, TransitionKind::Plain, Transition().durationSeconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        navigation->pushViewController(std::make_shared<Pushed>(c.transition), true);
        // One second is longer than the 0.3 s and 0.25 s cases, so the push has settled before the
        // pop starts.
        RunLoop::main().advance(1);
        navigation->popViewController(true);
        RunLoop::main().advance(1);
        const auto& shown = navigation->transitions();
        ASSERT_GE(shown.size(), 2u);
        // Earlier cases appended their own records first, so this case's push and pop are the last
        // two. The ASSERT_GE above keeps the index from going below zero.
        const TransitionRecord& push = shown[shown.size() - 2];
        const TransitionRecord& pop = shown.back();
        EXPECT_EQ(push.operation, NavigationOperation::Push);
        EXPECT_EQ(pop.operation, NavigationOperation::Pop);
        for (const TransitionRecord* r : {&push, &pop}) {
            EXPECT_EQ(r->kind, c.kind);
            EXPECT_DOUBLE_EQ(r->durationSeconds, c.seconds);
        }
    }
}
