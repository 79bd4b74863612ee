/*
 * Fills two parallel arrays (localised kind names and settings keys) from the kind table when the
 * view loads, and serves them as one table section of card rows. Each row shows a kind's current
 * value, and the table is reloaded whenever the screen appears. Selecting a row pushes a
 * UnitSettingViewController that carries that row's name and key. The table's data source and
 * delegate are set to this controller only once the view has loaded, so it must be owned by a
 * shared pointer by then.
 */
#include "library/UnitsSettingViewController.hpp"

#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "kit/DeviceFeedback.hpp"
#include "library/ConfigCell.hpp"
#include "library/SettingsTable.hpp"
#include "library/UnitSettingViewController.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/Strings.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/NavigationController.hpp"

namespace {

// The kinds in row order: their name keys and settings keys.
constexpr std::pair<const char*, const char*> kKinds[] = {
    {"UNITMAP", kKeyUnitMapType},         {"UNITCOORDINATE", kKeyUnitCoordinate},
    {"UNITPERIMETER", kKeyUnitPerimeter}, {"UNITAREA", kKeyUnitArea},
    {"UNITDISTANCE", kKeyUnitDistance},   {"UNITALTITUDE", kKeyUnitAltitude},
};

}  // namespace

UnitsSettingViewController::UnitsSettingViewController(const std::string& layoutName)
    : VelmorantRotationViewController(layoutName) {}

void UnitsSettingViewController::viewDidLoad() {
    VelmorantRotationViewController::viewDidLoad();
    auto table = tableView.lock();
    auto title = titleLabel.lock();
    settingstable::styleScreen(*view(), table.get(), title.get(),
                               platform::localizedString("SETTING_BIG"));
    // Cleared first so that loading the view again does not append a second set of rows.
    unitsArray.clear();
    keysArray.clear();
    // Both arrays grow together, so index i names the same kind in each; every row lookup depends
    // on that.
    for (const auto& [nameKey, key] : kKinds) {
        unitsArray.push_back(platform::localizedString(nameKey));
        keysArray.push_back(key);
    }
    if (table) {
        // shared_from_this needs the controller to be owned by a shared pointer already, or it
        // throws.
        auto self = std::static_pointer_cast<UnitsSettingViewController>(shared_from_this());
        table->setDataSource(self);
        table->setDelegate(self);
    }
}

void UnitsSettingViewController::viewWillAppear(bool animated) {
    VelmorantRotationViewController::viewWillAppear(animated);
    if (auto table = tableView.lock())
        table->reloadData();
}

void UnitsSettingViewController::backPressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

std::shared_ptr<ConfigCell> UnitsSettingViewController::createUnitsCell(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    // No cell comes back when none can be dequeued or loaded. The table then gets a null cell for
    // that row.
    auto cell = settingstable::dequeueOrLoad<ConfigCell>(table);
    if (!cell)
        return nullptr;
    // Rows arrive only below numberOfRows, that is keysArray.size(), so the unchecked indexing
    // below stays in range.
    const size_t row = static_cast<size_t>(indexPath.row);
    if (auto image = cell->valueImgView.lock()) {
        image->setHidden(false);
        image->setBackgroundColor(platform::Color::clear());
    }
    cell->setIsFirstCell(row == 0);
    // With the six kinds, row 0 takes the first-cell style and row 5 (5 + 1 == 6) the last-cell
    // style; rows 1 to 4 take neither.
    cell->setIsLastCell(row + 1 == keysArray.size());
    if (auto label = cell->nameLabel.lock())
        label->setText(unitsArray[row]);
    if (auto label = cell->valueLabel.lock()) {
        label->setHidden(false);
        // The value shown is whatever the core manager stores under the kind's key, so a choice
        // saved on the choice screen appears after the reload in viewWillAppear.
        label->setText(VECoreManager::getValueWithKey(keysArray[row]));
    }
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(platform::Color::clear());
    return cell;
}

int UnitsSettingViewController::numberOfRows(platform::TableView&, int) {
    return static_cast<int>(keysArray.size());
}

std::shared_ptr<platform::TableViewCell> UnitsSettingViewController::cellForRow(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    return createUnitsCell(table, indexPath);
}

std::optional<double> UnitsSettingViewController::heightForRow(platform::TableView&,
                                                               const platform::IndexPath&) {
    // One fixed height for every row: 88 on a tablet, 54 on a phone.
    return AppGlobals::shared().isPad ? 88 : 54;
}

std::shared_ptr<platform::View> UnitsSettingViewController::viewForHeader(platform::TableView&,
                                                                          int) {
    return settingstable::header(platform::uppercase(platform::localizedString("UNITS_SETTING")));
}

std::optional<double> UnitsSettingViewController::heightForHeader(platform::TableView&, int) {
    return settingstable::headerHeight();
}

std::shared_ptr<platform::View> UnitsSettingViewController::viewForFooter(
    platform::TableView& table, int) {
    // A blank footer as wide as the table, paired with the hidden height below.
    return settingstable::emptyView(table.bounds().width());
}

std::optional<double> UnitsSettingViewController::heightForFooter(platform::TableView&, int) {
    return settingstable::kHiddenHeight;
}

void UnitsSettingViewController::didSelectRow(platform::TableView&,
                                              const platform::IndexPath& indexPath) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    const size_t row = static_cast<size_t>(indexPath.row);
    // Ignores a selection outside the arrays, so a stale index cannot read past them.
    if (row >= keysArray.size())
        return;
    auto choice = std::make_shared<UnitSettingViewController>(
        AppGlobals::shared().isPad ? "UnitSettingViewControllerPad" : "UnitSettingViewController");
    // Name and key are set before the push, so the choice screen has them when it loads.
    choice->name = unitsArray[row];
    choice->key = keysArray[row];
    if (auto navigation = navigationController())
        navigation->pushViewController(choice, true);
}

void UnitsSettingViewController::registerOutlets(platform::OutletRegistry& registry) {
    VelmorantRotationViewController::registerOutlets(registry);
    registry.outlet("tableView", tableView);
    registry.outlet("titleLabel", titleLabel);
    // The back button holds its action and may outlive the screen.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    registry.action("backPressed", [weak](const std::shared_ptr<platform::Control>& sender) {
        if (auto self = std::static_pointer_cast<UnitsSettingViewController>(weak.lock()))
            self->backPressed(sender);
    });
}
