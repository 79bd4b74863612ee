/*
 * Tests the rotation-aware base view controller in a phone-profile app whose delegate recomputes
 * five layout constants into AppGlobals each time it is asked for the supported orientations.
 * BaseScreen loads a JSON test layout, binds its panel and card, and records each updateAutoLayout
 * call with the top constant and the number of orientation questions asked so far. The tests check
 * three things. A screen about to appear takes the current constants. A rotation applies the
 * recomputed constants once, inside its animation. The controller's own orientation answers follow
 * autoRotate without writing the constants.
 */
#include "measure/VelmorantRotationViewController.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AppGlobals.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/FreshServices.hpp"

using namespace platform;

namespace {

// A base screen from a test layout, noting the constants it applied and how
// many orientation questions had been asked by then.
class BaseScreen : public VelmorantRotationViewController {
  public:
    // The file name picks a layout under VELMORANT_TEST_DATA/layouts, so "BaseScreenTest" loads
    // BaseScreenTest.json.
    explicit BaseScreen(const std::string& file) {
        setLayoutPath(std::string(VELMORANT_TEST_DATA) + "/layouts/" + file + ".json");
    }

    // There is one record per updateAutoLayout call. The question count lets a test check that the
    // constants were applied after the delegate's latest answer.
    struct Applied {
        double top;
        int questions;
    };
    std::shared_ptr<View> panel;
    std::shared_ptr<View> card;
    std::vector<Applied> applied;

    void registerOutlets(OutletRegistry& registry) override {
        VelmorantRotationViewController::registerOutlets(registry);
        registry.outlet("panel", panel);
        registry.outlet("card", card);
    }
    void updateAutoLayout() override {
        VelmorantRotationViewController::updateAutoLayout();
        // The base runs first, so the top constant read here is the value it has just applied.
        applied.push_back({topLayout()->constant(), Application::shared().orientationQuestions()});
    }

    // leading, trailing, top, bottom, width (-1 when not connected)
    std::vector<double> constants() const {
        // -1 stands for an outlet the layout leaves unconnected; every constant the delegate
        // writes is zero or more, so the two cannot be confused.
        auto of = [](const std::shared_ptr<LayoutConstraint>& c) { return c ? c->constant() : -1; };
        return {of(leadingLayout()), of(trailingLayout()), of(topLayout()), of(bottomLayout()),
                of(widthLayout())};
    }
};

// The app delegate's orientation answer for a phone with a home indicator:
// the landscape flag and the five constants recomputed at every question.
class PhoneDelegate : public ApplicationDelegate {
  public:
    explicit PhoneDelegate(std::shared_ptr<ViewController> root) : root_(std::move(root)) {}
    std::shared_ptr<Window> window;
    std::shared_ptr<NavigationController> navigation;

    bool didFinishLaunching(Application&) override {
        window = std::make_shared<Window>();
        navigation = std::make_shared<NavigationController>(root_);
        navigation->setNavigationBarHidden(true, false);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        return true;
    }
    std::optional<InterfaceOrientationMask> supportedInterfaceOrientations(Application& app,
                                                                           Window*) override {
        AppGlobals& g = AppGlobals::shared();
        // The flag and the constants are rewritten on every question, before the mask is chosen,
        // so they follow the current orientation even when autoRotate is on.
        g.landscapeOrientation = isLandscape(app.interfaceOrientation());
        double w = Screen::main().bounds().width();
        if (g.landscapeOrientation) {
            g.topLayoutConstant = g.bottomLayoutConstant = 14;
            g.leadingLayoutConstant = g.trailingLayoutConstant = 34;
            // In landscape the width is two thirds of the screen width: 844 * 2 / 3 = 562.67 on
            // this profile, which is kLandscapeWidth.
            g.widthLayoutConstant = w * 2 / 3;
        } else {
            g.topLayoutConstant = 38;
            g.bottomLayoutConstant = 24;
            g.leadingLayoutConstant = g.trailingLayoutConstant = 0;
            // In portrait the width is the whole screen width, 390 on the phone profile.
            g.widthLayoutConstant = w;
        }
        // With autoRotate every orientation is allowed; otherwise only the orientation family the
        // app is in now.
        if (g.autoRotate)
            return kOrientationMaskAll;
        return g.landscapeOrientation ? kOrientationMaskLandscape : kOrientationMaskPortrait;
    }

  private:
    std::shared_ptr<ViewController> root_;
};

class VelmorantRotationViewControllerTest : public testsupport::FreshServices {
  protected:
    void launch(const std::shared_ptr<ViewController>& root) {
        delegate = std::make_shared<PhoneDelegate>(root);
        Application::shared().launch(delegate, *DeviceProfile::named("phone"));
    }
    std::shared_ptr<PhoneDelegate> delegate;
};

// These are leading, trailing, top, bottom and width in portrait on the 390-wide phone profile.
const std::vector<double> kPortrait = {0, 0, 38, 24, 390};
const double kLandscapeWidth = 844.0 * 2 / 3;

}  // namespace

