#pragma once
// The list of saved measurements, newest first, page by page; choosing one
// reads its points back from the store and opens its detail in edit mode.
// "Mesaures" is the class's own spelling.

#include <memory>
#include <optional>
#include <string>

#include "core/NewMeasureObj.hpp"
#include "library/LoadingMoreCell.hpp"
#include "library/NewMeasureCell.hpp"
#include "measure/VelmorantRotationViewController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/widgets/ScreenTransition.hpp"

class NewMesauresListViewController : public VelmorantRotationViewController,
                                      public NewMeasureCellDelegate,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
  public:
    // "NewMesauresListViewControllerPad" on a tablet, else
    // "NewMesauresListViewController", whatever name is given.
    explicit NewMesauresListViewController(const std::string& ignoredLayoutName = "");

    // Keeps the transition and installs a delegate made from it; a
    // transitioning delegate set from outside is ignored.
    void setTransition(const std::shared_ptr<platform::ScreenTransition>& transition);
    void setTransitioningDelegate(
        const std::shared_ptr<platform::ViewControllerTransitioningDelegate>&) override {}

    std::shared_ptr<platform::ScreenTransition> transition;

    // Outlets of the layout file.
    std::weak_ptr<platform::Label> titleLabel;
    std::weak_ptr<platform::TableView> tableView;
    // Shown while there is nothing to list.
    std::weak_ptr<platform::Button> noMeasuresBtn;

    std::shared_ptr<platform::RefreshControl> rfCtrl;
    // The loading row last handed to the table.
    std::shared_ptr<LoadingMoreCell> moreCell;
    // The very list of saved measurements of AppGlobals (not a copy), so the
    // store's changes show at the next reload.
    std::shared_ptr<MeasureList> nMeasuresArray;

    // The delay before a page is read, and the fade of the loading row's
    // spinner afterwards.
    static constexpr double kFetchDelaySeconds = 0.114;
    static constexpr double kSpinnerFadeSeconds = 0.5;
    // How long the refresh control keeps turning after a pull.
    static constexpr double kRefreshEndSeconds = 0.618f;

    // Whether a page is being read now, by any list screen of the app.
    static bool isFetching();

    void viewDidLoad() override;
    // Reloads the table, so renamings and deletions on the detail screens
    // show on return.
    void viewWillAppear(bool animated) override;

    // Redraws the list (the store is not read again).
    void refresh(const std::shared_ptr<platform::Control>& sender);
    // Reads the next page into the list a moment later and slides its rows
    // in; nothing while another page is being read. A page that cannot be
    // read is reported: on the empty-list button, or over the rows.
    void fetchMoreData();
    // Has the store delete the measurement; its row goes only when the store
    // did, and an error shows when it could not.
    void deleteNewMeasure(const std::shared_ptr<NewMeasureObj>& measure);
    void backPressed(const std::shared_ptr<platform::Control>& sender);

    // ---- Table ----
    int numberOfRows(platform::TableView& table, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRow(platform::TableView& table,
                                       const platform::IndexPath& indexPath) override;
    std::optional<double> heightForHeader(platform::TableView& table, int section) override;
    std::shared_ptr<platform::View> viewForHeader(platform::TableView& table, int section) override;
    // Opens the measurement of the row; the loading row opens nothing.
    void didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath) override;

    void registerOutlets(platform::OutletRegistry& registry) override;

  private:
    std::shared_ptr<NewMesauresListViewController> self();
    void openMeasure(const std::shared_ptr<NewMeasureObj>& measure);
    void alertInvalidMeasure(const std::shared_ptr<NewMeasureObj>& measure);
    // The empty-list button: its text, and shown only while the list is
    // empty.
    void updateNoMeasuresButton();

    std::shared_ptr<platform::ScreenTransitioningDelegate> transitionDelegate_;
    // The last page read failed (the file is not ours, is gone or stayed
    // locked).
    bool unreadable_ = false;
};
