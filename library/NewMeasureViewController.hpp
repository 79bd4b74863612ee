#pragma once
// The detail screen of one measurement: its map, name, phone, description,
// save time and shape rows, with the KML hand-off, the text share and the
// delete. The measuring screen opens it after a save (as its delegate); the
// saved list opens it in edit mode, without a delegate.

#include <memory>
#include <optional>
#include <string>

#include "core/MarkerObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "library/NewMeasureMapCell.hpp"
#include "measure/NewMeasureViewControllerDelegate.hpp"
#include "measure/VelmorantRotationViewController.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/sheets/DocumentInteractionController.hpp"
#include "platform/widgets/ScreenTransition.hpp"

class NewMeasureViewController : public VelmorantRotationViewController,
                                 public NewMeasureMapCellDelegate,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public platform::DocumentInteractionControllerDelegate {
  public:
    // The pushing screen chooses the layout ("NewMeasureViewController", or
    // "NewMeasureViewControllerPad" on a tablet).
    explicit NewMeasureViewController(const std::string& layoutName);

    void setTransition(const std::shared_ptr<platform::ScreenTransition>& transition);
    void setTransitioningDelegate(
        const std::shared_ptr<platform::ViewControllerTransitioningDelegate>&) override {}

    // Set by the pushing screen before the push.
    std::shared_ptr<NewMeasureObj> nMeasureObj;
    MarkerListRef pointsArray;
    bool isEdit = false;
    std::weak_ptr<NewMeasureViewControllerDelegate> delegate;
    std::shared_ptr<platform::ScreenTransition> transition;

    // The four sections of the table.
    enum Section : int {
        SectionMap = 0,
        SectionProperties = 1,
        SectionShapes = 2,
        SectionActions = 3,
        SectionCount = 4
    };

    // Outlets of the layout file.
    std::weak_ptr<platform::TableView> tableView;
    std::weak_ptr<platform::Label> titleLabel;

    // The map row as last configured, and the last KML hand-off.
    std::shared_ptr<NewMeasureMapCell> mapCell;
    std::shared_ptr<platform::DocumentInteractionController> documentController;

    void viewDidLoad() override;
    // Reloads the table, so that an editor's change shows on return.
    void viewWillAppear(bool animated) override;
    // Also resizes the map row's map.
    void updateAutoLayout() override;

    // Opens the measurement on a new measuring screen, in this screen's mode.
    // The map row's tap and the map row's selection both come here.
    void mapPressed() override;
    // Saves the measurement again; an error shows when it could not be.
    void savePressed(const std::shared_ptr<platform::Control>& sender);
    void closePressed(const std::shared_ptr<platform::Control>& sender);
    // The confirmed delete: the store first; only when the measurement is
    // gone is the delegate told and the screen closed.
    void deleteNow();
    // Each shape's results, by its type (an untyped shape keeps its own).
    void updateEachShapeValues();

    // ---- Table ----
    int numberOfSections(platform::TableView& table) override;
    int numberOfRows(platform::TableView& table, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRow(platform::TableView& table,
                                       const platform::IndexPath& indexPath) override;
    std::optional<double> heightForHeader(platform::TableView& table, int section) override;
    std::optional<double> heightForFooter(platform::TableView& table, int section) override;
    std::shared_ptr<platform::View> viewForHeader(platform::TableView& table, int section) override;
    std::shared_ptr<platform::View> viewForFooter(platform::TableView& table, int section) override;
    void didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath) override;

    void registerOutlets(platform::OutletRegistry& registry) override;

  private:
    std::shared_ptr<NewMeasureViewController> self();
    std::shared_ptr<platform::TableViewCell> mapRow(platform::TableView& table);
    std::shared_ptr<platform::TableViewCell> propertyRow(platform::TableView& table, int row);
    std::shared_ptr<platform::TableViewCell> shapeRow(platform::TableView& table, int row);
    std::shared_ptr<platform::TableViewCell> actionRow(platform::TableView& table, int row);
    void pushEditor(int row);
    void pushShapeDetail(int row);
    void exportByKML(const std::shared_ptr<platform::TableViewCell>& cell);
    void shareText(const std::shared_ptr<platform::TableViewCell>& cell);
    void confirmDelete();

    std::shared_ptr<platform::ScreenTransitioningDelegate> transitionDelegate_;
};