TEST_F(VelmorantRotationViewControllerTest, EveryScreenAboutToAppearTakesTheCurrentConstants) {
    auto first = std::make_shared<BaseScreen>("BaseScreenTest");
    launch(first);
    EXPECT_EQ(first->constants(), kPortrait);
    // The panel is pinned 38 from the top and 24 from the bottom, so its height is 844 - 62 = 782.
    EXPECT_EQ(first->panel->frame(), Rect(0, 38, 390, 844 - 38 - 24));
    EXPECT_EQ(first->card->frame().width(), 390);

    // A screen without a width outlet gets the other four; its width pin
    // keeps the file's value.
    auto second = std::make_shared<BaseScreen>("BaseScreenNoWidthTest");
    delegate->navigation->pushViewController(second, true);
    // One second of the run loop lets the push animation finish and the appearance callbacks run.
    RunLoop::main().advance(1);
    EXPECT_EQ(second->constants(), (std::vector<double>{0, 0, 38, 24, -1}));
    EXPECT_EQ(second->card->frame().width(), 100);

    // Turned while the second screen shows: the first, hidden below it,
    // takes the landscape constants when it is about to appear again.
    ASSERT_TRUE(Application::shared().rotate(InterfaceOrientation::LandscapeLeft));
    RunLoop::main().advance(1);
    // The screen on top takes the landscape constants at once, while the hidden first screen keeps
    // portrait until it appears again.
    EXPECT_EQ(second->constants(), (std::vector<double>{34, 34, 14, 14, -1}));
    EXPECT_EQ(first->constants(), kPortrait);
    delegate->navigation->popViewController(true);
    RunLoop::main().advance(1);
    EXPECT_EQ(first->constants(), (std::vector<double>{34, 34, 14, 14, kLandscapeWidth}));
    // The landscape panel sits at x 34 and y 14, with width 844 - 68 = 776 and height 390 - 28 =
    // 362.
    EXPECT_EQ(first->panel->frame(), Rect(34, 14, 844 - 68, 390 - 28));
}

TEST_F(VelmorantRotationViewControllerTest,
       ARotationReappliesTheRecomputedConstantsInsideItsAnimation) {
    auto screen = std::make_shared<BaseScreen>("BaseScreenTest");
    launch(screen);
    // Records from the launch are dropped, so only updates caused by the rotation are counted.
    screen->applied.clear();

    // The rotation animates over 0.4 s: at 0.2 s the panel is partway, and after 0.5 s in total it
    // has arrived.
    ASSERT_TRUE(Application::shared().rotate(InterfaceOrientation::LandscapeRight, 0.4));
    // Once, inside the rotation, after the question in the new orientation.
    ASSERT_EQ(screen->applied.size(), 1u);
    EXPECT_EQ(screen->applied[0].top, 14);
    // Equal counts mean no question came after the update, so the applied constants are the ones
    // computed for the new orientation.
    EXPECT_EQ(screen->applied[0].questions, Application::shared().orientationQuestions());
    EXPECT_EQ(screen->constants(), (std::vector<double>{34, 34, 14, 14, kLandscapeWidth}));
    // The panel moves with the rotation's animation.
    RunLoop::main().advance(0.2);
    // The presentation frame is the in-flight animated one, between the old top of 38 and the new
    // top of 14.
    double y = screen->panel->layer().presentation().frame().minY();
    EXPECT_GT(y, 14);
    EXPECT_LT(y, 38);
    RunLoop::main().advance(0.3);
    EXPECT_EQ(screen->panel->layer().presentation().frame().minY(), 14);
}

TEST_F(VelmorantRotationViewControllerTest, OrientationAnswersFollowAutoRotate) {
    struct Row {
        bool autoRotate;
        InterfaceOrientation held;
        InterfaceOrientationMask answer;
        const char* logged;  // nullptr: nothing logged
        bool landscape;
    };
    const Row rows[] = {
        {false, InterfaceOrientation::Portrait, kOrientationMaskPortrait, "landscape 0", false},
        {false, InterfaceOrientation::PortraitUpsideDown, kOrientationMaskPortrait, "landscape 0",
         false},
        {false, InterfaceOrientation::LandscapeLeft, kOrientationMaskLandscape, "landscape 1",
         true},
        {false, InterfaceOrientation::LandscapeRight, kOrientationMaskLandscape, "landscape 1",
         true},
        // Rotation switched on in the settings: the next question gets all,
        // and the flag is left as it was.
        {true, InterfaceOrientation::Portrait, kOrientationMaskAll, nullptr, true},
    };
    AppGlobals& g = AppGlobals::shared();
    // The top constant is set to 60 as a marker. No app is launched here, so only the screen's own
    // answers run, and the value must survive them.
    g.topLayoutConstant = 60;
    // The screen is built without a window or a launch; its orientation methods are called
    // directly.
    BaseScreen screen("BaseScreenTest");
    for (const Row& row : rows) {
        g.autoRotate = row.autoRotate;
        Device::current().setOrientation(row.held);
        // A fresh capture per row means each row sees only its own log lines.
        LogCapture log;
        EXPECT_EQ(screen.shouldAutorotate(), row.autoRotate);
        EXPECT_EQ(screen.supportedInterfaceOrientations(), row.answer);
        // Without autoRotate the screen logs the landscape flag it set; with autoRotate nothing is
        // logged.
        EXPECT_EQ(log.lines(),
                  row.logged ? std::vector<std::string>{row.logged} : std::vector<std::string>{});
        // The last row expects true because with autoRotate the flag keeps the value the landscape
        // row before it left.
        EXPECT_EQ(g.landscapeOrientation, row.landscape);
    }
    EXPECT_EQ(g.topLayoutConstant, 60) << "only the app delegate writes the constants";
}
