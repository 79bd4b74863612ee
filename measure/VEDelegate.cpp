#include "measure/VEDelegate.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "core/VEDataMgr.hpp"
#include "kit/ActivityIndicatorAnimatedView.hpp"
#include "kit/ProgressDisplay+DDActivityIndicatorView.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/map/KitServices.hpp"
#include "platform/net/NetworkMonitor.hpp"
#include "platform/net/ServiceSettings.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "platform/widgets/TransitionNavigationDelegate.hpp"

using platform::InterfaceOrientationMask;

namespace {

// How long after the launch the first page of saved measurements is read.
constexpr double kFirstPageDelaySeconds = 0.5;

// The width that a tablet's screens are laid out in: 625/768 of the screen,
// at most 768, and 600 on tablets 834 points wide or narrower.
double tabletWidth(double screenWidth) {
    double width = screenWidth * 625 / 768;
    if (width >= 768)
        width = 768;
    if (screenWidth <= 834)
        width = 600;
    return width;
}

}  // namespace

std::shared_ptr<platform::ViewController> VEDelegate::makeRootScreen() {
    return std::make_shared<VelmorantViewController>();
}

bool VEDelegate::didFinishLaunching(platform::Application& application) {
    AppGlobals& g = AppGlobals::shared();

    // The key is configuration of the installation, never part of the code.
    platform::KitServices::provideAPIKey(
        platform::ServiceSettings::current()->text(platform::servicekeys::kMapKitApiKey));
    g.timestampFormatter = std::make_shared<platform::DateFormatter>(kTimestampFormat);
    initReachability();
    // A database that cannot be made leaves the tables missing; the store's
    // operations then do nothing, and the launch goes on.
    (void)VEDataMgr::initDatabase();
    initalizeUnits();
    // A stored index outside the five tools (a damaged or foreign file) is
    // the default tool: points of no tool would never show statistics.
    const int64_t tool = platform::UserDefaults::standard().integerForKey(kKeyToolSelectedIdx);
    g.selectedToolIndex = tool >= ShapeTypePolygon && tool <= ShapeTypeAsterisk ? tool : 0;
    g.savedMeasures = std::make_shared<MeasureList>();
    // The delegate method only forwards to the store, so the timer calls the
    // store and holds no reference to the delegate.
    platform::RunLoop::main().after(kFirstPageDelaySeconds,
                                    [] { VEDataMgr::loadingNewMeasures(); });

    window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    if (platform::Device::current().userInterfaceIdiom() == platform::InterfaceIdiom::Pad)
        g.isPad = true;
    g.hasHomeIndicator = window->windowSafeAreaInsets().bottom > 0;
    g.isDynamicIsland = Toolbox::checkDynamicIsland();
    g.appCornerRadius = g.isPad ? 20 : 10;
    initProgressDisplay();

    auto navigation = std::make_shared<platform::NavigationController>(makeRootScreen());
    navigationDelegate = std::make_shared<platform::TransitionNavigationDelegate>();
    navigation->setDelegate(navigationDelegate);
    navigation->setNavigationBarHidden(true, false);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    return true;
}

std::optional<InterfaceOrientationMask> VEDelegate::supportedInterfaceOrientations(
    platform::Application& application, platform::Window* asking) {
    AppGlobals& g = AppGlobals::shared();
    g.landscapeOrientation = Toolbox::isLandscape();
    const double screenWidth = platform::Screen::main().bounds().size.width;
    if (g.landscapeOrientation) {
        g.topLayoutConstant = 14;
        g.bottomLayoutConstant = 14;
        g.leadingLayoutConstant = g.isPad ? 44 : 34;
        g.widthLayoutConstant = g.isPad ? tabletWidth(screenWidth) : screenWidth * 2 / 3;
    } else if (g.isPad) {
        g.topLayoutConstant = g.hasHomeIndicator ? 44 : 30;
        g.bottomLayoutConstant = 15;
        g.leadingLayoutConstant = 10;
        g.widthLayoutConstant = tabletWidth(screenWidth);
    } else if (g.hasHomeIndicator) {
        g.topLayoutConstant = g.isDynamicIsland ? 60 : 38;
        g.bottomLayoutConstant = 24;
        g.leadingLayoutConstant = 0;
        g.widthLayoutConstant = screenWidth;
    } else {
        g.topLayoutConstant = 24;
        g.bottomLayoutConstant = 5;
        g.leadingLayoutConstant = 0;
        g.widthLayoutConstant = screenWidth;
    }
    g.trailingLayoutConstant = g.leadingLayoutConstant;

    if (g.autoRotate)
        return platform::kOrientationMaskAll;
    platform::log("landscape %d", g.landscapeOrientation ? 1 : 0);
    return g.landscapeOrientation ? platform::kOrientationMaskLandscape
                                  : platform::kOrientationMaskPortrait;
}

