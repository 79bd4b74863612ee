#include "measure/VEDelegate.hpp"

#include <gtest/gtest.h>

#include "core/AppGlobals.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "tests/support/FreshServices.hpp"

using platform::UserDefaults;

namespace {

class VEDelegateTest : public testsupport::FreshServices {};

TEST_F(VEDelegateTest, FirstLaunchWritesTheDefaultsAndLoadsThem) {
    const AppGlobals& g = AppGlobals::shared();
    ASSERT_TRUE(g.autoRotate);  // set before the launch ...
    VEDelegate().initalizeUnits();

    EXPECT_EQ(g.distanceUnit, LengthUnitMeter);
    EXPECT_EQ(g.areaDecimals, 3);
    EXPECT_TRUE(g.allResultsDisplay);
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
    EXPECT_EQ(d.integerForKey("unitdistance"), 1);
    // No other key was written.
    for (const char* key : {"unitperimeter", "unitarea", "unitcoordinate", "unitaltitude",
                            "unitmaptype", "KEY_APP_AUTO_ROTATE", "KEY_SHOW_COORDINATE",
                            "KEY_SHOW_PERIMETER_ACCURACY", "pointdisplay", "centerdisplay"}) {
        EXPECT_FALSE(d.hasValue(key)) << key;
    }
}

TEST_F(VEDelegateTest, SecondLaunchWritesNothingAndLoadsTheUsersChoices) {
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
    EXPECT_FALSE(UserDefaults::standard().boolForKey("distancedisplay"));
    EXPECT_EQ(platform::FileManager::readFile(UserDefaults::standardFilePath()).value(),
              fileBefore);
}

}  // namespace
