#pragma once
// The application delegate: the launch sequence that fills AppGlobals, makes
// the window and the navigation controller around the root screen, the answer
// to the platform's orientation question with the layout constants every
// screen applies, and the clean-up when the app goes to the background.

#include <memory>
#include <optional>

#include "platform/graphics/Geometry.hpp"
#include "platform/ui/Application.hpp"

namespace platform {
class NavigationControllerDelegate;
class View;
class ViewController;
class Window;
}  // namespace platform

class VEDelegate : public platform::ApplicationDelegate {
  public:
    // The app's only window.
    std::shared_ptr<platform::Window> window;
    // The navigation controller holds its delegate weakly, so it lives here.
    std::shared_ptr<platform::NavigationControllerDelegate> navigationDelegate;

    // The launch sequence; answers true.
    bool didFinishLaunching(platform::Application& application) override;
    // Recomputes `landscapeOrientation` and the layout constants from the
    // screen as it is now, then answers every orientation while `autoRotate`
    // is set, else only the current orientation class (logged).
    std::optional<platform::InterfaceOrientationMask> supportedInterfaceOrientations(
        platform::Application& application, platform::Window* window) override;
    // Removes the app's cache folder.
    void didEnterBackground(platform::Application& application) override;

    // On the first launch (while "applaunch_1" reads NO) writes the
    // first-launch settings and synchronises; then loads the settings keys
    // into AppGlobals as stored, without range checks. The name's
    // misspelling is the operation's own.
    void initalizeUnits();
    // Starts the network monitor on the host of the service settings; its
    // two callbacks only store `networkReachable`. The monitor runs for the
    // life of the process; the delegate keeps no reference to it.
    void initReachability();
    // Styles the shared progress display.
    void initProgressDisplay();
    // Loads the first page of saved measurements into `savedMeasures`.
    void loadingNewMeasures();
    // The status bar's frame in the view's coordinates. Nothing in the app
    // calls it.
    platform::Rect rectFromStatusbar(const std::shared_ptr<platform::View>& view) const;

    // The screen at the root of the navigation controller.
    static std::shared_ptr<platform::ViewController> makeRootScreen();

    // The folder inside the caches folder that the background clean-up removes.
    static constexpr const char* kCacheFolderName = "com.kelvo.app.velmorant";
    // The timestamp format of `timestampFormatter`.
    static constexpr const char* kTimestampFormat = "MM/dd/yyyy hh:mm";
};
