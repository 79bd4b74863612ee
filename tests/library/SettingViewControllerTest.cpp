// The general settings screen reached from the measuring screen: the three
// switches, the recommendation row, the saved list, the cache row, sharing,
// feedback and the about screen.

#include "library/SettingViewController.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "library/AboutViewController.hpp"
#include "library/AppCell.hpp"
#include "library/NewMesauresListViewController.hpp"
#include "library/SettingCell.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/map/KitServices.hpp"
#include "platform/net/KeyValueCache.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/sheets/ActivityViewController.hpp"
#include "platform/ui/sheets/MailComposeViewController.hpp"
#include "platform/ui/sheets/StoreProductViewController.hpp"
#include "tests/library/SettingsFixture.hpp"

namespace {

using platform::Application;
using platform::InterfaceOrientation;
using platform::UserDefaults;

class SettingViewControllerTest : public settingstest::SettingsTest {
  protected:
    std::shared_ptr<SettingCell> settingRow(SettingViewController& page, int section, int row) {
        return std::dynamic_pointer_cast<SettingCell>(rowAt(*page.tableView.lock(), section, row));
    }
    std::shared_ptr<AppCell> appRow(SettingViewController& page) {
        return std::dynamic_pointer_cast<AppCell>(rowAt(*page.tableView.lock(), 0, 0));
    }

    // Creates any missing parent folders first, then writes the given count of 'x' bytes and
    // replaces an existing file. The cache test writes 3000 and 2000 bytes this way, which the
    // cache row sums to "5 KB".
    static void writeFile(const std::string& path, size_t bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    }
};

// A file that removal cannot take while it is held: immutable for root, in a
// folder without write permission for anyone else. Let go at the end.
class HeldFile {
  public:
    // held_ records whether the hold took effect, so the destructor only undoes a hold that
    // actually happened.
    explicit HeldFile(std::string path) : path_(std::move(path)) { held_ = set(true); }
    ~HeldFile() {
        if (held_)
            set(false);
    }
    bool held() const { return held_; }

