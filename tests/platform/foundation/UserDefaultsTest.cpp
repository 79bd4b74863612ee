/*
 * Tests the key–value settings store. It covers typed reads and writes, a file that changes only
 * when synchronize() is called, conversions between stored kinds, and recovery when the file is
 * damaged, unreadable or unwritable. The fixture's relaunch() makes UserDefaults::standard() load
 * the file again, as a new launch would. So tests follow the order set, synchronize, relaunch,
 * read. LogCapture records what the store logs, so tests can check its messages.
 */
#include "platform/foundation/UserDefaults.hpp"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Paths.hpp"
#include "tests/support/FreshServices.hpp"

using platform::FileManager;
using platform::UserDefaults;

namespace {

// Provides relaunch() and home() from the shared test base. The first test relies on the store
// starting with no keys.
class UserDefaultsTest : public testsupport::FreshServices {};

// Absent keys read as neutral values instead of failing.
TEST_F(UserDefaultsTest, MissingKeysReadAsZeroNoAndEmpty) {
    UserDefaults& d = UserDefaults::standard();
    EXPECT_FALSE(d.hasValue("unitarea"));
    EXPECT_EQ(d.integerForKey("unitarea"), 0);
    EXPECT_FALSE(d.boolForKey("applaunch_1"));
    EXPECT_EQ(d.floatForKey("lastlatitude"), 0.0f);
    EXPECT_EQ(d.doubleForKey("lastzoomlevel"), 0.0);
    EXPECT_EQ(d.stringForKey("name"), "");
}

TEST_F(UserDefaultsTest, ValuesSurviveARelaunchThroughTheFile) {
    // Floats whose nearest double prints with many digits: narrowing a
    // shortened text would give a neighbouring float.
    const float latitude = 39.9152f;
    const float longitude = -116.40107727050781f;
    // The smallest float above 1, whose exact value needs many decimal digits.
    const float tiny = std::nextafter(1.0f, 2.0f);
    {
        UserDefaults& d = UserDefaults::standard();
        d.setFloat(latitude, "lastlatitude");
        d.setFloat(longitude, "lastlongitude");
        d.setFloat(tiny, "tiny");
        d.setDouble(16.059, "lastzoomlevel");
        d.setInteger(-7, "unitarea");
        // INT64_MAX has no exact double, so this checks that integers are stored as integers, not
        // passed through a double.
        d.setInteger(INT64_MAX, "big");
        d.setBool(true, "applaunch_1");
        // Quotes and multi-byte characters must be escaped when written and restored when read.
        d.setString("Plot \"A\" °′″", "name");
        ASSERT_TRUE(d.synchronize());
    }
    // Drops the in-memory store, so every read below comes from the file.
    relaunch();
    UserDefaults& d = UserDefaults::standard();
    EXPECT_EQ(d.floatForKey("lastlatitude"), latitude);
    EXPECT_EQ(d.floatForKey("lastlongitude"), longitude);
    EXPECT_EQ(d.floatForKey("tiny"), tiny);
    // A float read as a double is the float widened exactly, not the decimal 39.9152 parsed as a
    // double.
    EXPECT_EQ(d.doubleForKey("lastlatitude"), static_cast<double>(latitude));
    EXPECT_EQ(d.doubleForKey("lastzoomlevel"), 16.059);
    EXPECT_EQ(d.integerForKey("unitarea"), -7);
    EXPECT_EQ(d.integerForKey("big"), INT64_MAX);
    EXPECT_TRUE(d.boolForKey("applaunch_1"));
    EXPECT_EQ(d.stringForKey("name"), "Plot \"A\" °′″");
}

// Without synchronize the file never gets the key, so it is gone after relaunch.
TEST_F(UserDefaultsTest, UnsynchronisedChangesAreNotInTheFile) {
    UserDefaults::standard().setInteger(4, "unitarea");
    relaunch();
    EXPECT_FALSE(UserDefaults::standard().hasValue("unitarea"));
}

TEST_F(UserDefaultsTest, RemovedKeysStayRemoved) {
    UserDefaults& d = UserDefaults::standard();
    d.setInteger(4, "unitarea");
    d.setInteger(2, "unitdistance");
    ASSERT_TRUE(d.synchronize());
    // Removal takes effect in memory at once. After synchronize it also reaches the file, and the
    // other keys stay.
    d.removeObject("unitarea");
    EXPECT_FALSE(d.hasValue("unitarea"));
    EXPECT_EQ(d.integerForKey("unitarea"), 0);
    ASSERT_TRUE(d.synchronize());
    relaunch();
    EXPECT_FALSE(UserDefaults::standard().hasValue("unitarea"));
    EXPECT_EQ(UserDefaults::standard().integerForKey("unitdistance"), 2);
}

// Numbers are true when nonzero, so -0.4 is true. Text is true for "YES", "true" or a leading
// nonzero number: " 12.5 apples" reads 12.5 and is true, while "0" and "no" are false. Integers
// truncate toward zero, so 2.9 gives 2 and -0.4 gives 0. Numbers read as their short decimal text:
// 2 gives "2", true gives "1", 39.9152f gives "39.9152".
TEST_F(UserDefaultsTest, ConvertsBetweenTypesLikeThePlatform) {
    UserDefaults& d = UserDefaults::standard();
    d.setInteger(2, "int2");
    d.setInteger(0, "int0");
    d.setBool(true, "yes");
    d.setDouble(2.9, "real");
    d.setDouble(-0.4, "negReal");
    d.setString("YES", "textYes");
    d.setString("true", "textTrue");
    d.setString("no", "textNo");
    d.setString(" 12.5 apples", "textNumber");
    d.setString("0", "textZero");

    EXPECT_TRUE(d.boolForKey("int2"));
    EXPECT_FALSE(d.boolForKey("int0"));
    EXPECT_TRUE(d.boolForKey("real"));
    EXPECT_TRUE(d.boolForKey("negReal"));
    EXPECT_TRUE(d.boolForKey("textYes"));
    EXPECT_TRUE(d.boolForKey("textTrue"));
    EXPECT_FALSE(d.boolForKey("textNo"));
    EXPECT_TRUE(d.boolForKey("textNumber"));
    EXPECT_FALSE(d.boolForKey("textZero"));

    EXPECT_EQ(d.integerForKey("yes"), 1);
    EXPECT_EQ(d.integerForKey("real"), 2);  // truncated
    EXPECT_EQ(d.integerForKey("negReal"), 0);
    EXPECT_EQ(d.integerForKey("textNumber"), 12);
    EXPECT_EQ(d.doubleForKey("textNumber"), 12.5);
    EXPECT_EQ(d.doubleForKey("int2"), 2.0);

    EXPECT_EQ(d.stringForKey("int2"), "2");
    EXPECT_EQ(d.stringForKey("yes"), "1");
    EXPECT_EQ(d.stringForKey("real"), "2.9");
    d.setFloat(39.9152f, "float");
    EXPECT_EQ(d.stringForKey("float"), "39.9152");
}

// A damaged settings file used to be read as empty and then replaced by the
// first write (the first launch's defaults): "unitarea": 3 came back as 0 and
// was gone from the disk. Now the file is moved aside untouched and the keys
// before the damage are kept.
TEST_F(UserDefaultsTest, ADamagedFileIsMovedAsideAndWhatItHoldsBeforeTheDamageIsKept) {
    // Each case writes raw bytes as the settings file and relaunches. Keys parsed before the
    // damage are kept: unitarea is 3 where it comes first. Nothing after the damage is kept, so
    // unitdistance is always absent. A top-level list, leading bad bytes or an empty file yield
    // nothing. The damaged file is renamed aside and the rename is logged.
    const std::string path = UserDefaults::standardFilePath();
    struct Case {
        const char* what;
        std::string content;
        int64_t unitarea;  // read back; 0 when nothing could be
    } cases[] = {
        {"truncated", "{\"unitarea\": 3, \"appl", 3},
        {"number out of range", "{\"unitarea\": 3, \"lastzoomlevel\": 1e400, \"unitdistance\": 2}",
         3},
        {"bad byte in a text", "{\"unitarea\": 3, \"name\": \"a\xFF\", \"unitdistance\": 2}", 3},
        {"bad byte first", "\xFF\xFE garbage", 0},
        {"a list", "[1, 2, 3]", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the preferences folder, so the only entry left afterwards is the file moved
        // aside.
        for (const auto& name : FileManager::contentsOfDirectory(platform::preferencesDirectory()))
            FileManager::removeItem(
                platform::appendPathComponent(platform::preferencesDirectory(), name));
        ASSERT_TRUE(FileManager::writeAtomically(path, c.content));
        relaunch();
        platform::LogCapture log;
        UserDefaults& d = UserDefaults::standard();
        EXPECT_EQ(d.integerForKey("unitarea"), c.unitarea);
        EXPECT_FALSE(d.hasValue("unitdistance"));

        std::vector<std::string> names =
            FileManager::contentsOfDirectory(platform::preferencesDirectory());
        // Exactly one entry remains, the renamed damaged file. No new settings file exists before
        // a write.
        ASSERT_EQ(names.size(), 1u);
        const std::string aside =
            platform::appendPathComponent(platform::preferencesDirectory(), names[0]);
        // rfind(…, 0) == 0 checks that the new name starts with the settings path plus the fixed
        // suffix shown.
        EXPECT_EQ(aside.rfind(path + ".corrupt-2024", 0), 0u) << aside;
        EXPECT_TRUE(log.contains("moved to " + aside));

        // Writing makes a new file and leaves the old one as it was.
        d.setInteger(5, "unitdistance");
        // A write creates a new settings file. The moved-aside file keeps its damaged bytes
        // exactly, and both the new key and the rescued unitarea return after relaunch.
        ASSERT_TRUE(d.synchronize());
        EXPECT_EQ(FileManager::readFile(aside), c.content);
        relaunch();
        EXPECT_EQ(UserDefaults::standard().integerForKey("unitdistance"), 5);
        EXPECT_EQ(UserDefaults::standard().integerForKey("unitarea"), c.unitarea);
    }
}

// A folder at the settings path cannot be read as a file. The store logs this, renames the folder
// aside with its contents intact, and still saves new settings.
TEST_F(UserDefaultsTest, AFileThatCannotBeReadIsMovedAsideNotReplaced) {
    // A folder where the file should be: it cannot be read (even by root).
    const std::string path = UserDefaults::standardFilePath();
    ASSERT_TRUE(FileManager::createDirectory(path));
    ASSERT_TRUE(FileManager::writeAtomically(path + "/inside", "kept"));
    relaunch();
    platform::LogCapture log;
    UserDefaults& d = UserDefaults::standard();
    d.setBool(true, "applaunch_1");
    ASSERT_TRUE(d.synchronize());
    EXPECT_TRUE(log.contains("cannot be read"));
    EXPECT_TRUE(d.boolForKey("applaunch_1"));
    // Counts the renamed entries; each one must still hold the file written inside it.
    int asides = 0;
    for (const auto& name : FileManager::contentsOfDirectory(platform::preferencesDirectory())) {
        if (name.find(".corrupt-") != std::string::npos) {
            ++asides;
            EXPECT_EQ(FileManager::readFile(platform::appendPathComponent(
                          platform::preferencesDirectory(), name + "/inside")),
                      "kept");
        }
    }
    EXPECT_EQ(asides, 1);
}

// Arrays and null values are skipped and their keys logged, while the rest of the file still
// loads.
TEST_F(UserDefaultsTest, ValuesOfUnknownKindAreSkipped) {
    ASSERT_TRUE(FileManager::writeAtomically(UserDefaults::standardFilePath(),
                                             R"({"unitarea": 6, "list": [1], "none": null})"));
    relaunch();
    platform::LogCapture log;
    UserDefaults& d = UserDefaults::standard();
    EXPECT_EQ(d.integerForKey("unitarea"), 6);
    EXPECT_FALSE(d.hasValue("list"));
    EXPECT_FALSE(d.hasValue("none"));
    EXPECT_TRUE(log.contains("list"));
}

TEST_F(UserDefaultsTest, AnUnwritableFileIsReportedNotClaimed) {
    // The store can be given its own path. When the parent folder is missing, synchronize returns
    // false and logs the failure.
    UserDefaults d(home() + "/no-such-folder/defaults.json");
    d.setInteger(1, "unitarea");
    platform::LogCapture log;
    EXPECT_FALSE(d.synchronize());
    EXPECT_TRUE(log.contains("cannot write"));
}

}  // namespace
