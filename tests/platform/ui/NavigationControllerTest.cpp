/*
 * Tests the navigation controller and modal presentation against the platform's order of
 * appearance callbacks. RecordingScreen appends each callback to a shared log, and take() returns
 * and clears it, so each check sees only what happened since the previous one. Animated
 * transitions issue viewDidLoad and the will-callbacks at once, and the did-callbacks only when
 * the main run loop's clock passes the transition's duration. Every transition is recorded for
 * inspection.
 */
#include "platform/ui/NavigationController.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

using namespace platform;
using namespace uitest;

namespace {

using Log = std::vector<std::string>;

class NavigationControllerTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        launchApp();
    }
    // Makes a fresh log, delegate and root; root is set when the app's factory builds its first
    // screen during launch.
    void launchApp() {
        log = std::make_shared<Log>();
        delegate = std::make_shared<TestAppDelegate>([this] {
            root = std::make_shared<RecordingScreen>("A", log);
            return root;
        });
        Application::shared().launch(delegate, profileNamed("phone"));
    }
    // The log from this point on.
    Log take() {
        Log out = *log;
        log->clear();
        return out;
    }

    std::shared_ptr<Log> log;
    std::shared_ptr<TestAppDelegate> delegate;
    std::shared_ptr<RecordingScreen> root;
};

struct FadeFromList : NavigationControllerDelegate {
    std::optional<Transition> transitionForOperation(
        NavigationController&, NavigationOperation op, const std::shared_ptr<ViewController>&,
        const std::shared_ptr<ViewController>&) override {
        if (op == NavigationOperation::Push)
            return Transition{TransitionKind::Fade, 0.3};
        // No transition for pops, leaving the controller's default.
        return std::nullopt;
    }
};

TEST_F(NavigationControllerTest, AppearanceCallbacksInPlatformOrderOnPushAndPop) {
    EXPECT_EQ(take(), (Log{"A viewDidLoad", "A willAppear", "A didAppear"}));
    auto nav = delegate->navigation;
    auto b = std::make_shared<RecordingScreen>("B", log);

    nav->pushViewController(b, true);
    EXPECT_EQ(take(), (Log{"B viewDidLoad", "A willDisappear", "B willAppear"}));
    // 0.3 s into the default 0.35 s push.
    RunLoop::main().advance(0.3);
    EXPECT_EQ(take(), Log{}) << "the did-callbacks wait for the animation";
    // Mid-slide the new screen is on its way in from the right.
    double x = b->view()->layer().presentation().position.x;
    EXPECT_GT(x, 195);
    EXPECT_LT(x, 195 + 390);
    RunLoop::main().advance(0.1);
    EXPECT_EQ(take(), (Log{"A didDisappear", "B didAppear"}));
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(b->navigationController(), nav);
    EXPECT_EQ(root->view()->superview(), nullptr) << "the covered screen leaves the window";

    auto popped = nav->popViewController(true);
    EXPECT_EQ(popped, b);
    EXPECT_EQ(take(), (Log{"B willDisappear", "A willAppear"}));
    RunLoop::main().advance(0.4);
    EXPECT_EQ(take(), (Log{"B didDisappear", "A didAppear"}));
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(b->view()->superview(), nullptr);

    // Not animated: all four at once.
    nav->pushViewController(b, false);
    EXPECT_EQ(take(), (Log{"A willDisappear", "B willAppear", "A didDisappear", "B didAppear"}));
    nav->popToRootViewController(false);
    EXPECT_EQ(take(), (Log{"B willDisappear", "A willAppear", "B didDisappear", "A didAppear"}));

    // Four are recorded: the animated push and pop, then the unanimated push with duration 0 and
    // the popToRoot.
    const auto& t = nav->transitions();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].operation, NavigationOperation::Push);
    EXPECT_EQ(t[0].kind, TransitionKind::Plain);
    EXPECT_DOUBLE_EQ(t[0].durationSeconds, 0.35);
    EXPECT_EQ(t[1].operation, NavigationOperation::Pop);
    EXPECT_FALSE(t[2].animated);
    EXPECT_EQ(t[2].durationSeconds, 0);
}

