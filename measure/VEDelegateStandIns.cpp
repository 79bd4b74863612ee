/*
 * Holds a map key and a progress display style in function-local statics, with setters and
 * getters. A reset hook, registered during static initialisation, returns both to empty values.
 * RotationScreen answers orientation from AppGlobals in the same way the rotation view controller
 * does.
 */
#include "measure/VEDelegateStandIns.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/View.hpp"

namespace standin {
namespace {

class RotationScreen : public platform::ViewController {
  public:
    void viewDidLoad() override { view()->setBackgroundColor(platform::Color::whiteColor()); }
    bool shouldAutorotate() override { return AppGlobals::shared().autoRotate; }
    platform::InterfaceOrientationMask supportedInterfaceOrientations() override {
        AppGlobals& g = AppGlobals::shared();
        if (g.autoRotate)
            return platform::kOrientationMaskAll;
        // The landscape flag is refreshed only while rotation is locked; with autoRotate set the
        // method returns before this point.
        g.landscapeOrientation = Toolbox::isLandscape();
        platform::log("landscape %d", g.landscapeOrientation ? 1 : 0);
        return g.landscapeOrientation ? platform::kOrientationMaskLandscape
                                      : platform::kOrientationMaskPortrait;
    }
};

class PlainNavigationDelegate : public platform::NavigationControllerDelegate {};

std::string& mapKitKey() {
    // A function-local static is built on first use, so the reset hook can reach it safely during
    // static initialisation.
    static std::string key;
    return key;
}

ProgressDisplayStyle& style() {
    static ProgressDisplayStyle s;
    return s;
}

// Runs each time the services are reset: it clears the key and puts back a default-constructed
// style.
const bool registered = platform::addServicesResetHook([] {
    mapKitKey().clear();
    style() = ProgressDisplayStyle();
});

}  // namespace

std::shared_ptr<platform::ViewController> makeRotationScreen() {
    return std::make_shared<RotationScreen>();
}

std::shared_ptr<platform::NavigationControllerDelegate> makeNavigationDelegate() {
    return std::make_shared<PlainNavigationDelegate>();
}

void registerMapKitKey(const std::string& key) {
    mapKitKey() = key;
}

const std::string& registeredMapKitKey() {
    return mapKitKey();
}

void styleProgressDisplay(const ProgressDisplayStyle& s) {
    style() = s;
}

const ProgressDisplayStyle& progressDisplayStyle() {
    return style();
}

}  // namespace standin
