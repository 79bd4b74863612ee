// Each settings screen drawn on a phone and on a tablet, written to
// <build>/screens for a person to look at, with a few pixels probed where
// the drawing carries meaning.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "library/AboutViewController.hpp"
#include "library/ConfigLogoCell.hpp"
#include "library/DisplayMapCell.hpp"
#include "library/MapShowSettingViewController.hpp"
#include "library/SettingsTable.hpp"
#include "library/UnitSingleCell.hpp"
#include "library/UnitSwitchCell.hpp"
#include "tests/library/SettingsFixture.hpp"

namespace {

using platform::Color;

class SettingsRenderTest : public settingstest::SettingsTest {
  protected:
    static bool black(Color c) { return c.red + c.green + c.blue < 0.15; }
};

TEST_F(SettingsRenderTest, EverySettingsScreenOnAPhoneAndATablet) {
    for (const std::string device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        const bool pad = device == "tablet";
        launchWithLinks(device);
        auto settings = openSettings();
        ASSERT_TRUE(settings);
        shot("settings-" + device);

        tapRow(*settings->tableView.lock(), 2, 3);
        ASSERT_TRUE(topAs<MapShowSettingViewController>());
        shot("settings-mapdisplay-" + device);
        back();

        auto choice = openUnitChoice(settingstest::KindArea);
        ASSERT_TRUE(choice);
        shot("units-area-" + device);
        back();
        shot("units-list-" + device);

        // Five coordinate formats: one card, rounded at its two ends, the
        // last row without its separator.
        choice = openUnitChoice(settingstest::KindCoordinate);
        ASSERT_TRUE(choice);
        platform::Image picture = shot("units-coordinates-" + device);
        auto firstRow =
            std::dynamic_pointer_cast<UnitSingleCell>(rowAt(*choice->tableView.lock(), 0, 0));
        auto lastRow =
            std::dynamic_pointer_cast<UnitSingleCell>(rowAt(*choice->tableView.lock(), 0, 4));
        auto firstCard = firstRow->bgView.lock();
        EXPECT_EQ(picture.colorAt(inWindow(*firstCard, {1, 1})), settingstable::pageColor())
            << "the top corner is cut away";
        EXPECT_EQ(picture.colorAt(inWindow(*firstCard, {1, firstCard->bounds().height() - 1.5})),
                  Color::whiteColor())
            << "the bottom corner is square";
        EXPECT_TRUE(lastRow->separateView.lock()->isHidden());
        EXPECT_FALSE(firstRow->separateView.lock()->isHidden());
        back();

        // The engines: the chosen card framed in black, 2 points on a phone
        // and 4 on a tablet; the others unframed.
        choice = openUnitChoice(settingstest::KindMap);
        ASSERT_TRUE(choice);
        picture = shot("units-engine-" + device);
        const double frame = pad ? 4 : 2;
        for (int row = 0; row < 3; ++row) {
            auto card =
                std::dynamic_pointer_cast<DisplayMapCell>(rowAt(*choice->tableView.lock(), 0, row));
            auto background = card->bgView.lock();
            const double middle = background->bounds().height() / 2;
            EXPECT_EQ(black(picture.colorAt(inWindow(*background, {frame - 0.5, middle}))),
                      row == 0)
                << "card " << row;
            EXPECT_FALSE(black(picture.colorAt(inWindow(*background, {frame + 1.5, middle}))))
                << "card " << row;
        }
        back();
        back();

        tapRow(*settings->tableView.lock(), 3, 3);
        ASSERT_TRUE(topAs<AboutViewController>());
        shot("about-" + device);

        delegate.reset();
        relaunch();
    }
}

// Two rows that no screen shows yet: their layout files still have to name
// outlets the rows know, on both devices.
TEST_F(SettingsRenderTest, TheUnusedRowsLoadWithTheirOutlets) {
    for (const std::string device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        launchWithLinks(device);
        auto logoRow = ConfigLogoCell::loadFromLayoutFile();
        ASSERT_TRUE(logoRow);
        EXPECT_TRUE(logoRow->nameLabel.lock() && logoRow->valueLabel.lock() &&
                    logoRow->valueImgView.lock() && logoRow->bgView.lock() &&
                    logoRow->separateView.lock());
        EXPECT_EQ(logoRow->logoImgView.lock()->layer().cornerRadius(), device == "tablet" ? 12 : 6);
        auto switchRow = UnitSwitchCell::loadFromLayoutFile();
        ASSERT_TRUE(switchRow);
        EXPECT_TRUE(switchRow->nameLabel.lock() && switchRow->switchBtn.lock() &&
                    switchRow->bgView.lock() && switchRow->separateView.lock());
        delegate.reset();
        relaunch();
    }
}

}  // namespace
