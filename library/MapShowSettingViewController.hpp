#pragma once
// The map display settings: points drawn with their numbers or as small
// dots, and whether side lengths and areas are labelled. The choices go to
// the user defaults only; the measuring screen reads them whenever it comes
// on screen.

#include <memory>
#include <string>

#include "measure/VelmorantRotationViewController.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"

class DisplayModeCell;

class MapShowSettingViewController : public VelmorantRotationViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
  public:
    // The pushing screen chooses the layout ("MapShowSettingViewController",
    // or "MapShowSettingViewControllerPad" on a tablet).
    explicit MapShowSettingViewController(const std::string& layoutName);

    std::weak_ptr<platform::TableView> tableView;
    std::weak_ptr<platform::Label> titleLabel;

    void viewDidLoad() override;
    // Reloads the table (the marks show the stored values) and sets the
    // status bar dark.
    void viewWillAppear(bool animated) override;
    void backPressed(const std::shared_ptr<platform::Control>& sender);

    std::shared_ptr<DisplayModeCell> createDisplayCell(platform::TableView& table,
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
    // Rows 0 and 1 choose the point mode, rows 2 and 3 turn the side-length
    // and area labels on or off.
    void didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath) override;

    void registerOutlets(platform::OutletRegistry& registry) override;
};
