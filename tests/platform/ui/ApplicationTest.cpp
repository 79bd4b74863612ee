/*
 * Tests interface rotation and app-level state through Application::shared(). rotate() asks the
 * app delegate for supported orientations. Only when the new orientation is allowed does it resize
 * the screen and window and tell the visible screen through viewWillTransitionToSize, whose
 * alongside blocks run inside the rotation's animation and whose completions follow it. Also
 * covered: catching up with a device turned while turning was forbidden, one background
 * notification per change of state, and URL opening answered later on the main run loop.
 */
#include "platform/ui/Application.hpp"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TransitionCoordinator.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

using namespace platform;
using namespace uitest;

namespace {

// A screen that, like the app's base screen, reapplies a constant alongside
// the size change.
class RotatingScreen : public RecordingScreen {
  public:
    using RecordingScreen::RecordingScreen;
    std::vector<Size> sizes;
    int completions = 0;
    double appliedTop = -1;
    // Read through by the alongside block; each test points it at the delegate's topConstant after
    // launch and before any rotation.
    double* constant = nullptr;

    void viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator) override {
        sizes.push_back(size);
        coordinator.animateAlongsideTransition(
            [this](const TransitionCoordinator::Context&) {
                // Runs after the delegate has answered in the new orientation, so *constant is
                // already the landscape value 14.
                appliedTop = *constant;
                topLayout.lock()->setConstant(*constant);
            },
            [this](const TransitionCoordinator::Context&) { ++completions; });
        RecordingScreen::viewWillTransitionToSize(size, coordinator);
    }
};

// Answers by the rule of the app: all orientations when rotation is on,
// else only the current class; computes a layout constant at each question.
class RotatingDelegate : public TestAppDelegate {
  public:
    using TestAppDelegate::TestAppDelegate;
    bool autoRotate = true;
    double topConstant = 0;
    std::vector<InterfaceOrientation> askedIn;

    std::optional<InterfaceOrientationMask> supportedInterfaceOrientations(Application& app,
                                                                           Window*) override {
        askedIn.push_back(app.interfaceOrientation());
        bool landscape = isLandscape(app.interfaceOrientation());
        // 14 in landscape, 38 in portrait: the value the screen's alongside block gives the top
        // layout constraint.
        topConstant = landscape ? 14 : 38;
        if (autoRotate)
            return kOrientationMaskAll;
        // With rotation off only the current class is allowed, so any turn to the other class is
        // refused.
        return landscape ? kOrientationMaskLandscape : kOrientationMaskPortrait;
    }
};

class ApplicationTest : public testsupport::FreshServices {};

TEST_F(ApplicationTest, RotationAsksAgainThenSendsTheSizeToTheVisibleScreen) {
    std::shared_ptr<RotatingScreen> screen;
    auto app = std::make_shared<RotatingDelegate>([&] {
        screen = std::make_shared<RotatingScreen>("A", nullptr);
        screen->constant = nullptr;
        return screen;
    });
    Application& application = Application::shared();
    application.launch(app, profileNamed("phone-island"));
    screen->constant = &app->topConstant;
    ASSERT_FALSE(app->askedIn.empty()) << "asked when the window first showed";
    EXPECT_EQ(Device::current().machineName(), "iPhone15,2");

    app->autoRotate = false;
    app->askedIn.clear();
    // Portrait-only mask: the turn is refused, the screen keeps its portrait 393 × 852 and no size
    // is sent.
    EXPECT_FALSE(application.rotate(InterfaceOrientation::LandscapeLeft));
    EXPECT_EQ(Screen::main().bounds().size, (Size{393, 852}));
    EXPECT_TRUE(screen->sizes.empty());

    app->autoRotate = true;
    app->askedIn.clear();
    ASSERT_TRUE(application.rotate(InterfaceOrientation::LandscapeLeft, 0.4));
    // Asked before turning and again in the new orientation, before the
    // screen hears of its new size.
    EXPECT_EQ(app->askedIn,
              (std::vector<InterfaceOrientation>{InterfaceOrientation::Portrait,
                                                 InterfaceOrientation::LandscapeLeft}));
    // Width and height swap to 852 × 393; the window and root view take this frame at once, before
    // any animation runs.
    EXPECT_EQ(screen->sizes, (std::vector<Size>{{852, 393}}));
    EXPECT_EQ(screen->appliedTop, 14) << "the alongside block saw the recomputed constant";
    EXPECT_EQ(app->window->frame(), Rect(0, 0, 852, 393));
    EXPECT_EQ(screen->view()->frame(), Rect(0, 0, 852, 393));
    EXPECT_EQ(screen->topBar->frame().minY(), 14);
    // The bar moves inside the rotation's animation; the completion comes after.
    RunLoop::main().advance(0.2);
    double y = screen->topBar->layer().presentation().frame().minY();
    EXPECT_GT(y, 14);
    EXPECT_LT(y, 38);
    EXPECT_EQ(screen->completions, 0);
    RunLoop::main().advance(0.2);
    EXPECT_EQ(screen->completions, 1);
    EXPECT_EQ(Device::current().profile().safeArea(Device::current().orientation()).left, 59);
}

