// The locate button driven through the simulator's `locate` commands, on the
// platform map and on the map view kit: the device's position, location
// services switched off, the permission refused and a request that fails,
// each seen where a person sees it (the map's centre and the alert).

#include <gtest/gtest.h>

#include <sstream>

#include "app/simulator/Program.hpp"
#include "app/simulator/Simulator.hpp"
#include "core/AppGlobals.hpp"
#include "measure/VEDelegate.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/map/KitMapView.hpp"
#include "platform/map/MapView.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/sheets/AlertController.hpp"
#include "tests/app/simulator/RootScreen.hpp"
#include "tests/app/simulator/SessionFixture.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/ServiceSettingsFile.hpp"

namespace {

using platform::Coordinate;

const Coordinate kBerlin{52.4722, 13.4060};
const Coordinate kParis{48.8584, 2.2945};
// WGS-84 (39.915, 116.404) in the China datum, the vector published with
// the open-source implementations of the shift.
const Coordinate kBeijingShown{39.91640428150164, 116.41024449916938};

struct Step {
    std::vector<std::string> lines;
    std::optional<Coordinate> movedTo;  // none: the map stays where it was
    bool alert = false;                 // the no-permission alert is up
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

class LocateSessionTest : public simulatortest::SessionTest,
                          public ::testing::WithParamInterface<int64_t> {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        testsupport::writeServiceSettings(
            R"({"monitor": {"scheme": "http", "host": "127.0.0.1:9"},
                "mapKit": {"apiKey": "test-key"}})");
    }

    // A first launch on the engine, past the first-run guide, the map at a
    // street's scale.
    void launch() {
        if (sim)
            sim->shutdown();
        platform::UserDefaults::standard().setInteger(GetParam(), "unitmaptype");
        platform::UserDefaults::standard().setBool(true, "KEY_APP_SHOW_GUIDE_0");
        ASSERT_TRUE(platform::UserDefaults::standard().synchronize());
        ASSERT_NO_FATAL_FAILURE(launchApp());
        run({"wait 1", "zoom 15"});
    }

    bool kit() const { return GetParam() == MapEngineMapViewKit; }

    std::shared_ptr<VelmorantViewController> screen() const {
        return simulatortest::rootScreenOf(sim->delegate());
    }

    Coordinate centre() const {
        auto s = screen();
        return kit() ? s->gMapView->camera().target : s->mapView->centerCoordinate();
    }

    // The kit's camera keeps its zoom, turn and tilt when it moves. (The
    // platform map keeps its span in degrees, which at another latitude is
    // another scale, as on the phone.)
    std::vector<double> kitView() const {
        if (!kit())
            return {};
        const platform::KitCameraPosition camera = screen()->gMapView->camera();
        return {camera.zoom, camera.bearing, camera.viewingAngle};
    }
};

