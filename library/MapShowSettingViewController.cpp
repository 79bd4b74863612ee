/*
 * Shows a four-row table of map display choices and writes each tap straight to the user defaults.
 * The controller is its own table data source and delegate, wired in viewDidLoad, and the table
 * reloads in viewWillAppear. Rows 0 and 1 act as a radio pair that shares one integer key, while
 * rows 2 and 3 each flip their own boolean key. A tap changes the check images on the cells in
 * place rather than reloading the table.
 */
#include "library/MapShowSettingViewController.hpp"

#include "core/AppGlobals.hpp"
#include "kit/DeviceFeedback.hpp"
#include "library/DisplayModeCell.hpp"
#include "library/SettingsTable.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/Strings.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/NavigationController.hpp"

namespace {

// Indexed by row, so the order here must match the row numbers that didSelectRow tests: 0 and 1
// are the point modes, 2 the side lengths, 3 the areas.
const char* const kRowTexts[] = {"SHOW_NUMBERS", "MINI_NUMBERS", "SHOW_PERIMETER", "SHOW_AREA"};
// Must equal the length of kRowTexts, because createDisplayCell indexes that array with any row
// below this count.
constexpr int kRows = 4;

// A null cell, a cell of another type or a released image view is left as it is, so taps on rows
// that are not on screen change only the stored value.
void setCheck(const std::shared_ptr<platform::TableViewCell>& cell, const char* image) {
    if (auto row = std::dynamic_pointer_cast<DisplayModeCell>(cell)) {
        if (auto view = row->checkImgView.lock())
            view->setImage(platform::imageNamed(image));
    }
}

}  // namespace

MapShowSettingViewController::MapShowSettingViewController(const std::string& layoutName)
    : VelmorantRotationViewController(layoutName) {}

void MapShowSettingViewController::viewDidLoad() {
    VelmorantRotationViewController::viewDidLoad();
    auto table = tableView.lock();
    auto title = titleLabel.lock();
    // The table and title pointers may be null here if their outlets were not connected.
    settingstable::styleScreen(*view(), table.get(), title.get(),
                               platform::localizedString("SETTING_BIG"));
    if (table) {
        // shared_from_this needs this controller to be owned by a shared_ptr before the view
        // loads.
        auto self = std::static_pointer_cast<MapShowSettingViewController>(shared_from_this());
        table->setDataSource(self);
        table->setDelegate(self);
    }
}

void MapShowSettingViewController::viewWillAppear(bool animated) {
    VelmorantRotationViewController::viewWillAppear(animated);
    if (auto table = tableView.lock())
        table->reloadData();
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::DarkContent);
}

void MapShowSettingViewController::backPressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

std::shared_ptr<DisplayModeCell> MapShowSettingViewController::createDisplayCell(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    // Reuses a queued cell or loads a new one; when both fail the table gets a null cell.
    auto cell = settingstable::dequeueOrLoad<DisplayModeCell>(table);
    if (!cell)
        return nullptr;
    // The first and last flags mark the two ends of the four-row group, for example row 0 first
    // and row 3 last.
    cell->setIsFirstCell(indexPath.row == 0);
    cell->setIsLastCell(indexPath.row == kRows - 1);
    if (auto label = cell->descriptionLabel.lock())
        label->setText(platform::localizedString(kRowTexts[indexPath.row]));
    // The cell keeps its row number.
    cell->setIndex(indexPath.row);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(platform::Color::clear());
    return cell;
}

int MapShowSettingViewController::numberOfRows(platform::TableView&, int) {
    return kRows;
}

std::shared_ptr<platform::TableViewCell> MapShowSettingViewController::cellForRow(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    return createDisplayCell(table, indexPath);
}

std::optional<double> MapShowSettingViewController::heightForRow(platform::TableView&,
                                                                 const platform::IndexPath&) {
    // 140 points on a tablet and 90 elsewhere, for every row.
    return AppGlobals::shared().isPad ? 140 : 90;
}

std::shared_ptr<platform::View> MapShowSettingViewController::viewForHeader(platform::TableView&,
                                                                            int) {
    return settingstable::header(
        platform::uppercase(platform::localizedString("MAPS_SHOW_SETTING")));
}

std::optional<double> MapShowSettingViewController::heightForHeader(platform::TableView&, int) {
    return settingstable::headerHeight();
}

std::shared_ptr<platform::View> MapShowSettingViewController::viewForFooter(platform::TableView&,
                                                                            int) {
    // The footer is as wide as the screen's view and is given kHiddenHeight by heightForFooter.
    return settingstable::emptyView(view()->bounds().width());
}

std::optional<double> MapShowSettingViewController::heightForFooter(platform::TableView&, int) {
    return settingstable::kHiddenHeight;
}

void MapShowSettingViewController::didSelectRow(platform::TableView& table,
                                                const platform::IndexPath& indexPath) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const int row = indexPath.row;
    // For rows 2 and 3 the image comes from the value before the tap: a stored true shows
    // "radiooff" and then stores false.
    if (row == 2 || row == 3) {
        const char* key = row == 2 ? kKeyDistanceDisplay : kKeyAreaDisplay;
        const bool shown = defaults.boolForKey(key);
        setCheck(table.cellForRow(indexPath), shown ? "radiooff" : "radioset");
        defaults.setBool(!shown, key);
    } else if (row == 0 || row == 1) {
        // Only a stored mode of 0 or 1 names a point row; any other value
        // (the measuring screen reads it as 0) must not touch the check
        // boxes of rows 2 and 3.
        const int64_t stored = defaults.integerForKey(kKeyPointDisplay);
        if (stored == PointDisplayModeFull || stored == PointDisplayModeSmall)
            setCheck(table.cellForRow(platform::IndexPath::forRow(static_cast<int>(stored), 0)),
                     "radiooff");
        // When the stored mode already equals the tapped row, the mark is first cleared and then
        // set again, so it ends up on.
        setCheck(table.cellForRow(indexPath), "radioon");
        // The row index itself is stored as the mode, so row 0 stores 0 and row 1 stores 1.
        defaults.setInteger(row, kKeyPointDisplay);
    }
    // Runs after every tap, including taps on rows that changed nothing.
    settingstable::keepChoice("MAPDISPLAYSAVEERROR");
}

void MapShowSettingViewController::registerOutlets(platform::OutletRegistry& registry) {
    VelmorantRotationViewController::registerOutlets(registry);
    registry.outlet("tableView", tableView);
    registry.outlet("titleLabel", titleLabel);
    // The back button holds its action and may outlive the screen.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    // The lambda holds only a weak reference; once the screen is gone a press does nothing.
    registry.action("backPressed", [weak](const std::shared_ptr<platform::Control>& sender) {
        if (auto self = std::static_pointer_cast<MapShowSettingViewController>(weak.lock()))
            self->backPressed(sender);
    });
}