TEST_F(NavigationControllerTest, DelegateChoosesTheTransitionAndItsDuration) {
    auto nav = delegate->navigation;
    auto fade = std::make_shared<FadeFromList>();
    nav->setDelegate(fade);
    auto b = std::make_shared<RecordingScreen>("B", log);
    nav->pushViewController(b, true);
    ASSERT_EQ(nav->transitions().size(), 1u);
    EXPECT_EQ(nav->transitions()[0].kind, TransitionKind::Fade);
    EXPECT_DOUBLE_EQ(nav->transitions()[0].durationSeconds, 0.3);
    // Drops the push's immediate callbacks so only the did-callbacks are checked after the clock
    // runs.
    take();
    RunLoop::main().advance(0.15);
    // Halfway through the 0.3 s fade the incoming view is about half opaque.
    EXPECT_NEAR(b->view()->layer().presentation().opacity, 0.5, 0.1);
    RunLoop::main().advance(0.16);
    EXPECT_EQ(take(), (Log{"A didDisappear", "B didAppear"}));
    // A push during a running transition finishes the running one first.
    auto c = std::make_shared<RecordingScreen>("C", log);
    auto d = std::make_shared<RecordingScreen>("D", log);
    nav->pushViewController(c, true);
    nav->pushViewController(d, true);
    // C's push completes at once, with its did-callbacks logged, before D's push begins.
    EXPECT_EQ(take(), (Log{"C viewDidLoad", "B willDisappear", "C willAppear", "B didDisappear",
                           "C didAppear", "D viewDidLoad", "C willDisappear", "D willAppear"}));
}

TEST_F(NavigationControllerTest, PresentAndDismissOnTheClock) {
    auto sheet = std::make_shared<RecordingScreen>("S", log);
    sheet->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    take();
    bool shown = false, gone = false;
    root->present(sheet, true, [&] { shown = true; });
    EXPECT_EQ(take(), (Log{"S viewDidLoad", "A willDisappear", "S willAppear"}));
    EXPECT_FALSE(shown);
    RunLoop::main().advance(0.3);
    EXPECT_TRUE(shown);
    // Unlike a push, presentation reports the sheet's didAppear before the covered screen's
    // didDisappear, and dismissal below reports A didAppear before S didDisappear.
    EXPECT_EQ(take(), (Log{"S didAppear", "A didDisappear"}));
    EXPECT_EQ(root->presentedViewController(), sheet);
    EXPECT_EQ(delegate->window->topPresentedViewController(), sheet);
    sheet->dismiss(true, [&] { gone = true; });
    EXPECT_EQ(take(), (Log{"S willDisappear", "A willAppear"}));
    RunLoop::main().advance(0.3);
    EXPECT_TRUE(gone);
    EXPECT_EQ(take(), (Log{"A didAppear", "S didDisappear"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(sheet->view()->superview(), nullptr);
}

// Was: the slide's animation held both screens, so an app that ended while
// a sheet slid in or out kept the sheet, the screen under it and all they
// held for the leak check.
TEST_F(NavigationControllerTest, AnAppEndedWhileASheetSlidesTakesBothScreensAlong) {
    // Runs once for a sheet sliding in and once for one sliding out; the second pass needs a new
    // app because the first pass ended its own.
    for (const bool appearing : {true, false}) {
        SCOPED_TRACE(appearing ? "sliding in" : "sliding out");
        if (!appearing)
            launchApp();
        std::weak_ptr<ViewController> leftSheet, leftRoot;
        {
            auto sheet = std::make_shared<RecordingScreen>("S", log);
            sheet->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
            if (appearing) {
                root->present(sheet, true);
            } else {
                // Shown without animation, then dismissed with one, so only the outgoing slide is
                // running.
                root->present(sheet, false);
                sheet->dismiss(true);
            }
            // 0.1 s into the 0.3 s slide, so the animation is still under way when the app ends.
            RunLoop::main().advance(0.1);
            ASSERT_TRUE(sheet->view()->window()) << "the slide has run out";
            leftSheet = sheet;
            leftRoot = root;
        }
        // Drops the test's own strong references; relaunch() must then free both screens although
        // the slide never finished.
        root.reset();
        delegate.reset();
        relaunch();
        EXPECT_TRUE(leftSheet.expired());
        EXPECT_TRUE(leftRoot.expired());
    }
}

}  // namespace
