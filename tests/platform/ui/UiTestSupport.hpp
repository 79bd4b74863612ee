#pragma once
// Shared pieces of the interface tests: a screen that records its appearance
// callbacks and is loaded from the test layout file, and an app delegate that
// puts a screen on a navigation controller in a window.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/DeviceProfile.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/FreshServices.hpp"

namespace uitest {

using namespace platform;

inline std::string testLayout(const std::string& name) {
    return std::string(VELMORANT_TEST_DATA) + "/layouts/" + name + ".json";
}

// The screen of UiTestScreen.json ("Pad" on a tablet), noting its callbacks
// as "<name> <callback>" in a shared log.
class RecordingScreen : public ViewController {
  public:
    RecordingScreen(std::string name, std::shared_ptr<std::vector<std::string>> log)
        : name_(std::move(name)), log_(std::move(log)) {
        setLayoutPath(
            testLayout(Device::current().isTablet() ? "UiTestScreenPad" : "UiTestScreen"));
    }

    std::shared_ptr<View> topBar;
    std::shared_ptr<Label> titleLabel;
    std::shared_ptr<Button> actionButton;
    std::weak_ptr<LayoutConstraint> topLayout;
    std::weak_ptr<LayoutConstraint> bottomLayout;
    int presses = 0;

    void registerOutlets(OutletRegistry& r) override {
        r.outlet("topBar", topBar);
        r.outlet("titleLabel", titleLabel);
        r.outlet("actionButton", actionButton);
        r.outlet("topLayout", topLayout);
        r.outlet("bottomLayout", bottomLayout);
        r.action("buttonPressed", [this](const std::shared_ptr<Control>&) { ++presses; });
    }
    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

  private:
    void note(const std::string& what) {
        if (log_)
            log_->push_back(name_ + " " + what);
    }
    std::string name_;
    std::shared_ptr<std::vector<std::string>> log_;
};

// Makes the window with a navigation controller (bar hidden) around a root
// screen made by the callback, as the app's delegate does.
class TestAppDelegate : public ApplicationDelegate {
  public:
    explicit TestAppDelegate(std::function<std::shared_ptr<ViewController>()> makeRoot)
        : makeRoot_(std::move(makeRoot)) {}

    bool didFinishLaunching(Application&) override {
        window = std::make_shared<Window>();
        navigation = std::make_shared<NavigationController>(makeRoot_());
        navigation->setNavigationBarHidden(true, false);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        return true;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<NavigationController> navigation;

  private:
    std::function<std::shared_ptr<ViewController>()> makeRoot_;
};

inline DeviceProfile profileNamed(const std::string& name) {
    auto p = DeviceProfile::named(name);
    EXPECT_TRUE(p.has_value()) << name;
    return p.value_or(DeviceProfile::defaultPhone());
}

}  // namespace uitest