TEST_P(LocateSessionTest, TheLocateButtonFollowsTheDevicesLocationState) {
    const Case cases[] = {
        {"a position: the map moves there once per press",
         {{{"locate 52.4722 13.4060", "tap locateBtn", "wait 1"}, kBerlin},
          {{"locate 48.8584 2.2945", "wait 1"}, std::nullopt},
          {{"tap locateBtn", "wait 1"}, kParis}}},
        {"no position yet: the press waits for one",
         {{{"tap locateBtn", "wait 1"}, std::nullopt},
          {{"locate 52.4722 13.4060", "wait 1"}, kBerlin},
          {{"locate 48.8584 2.2945", "wait 1"}, std::nullopt}}},
        {"inside China: the map shows the shifted place",
         {{{"locate 39.915 116.404", "tap locateBtn", "wait 1"}, kBeijingShown}}},
        {"location services off: the alert, then on again with a position",
         {{{"locate 52.4722 13.4060", "locate off", "tap locateBtn", "wait 1"}, std::nullopt, true},
          {{"answer No", "locate 48.8584 2.2945", "tap locateBtn", "wait 1"}, kParis}}},
        {"location services off while the press waits: the request ends",
         {{{"tap locateBtn", "wait 1", "locate off", "wait 1"}, std::nullopt},
          {{"locate 52.4722 13.4060", "wait 1"}, std::nullopt},
          {{"tap locateBtn", "wait 1"}, kBerlin}}},
        // The first press asks; the answer no ends it. From then on the
        // press shows the alert, also once the device has a new position.
        {"the question answered no",
         {{{"locate 52.4722 13.4060", "locate deny", "tap locateBtn", "wait 1"}, std::nullopt},
          {{"tap locateBtn", "wait 1"}, std::nullopt, true},
          {{"answer No", "locate 48.8584 2.2945", "tap locateBtn", "wait 1"}, std::nullopt, true}}},
        {"the permission taken back after a located press",
         {{{"locate 52.4722 13.4060", "tap locateBtn", "wait 1"}, kBerlin},
          {{"locate deny", "locate 48.8584 2.2945", "tap locateBtn", "wait 1"},
           std::nullopt,
           true}}},
        {"a failure only ends the request",
         {{{"locate 52.4722 13.4060", "locate fail", "tap locateBtn", "wait 1"}, std::nullopt},
          {{"tap locateBtn", "wait 1"}, kBerlin}}},
        {"a failure while the press waits for a position",
         {{{"tap locateBtn", "wait 1", "locate fail", "wait 1"}, std::nullopt},
          {{"locate 52.4722 13.4060", "wait 1"}, std::nullopt},
          {{"tap locateBtn", "wait 1"}, kBerlin}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launch();
        // Tilted, so that a move that lost the kit camera's tilt would show.
        run({"tap pitchBtn", "wait 2"});
        const std::vector<double> kept = kitView();
        if (kit()) {
            ASSERT_EQ(kept[2], 45) << "the kit's tilt";
        }
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE(i + 1);
            const Coordinate before = centre();
            run(step.lines);
            const Coordinate expected = step.movedTo.value_or(before);
            EXPECT_NEAR(centre().latitude, expected.latitude, 1e-7);
            EXPECT_NEAR(centre().longitude, expected.longitude, 1e-7);
            const std::vector<double> now = kitView();
            ASSERT_EQ(now.size(), kept.size());
            for (size_t k = 0; k < now.size(); ++k)
                EXPECT_NEAR(now[k], kept[k], 1e-6) << "camera value " << k;
            auto alert = platform::SystemSheet::presented<platform::AlertController>();
            ASSERT_EQ(static_cast<bool>(alert), step.alert);
            if (alert) {
                EXPECT_EQ(alert->title, "Velmorant");
                EXPECT_EQ(alert->message(), "Location access is off. Open Settings to allow it?");
            }
        }
        // Every request has ended: a later position moves nothing.
        EXPECT_FALSE(screen()->locating);
        const Coordinate last = centre();
        run({"locate 10 10", "wait 1"});
        EXPECT_NEAR(centre().latitude, last.latitude, 1e-7);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, LocateSessionTest,
                         ::testing::Values(MapEngineAppleMapKit, MapEngineMapViewKit),
                         [](const auto& info) {
                             return info.param == MapEngineMapViewKit ? std::string("MapViewKit")
                                                                      : std::string("PlatformMap");
                         });

class LocateScriptTest : public testsupport::FreshServices {};

// A wrong `locate` stops the script at its line, as any wrong command does.
TEST_F(LocateScriptTest, BadArgumentsStopTheScriptAtTheirLine) {
    testsupport::writeServiceSettings(R"({"monitor": {"scheme": "http", "host": "127.0.0.1:9"}})");
    const std::pair<const char*, const char*> cases[] = {
        {"locate", "locate: missing argument; usage: locate LATITUDE LONGITUDE|off|deny|fail"},
        {"locate 91 0",
         "locate: \"91 0\" is not a coordinate (latitude within 90, longitude within 180 "
         "degrees)"},
        {"locate 0 -180.5",
         "locate: \"0 -180.5\" is not a coordinate (latitude within 90, longitude within 180 "
         "degrees)"},
        {"locate abc 3",
         "locate: \"abc 3\" is not a coordinate (latitude within 90, longitude within 180 "
         "degrees)"},
        {"locate 1 2 3",
         "locate: too many arguments; usage: locate LATITUDE LONGITUDE|off|deny|fail"},
        {"locate on", "locate: \"on\" is none of off, deny and fail (or give LATITUDE LONGITUDE)"},
    };
    const std::string after = home() + "/Screenshots/after.png";
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line);
        std::istringstream in("wait 1\n" + std::string(line) + "\nscreenshot after\n");
        std::ostringstream out, err;
        const int code = simulator::runProgram({"--airplane", "--home", home()},
                                               [] { return std::make_shared<VEDelegate>(); },
                                               {in, out, err, false});
        EXPECT_EQ(code, 1);
        EXPECT_NE(err.str().find(std::string("<stdin>:2: ") + message), std::string::npos)
            << err.str();
        EXPECT_FALSE(platform::FileManager::fileExists(after));
    }
}

}  // namespace
