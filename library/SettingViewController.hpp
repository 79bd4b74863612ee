#pragma once
// The general settings screen: a recommendation of one of the maker's other
// apps, the saved measurements, the three general switches, the map display
// and unit settings, the size of the map caches with their reset, sharing
// the app, feedback and the about screen.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "measure/VelmorantRotationViewController.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/sheets/MailComposeViewController.hpp"
#include "platform/ui/sheets/StoreProductViewController.hpp"

class AppCell;
class SettingCell;

class SettingViewController : public VelmorantRotationViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public platform::StoreProductViewControllerDelegate,
                              public platform::MailComposeViewControllerDelegate {
  public:
    // The pushing screen chooses the layout ("SettingViewController", or
    // "SettingViewControllerPad" on a tablet).
    explicit SettingViewController(const std::string& layoutName);

    // The names of the app-information rows, in row order.
    std::vector<std::string> settingsArray;
    // The map view kit's cache folder and the tile cache's folder, both in
    // the caches directory.
    std::string kitCacheFolder;
    std::string osmFolder;
    // The two folders' size as the cache row shows it.
    std::string totalSize;
    // The app the recommendation row shows: false Orvita, true Pellumo.
    bool appIdx = false;

    std::weak_ptr<platform::TableView> tableView;
    std::weak_ptr<platform::Label> titleLabel;

    void viewDidLoad() override;
    // Reloads the table and sets the status bar dark.
    void viewWillAppear(bool animated) override;
    void backPressed(const std::shared_ptr<platform::Control>& sender);

    // ---- Row actions ----
    // The saved list, turned over from this screen.
    void openMeasurements();
    void mapShowSetting();
    void unitShowSetting();
    // The switches: each writes its AppGlobals field and user-defaults key
    // when the switch differs from the field.
    void enableRotation(const std::shared_ptr<platform::Control>& sender);
    void showAllMeasureResults(const std::shared_ptr<platform::Control>& sender);
    void showCoordinates(const std::shared_ptr<platform::Control>& sender);
    // Opens the recommended app, or its store page when it is not installed.
    void openRecommendedApp();
    // Empties both cache folders and shows what is left of them.
    void resetCache(const platform::IndexPath& indexPath);
    void shareApp();
    // The mail composer, or this app's review page without a mail account.
    void sendFeedback();
    void aboutUs();

    // ---- Row builders ----
    std::shared_ptr<AppCell> createAppCell(platform::TableView& table);
    void createAppRecommendCell(AppCell& cell);
    std::shared_ptr<SettingCell> createFolderCell(platform::TableView& table);
    std::shared_ptr<SettingCell> createConfigCell(platform::TableView& table,
                                                  const platform::IndexPath& indexPath);
    std::shared_ptr<SettingCell> createAppInfoCell(platform::TableView& table,
                                                   const platform::IndexPath& indexPath);

    // ---- Table ----
    int numberOfSections(platform::TableView& table) override;
    int numberOfRows(platform::TableView& table, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRow(platform::TableView& table,
                                       const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::View> viewForHeader(platform::TableView& table, int section) override;
    std::optional<double> heightForHeader(platform::TableView& table, int section) override;
    std::shared_ptr<platform::View> viewForFooter(platform::TableView& table, int section) override;
    std::optional<double> heightForFooter(platform::TableView& table, int section) override;
    void didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath) override;

    // ---- Sheets ----
    // Closes the store page and the mail composer.
    void productViewControllerDidFinish(platform::StoreProductViewController& controller) override;
    void mailComposeControllerDidFinish(platform::MailComposeViewController& controller,
                                        platform::MailComposeResult result,
                                        const std::optional<std::string>& error) override;

    void registerOutlets(platform::OutletRegistry& registry) override;

  private:
    using SwitchHandler =
        void (SettingViewController::*)(const std::shared_ptr<platform::Control>& sender);
    // The switch's one value-changed action: the screen's handler, whatever
    // a reused row had before.
    void setSwitchAction(platform::Switch& control, SwitchHandler handler);
    // The combined size in bytes of the two cache folders.
    uint64_t cacheBytes() const;
};
