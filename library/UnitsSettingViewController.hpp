#pragma once
// The list of unit kinds (map engine, coordinates, perimeter, area, distance,
// altitude) with the current choice of each; a row opens the choice screen
// for its kind.

#include <memory>
#include <string>
#include <vector>

#include "measure/VelmorantRotationViewController.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"

class ConfigCell;

class UnitsSettingViewController : public VelmorantRotationViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
  public:
    // The pushing screen chooses the layout ("UnitsSettingViewController", or
    // "UnitsSettingViewControllerPad" on a tablet).
    explicit UnitsSettingViewController(const std::string& layoutName);

    // The kinds' localised names and their settings keys, in row order.
    std::vector<std::string> unitsArray;
    std::vector<std::string> keysArray;

    std::weak_ptr<platform::TableView> tableView;
    std::weak_ptr<platform::Label> titleLabel;

    void viewDidLoad() override;
    // Reloads the table, so that a choice made on the choice screen shows.
    void viewWillAppear(bool animated) override;
    void backPressed(const std::shared_ptr<platform::Control>& sender);

    std::shared_ptr<ConfigCell> createUnitsCell(platform::TableView& table,
                                                const platform::IndexPath& indexPath);

    int numberOfRows(platform::TableView& table, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRow(platform::TableView& table,
                                       const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::View> viewForHeader(platform::TableView& table, int section) override;
    std::optional<double> heightForHeader(platform::TableView& table, int section) override;
    std::shared_ptr<platform::View> viewForFooter(platform::TableView& table, int section) override;
    std::optional<double> heightForFooter(platform::TableView& table, int section) override;
    // Pushes the choice screen of the row's kind.
    void didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath) override;

    void registerOutlets(platform::OutletRegistry& registry) override;
};
