/*
 * Runs one process-wide Application's lifecycle and orientation. launch installs the device
 * profile, removes stale temporary files, and takes the delegate through launching and becoming
 * active. enterBackground, enterForeground and terminate move the state and tell the delegate,
 * then NotificationCenter observers, in a fixed order. askSupportedOrientations combines the
 * delegate's answer, or a device default, with the top presented screen. rotate checks that mask
 * before changing the device orientation and animating the window to its new frame. openURL checks
 * a fixed set of schemes plus installed ones and records what it opens.
 */
#include "platform/ui/Application.hpp"

#include <algorithm>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TransitionCoordinator.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/sheets/Outbox.hpp"

namespace platform {

const char* const kApplicationDidEnterBackgroundNotification =
    "ApplicationDidEnterBackgroundNotification";
const char* const kApplicationWillEnterForegroundNotification =
    "ApplicationWillEnterForegroundNotification";
const char* const kApplicationDidBecomeActiveNotification =
    "ApplicationDidBecomeActiveNotification";
const char* const kApplicationWillResignActiveNotification =
    "ApplicationWillResignActiveNotification";

namespace {
std::unique_ptr<Application>& instance() {
    // The instance is created on first use; reset() replaces it.
    static std::unique_ptr<Application> app = std::make_unique<Application>();
    return app;
}

// Registering during static initialisation means every services reset also starts a fresh
// Application; the flag exists only to make that call run.
const bool registered = addServicesResetHook([] { Application::reset(); });
}  // namespace

Application& Application::shared() {
    return *instance();
}

void Application::reset() {
    // Any reference taken from shared() before this call refers to the destroyed object.
    instance() = std::make_unique<Application>();
}

bool Application::launch(const std::shared_ptr<ApplicationDelegate>& delegate,
                         const DeviceProfile& profile) {
    Device::current().install(profile);
    // held_ starts as the current orientation, so attemptRotationToDeviceOrientation has nothing
    // to do until rotate records another one.
    held_ = Device::current().orientation();
    // A run that was killed while it wrote a file leaves its temporary file
    // behind; nothing else ever removes it.
    for (const std::string& folder :
         {documentsDirectory(), preferencesDirectory(), picturesDirectory(), outboxDirectory()})
        FileManager::removeStaleTemporaryFiles(folder);
    delegate_ = delegate;
    state_ = ApplicationState::Inactive;
    // The counter shows whether anything asked for orientations during didFinishLaunching.
    // controllerDidAppear is allowed to ask while launching_ is set.
    questions_ = 0;
    launching_ = true;
    bool result = delegate_ ? delegate_->didFinishLaunching(*this) : true;
    launching_ = false;
    // Asks once if nothing asked during launch, so lastMask_ is set before the app becomes active.
    // The delegate's return value does not stop activation.
    if (questions_ == 0)
        askSupportedOrientations();
    state_ = ApplicationState::Active;
    if (delegate_)
        delegate_->didBecomeActive(*this);
    NotificationCenter::defaultCenter().post(kApplicationDidBecomeActiveNotification);
    return result;
}

InterfaceOrientation Application::interfaceOrientation() const {
    return Device::current().orientation();
}

namespace {
std::shared_ptr<ViewController> topScreen(const std::shared_ptr<Window>& window) {
    return window ? window->topPresentedViewController() : nullptr;
}
}  // namespace

InterfaceOrientationMask Application::askSupportedOrientations() {
    ++questions_;
    auto window = keyWindow();
    std::optional<InterfaceOrientationMask> answer;
    if (delegate_)
        answer = delegate_->supportedInterfaceOrientations(*this, window.get());
    // The delegate's answer replaces the device default entirely. Example: a phone whose delegate
    // gives no answer gets all but upside down, and a top screen that supports only portrait
    // narrows that to portrait.
    InterfaceOrientationMask mask = answer.value_or(
        Device::current().isTablet() ? kOrientationMaskAll : kOrientationMaskAllButUpsideDown);
    if (auto top = topScreen(window))
        mask &= top->supportedInterfaceOrientations();
    lastMask_ = mask;
    return mask;
}

void Application::controllerDidAppear() {
    // Skipped while the state is NotRunning, for example after terminate, unless launch is in
    // progress.
    if (state_ == ApplicationState::NotRunning && !launching_)
        return;
    askSupportedOrientations();
}

bool Application::rotate(InterfaceOrientation to, double durationSeconds) {
    if (to == InterfaceOrientation::Unknown)
        return false;
    // The request is kept even when refused below, so attemptRotationToDeviceOrientation can retry
    // it once the screen allows it.
    held_ = to;
    if (to == interfaceOrientation())
        return false;
    auto window = keyWindow();
    auto top = topScreen(window);
    if (top && !top->shouldAutorotate())
        return false;
    if ((askSupportedOrientations() & maskOf(to)) == 0)
        return false;

    Device::current().setOrientation(to);
    // The screen bounds are read after the orientation changes, so they already have the new size.
    Rect screen = Screen::main().bounds();
    // Asked again in the new orientation, before the screens hear of the size.
    askSupportedOrientations();
    if (!window)
        return true;
    TransitionCoordinator coordinator({durationSeconds, screen.size});
    window->setFrame(screen);
    if (auto root = window->rootViewController()) {
        root->viewWillTransitionToSize(screen.size, coordinator);
        for (auto p = root->presentedViewController(); p; p = p->presentedViewController()) {
            p->viewWillTransitionToSize(screen.size, coordinator);
        }
    }
    // The coordinator moves into a shared pointer only after every screen has registered with it,
    // so the completion block keeps it alive.
    auto shared = std::make_shared<TransitionCoordinator>(std::move(coordinator));
    View::animate(
        durationSeconds, 0, AnimationOptions::CurveEaseInOut,
        [&] {
            shared->runAlongside();
            window->layoutIfNeeded();
        },
        [shared](bool) { shared->runCompletions(); });
    return true;
}

bool Application::attemptRotationToDeviceOrientation(double durationSeconds) {
    // Retries the last orientation passed to rotate.
    if (held_ == InterfaceOrientation::Unknown || held_ == interfaceOrientation())
        return false;
    return rotate(held_, durationSeconds);
}

Rect Application::statusBarFrame() const {
    const Device& d = Device::current();
    Rect screen = Screen::main().bounds();
    // The bar's height is the profile's top safe-area inset for the current orientation.
    return {0, 0, screen.size.width, d.profile().safeArea(d.orientation()).top};
}

void Application::enterBackground() {
    // The app can also go to the background from Inactive. Each step tells the delegate first and
    // then posts the notification.
    if (state_ == ApplicationState::Background || state_ == ApplicationState::NotRunning)
        return;
    if (delegate_)
        delegate_->willResignActive(*this);
    NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification);
    state_ = ApplicationState::Background;
    if (delegate_)
        delegate_->didEnterBackground(*this);
    NotificationCenter::defaultCenter().post(kApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    // Only a backgrounded app comes to the foreground, and it goes straight to Active.
    if (state_ != ApplicationState::Background)
        return;
    if (delegate_)
        delegate_->willEnterForeground(*this);
    NotificationCenter::defaultCenter().post(kApplicationWillEnterForegroundNotification);
    state_ = ApplicationState::Active;
    if (delegate_)
        delegate_->didBecomeActive(*this);
    NotificationCenter::defaultCenter().post(kApplicationDidBecomeActiveNotification);
}

void Application::receiveMemoryWarning() {
    if (delegate_)
        delegate_->didReceiveMemoryWarning(*this);
}

void Application::terminate() {
    if (delegate_)
        delegate_->willTerminate(*this);
    // After this, enterBackground and controllerDidAppear do nothing. No notification is posted.
    state_ = ApplicationState::NotRunning;
}

namespace {
std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return "";
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}
}  // namespace

bool Application::canOpenURL(const std::string& url) const {
    static const std::set<std::string> system = {"http",      "https", "mailto",    "tel",
                                                 "telprompt", "sms",   "itms-apps", "app-settings"};
    std::string scheme = schemeOf(url);
    if (scheme.empty())
        return false;
    return system.count(scheme) > 0 || installed_.count(scheme) > 0;
}

void Application::openURL(const std::string& url, std::function<void(bool)> completion) {
    bool ok = canOpenURL(url);
    if (ok) {
        // Only URLs that can be opened are recorded and reported.
        opened_.push_back(url);
        Outbox::recordOpenedURL(url);
        if (urlOpened_)
            urlOpened_(url);
    }
    // The platform answers later, on the main queue.
    if (completion)
        RunLoop::main().async([completion, ok] { completion(ok); });
}

}  // namespace platform