TEST_F(ApplicationTest, TheInterfaceCatchesUpWithTheDeviceOnceTurningIsAllowed) {
    std::shared_ptr<RotatingScreen> screen;
    auto app = std::make_shared<RotatingDelegate>([&] {
        screen = std::make_shared<RotatingScreen>("A", nullptr);
        return screen;
    });
    Application& application = Application::shared();
    application.launch(app, profileNamed("phone"));
    screen->constant = &app->topConstant;
    // Device and interface agree, so there is nothing to catch up with.
    EXPECT_EQ(application.deviceOrientation(), InterfaceOrientation::Portrait);
    EXPECT_FALSE(application.attemptRotationToDeviceOrientation()) << "held as shown";

    // Turned sideways while turning is forbidden: the interface stays.
    app->autoRotate = false;
    EXPECT_FALSE(application.rotate(InterfaceOrientation::LandscapeRight));
    // The device orientation is recorded even though the interface refuses to follow it.
    EXPECT_EQ(application.deviceOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(application.interfaceOrientation(), InterfaceOrientation::Portrait);
    EXPECT_FALSE(application.attemptRotationToDeviceOrientation()) << "still forbidden";

    app->autoRotate = true;
    // Rotation is now allowed: the interface moves to the stored device orientation, and the
    // phone's 390 × 844 swaps to 844 × 390.
    EXPECT_TRUE(application.attemptRotationToDeviceOrientation());
    EXPECT_EQ(application.interfaceOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(Screen::main().bounds().size, (Size{844, 390}));
    EXPECT_EQ(screen->sizes, (std::vector<Size>{{844, 390}})) << "the screen heard of it";
    // Already caught up, so a second attempt does nothing.
    EXPECT_FALSE(application.attemptRotationToDeviceOrientation());
}

TEST_F(ApplicationTest, BackgroundAndURLs) {
    auto app = std::make_shared<TestAppDelegate>([] { return std::make_shared<ViewController>(); });
    Application& application = Application::shared();
    application.launch(app, profileNamed("phone"));
    int backgrounds = 0;
    ObserverToken token = NotificationCenter::defaultCenter().addObserver(
        kApplicationDidEnterBackgroundNotification, nullptr,
        [&](const Notification&) { ++backgrounds; });
    application.enterBackground();
    // Already in the background: the second call sends no notification.
    application.enterBackground();
    EXPECT_EQ(backgrounds, 1);
    EXPECT_EQ(application.applicationState(), ApplicationState::Background);
    application.enterForeground();
    EXPECT_EQ(application.applicationState(), ApplicationState::Active);

    application.setInstalledSchemes({"orvita"});
    EXPECT_TRUE(application.canOpenURL("orvita://"));
    EXPECT_FALSE(application.canOpenURL("pellumo://"));
    // telprompt is answered true though only orvita was installed.
    EXPECT_TRUE(application.canOpenURL("telprompt://123"));
    std::vector<bool> answers;
    application.openURL("pellumo://", [&](bool ok) { answers.push_back(ok); });
    application.openURL("telprompt://123", [&](bool ok) { answers.push_back(ok); });
    // openURL answers neither call at once. The answers come when the main run loop runs, in call
    // order, and only the URL that opened is recorded.
    EXPECT_TRUE(answers.empty()) << "answered later, on the main queue";
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(application.openedURLs(), std::vector<std::string>{"telprompt://123"});
}

}  // namespace
