// The settings screens' choices when the settings file cannot be written
// (a full disk): each says that its choice was not kept, the choice holds
// for the rest of the run, and the file keeps what it held.

#include "library/SettingsTable.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AppGlobals.hpp"
#include "library/MapShowSettingViewController.hpp"
#include "library/SettingCell.hpp"
#include "library/SettingViewController.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "tests/library/SettingsFixture.hpp"
#include "tests/support/FileSizeLimit.hpp"

namespace {

using platform::localizedString;
using platform::UserDefaults;

class SettingsTableTest : public settingstest::SettingsTest {};

// Before, each of these choices was lost at the next launch with only a log
// line to tell.
TEST_F(SettingsTableTest, AChoiceTheFileCannotKeepIsSaidAndHoldsForTheRun) {
    launchWithLinks();
    AppGlobals& g = AppGlobals::shared();
    struct Case {
        const char* name;
        std::function<void()> open;  // from the measuring screen to the choice
        std::function<void()> choose;
        const char* message;
        std::function<bool()> holdsNow;
        const char* key;  // in the file, still the first launch's value
        int64_t stored;
    } cases[] = {
        {"area unit", [&] { openUnitChoice(settingstest::KindArea); },
         [&] { tapRow(*topAs<UnitSettingViewController>()->tableView.lock(), 0, 6); },
         "UNITSAVEERROR", [&] { return g.areaUnit == 6; }, "unitarea", 0},
        {"altitude decimals", [&] { openUnitChoice(settingstest::KindAltitude); },
         [&] { tapRow(*topAs<UnitSettingViewController>()->tableView.lock(), 1, 2); },
         "UNITSAVEERROR", [&] { return g.altitudeDecimals == 2; }, "KEY_SHOW_ALTITUDE_ACCURACY", 0},
        {"all results switch", [&] { openSettings(); },
         [&] {
             auto row = std::dynamic_pointer_cast<SettingCell>(
                 rowAt(*topAs<SettingViewController>()->tableView.lock(), 2, 1));
             tap(*row->switchBtn.lock());
         },
         "SETTINGSAVEERROR", [&] { return !g.allResultsDisplay; }, "KEY_SHOW_ALL_MEASURE_RESULTS",
         1},
        {"distance labels", [&] { tapRow(*openSettings()->tableView.lock(), 2, 3); },
         [&] { tapRow(*topAs<MapShowSettingViewController>()->tableView.lock(), 0, 2); },
         "MAPDISPLAYSAVEERROR",
         [&] { return !UserDefaults::standard().boolForKey(kKeyDistanceDisplay); },
         kKeyDistanceDisplay, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        const size_t mark = platform::ProgressDisplay::shared().shownHistory().size();
        {
            // Room for no settings file at all.
            testsupport::FileSizeLimit fullDisk(16);
            ASSERT_TRUE(fullDisk.active());
            c.choose();
        }
        const auto& shown = platform::ProgressDisplay::shared().shownHistory();
        ASSERT_EQ(shown.size(), mark + 1);
        EXPECT_EQ(shown.back().status, localizedString(c.message));
        EXPECT_TRUE(c.holdsNow());
        EXPECT_EQ(storedInteger(c.key), c.stored);
        while (top() != screen())
            back();
    }
}

}  // namespace
