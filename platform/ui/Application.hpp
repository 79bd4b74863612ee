#pragma once
// The application: starts an app delegate on a device profile, keeps the key
// window, asks for the allowed orientations when the platform would (when
// the window first shows, on each rotation, when a screen has appeared),
// rotates the interface, sends the app to the background and back, and opens
// URLs (recording them; schemes of other apps open only when installed).

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/DeviceProfile.hpp"

namespace platform {

// Opens the app's own page of the device's settings.
inline constexpr const char* kOpenSettingsURLString = "app-settings:";

class Application;
class Window;

class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(Application& application) { return true; }
    // Nothing: the platform's default (all orientations on a tablet, all but
    // upside down on a phone).
    virtual std::optional<InterfaceOrientationMask> supportedInterfaceOrientations(
        Application& application, Window* window) {
        return std::nullopt;
    }
    virtual void willResignActive(Application& application) {}
    virtual void didBecomeActive(Application& application) {}
    virtual void didEnterBackground(Application& application) {}
    virtual void willEnterForeground(Application& application) {}
    virtual void willTerminate(Application& application) {}
    virtual void didReceiveMemoryWarning(Application& application) {}
};

enum class ApplicationState { NotRunning, Active, Inactive, Background };

enum class StatusBarStyle { Default = 0, LightContent = 1, DarkContent = 3 };

// Posted (through the default notification centre, object null) when the app
// moves to the background and back.
extern const char* const kApplicationDidEnterBackgroundNotification;
extern const char* const kApplicationWillEnterForegroundNotification;
extern const char* const kApplicationDidBecomeActiveNotification;
extern const char* const kApplicationWillResignActiveNotification;

class Application {
  public:
    static Application& shared();

    // Installs the profile, removes the temporary files that a killed run
    // left in the app home's folders, then runs the delegate's didFinishLaunching,
    // asks for the orientations if the window has not asked already, and
    // makes the app active. Answers what didFinishLaunching answered.
    bool launch(const std::shared_ptr<ApplicationDelegate>& delegate, const DeviceProfile& profile);
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    ApplicationState applicationState() const { return state_; }

    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window) { keyWindow_ = window; }

    // The interface orientation (of the app's scene).
    InterfaceOrientation interfaceOrientation() const;

    // The platform's question: the delegate's answer for the key window,
    // narrowed by the top screen's. Each call asks again.
    InterfaceOrientationMask askSupportedOrientations();
    int orientationQuestions() const { return questions_; }
    InterfaceOrientationMask lastSupportedOrientations() const { return lastMask_; }
    // A screen has come on show by a push, pop, presentation or dismissal
    // (the platform asks again then).
    void controllerDidAppear();

    // Turns the interface when the app and the top screen allow it: the
    // screen's size changes, the delegate is asked again in the new
    // orientation, and the screen on show hears viewWillTransitionToSize with
    // a coordinator whose blocks run in an animation of the given length.
    // False (and nothing changes) when the orientation is not allowed.
    bool rotate(InterfaceOrientation to, double durationSeconds = 0.4);
    // Where the person holds the device: the launch orientation, then the
    // last one the device was turned to, whether or not the interface
    // followed.
    InterfaceOrientation deviceOrientation() const { return held_; }
    // The interface turns to where the device is held when the two differ
    // and the app and the top screen now allow it (a setting that forbade
    // turning was just lifted). False when nothing turned.
    bool attemptRotationToDeviceOrientation(double durationSeconds = 0.4);

    void enterBackground();
    void enterForeground();
    void receiveMemoryWarning();
    void terminate();

    // ---- URLs ----
    // The schemes of other apps on the simulated device ("orvita" …); web,
    // mail, telephone, store and settings schemes are always there.
    void setInstalledSchemes(std::set<std::string> schemes) { installed_ = std::move(schemes); }
    bool canOpenURL(const std::string& url) const;
    // Opens the URL when it can; the completion hears whether it did. Every
    // opened URL is recorded.
    void openURL(const std::string& url, std::function<void(bool)> completion = {});
    const std::vector<std::string>& openedURLs() const { return opened_; }
    // Told of every URL opened (the sheets and the simulator listen here).
    void setURLOpenedHandler(std::function<void(const std::string&)> handler) {
        urlOpened_ = std::move(handler);
    }

    // The status bar's frame in screen coordinates: the top strip of the
    // screen as tall as the safe area's top for the current orientation (no
    // height where the bar is hidden, as on a phone in landscape).
    Rect statusBarFrame() const;
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false) { statusBarStyle_ = style; }

    // A fresh, not running application (the services reset calls it).
    static void reset();

  private:
    std::shared_ptr<ApplicationDelegate> delegate_;
    std::weak_ptr<Window> keyWindow_;
    ApplicationState state_ = ApplicationState::NotRunning;
    std::set<std::string> installed_;
    std::vector<std::string> opened_;
    std::function<void(const std::string&)> urlOpened_;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    InterfaceOrientationMask lastMask_ = 0;
    InterfaceOrientation held_ = InterfaceOrientation::Unknown;
    int questions_ = 0;
    bool launching_ = false;
};

}  // namespace platform
