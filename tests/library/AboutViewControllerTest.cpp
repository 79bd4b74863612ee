// The about screen: its rows open the maker's pages outside the app, the
// filing button shows only in the China region, and the status bar is light
// only while the screen shows.

#include "library/AboutViewController.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Application.hpp"
#include "tests/library/SettingsFixture.hpp"

namespace {

using platform::Application;

class AboutViewControllerTest : public settingstest::SettingsTest {
  protected:
    // Taps section 3, row 3 of the settings table and returns the top controller as the about
    // screen. Returns nullptr if settings could not be opened.
    std::shared_ptr<AboutViewController> openAbout() {
        auto settings = openSettings();
        if (!settings)
            return nullptr;
        tapRow(*settings->tableView.lock(), 3, 3);
        return topAs<AboutViewController>();
    }
};

TEST_F(AboutViewControllerTest, RowsOpenThePagesAndTheStatusBarTurnsBackDark) {
    launchWithLinks();
    auto about = openAbout();
    ASSERT_TRUE(about);
    // The status bar is light while the about screen shows.
    EXPECT_EQ(Application::shared().statusBarStyle(), platform::StatusBarStyle::LightContent);
    EXPECT_TRUE(about->beiAnBtn.lock()->isHidden()) << "not in the China region";
    // Taps rows 0..3 of section 0 in order; the opened links are expected in that same order.
    for (int row = 0; row < 4; ++row)
        tapRow(*about->settingView.lock(), 0, row);
    settle();
    EXPECT_EQ(Application::shared().openedURLs(),
              (std::vector<std::string>{settingstest::kPrivacy, settingstest::kTerms,
                                        settingstest::kContact, settingstest::kDeveloper}));
    // Going back to settings must turn the status bar dark again.
    back();
    EXPECT_TRUE(topAs<SettingViewController>());
    EXPECT_EQ(Application::shared().statusBarStyle(), platform::StatusBarStyle::DarkContent);
}

TEST_F(AboutViewControllerTest, TheFilingButtonShowsInTheChinaRegion) {
    platform::DeviceProfile china = profile("phone");
    // The country code CN is what puts the device in the China region, where the filing button
    // shows.
    china.localeCountryCode = "CN";
    launchWithLinks(china);
    auto about = openAbout();
    ASSERT_TRUE(about);
    auto button = about->beiAnBtn.lock();
    ASSERT_FALSE(button->isHidden());
    tap(*button);
    settle();
    EXPECT_EQ(Application::shared().openedURLs(), std::vector<std::string>{settingstest::kFiling});
}

}  // namespace
