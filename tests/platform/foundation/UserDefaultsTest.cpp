#include "platform/foundation/UserDefaults.hpp"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Log.hpp"
#include "tests/support/FreshServices.hpp"

using platform::FileManager;
using platform::UserDefaults;

namespace {

class UserDefaultsTest : public testsupport::FreshServices {};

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
    const float tiny = std::nextafter(1.0f, 2.0f);
    {
        UserDefaults& d = UserDefaults::standard();
        d.setFloat(latitude, "lastlatitude");
        d.setFloat(longitude, "lastlongitude");
        d.setFloat(tiny, "tiny");
        d.setDouble(16.059, "lastzoomlevel");
        d.setInteger(-7, "unitarea");
        d.setInteger(INT64_MAX, "big");
        d.setBool(true, "applaunch_1");
        d.setString("Plot \"A\" °′″", "name");
        ASSERT_TRUE(d.synchronize());
    }
    relaunch();
    UserDefaults& d = UserDefaults::standard();
    EXPECT_EQ(d.floatForKey("lastlatitude"), latitude);
    EXPECT_EQ(d.floatForKey("lastlongitude"), longitude);
    EXPECT_EQ(d.floatForKey("tiny"), tiny);
    EXPECT_EQ(d.doubleForKey("lastlatitude"), static_cast<double>(latitude));
    EXPECT_EQ(d.doubleForKey("lastzoomlevel"), 16.059);
    EXPECT_EQ(d.integerForKey("unitarea"), -7);
    EXPECT_EQ(d.integerForKey("big"), INT64_MAX);
    EXPECT_TRUE(d.boolForKey("applaunch_1"));
    EXPECT_EQ(d.stringForKey("name"), "Plot \"A\" °′″");
}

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
    d.removeObject("unitarea");
    EXPECT_FALSE(d.hasValue("unitarea"));
    EXPECT_EQ(d.integerForKey("unitarea"), 0);
    ASSERT_TRUE(d.synchronize());
    relaunch();
    EXPECT_FALSE(UserDefaults::standard().hasValue("unitarea"));
    EXPECT_EQ(UserDefaults::standard().integerForKey("unitdistance"), 2);
}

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

TEST_F(UserDefaultsTest, ACorruptFileIsLoggedAndReadAsEmpty) {
    const std::string path = UserDefaults::standardFilePath();
    const std::string damaged[] = {"{\"unitarea\": 3, \"appl", "[1, 2, 3]", "", "\xFF\xFE garbage"};
    for (const auto& content : damaged) {
        ASSERT_TRUE(FileManager::writeAtomically(path, content));
        relaunch();
        platform::LogCapture log;
        UserDefaults& d = UserDefaults::standard();
        EXPECT_EQ(d.integerForKey("unitarea"), 0);
        EXPECT_TRUE(log.contains("UserDefaults")) << content;

        // The next write replaces the damaged file with a good one.
        d.setInteger(5, "unitarea");
        ASSERT_TRUE(d.synchronize());
        relaunch();
        EXPECT_EQ(UserDefaults::standard().integerForKey("unitarea"), 5);
    }
}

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
    UserDefaults d(home() + "/no-such-folder/defaults.json");
    d.setInteger(1, "unitarea");
    platform::LogCapture log;
    EXPECT_FALSE(d.synchronize());
    EXPECT_TRUE(log.contains("cannot write"));
}

}  // namespace
