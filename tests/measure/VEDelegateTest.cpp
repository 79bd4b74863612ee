/*
 * Tests the application delegate: first and later launches write and load the unit settings, a
 * stored tool index is clamped to the five tools, the orientation answer sets the layout constants
 * for each device profile, and launch prepares the map key, formatter, database, progress display
 * and root screen. It also covers the delayed first page of saved measurements, the network flag,
 * cache removal on entering the background and the status bar rectangle. Tests drive the app
 * through Application::shared(), read results from AppGlobals::shared() and
 * UserDefaults::standard(), and call relaunch() between runs so a following launch reads only what
 * reached disk.
 */
#include "measure/VEDelegate.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "core/VEDataMgr.hpp"
#include "kit/ActivityIndicatorAnimatedView.hpp"
#include "kit/ProgressDisplay+DDActivityIndicatorView.hpp"
#include "measure/VelmorantRotationViewController.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/map/KitServices.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "platform/widgets/TransitionNavigationDelegate.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/ServiceSettingsFile.hpp"

using platform::Application;
using platform::DeviceProfile;
using platform::InterfaceOrientation;
using platform::UserDefaults;

namespace {

// launch() writes the service settings file first because the delegate reads the monitor host and
// the map key from it while launching.
class VEDelegateTest : public testsupport::FreshServices {
  protected:
    // Launches the app on the profile; the network monitor watches `monitorHost`
    // (a closed loopback port unless a test says otherwise).
    std::shared_ptr<VEDelegate> launch(DeviceProfile profile,
                                       const std::string& monitorHost = "127.0.0.1:9") {
        // The apiKey written here is the value LaunchFillsTheRecordAndShowsTheRootScreen expects
        // KitServices to report.
        testsupport::writeServiceSettings(R"({"monitor": {"scheme": "http", "host": ")" +
                                          monitorHost +
                                          R"("}, "mapKit": {"apiKey": "kit-key-from-settings"}})");
        auto delegate = std::make_shared<VEDelegate>();
        EXPECT_TRUE(Application::shared().launch(delegate, profile));
        return delegate;
    }

    static DeviceProfile profile(const std::string& name,
                                 InterfaceOrientation o = InterfaceOrientation::Portrait) {
        // Dereferences the lookup directly, so the name must be one of the fixture's known
        // profiles.
        DeviceProfile p = *DeviceProfile::named(name);
        p.orientation = o;
        return p;
    }

    // Waits (in real time, the monitor runs on its own thread) until the flag
    // reads `value`; false when it does not within a few seconds.
    static bool reachableBecomes(bool value) {
        // 500 tries 10 ms apart give the monitor about five seconds.
        for (int i = 0; i < 500; ++i) {
            if (AppGlobals::shared().networkReachable == value)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_F(VEDelegateTest, FirstLaunchWritesTheDefaultsAndLoadsThem) {
    const AppGlobals& g = AppGlobals::shared();
    ASSERT_TRUE(g.autoRotate);  // set before the launch ...
    // A temporary delegate is enough: initalizeUnits runs without launching the app.
    VEDelegate().initalizeUnits();

    EXPECT_EQ(g.distanceUnit, LengthUnitMeter);
    EXPECT_EQ(g.areaDecimals, 3);
    EXPECT_TRUE(g.allResultsDisplay);
    // These zeros come from keys that first launch leaves unset, loaded as 0.
    EXPECT_EQ(g.perimeterUnit, 0);
    EXPECT_EQ(g.areaUnit, 0);
    EXPECT_EQ(g.coordinateFormat, 0);
    EXPECT_EQ(g.altitudeUnit, 0);
    EXPECT_EQ(g.mapEngine, 0);
    EXPECT_EQ(g.perimeterDecimals, 0);
    EXPECT_EQ(g.distanceDecimals, 0);
    EXPECT_EQ(g.altitudeDecimals, 0);
    EXPECT_FALSE(g.autoRotate);  // ... then loaded from its unset key
    EXPECT_FALSE(g.centerCoordinateDisplay);

    // The defaults reached the file: a relaunch reads them back.
    relaunch();
    UserDefaults& d = UserDefaults::standard();
    EXPECT_TRUE(d.boolForKey("applaunch_1"));
    EXPECT_TRUE(d.boolForKey("distancedisplay"));
    EXPECT_TRUE(d.boolForKey("areadisplay"));
    EXPECT_TRUE(d.boolForKey("KEY_SHOW_ALL_MEASURE_RESULTS"));
    EXPECT_EQ(d.integerForKey("KEY_SHOW_AREA_ACCURACY"), 3);
    // The meter unit is stored as the integer 1.
    EXPECT_EQ(d.integerForKey("unitdistance"), 1);
    // No other key was written.
    for (const char* key : {"unitperimeter", "unitarea", "unitcoordinate", "unitaltitude",
                            "unitmaptype", "KEY_APP_AUTO_ROTATE", "KEY_SHOW_COORDINATE",
                            "KEY_SHOW_PERIMETER_ACCURACY", "pointdisplay", "centerdisplay"}) {
        EXPECT_FALSE(d.hasValue(key)) << key;
    }
}

TEST_F(VEDelegateTest, SecondLaunchWritesNothingAndLoadsTheUsersChoices) {
    // This first call records the launch flag, so the call after relaunch takes the later-launch
    // path.
    VEDelegate().initalizeUnits();
    // The user changes settings the way the settings screens do.
    UserDefaults& d = UserDefaults::standard();
    d.setInteger(LengthUnitFoot, "unitdistance");
    d.setInteger(0, "KEY_SHOW_AREA_ACCURACY");
    d.setBool(false, "distancedisplay");
    d.setBool(false, "KEY_SHOW_ALL_MEASURE_RESULTS");
    d.setBool(true, "KEY_APP_AUTO_ROTATE");
    d.setInteger(12, "unitarea");  // outside its enumeration: loaded unchanged
    d.setInteger(MapEngineTileOverlay, "unitmaptype");
    // The changes must reach the file before relaunch, and the file's bytes are then kept to show
    // the later launch writes nothing.
    ASSERT_TRUE(d.synchronize());
    const std::string fileBefore =
        platform::FileManager::readFile(UserDefaults::standardFilePath()).value();

    relaunch();
    VEDelegate().initalizeUnits();
    const AppGlobals& g = AppGlobals::shared();
    EXPECT_EQ(g.distanceUnit, LengthUnitFoot);
    EXPECT_EQ(g.areaDecimals, 0);
    EXPECT_FALSE(g.allResultsDisplay);
    EXPECT_TRUE(g.autoRotate);
    EXPECT_EQ(g.areaUnit, 12);
    EXPECT_EQ(g.mapEngine, MapEngineTileOverlay);
    // The false setting survives rather than being reset to the first-launch true.
    EXPECT_FALSE(UserDefaults::standard().boolForKey("distancedisplay"));
    EXPECT_EQ(platform::FileManager::readFile(UserDefaults::standardFilePath()).value(),
              fileBefore);
}

// A stored tool index outside the five tools was taken as it was: the
// screen then added points of no tool (7, -1, …) and never showed their
// statistics. It reads as the default tool now.
TEST_F(VEDelegateTest, AStoredToolOutsideTheFiveIsTheDefaultTool) {
    // Valid indices run 0 to 4: 4 and the text "3" are kept, while 5, 7, -1 and a huge double all
    // read as tool 0.
    struct Case {
        const char* what;
        std::function<void(UserDefaults&)> store;
        int64_t tool;
    } cases[] = {
        {"7", [](UserDefaults& d) { d.setInteger(7, "KEY_TOOL_SELECTED_IDX"); }, 0},
        {"-1", [](UserDefaults& d) { d.setInteger(-1, "KEY_TOOL_SELECTED_IDX"); }, 0},
        {"1e300", [](UserDefaults& d) { d.setDouble(1e300, "KEY_TOOL_SELECTED_IDX"); }, 0},
        {"untyped", [](UserDefaults& d) { d.setInteger(5, "KEY_TOOL_SELECTED_IDX"); }, 0},
        {"asterisk", [](UserDefaults& d) { d.setInteger(4, "KEY_TOOL_SELECTED_IDX"); }, 4},
        {"circle as text", [](UserDefaults& d) { d.setString("3", "KEY_TOOL_SELECTED_IDX"); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first relaunch clears the previous case, and the second makes the launch read the
        // stored value back from disk.
        relaunch();
        c.store(UserDefaults::standard());
        ASSERT_TRUE(UserDefaults::standard().synchronize());
        relaunch();
        launch(profile("phone"));
        EXPECT_EQ(AppGlobals::shared().selectedToolIndex, c.tool);
    }
}

// ---- Orientation ----

TEST_F(VEDelegateTest, OrientationAnswerSetsTheLayoutConstantsForEachDevice) {
    const auto L = InterfaceOrientation::LandscapeLeft;
    const auto P = InterfaceOrientation::Portrait;
    // Each row gives one device, screen size and orientation, with the flags, layout constants,
    // orientation mask and log line expected after launch.
    struct Row {
        const char* device;
        double width, height;  // 0: the profile's own screen
        InterfaceOrientation orientation;
        bool autoRotate;
        bool pad, homeIndicator, island;
        double top, bottom, leading, widthConstant;
        unsigned mask;
        const char* logLine;  // nullptr: nothing logged
    };
    // Tablets wider than 834 get 835 × 625 / 768 ≈ 679.56, and phone landscape widths are two
    // thirds of the long side (844 × 2 / 3 ≈ 562.67, 667 × 2 / 3 ≈ 444.67). Fixed rows get a mask
    // and a log line that follow the launch orientation, while every rotating row gets 30 and logs
    // nothing.
    const Row rows[] = {
        // Tablets: 820 and 834 wide get 600; 1024 gets 768 rather than 833.33.
        {"tablet", 0, 0, P, false, true, true, false, 44, 15, 10, 600, 2, "landscape 0"},
        {"tablet", 834, 1194, P, false, true, true, false, 44, 15, 10, 600, 2, "landscape 0"},
        {"tablet", 835, 1194, P, true, true, true, false, 44, 15, 10, 835.0 * 625 / 768, 30,
         nullptr},
        {"tablet-large", 0, 0, P, false, true, false, false, 30, 15, 10, 768, 2, "landscape 0"},
        {"tablet-large", 0, 0, L, false, true, false, false, 14, 14, 44, 768, 24, "landscape 1"},
        {"tablet", 0, 0, L, true, true, true, false, 14, 14, 44, 768, 30, nullptr},
        // Phones: landscape is two thirds of the screen wide.
        {"phone", 0, 0, L, false, false, true, false, 14, 14, 34, 562.67, 24, "landscape 1"},
        {"phone", 0, 0, L, true, false, true, false, 14, 14, 34, 562.67, 30, nullptr},
        {"phone", 0, 0, P, false, false, true, false, 38, 24, 0, 390, 2, "landscape 0"},
        {"phone-island", 0, 0, P, true, false, true, true, 60, 24, 0, 393, 30, nullptr},
        {"phone-small", 0, 0, P, false, false, false, false, 24, 5, 0, 375, 2, "landscape 0"},
        {"phone-small", 0, 0, L, false, false, false, false, 14, 14, 34, 444.67, 24, "landscape 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.device) + " " + std::to_string(row.width) +
                     (platform::isLandscape(row.orientation) ? " landscape" : " portrait") +
                     (row.autoRotate ? " rotating" : " fixed"));
        // The rotation setting is stored after the relaunch and before the launch, so the launch
        // loads it for this row.
        relaunch();
        UserDefaults::standard().setBool(row.autoRotate, "KEY_APP_AUTO_ROTATE");
        DeviceProfile p = profile(row.device, row.orientation);
        if (row.width > 0)
            p.portraitSize = {row.width, row.height};
        auto delegate = launch(p);

        const AppGlobals& g = AppGlobals::shared();
        EXPECT_EQ(g.isPad, row.pad);
        EXPECT_EQ(g.hasHomeIndicator, row.homeIndicator);
        EXPECT_EQ(g.isDynamicIsland, row.island);
        EXPECT_EQ(g.appCornerRadius, row.pad ? 20 : 10);

        // The capture holds only lines logged while it exists, so only the mask call's output is
        // compared.
        platform::LogCapture log;
        auto mask =
            delegate->supportedInterfaceOrientations(Application::shared(), delegate->window.get());
        ASSERT_TRUE(mask.has_value());
        EXPECT_EQ(*mask, row.mask);
        EXPECT_EQ(log.lines(),
                  row.logLine ? std::vector<std::string>{row.logLine} : std::vector<std::string>{});
        EXPECT_EQ(g.landscapeOrientation, platform::isLandscape(row.orientation));
        EXPECT_EQ(g.topLayoutConstant, row.top);
        EXPECT_EQ(g.bottomLayoutConstant, row.bottom);
        EXPECT_EQ(g.leadingLayoutConstant, row.leading);
        // Every row expects the trailing constant to equal the leading one.
        EXPECT_EQ(g.trailingLayoutConstant, row.leading);
        // A tolerance is used because the expected widths are rounded to two decimals.
        EXPECT_NEAR(g.widthLayoutConstant, row.widthConstant, 0.005);
    }
}

TEST_F(VEDelegateTest, TurningTheDeviceRecomputesTheConstantsOnlyWhileRotationIsAllowed) {
    UserDefaults::standard().setBool(true, "KEY_APP_AUTO_ROTATE");
    launch(profile("phone"));
    Application& app = Application::shared();
    ASSERT_TRUE(app.rotate(InterfaceOrientation::LandscapeRight));
    const AppGlobals& g = AppGlobals::shared();
    EXPECT_TRUE(g.landscapeOrientation);
    // 844 is the phone's long side, so landscape width is 844 × 2 / 3 ≈ 562.67.
    EXPECT_NEAR(g.widthLayoutConstant, 844.0 * 2 / 3, 1e-9);
    EXPECT_EQ(g.leadingLayoutConstant, 34);

    // Rotation switched off in the settings: the interface keeps landscape.
    AppGlobals::shared().autoRotate = false;
    EXPECT_FALSE(app.rotate(InterfaceOrientation::Portrait));
    EXPECT_EQ(app.interfaceOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(app.askSupportedOrientations(), platform::kOrientationMaskLandscape);
}

// ---- Launch ----

TEST_F(VEDelegateTest, LaunchFillsTheRecordAndShowsTheRootScreen) {
    // Storing tool 3 before launch shows that launch reads the saved tool index.
    UserDefaults::standard().setInteger(3, "KEY_TOOL_SELECTED_IDX");
    auto delegate = launch(profile("phone"));
    const AppGlobals& g = AppGlobals::shared();

    EXPECT_EQ(platform::KitServices::apiKey(), "kit-key-from-settings");
    ASSERT_TRUE(g.timestampFormatter);
    EXPECT_EQ(g.timestampFormatter->dateFormat(), "MM/dd/yyyy hh:mm");
    EXPECT_EQ(g.databasePath,
              platform::appendPathComponent(platform::documentsDirectory(), "velmorant.db"));
    // The database file exists right after launch, before any measurement is saved.
    EXPECT_TRUE(platform::FileManager::fileExists(g.databasePath));
    EXPECT_TRUE(UserDefaults::standard().boolForKey("applaunch_1"));
    EXPECT_EQ(g.distanceUnit, LengthUnitMeter);
    EXPECT_EQ(g.selectedToolIndex, 3);

    const platform::ProgressDisplay& display = platform::ProgressDisplay::shared();
    EXPECT_EQ(display.minimumDismissTimeInterval(), 1.0);
    EXPECT_EQ(display.defaultStyle(), platform::ProgressDisplayStyle::Dark);
    EXPECT_EQ(display.font().name(), "Manrope-Medium");
    EXPECT_EQ(display.font().pointSize(), 15);
    EXPECT_EQ(DDActivityIndicatorView::activityIndicatorType(), ActivityIndicatorTypeThreeDots);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<ActivityIndicatorAnimatedView>(display.indefiniteAnimatedView()));

    ASSERT_TRUE(delegate->window);
    EXPECT_TRUE(delegate->window->isKeyWindow());
    EXPECT_TRUE(delegate->window->isVisible());
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(
        delegate->window->rootViewController());
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::TransitionNavigationDelegate>(
        delegate->navigationDelegate));
    EXPECT_EQ(navigation->delegate(), delegate->navigationDelegate);
    // Exactly one screen is on the stack, and it has fully appeared by the time launch returns.
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<VelmorantRotationViewController>(
        navigation->topViewController()));
    EXPECT_EQ(navigation->topViewController()->appearance(),
              platform::ViewController::Appearance::Appeared);
}

TEST_F(VEDelegateTest, TabletProgressFontIsTwiceThePhones) {
    launch(profile("tablet"));
    // The phone's progress font is 15 points, so the tablet gets 30.
    EXPECT_EQ(platform::ProgressDisplay::shared().font().pointSize(), 30);
}

TEST_F(VEDelegateTest, FirstPageOfSavedMeasurementsArrivesHalfASecondAfterLaunch) {
    // A measurement saved in an earlier run.
    launch(profile("phone"));
    auto earlier = std::make_shared<NewMeasureObj>();
    earlier->name = "Orchard";
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(earlier));
    // The relaunch leaves the saved record only on disk, so the next launch must load it.
    relaunch();

    launch(profile("phone"));
    const auto list = AppGlobals::shared().savedMeasures;
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty());
    // Nothing arrives at 0.49 s; the record appears once the run loop reaches 0.5 s.
    platform::RunLoop::main().advance(0.49);
    EXPECT_TRUE(list->empty());
    platform::RunLoop::main().advance(0.01);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front()->name, "Orchard");
    // The same list object is filled rather than replaced, so anyone holding the pointer from
    // launch sees the records.
    EXPECT_EQ(AppGlobals::shared().savedMeasures, list);  // filled in place
}

