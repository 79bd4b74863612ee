// The app launched on homes a crash, a disk error or another program left
// damaged: it must run, say once what is wrong, and keep every byte of the
// person's data.

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/simulator/Simulator.hpp"
#include "core/AppGlobals.hpp"
#include "measure/VEDelegate.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/net/NetworkAccess.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/ServiceSettingsFile.hpp"
#include "tests/support/SilentListener.hpp"

namespace {

using platform::FileManager;
using simulator::Simulator;

int countLines(const platform::LogCapture& log, const std::string& part) {
    int n = 0;
    for (const auto& line : log.lines())
        n += line.find(part) != std::string::npos;
    return n;
}

class BadHomeTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        testsupport::writeServiceSettings(
            R"({"monitor": {"scheme": "http", "host": "127.0.0.1:9"}})");
    }

    simulator::Setup setup() const {
        simulator::Setup s;
        s.home = home();
        s.shots = home() + "/Screenshots";
        s.makeDelegate = [] { return std::make_shared<VEDelegate>(); };
        return s;
    }

    std::string documents(const std::string& name) const { return home() + "/Documents/" + name; }
    std::string preferences(const std::string& name) const {
        return home() + "/Preferences/" + name;
    }

    void makeDatabase(const std::string& sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(documents("velmorant.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
};

TEST_F(BadHomeTest, TheAppRunsSaysOnceWhatIsWrongAndKeepsEveryByte) {
    const std::string settingsName = "com.kelvo.app.velmorant.json";
    struct Case {
        const char* what;
        std::string database;  // SQL run on a new file; empty: bytes that are no database
        std::string settings;  // the settings file; empty: a folder in its place
        int64_t areaUnit;      // read back from what was kept of the settings
        int64_t distanceUnit;  // kept, or the first launch's metres when the damage came first
    } cases[] = {
        {"a plan without l3, truncated settings",
         "create table plan (id integer primary key, name text, timestamp text); "
         "insert into plan (name) values ('North field')",
         R"({"applaunch_1": true, "unitarea": 6, "unitdistance": 3, "KEY_TOOL_SELE)", 6, 3},
        {"point as a view, a bad byte in the settings",
         "create table pts (id integer primary key, lid int); create view point as "
         "select * from pts; insert into pts (lid) values (1)",
         "{\"unitarea\": 5, \"name\": \"Feld \xFF\", \"unitdistance\": 3}", 5, 1},
        {"no database, a number out of range", "",
         R"({"unitarea": 7, "lastzoomlevel": 1e400, "unitdistance": 3})", 7, 1},
        {"plan as a view, settings that cannot be read",
         "create table plots (id integer primary key, title text); "
         "create view plan as select id, title from plots",
         "", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(home() + "/Documents");
        std::filesystem::remove_all(home() + "/Preferences");
        ASSERT_TRUE(FileManager::createDirectory(home() + "/Documents"));
        ASSERT_TRUE(FileManager::createDirectory(home() + "/Preferences"));
        testsupport::writeServiceSettings(
            R"({"monitor": {"scheme": "http", "host": "127.0.0.1:9"}})");
        if (c.database.empty())
            ASSERT_TRUE(
                FileManager::writeAtomically(documents("velmorant.db"), std::string(8192, '\x5a')));
        else
            makeDatabase(c.database);
        ASSERT_TRUE(FileManager::writeAtomically(documents("1.png"), std::string("thumbnail")));
        if (c.settings.empty()) {
            ASSERT_TRUE(FileManager::createDirectory(preferences(settingsName)));
            ASSERT_TRUE(FileManager::writeAtomically(preferences(settingsName + "/x"), "kept"));
        } else {
            ASSERT_TRUE(FileManager::writeAtomically(preferences(settingsName), c.settings));
        }
        // Left by a run killed while it wrote the settings (no process 99999999).
        ASSERT_TRUE(FileManager::writeAtomically(preferences(".velmorant-tmp-99999999-7"),
                                                 "{\"unitarea\""));
        // A person's files with names like the app's old temporaries. Was:
        // the launch removed them (the first when no process 2023 ran).
        ASSERT_TRUE(FileManager::writeAtomically(documents("notes.tmp-2023-12"), "notes"));
        ASSERT_TRUE(FileManager::writeAtomically(documents("x.tmp-99999999-7"), "x"));
        const auto databaseBytes = FileManager::readFile(documents("velmorant.db"));

        platform::LogCapture log;
        {
            Simulator sim(setup());
            ASSERT_TRUE(sim.launch());
            for (const char* line :
                 {"wait 1", "tap addMarkerBtn", "screenshot bad-home", "wait 1"}) {
                simulator::CommandResult r = sim.execute(line);
                EXPECT_TRUE(r.ok) << line << ": " << r.error;
            }
            EXPECT_EQ(AppGlobals::shared().areaUnit, c.areaUnit);
            EXPECT_EQ(AppGlobals::shared().distanceUnit, c.distanceUnit);
            EXPECT_TRUE(AppGlobals::shared().savedMeasures->empty());
            sim.shutdown();
        }

        // Said once each.
        EXPECT_EQ(countLines(log, "this database is not one the app can read"), 1);
        EXPECT_EQ(countLines(log, "UserDefaults: "), 1);
        EXPECT_EQ(countLines(log, "left by a write that did not finish"), 1);

        // Every byte kept: the database, the thumbnail, the person's files
        // and the old settings (moved aside whole); only the stale temporary
        // file is gone.
        EXPECT_EQ(FileManager::readFile(documents("velmorant.db")), databaseBytes);
        EXPECT_EQ(FileManager::readFile(documents("1.png")), "thumbnail");
        EXPECT_EQ(FileManager::readFile(documents("notes.tmp-2023-12")), "notes");
        EXPECT_EQ(FileManager::readFile(documents("x.tmp-99999999-7")), "x");
        std::vector<std::string> asides;
        for (const auto& name : FileManager::contentsOfDirectory(home() + "/Preferences")) {
            if (name.find(".corrupt-") != std::string::npos)
                asides.push_back(name);
            EXPECT_EQ(name.find(".velmorant-tmp-"), std::string::npos) << name;
        }
        ASSERT_EQ(asides.size(), 1u);
        if (c.settings.empty())
            EXPECT_EQ(FileManager::readFile(preferences(asides[0] + "/x")), "kept");
        else
            EXPECT_EQ(FileManager::readFile(preferences(asides[0])), c.settings);
        EXPECT_TRUE(FileManager::fileExists(home() + "/Screenshots/bad-home.png"));
    }
}

// Quitting used to wait for the reachability check to time out when its host
// took no connection: 6 s by default, about 130 s with a long timeout. The
// check is cancelled now; the bound is a hang's, not a speed's.
TEST_F(BadHomeTest, QuittingDoesNotWaitForAHostThatNeverAnswers) {
    testsupport::SilentListener silent;
    testsupport::writeServiceSettings(R"({"monitor": {"scheme": "http", "host": "127.0.0.1:)" +
                                      std::to_string(silent.port()) +
                                      R"(", "timeoutSeconds": 120}})");
    Simulator sim(setup());
    const uint64_t connections = platform::NetworkAccess::activity().loopbackConnections;
    ASSERT_TRUE(sim.launch());
    // The launch's check is under way once its socket is open.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (platform::NetworkAccess::activity().loopbackConnections == connections &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    ASSERT_GT(platform::NetworkAccess::activity().loopbackConnections, connections);
    ASSERT_TRUE(sim.execute("wait 1").ok);

    const auto quitting = std::chrono::steady_clock::now();
    sim.shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - quitting, std::chrono::seconds(1));
}

}  // namespace
