// The app's shares driven through the simulator with an Outbox that cannot
// be written: each place a person chooses is answered by an alert that
// `texts` reads, on the measuring screen, the measurement's detail and the
// settings.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/simulator/Simulator.hpp"
#include "measure/VEDelegate.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/ui/sheets/SystemSheet.hpp"
#include "tests/app/simulator/SessionFixture.hpp"
#include "tests/support/ServiceSettingsFile.hpp"

namespace {

class ShareSessionTest : public simulatortest::SessionTest {
  protected:
    // A first launch past the first-run guide, with a field of three corners.
    void launch() {
        ASSERT_NO_FATAL_FAILURE(launchApp());
        ASSERT_NO_FATAL_FAILURE(closeFirstRunGuide());
        run({"pan 52.4750 13.4000", "zoom 15", "pan 52.4750 13.4000", "tap addMarkerBtn",
             "pan 52.4760 13.4030", "tap addMarkerBtn", "pan 52.4740 13.4060", "tap addMarkerBtn"});
    }

    // What `texts` prints, a line each.
    std::string texts() {
        simulator::CommandResult r = sim->execute("texts");
        EXPECT_TRUE(r.ok) << r.error;
        std::string shown;
        for (const auto& line : r.output)
            shown += line + "\n";
        return shown;
    }
};

// Was: the share went on as if done, and the simulated device said nothing.
TEST_F(ShareSessionTest, WhatTheOutboxCannotTakeIsSaidOnTheScreen) {
    testsupport::writeServiceSettings(R"({"monitor": {"scheme": "http", "host": "127.0.0.1:9"}})");
    // The Outbox a plain file: nothing can be written in it, even by root.
    const std::string outbox = platform::appendPathComponent(home(), "Outbox");
    platform::FileManager::removeItem(outbox);
    ASSERT_TRUE(platform::FileManager::writeAtomically(outbox, "not a folder"));

    struct Flow {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> said;
    };
    const Flow flows[] = {
        {"the measuring screen's KML",
         {"tap saveBtn", "wait 0.5", "menu \"Share as KML\"", "wait 1", "answer \"Save to Files\"",
          "wait 0.5"},
         {"Not saved", "velmorant.kml could not be saved to Files."}},
        {"the measuring screen's text",
         {"tap saveBtn", "wait 0.5", "menu \"Share as text\"", "wait 1", "answer Message",
          "wait 0.5"},
         {"Not sent", "The text and the picture could not be sent with Message."}},
        {"the map picture",
         {"tap saveBtn", "wait 0.5", "menu \"Share map picture\"", "wait 1",
          "answer \"Open in Another App\"", "wait 0.5"},
         {"Not opened", "screenshot.png could not be opened in another app."}},
        {"the saved measurement's KML",
         {"tap saveBtn", "wait 0.5", "menu \"Save measurement\"", "wait 1.5",
          "drag 195 700 195 200", "wait 1", "tap \"Share as KML\"", "wait 1",
          "answer \"Save to Files\"", "wait 0.5"},
         {"Not saved", "velmorant.kml could not be saved to Files."}},
        {"the settings' share",
         {"tap settingBtn", "wait 1", "tap \"Share the app\"", "wait 1", "answer Message",
          "wait 0.5"},
         {"Not sent", "The text, the picture and the link could not be sent with Message."}},
        {"the settings' feedback mail",
         {"tap settingBtn", "wait 1", "tap Feedback", "wait 1", "answer Send", "wait 1"},
         {"Not sent", "The mail could not be sent."}},
    };
    for (const Flow& flow : flows) {
        SCOPED_TRACE(flow.name);
        launch();
        run(flow.lines);
        if (HasFatalFailure())
            return;
        const std::string shown = texts();
        for (const auto& said : flow.said)
            EXPECT_NE(shown.find(said + "\n"), std::string::npos) << said << " in\n" << shown;
        run({"answer OK", "wait 0.5"});
        EXPECT_EQ(platform::SystemSheet::presented(), nullptr);
        sim->shutdown();
    }
}

}  // namespace