void VEDelegate::didEnterBackground(platform::Application& application) {
    VECoreManager::removeFolder(
        platform::appendPathComponent(VECoreManager::getCacheFolder(), kCacheFolderName));
}

void VEDelegate::initalizeUnits() {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    if (!defaults.boolForKey(kKeyAppLaunch1)) {
        // Written in this order; every other key keeps reading 0 or NO.
        defaults.setBool(true, kKeyDistanceDisplay);
        defaults.setBool(true, kKeyAreaDisplay);
        defaults.setBool(true, kKeyAppLaunch1);
        defaults.setBool(true, kKeyShowAllMeasureResults);
        defaults.setInteger(3, kKeyAreaAccuracy);
        defaults.setInteger(LengthUnitMeter, kKeyUnitDistance);
        // The values hold for this run either way; the next write tries again.
        if (!defaults.synchronize())
            platform::log("The first-launch settings are not saved yet");
    }

    AppGlobals& g = AppGlobals::shared();
    g.perimeterUnit = defaults.integerForKey(kKeyUnitPerimeter);
    g.areaUnit = defaults.integerForKey(kKeyUnitArea);
    g.distanceUnit = defaults.integerForKey(kKeyUnitDistance);
    g.coordinateFormat = defaults.integerForKey(kKeyUnitCoordinate);
    g.altitudeUnit = defaults.integerForKey(kKeyUnitAltitude);
    g.mapEngine = defaults.integerForKey(kKeyUnitMapType);
    g.autoRotate = defaults.boolForKey(kKeyAppAutoRotate);
    g.perimeterDecimals = defaults.integerForKey(kKeyPerimeterAccuracy);
    g.areaDecimals = defaults.integerForKey(kKeyAreaAccuracy);
    g.distanceDecimals = defaults.integerForKey(kKeyDistanceAccuracy);
    g.altitudeDecimals = defaults.integerForKey(kKeyAltitudeAccuracy);
    g.centerCoordinateDisplay = defaults.boolForKey(kKeyShowCoordinate);
    g.allResultsDisplay = defaults.boolForKey(kKeyShowAllMeasureResults);
}

void VEDelegate::initReachability() {
    auto monitor = platform::NetworkMonitor::monitorForSettingsHost();
    // The callbacks run on the monitor's thread and store the one flag only.
    monitor->setReachableCallback([] { AppGlobals::shared().networkReachable = true; });
    monitor->setUnreachableCallback([] { AppGlobals::shared().networkReachable = false; });
    // The running notifier keeps the monitor; nothing here needs it again.
    monitor->startNotifier();
}

void VEDelegate::initProgressDisplay() {
    platform::ProgressDisplay& display = platform::ProgressDisplay::shared();
    display.setMinimumDismissTimeInterval(1.0);
    display.setDefaultStyle(platform::ProgressDisplayStyle::Dark);
    display.setFont(
        Toolbox::manropeFont(ManropeWeightMedium, AppGlobals::shared().isPad ? 30 : 15));
    DDActivityIndicatorView::setActivityIndicatorType(ActivityIndicatorTypeThreeDots);
}

void VEDelegate::loadingNewMeasures() {
    VEDataMgr::loadingNewMeasures();
}

platform::Rect VEDelegate::rectFromStatusbar(const std::shared_ptr<platform::View>& view) const {
    platform::Rect frame = platform::Application::shared().statusBarFrame();
    if (!window)
        return view->convertRectFrom(frame, nullptr);
    platform::Rect inWindow = window->convertRectFrom(frame, nullptr);
    return view->convertRectFrom(inWindow, window.get());
}
