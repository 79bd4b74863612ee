#pragma once
// The settings screens as a person reaches them: the measuring screen's
// settings button, then rows tapped by a finger. The app's links (store
// pages, web pages, the feedback address) are this fixture's own, so that
// the tests do not depend on the shipped defaults.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "library/SettingViewController.hpp"
#include "library/UnitSettingViewController.hpp"
#include "library/UnitsSettingViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/TableView.hpp"
#include "tests/library/LibraryFixture.hpp"

namespace settingstest {

// Store ids: this app 11, Orvita 22, Pellumo 33.
inline constexpr int64_t kPellumoId = 33;
inline constexpr const char* kFeedbackAddress = "feedback@velmorant.test";
inline constexpr const char* kPrivacy = "https://velmorant.test/privacy";
inline constexpr const char* kTerms = "https://velmorant.test/terms";
inline constexpr const char* kContact = "https://velmorant.test/contact";
inline constexpr const char* kDeveloper = "https://store.test/developer/id44";
inline constexpr const char* kFiling = "https://filing.test/";

// Rows of the unit kinds list.
enum KindRow { KindMap = 0, KindCoordinate, KindPerimeter, KindArea, KindDistance, KindAltitude };

class SettingsTest : public librarytest::LibraryTest {
  protected:
    // Launches like launch(), with this fixture's links among the settings.
    void launchWithLinks(const platform::DeviceProfile& device) {
        const std::string links = platform::format(
            R"(, "links": {"store": {"pageTemplate": "https://store.test/app/id{id}", )"
            R"("appId": 11, "orvitaId": 22, "pellumoId": 33, "developerPage": "%@"}, )"
            R"("privacyPolicy": "%@", "termsOfService": "%@", "contact": "%@", )"
            R"("filingPage": "%@", "feedbackAddress": "%@"})",
            kDeveloper, kPrivacy, kTerms, kContact, kFiling, kFeedbackAddress);
        std::string settings = offlineSettings();
        settings.insert(settings.size() - 1, links);
        testsupport::writeServiceSettings(settings);
        if (guideSeen)
            platform::UserDefaults::standard().setBool(true, kKeyShowGuide0);
        delegate = std::make_shared<VEDelegate>();
        ASSERT_TRUE(platform::Application::shared().launch(delegate, device));
        settle();
    }
    void launchWithLinks(const std::string& device = "phone") { launchWithLinks(profile(device)); }

    // The view bound to the outlet (or carrying the layout id) under a view.
    static std::shared_ptr<platform::View> findOutlet(const platform::View& root,
                                                      const std::string& name) {
        for (const auto& sub : root.subviews()) {
            if (sub->outletName() == name)
                return sub;
            if (auto found = findOutlet(*sub, name))
                return found;
        }
        return nullptr;
    }

    // The top screen as the class expected.
    template <typename T>
    std::shared_ptr<T> topAs() const {
        return std::dynamic_pointer_cast<T>(top());
    }

    // The measuring screen's settings button.
    std::shared_ptr<SettingViewController> openSettings() {
        auto button = findOutlet(*screen()->view(), "settingBtn");
        EXPECT_TRUE(button) << "the toolbar has a settings button";
        if (!button)
            return nullptr;
        tap(*button);
        settle();
        return topAs<SettingViewController>();
    }

    // A row brought on screen, as a finger scrolling the table would.
    static std::shared_ptr<platform::TableViewCell> rowAt(platform::TableView& table, int section,
                                                          int row) {
        const platform::IndexPath ip = platform::IndexPath::forRow(row, section);
        table.scrollToRow(ip, platform::TableViewScrollPosition::None, false);
        return table.cellForRow(ip);
    }

    void tapRow(platform::TableView& table, int section, int row) {
        auto cell = rowAt(table, section, row);
        ASSERT_TRUE(cell) << "row " << row << " of section " << section;
        tap(*cell);
        settle();
    }

    // From the measuring screen to the choice screen of a unit kind.
    std::shared_ptr<UnitSettingViewController> openUnitChoice(KindRow kind) {
        if (!topAs<UnitsSettingViewController>()) {
            auto settings = topAs<SettingViewController>();
            if (!settings)
                settings = openSettings();
            if (!settings)
                return nullptr;
            tapRow(*settings->tableView.lock(), 2, 4);
        }
        auto units = topAs<UnitsSettingViewController>();
        EXPECT_TRUE(units) << "the units row opens the list of kinds";
        if (!units)
            return nullptr;
        tapRow(*units->tableView.lock(), 0, kind);
        return topAs<UnitSettingViewController>();
    }

    void back() {
        auto button = findOutlet(*top()->view(), "backBtn");
        ASSERT_TRUE(button);
        tap(*button);
        settle();
    }

    // Whether an image view shows the named image of the resources.
    static bool shows(const std::weak_ptr<platform::ImageView>& view, const std::string& name) {
        auto v = view.lock();
        return v && !v->image().isEmpty() &&
               v->image().pngData() == platform::imageNamed(name).pngData();
    }

    // The stored value as the next launch will read it from the file.
    static int64_t storedInteger(const std::string& key) {
        platform::UserDefaults file(platform::UserDefaults::standardFilePath());
        return file.integerForKey(key);
    }
    static bool storedBool(const std::string& key) {
        platform::UserDefaults file(platform::UserDefaults::standardFilePath());
        return file.boolForKey(key);
    }
};

}  // namespace settingstest
