#pragma once
// The choice screen of one unit kind: its options (section 0) and, for the
// lengths, the area and the altitude, the number of decimals (section 1).
// Choosing writes the user defaults and AppGlobals and announces the change,
// so that the measuring screen follows at once; the screen stays open.

#include <memory>
#include <string>
#include <vector>

#include "measure/VelmorantRotationViewController.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"

// Posted after the altitude unit changed (AppGlobals already holds it).
inline constexpr const char* kNotificationUpdateAltitudeUnit = "updateAltitudeUnit";

class UnitSettingViewController : public VelmorantRotationViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
  public:
    // The pushing list chooses the layout ("UnitSettingViewController", or
    // "UnitSettingViewControllerPad" on a tablet).
    explicit UnitSettingViewController(const std::string& layoutName);

    // Set before the push: the kind's localised name (the title) and its
    // settings key, one of the six unit keys of AppGlobals.hpp.
    std::string name;
    std::string key;

    // The option labels in stored-value order, and for the lengths and the
    // area the conversion text under each.
    std::vector<std::string> settingsArray;
    std::vector<std::string> valuesArray;
    // One-line option rows (coordinates, altitude).
    bool single = false;
    // A second section with the decimals.
    bool hasAccuracy = false;

    std::weak_ptr<platform::TableView> tableView;
    std::weak_ptr<platform::Label> titleLabel;

    // Builds the lists for the key; a key outside the six leaves them empty.
    void viewDidLoad() override;
    void backPressed(const std::shared_ptr<platform::Control>& sender);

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
    // Writes a new choice; choosing the current one does nothing.
    void didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath) override;

    void registerOutlets(platform::OutletRegistry& registry) override;
};