TEST_F(VEDelegateTest, NetworkFlagStartsSetAndFollowsTheMonitor) {
    // The flag reads YES before the monitor has said anything ...
    EXPECT_TRUE(AppGlobals::shared().networkReachable);
    {
        // The server closes at the end of this block, before the second launch, which watches a
        // port nothing answers on.
        testsupport::LoopbackServer server;
        launch(profile("phone"), server.hostAndPort());
        // ... stays YES when the host answers ...
        EXPECT_TRUE(AppGlobals::shared().networkReachable);
        // Sixty simulated seconds of run loop pass without the flag falling while the host
        // answers.
        platform::RunLoop::main().advance(60);
        EXPECT_TRUE(AppGlobals::shared().networkReachable);
    }
    // ... and turns NO when the monitored host cannot be reached.
    relaunch();
    launch(profile("phone"), "127.0.0.1:9");
    // The monitor reports from its own thread, so the test waits in real time instead of advancing
    // the run loop.
    EXPECT_TRUE(reachableBecomes(false));
}

// ---- Background and status bar ----

TEST_F(VEDelegateTest, BackgroundRemovesOnlyTheAppsCacheFolder) {
    launch(profile("phone"));
    const std::string caches = VECoreManager::getCacheFolder();
    const std::string mine = platform::appendPathComponent(caches, "com.kelvo.app.velmorant");
    const std::string other = platform::appendPathComponent(caches, "tiles");
    // A nested folder with a file in it checks that the whole tree is removed, not just an empty
    // folder.
    ASSERT_TRUE(platform::FileManager::createDirectory(mine + "/nested"));
    ASSERT_TRUE(platform::FileManager::createDirectory(other));
    ASSERT_TRUE(platform::FileManager::writeAtomically(mine + "/nested/a.png", "png"));

    Application::shared().enterBackground();
    EXPECT_FALSE(platform::FileManager::fileExists(mine));
    EXPECT_TRUE(platform::FileManager::fileExists(other));

    // Nothing left to remove the next time: nothing happens.
    Application::shared().enterForeground();
    Application::shared().enterBackground();
    EXPECT_FALSE(platform::FileManager::fileExists(mine));
    EXPECT_TRUE(platform::FileManager::fileExists(other));
}

TEST_F(VEDelegateTest, StatusBarRectIsInTheViewsCoordinates) {
    auto delegate = launch(profile("phone"));
    auto view = std::make_shared<platform::View>(platform::Rect(20, 100, 200, 200));
    delegate->window->addSubview(view);
    // The status bar is 390 × 47 in window coordinates; in a view whose origin is (20, 100) that
    // becomes (-20, -100), and the window itself gets it unchanged.
    EXPECT_EQ(delegate->rectFromStatusbar(view), platform::Rect(-20, -100, 390, 47));
    EXPECT_EQ(delegate->rectFromStatusbar(delegate->window), platform::Rect(0, 0, 390, 47));
}

}  // namespace