  private:
    // Without root, the parent folder is set to 0555 (enter and read, no write), so no entry in it
    // can be removed; 0755 restores it. Root ignores those permission bits, so for root the file's
    // immutable inode flag is toggled instead. Returns false if open or either ioctl fails.
    bool set(bool hold) {
        if (geteuid() != 0) {
            const std::string folder = std::filesystem::path(path_).parent_path().string();
            return chmod(folder.c_str(), hold ? 0555 : 0755) == 0;
        }
        const int fd = open(path_.c_str(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        // The current flags are read first so that only the immutable bit changes and any other
        // inode flags are kept.
        flags = hold ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return ok;
    }
    std::string path_;
    bool held_ = false;
};

TEST_F(SettingViewControllerTest, SwitchesWriteTheirFieldAndKeyOnlyWhenTheyChange) {
    launchWithLinks();
    auto page = openSettings();
    ASSERT_TRUE(page);
    AppGlobals& g = AppGlobals::shared();
    UserDefaults& defaults = UserDefaults::standard();
    // Each case pairs a switch row with a pointer-to-member into AppGlobals, its defaults key and
    // the value a first launch shows. Only the all-results switch starts on.
    struct Case {
        int row;
        bool AppGlobals::*field;
        const char* key;
        bool firstLaunch;
    } cases[] = {
        {0, &AppGlobals::autoRotate, "KEY_APP_AUTO_ROTATE", false},
        {1, &AppGlobals::allResultsDisplay, "KEY_SHOW_ALL_MEASURE_RESULTS", true},
        {2, &AppGlobals::centerCoordinateDisplay, "KEY_SHOW_COORDINATE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto row = settingRow(*page, 2, c.row);
        auto control = row->switchBtn.lock();
        ASSERT_TRUE(control && !control->isHidden());
        EXPECT_TRUE(row->indicatorImgView.lock()->isHidden());
        EXPECT_EQ(control->isOn(), c.firstLaunch);

        // Two taps return each switch to its first-launch value, so the cases do not disturb one
        // another. storedBool reads the defaults file, so each tap has to reach the file, not just
        // memory.
        tap(*control);
        EXPECT_EQ(g.*c.field, !c.firstLaunch);
        EXPECT_EQ(storedBool(c.key), !c.firstLaunch);
        tap(*control);
        EXPECT_EQ(g.*c.field, c.firstLaunch);
        EXPECT_EQ(storedBool(c.key), c.firstLaunch);

        // A value-changed event that changes nothing writes nothing.
        defaults.removeObject(c.key);
        control->sendActions(platform::ControlEvent::ValueChanged);
        EXPECT_FALSE(defaults.hasValue(c.key));
        // Puts the first-launch value back into the defaults, so the stored state matches the
        // switch again before the next case.
        defaults.setBool(c.firstLaunch, c.key);
    }
    // The disclosure rows show their chevron instead.
    for (int row : {3, 4}) {
        auto cell = settingRow(*page, 2, row);
        EXPECT_TRUE(cell->switchBtn.lock()->isHidden());
        EXPECT_FALSE(cell->indicatorImgView.lock()->isHidden());
    }
}

TEST_F(SettingViewControllerTest, AllowingRotationTurnsADeviceHeldSideways) {
    launchWithLinks();
    Application& app = Application::shared();
    // A first launch does not turn with the device.
    EXPECT_FALSE(app.rotate(InterfaceOrientation::LandscapeLeft));
    auto page = openSettings();
    ASSERT_TRUE(page);
    EXPECT_EQ(app.interfaceOrientation(), InterfaceOrientation::Portrait);

    tap(*settingRow(*page, 2, 0)->switchBtn.lock());
    settle();
    EXPECT_EQ(app.interfaceOrientation(), InterfaceOrientation::LandscapeLeft);
    EXPECT_TRUE(AppGlobals::shared().landscapeOrientation);
    EXPECT_EQ(page->view()->bounds().size, platform::Screen::main().bounds().size);
}

TEST_F(SettingViewControllerTest, TheRecommendedAppOpensOrShowsItsStorePage) {
    // With nothing installed, Pellumo is offered and a tap presents its store page (id 33).
    // Otherwise the row names an installed app, preferring Pellumo when both are present, and a
    // tap opens that app's scheme.
    struct Case {
        std::set<std::string> installed;
        const char* name;
        // What a tap does: the scheme opened, or the store page of an item.
        const char* opened;
        int64_t storeItem;
    } cases[] = {
        {{}, "Pellumo", nullptr, settingstest::kPellumoId},
        {{"orvita", "pellumo"}, "Pellumo", "pellumo://", 0},
        {{"orvita"}, "Orvita", "orvita://", 0},
        {{"pellumo"}, "Pellumo", "pellumo://", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchWithLinks();
        Application::shared().setInstalledSchemes(c.installed);
        auto page = openSettings();
        ASSERT_TRUE(page);
        auto row = appRow(*page);
        EXPECT_EQ(row->nameLabel.lock()->text(), c.name);
        EXPECT_EQ(row->rateLabel.lock()->text(), "⭑⭑⭑⭑⭑");
        EXPECT_TRUE(shows(row->idxImgView, c.name == std::string("Orvita") ? "orvita" : "pellumo"));

        tap(*row);
        settle();
        if (c.opened) {
            EXPECT_EQ(Application::shared().openedURLs(), std::vector<std::string>{c.opened});
        } else {
            auto store = platform::SystemSheet::presented<platform::StoreProductViewController>();
            ASSERT_TRUE(store);
            EXPECT_EQ(store->itemIdentifier(), c.storeItem);
            // Answering Done must lead the settings screen to dismiss the store sheet; isPresented
            // checks this after settling.
            ASSERT_TRUE(store->answer(platform::StoreProductViewController::kDoneTitle));
            settle();
            EXPECT_FALSE(store->isPresented()) << "closed by the settings screen";
        }
        // Dropping the delegate and relaunching gives each case a fresh launch with its own set of
        // installed schemes.
        delegate.reset();
        relaunch();
    }

    // A store page that cannot be loaded opens the store's web page instead.
    launchWithLinks();
    // The failed store load falls back to a URL built from the fixture's pageTemplate with
    // Pellumo's id 33, plus the ls and mt query.
    platform::StoreProductViewController::setLoadOutcome(platform::StoreLoadOutcome::Fail);
    auto page = openSettings();
    tap(*appRow(*page));
    settle();
    EXPECT_EQ(Application::shared().openedURLs(),
              std::vector<std::string>{"https://store.test/app/id33?ls=1&mt=8"});
}

TEST_F(SettingViewControllerTest, TheMeasurementsRowTurnsOverToTheSavedList) {
    launchWithLinks();
    auto page = openSettings();
    ASSERT_TRUE(page);
    auto row = settingRow(*page, 1, 0);
    EXPECT_EQ(row->nameLabel.lock()->text(), "Measurements");
    EXPECT_TRUE(row->isFirstCell() && row->isLastCell());
    tap(*row);
    settle();
    ASSERT_TRUE(topAs<NewMesauresListViewController>());
    const platform::TransitionRecord& shown = navigation()->transitions().back();
    EXPECT_EQ(shown.kind, platform::TransitionKind::Flip);
    // The expectation is 0.3f widened to double, so it matches a duration held as a float 0.3
    // rather than the double literal 0.3.
    EXPECT_EQ(shown.durationSeconds, double(0.3f));
}

// The cache row adds up two places: the kit cache folder under VECoreManager's cache folder, and
// KeyValueCache's shared folder.
TEST_F(SettingViewControllerTest, TheCacheRowShowsWhatIsLeftAfterClearing) {
    launchWithLinks();
    const std::string kitFolder = platform::appendPathComponent(
        VECoreManager::getCacheFolder(), platform::KitServices::cacheFolderName());
    const std::string tileFile =
        platform::appendPathComponent(platform::KeyValueCache::sharedFolderPath(), "tile-1");
    writeFile(platform::appendPathComponent(kitFolder, "styles/night.json"), 3000);
    writeFile(tileFile, 2000);

    auto page = openSettings();
    ASSERT_TRUE(page);
    auto cacheValue = [&] { return settingRow(*page, 3, 0)->valueLabel.lock()->text(); };
    // 3000 + 2000 bytes reads "5 KB". Zero reads "0.0 KB", a different format from the non-zero
    // whole-KB value.
    EXPECT_EQ(cacheValue(), "5 KB");
    tapRow(*page->tableView.lock(), 3, 0);
    EXPECT_EQ(cacheValue(), "0.0 KB");
    // Clearing removes the kit folder itself but only empties the shared folder, whose size is
    // then 0.
    EXPECT_FALSE(platform::FileManager::fileExists(kitFolder));
    EXPECT_EQ(VECoreManager::sizeOfFolder(platform::KeyValueCache::sharedFolderPath()), 0u);
    back();

    // A tile that cannot be removed: the row used to read "0.0 KB" all the
    // same; it shows the 2000 bytes that are left.
    writeFile(tileFile, 2000);
    HeldFile held(tileFile);
    if (!held.held())
        GTEST_SKIP() << "this file system cannot keep a file from removal";
    page = openSettings();
    EXPECT_EQ(cacheValue(), "2 KB");
    tapRow(*page->tableView.lock(), 3, 0);
    // Still "2 KB" after clearing: the row shows the size measured after removal, not an assumed
    // zero.
    EXPECT_EQ(cacheValue(), "2 KB");
}

TEST_F(SettingViewControllerTest, SharingAndFeedbackHandOnTheRightThings) {
    launchWithLinks();
    auto page = openSettings();
    ASSERT_TRUE(page);
    auto& table = *page->tableView.lock();

    // Section 3 rows 1 to 3 are share, feedback and about. The share sheet carries the
    // recommendation text, the logo image and this app's store URL (id 11), and is anchored to the
    // page's view.
    tapRow(table, 3, 1);
    auto share = platform::SystemSheet::presented<platform::ActivityViewController>();
    ASSERT_TRUE(share);
    const auto& items = share->activityItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, platform::localizedString("RECOMMENDAPP"));
    EXPECT_EQ(items[1].kind, platform::ActivityItem::Kind::Image);
    EXPECT_EQ(items[1].image.pngData(), platform::imageNamed("logo").pngData());
    EXPECT_EQ(items[2].kind, platform::ActivityItem::Kind::URL);
    EXPECT_EQ(items[2].text, "https://store.test/app/id11?ls=1&mt=8");
    EXPECT_EQ(share->excludedActivityTypes().size(), 10u);
    EXPECT_EQ(share->popoverSourceView(), page->view());
    ASSERT_TRUE(share->answer(platform::ActivityViewController::kCancelTitle));
    settle();

    tapRow(table, 3, 2);
    auto mail = platform::SystemSheet::presented<platform::MailComposeViewController>();
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->toRecipients(), std::vector<std::string>{settingstest::kFeedbackAddress});
    EXPECT_EQ(mail->subject(), "Feedback");
    EXPECT_EQ(mail->messageBody(), platform::localizedString("FEEDBACKNOTE"));
    EXPECT_FALSE(mail->isHTML());
    // Answering Send must make the settings screen dismiss the composer itself.
    ASSERT_TRUE(mail->answer(platform::MailComposeViewController::kSendTitle));
    settle();
    EXPECT_FALSE(mail->isPresented()) << "the settings screen closes the composer";

    // Without a mail account the review page opens instead.
    platform::MailComposeViewController::setCanSendMail(false);
    tapRow(table, 3, 2);
    EXPECT_FALSE(platform::SystemSheet::presented<platform::MailComposeViewController>());
    EXPECT_EQ(Application::shared().openedURLs().back(),
              "https://store.test/app/id11?action=write-review&mt=8");

    tapRow(table, 3, 3);
    EXPECT_TRUE(topAs<AboutViewController>());
}

}  // namespace
