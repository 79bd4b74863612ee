// The map display settings: two point modes as radio buttons, two label
// switches as check boxes, all kept in the user defaults and read by the
// measuring screen when it shows again.

#include "library/MapShowSettingViewController.hpp"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "library/DisplayModeCell.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "tests/library/SettingsFixture.hpp"

namespace {

using platform::UserDefaults;

class MapShowSettingViewControllerTest : public settingstest::SettingsTest {
  protected:
    std::shared_ptr<MapShowSettingViewController> openMapDisplay() {
        auto settings = openSettings();
        if (!settings)
            return nullptr;
        tapRow(*settings->tableView.lock(), 2, 3);
        return topAs<MapShowSettingViewController>();
    }

    // The check images of the four rows.
    std::string marks(MapShowSettingViewController& page) {
        std::string out;
        for (int row = 0; row < 4; ++row) {
            auto cell =
                std::dynamic_pointer_cast<DisplayModeCell>(rowAt(*page.tableView.lock(), 0, row));
            const char* mark = shows(cell->checkImgView, "radioon")    ? "on"
                               : shows(cell->checkImgView, "radioset") ? "set"
                               : shows(cell->checkImgView, "radiooff") ? "off"
                                                                       : "?";
            out += (row ? " " : "") + std::string(mark);
        }
        return out;
    }
};

TEST_F(MapShowSettingViewControllerTest, RadioRowsAndCheckBoxesKeepTheirChoices) {
    launchWithLinks();
    UserDefaults& defaults = UserDefaults::standard();
    auto page = openMapDisplay();
    ASSERT_TRUE(page);
    auto& table = *page->tableView.lock();
    EXPECT_EQ(marks(*page), "on off set set") << "a first launch";

    // The side-length labels off and on again.
    tapRow(table, 0, 2);
    EXPECT_EQ(marks(*page), "on off off set");
    EXPECT_FALSE(storedBool(kKeyDistanceDisplay));
    tapRow(table, 0, 2);
    EXPECT_EQ(marks(*page), "on off set set");
    EXPECT_TRUE(storedBool(kKeyDistanceDisplay));

    // Small points; the chosen row tapped again stays chosen.
    tapRow(table, 0, 1);
    EXPECT_EQ(marks(*page), "off on set set");
    tapRow(table, 0, 1);
    EXPECT_EQ(marks(*page), "off on set set");
    EXPECT_EQ(storedInteger(kKeyPointDisplay), PointDisplayModeSmall);

    // No area labels; the measuring screen takes the choices when it shows.
    tapRow(table, 0, 3);
    EXPECT_FALSE(defaults.boolForKey(kKeyAreaDisplay));
    back();
    back();
    ASSERT_EQ(top(), screen());
    EXPECT_EQ(screen()->pointDisplayMode, PointDisplayModeSmall);
    EXPECT_FALSE(screen()->areaDisplay);
    EXPECT_TRUE(screen()->distanceDisplay);
}

TEST_F(MapShowSettingViewControllerTest, AStoredPointModeOutsideTheRowsLeavesTheCheckBoxesAlone) {
    launchWithLinks();
    UserDefaults::standard().setInteger(2, kKeyPointDisplay);
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    relaunchApp();
    auto page = openMapDisplay();
    ASSERT_TRUE(page);
    EXPECT_EQ(marks(*page), "off off set set") << "neither point mode is chosen";

    // The tap used to clear the mark of row 2, the row the stored 2 named,
    // so the side lengths read as off ("on off off set") while they were on.
    tapRow(*page->tableView.lock(), 0, 0);
    EXPECT_EQ(marks(*page), "on off set set");
    EXPECT_EQ(storedInteger(kKeyPointDisplay), PointDisplayModeFull);
    EXPECT_TRUE(storedBool(kKeyDistanceDisplay));
}

}  // namespace
