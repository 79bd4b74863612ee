/*
 * Builds the settings screen as a four-section table: a recommended companion app, the measurement
 * list, five user options and four app-information rows. viewDidLoad finds the two cache folders
 * and their combined size, fills the localised names of the info rows, and makes this screen the
 * table's source and delegate. Each cellForRow dequeues or loads a row and fills it from the
 * constant tables here. Switch rows write their flag into AppGlobals and user defaults; other rows
 * push a screen, open a sheet or link, or clear the caches. The mail sheet reports back to this
 * controller, which dismisses it.
 */
#include "library/SettingViewController.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "kit/DeviceFeedback.hpp"
#include "library/AboutViewController.hpp"
#include "library/AppCell.hpp"
#include "library/AppLinks.hpp"
#include "library/MapShowSettingViewController.hpp"
#include "library/NewMesauresListViewController.hpp"
#include "library/SettingCell.hpp"
#include "library/SettingsTable.hpp"
#include "library/UnitsSettingViewController.hpp"
#include "platform/foundation/ByteCountFormatter.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/Strings.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/map/KitServices.hpp"
#include "platform/net/KeyValueCache.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/sheets/ActivityViewController.hpp"
#include "platform/widgets/ScreenTransition.hpp"

namespace {

// These values are table section indices. numberOfSections returns 4, and the header title array
// is indexed by the same values, so they must stay 0 to 3 in this order.
enum Section { SectionRecommend = 0, SectionMeasurements = 1, SectionUser = 2, SectionAppInfo = 3 };

// These counts drive numberOfRows, the row builders' range checks and the first- and last-card
// flags. kUserRows must match kUserRowTable and the row cases in createConfigCell and
// didSelectRow. kAppInfoRows must match kAppInfoIcons, settingsArray and didSelectRow.
constexpr int kUserRows = 5;
constexpr int kAppInfoRows = 4;

// The store page queries of the app's own store web page and of its review
// page.
constexpr const char* kStoreQuery = "ls=1&mt=8";
constexpr const char* kReviewQuery = "action=write-review&mt=8";

// URL schemes probed with canOpenURL to tell whether each recommended app is installed; the same
// string then opens it.
constexpr const char* kOrvitaURL = "orvita://";
constexpr const char* kPellumoURL = "pellumo://";

// What the cache row shows once the folders are gone.
constexpr const char* kEmptyCacheText = "0.0 KB";

// The list turns over from this screen in 0.3 s (a single-precision value).
const double kListFlipSeconds = double(0.3f);

// A size as a file list shows it.
std::string sizeText(uint64_t bytes) {
    return platform::ByteCountFormatter::stringFromByteCount(static_cast<int64_t>(bytes),
                                                             platform::ByteCountStyle::File);
}

// Every share sheet of the app leaves out the same activities.
std::vector<platform::ActivityType> excludedActivityTypes() {
    return {platform::ActivityTypePrint,
            platform::ActivityTypeCopyToPasteboard,
            platform::ActivityTypeAssignToContact,
            platform::ActivityTypeSaveToCameraRoll,
            platform::ActivityTypeAddToReadingList,
            platform::ActivityTypePostToFlickr,
            platform::ActivityTypePostToVimeo,
            platform::ActivityTypePostToTencentWeibo,
            platform::ActivityTypeAirDrop,
            platform::ActivityTypeOpenInIBooks};
}

// One user-option row: its picture name, the localisation key of its name, and whether it shows a
// switch (true) or a chevron (false).
struct UserRow {
    const char* icon;
    const char* nameKey;
    bool switched;
};

// Row 3 carries the picture "units_setting" and row 4 "map_show": the names
// are crossed over on purpose, the pictures belong to the rows as they are.
const UserRow kUserRowTable[kUserRows] = {
    {"auto_rotation", "ENABLE_ROTATION", true}, {"show_measures", "SHOW_ALL_MEASURE_RESULTS", true},
    {"show_center", "SHOW_COORDINATES", true},  {"units_setting", "MAPS_SHOW_SETTING", false},
    {"map_show", "UNITS_SETTING", false},
};

// Pictures of the app-info rows, in the order of settingsArray and of the didSelectRow cases:
// reset cache, share, feedback, about.
const char* const kAppInfoIcons[kAppInfoRows] = {"resetall", "shareapp", "feedback", "aboutus"};

// The row's value label, shown with no text, and its chevron or switch.
void showControl(SettingCell& cell, bool switched) {
    // The label is unhidden and emptied so a reused row shows no stale value; createAppInfoCell
    // then hides it again on every row but the cache row.
    if (auto value = cell.valueLabel.lock()) {
        value->setHidden(false);
        value->setText("");
    }
    // Exactly one of the chevron and the switch stays visible: switched rows hide the chevron, the
    // others hide the switch.
    if (auto indicator = cell.indicatorImgView.lock())
        indicator->setHidden(switched);
    if (auto control = cell.switchBtn.lock())
        control->setHidden(!switched);
}

void setIconAndName(SettingCell& cell, const char* icon, const std::string& name) {
    if (auto logo = cell.logoImgView.lock())
        logo->setImage(platform::imageNamed(icon));
    if (auto label = cell.nameLabel.lock())
        label->setText(name);
}

template <typename Cell>
void plain(Cell& cell) {
    // No highlight on tap and a clear background, for every row this screen builds, of either cell
    // class.
    cell.setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell.setBackgroundColor(platform::Color::clear());
}

// Sets a settings flag from a switch: only a change is written.
bool writeSwitch(const std::shared_ptr<platform::Control>& sender, bool& field, const char* key) {
    auto control = std::dynamic_pointer_cast<platform::Switch>(sender);
    // A sender that is not a Switch, or a switch already matching the flag, changes nothing.
    // Example: the flag is true and the switch reports on, so the function returns false and
    // nothing is written.
    if (!control || control->isOn() == field)
        return false;
    // The global flag is updated first so the running app sees the choice at once; it is then
    // saved under the given key.
    field = control->isOn();
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setBool(field, key);
    settingstable::keepChoice("SETTINGSAVEERROR");
    // True tells the caller the value really changed; enableRotation uses it to decide whether to
    // attempt a rotation.
    return true;
}

}  // namespace

SettingViewController::SettingViewController(const std::string& layoutName)
    : VelmorantRotationViewController(layoutName) {}

void SettingViewController::viewDidLoad() {
    VelmorantRotationViewController::viewDidLoad();
    auto table = tableView.lock();
    auto title = titleLabel.lock();
    // Either outlet may be gone; styleScreen then receives a null pointer for it.
    settingstable::styleScreen(*view(), table.get(), title.get(),
                               platform::localizedString("SETTING_BIG"));
    // Order matters: the app-info rows index this vector by row number, so it must hold
    // kAppInfoRows entries in kAppInfoIcons order.
    settingsArray = {platform::localizedString("RESETAPPCACHE"),
                     platform::localizedString("SHAREUS"), platform::localizedString("FEEDBACK"),
                     platform::localizedString("ABOUTUS")};
    // The kit cache sits inside the core cache folder under the kit's own folder name. These two
    // paths are the only folders that cacheBytes measures and resetCache removes.
    kitCacheFolder = platform::appendPathComponent(VECoreManager::getCacheFolder(),
                                                   platform::KitServices::cacheFolderName());
    osmFolder = platform::KeyValueCache::sharedFolderPath();
    // Measured once here; reloads keep showing this text until resetCache recomputes it.
    totalSize = sizeText(cacheBytes());
    // Without a table the screen still loads but never builds rows.
    if (table) {
        auto self = std::static_pointer_cast<SettingViewController>(shared_from_this());
        table->setDataSource(self);
        table->setDelegate(self);
    }
}

void SettingViewController::viewWillAppear(bool animated) {
    VelmorantRotationViewController::viewWillAppear(animated);
    // Reloading on every appearance rebuilds the switch rows from AppGlobals, so a flag changed
    // elsewhere shows on return.
    if (auto table = tableView.lock())
        table->reloadData();
    // Set on every appearance, not only at load.
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::DarkContent);
}

void SettingViewController::backPressed(const std::shared_ptr<platform::Control>&) {
    // A selection tick, then a pop back by one screen; outside a navigation controller only the
    // tick happens.
    DeviceFeedback::generate(DeviceFeedbackSelection);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

uint64_t SettingViewController::cacheBytes() const {
    // Example: 3 MB in the kit folder and 1 MB in osmFolder give 4 MB, which sizeText then
    // formats.
    return VECoreManager::sizeOfFolder(kitCacheFolder) + VECoreManager::sizeOfFolder(osmFolder);
}

// ---- Row actions ----------------------------------------------------------------------------

void SettingViewController::openMeasurements() {
    auto list = std::make_shared<NewMesauresListViewController>(
        AppGlobals::shared().isPad ? "NewMesauresListViewControllerPad"
                                   : "NewMesauresListViewController");
    // The list carries a flip transition lasting kListFlipSeconds over this screen's frame before
    // it is pushed.
    list->setTransition(
        std::make_shared<platform::FlipTransition>(kListFlipSeconds, 0, view()->frame()));
    if (auto navigation = navigationController())
        navigation->pushViewController(list, true);
}

void SettingViewController::mapShowSetting() {
    auto screen = std::make_shared<MapShowSettingViewController>(
        AppGlobals::shared().isPad ? "MapShowSettingViewControllerPad"
                                   : "MapShowSettingViewController");
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void SettingViewController::unitShowSetting() {
    auto screen = std::make_shared<UnitsSettingViewController>(AppGlobals::shared().isPad
                                                                   ? "UnitsSettingViewControllerPad"
                                                                   : "UnitsSettingViewController");
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void SettingViewController::enableRotation(const std::shared_ptr<platform::Control>& sender) {
    if (writeSwitch(sender, AppGlobals::shared().autoRotate, kKeyAppAutoRotate)) {
        // A device already held sideways turns the interface at once.
        platform::Application::shared().attemptRotationToDeviceOrientation();
    }
}

void SettingViewController::showAllMeasureResults(
    const std::shared_ptr<platform::Control>& sender) {
    // The return value is not needed here: these two flags need no step beyond saving.
    writeSwitch(sender, AppGlobals::shared().allResultsDisplay, kKeyShowAllMeasureResults);
}

void SettingViewController::showCoordinates(const std::shared_ptr<platform::Control>& sender) {
    writeSwitch(sender, AppGlobals::shared().centerCoordinateDisplay, kKeyShowCoordinate);
}

void SettingViewController::openRecommendedApp() {
    platform::Application& app = platform::Application::shared();
    // appIdx is set while the recommend row is built, so a tap opens the app that row shows: true
    // means Pellumo, false Orvita.
    const char* scheme = appIdx ? kPellumoURL : kOrvitaURL;
    // An installed app opens directly; otherwise its store page opens with the store query,
    // presented from this screen.
    if (app.canOpenURL(scheme)) {
        app.openURL(scheme);
        return;
    }
    const int64_t item = appIdx ? AppLinks::pellumoStoreId() : AppLinks::orvitaStoreId();
    Toolbox::openAppStore(item, AppLinks::storePage(item, kStoreQuery),
                          std::static_pointer_cast<platform::ViewController>(shared_from_this()));
}

void SettingViewController::resetCache(const platform::IndexPath& indexPath) {
    // Both folders are removed, whatever happens to the first one.
    VECoreManager::removeFolder(kitCacheFolder);
    VECoreManager::removeFolder(osmFolder);
    // What could not be removed still counts: a failed removal must not
    // read as an empty cache.
    const uint64_t left = cacheBytes();
    // Nothing left gives the fixed "0.0 KB" text; any remainder is formatted by sizeText.
    totalSize = left == 0 ? kEmptyCacheText : sizeText(left);
    auto table = tableView.lock();
    if (!table)
        return;
    // The row is updated in place without a reload. When the table gives back no SettingCell for
    // it, the next build of the row still reads totalSize.
    if (auto cell = std::dynamic_pointer_cast<SettingCell>(table->cellForRow(indexPath))) {
        if (auto value = cell->valueLabel.lock())
            value->setText(totalSize);
    }
}

void SettingViewController::shareApp() {
    const int64_t item = AppLinks::appStoreId();
    // The share items are the localised recommendation text, the logo picture and the app's store
    // page link.
    auto share =
        std::make_shared<platform::ActivityViewController>(std::vector<platform::ActivityItem>{
            platform::ActivityItem::makeText(platform::localizedString("RECOMMENDAPP")),
            platform::ActivityItem::makeImage(platform::imageNamed("logo")),
            platform::ActivityItem::makeURL(AppLinks::storePage(item, kStoreQuery))});
    share->setExcludedActivityTypes(excludedActivityTypes());
    // Anchors the sheet to this screen's view wherever it appears as a popover.
    share->setPopoverSourceView(view());
    present(share, true);
}

void SettingViewController::sendFeedback() {
    // Without a mail account, the store's write-review page for this app opens instead of a mail
    // sheet.
    if (!platform::MailComposeViewController::canSendMail()) {
        const int64_t item = AppLinks::appStoreId();
        platform::Application::shared().openURL(AppLinks::storePage(item, kReviewQuery));
        return;
    }
    auto mail = std::make_shared<platform::MailComposeViewController>();
    mail->setToRecipients({AppLinks::text(applinks::kFeedbackAddress)});
    // This controller receives the result in mailComposeControllerDidFinish, which dismisses the
    // sheet.
    mail->setMailComposeDelegate(
        std::static_pointer_cast<SettingViewController>(shared_from_this()));
    mail->setSubject(platform::localizedString("FEEDBACK"));
    mail->setMessageBody(platform::localizedString("FEEDBACKNOTE"), false);
    present(mail, true);
}

void SettingViewController::aboutUs() {
    auto about = std::make_shared<AboutViewController>(
        AppGlobals::shared().isPad ? "AboutViewControllerPad" : "AboutViewController");
    if (auto navigation = navigationController())
        navigation->pushViewController(about, true);
}

// ---- Row builders ---------------------------------------------------------------------------

std::shared_ptr<AppCell> SettingViewController::createAppCell(platform::TableView& table) {
    // Null when no row can be dequeued or loaded, and the table is then handed null.
    auto cell = settingstable::dequeueOrLoad<AppCell>(table);
    if (!cell)
        return nullptr;
    createAppRecommendCell(*cell);
    plain(*cell);
    return cell;
}

void SettingViewController::createAppRecommendCell(AppCell& cell) {
    if (auto rate = cell.rateLabel.lock())
        rate->setText("⭑⭑⭑⭑⭑");
    if (auto indicator = cell.indicatorView.lock())
        indicator->setImage(platform::imageNamed("indicator"));
    const platform::Application& app = platform::Application::shared();
    // Orvita only for someone who has it and lacks Pellumo.
    appIdx = !(app.canOpenURL(kOrvitaURL) && !app.canOpenURL(kPellumoURL));
    // The icon, the name key and the subtitle key all follow appIdx; the name and subtitle go
    // through localisation.
    const char* icon = appIdx ? "pellumo" : "orvita";
    const char* name = appIdx ? "Pellumo" : "Orvita";
    const char* subtitle = appIdx ? "PellumoSUB" : "OrvitaSUB";
    if (auto image = cell.idxImgView.lock())
        image->setImage(platform::imageNamed(icon));
    if (auto label = cell.nameLabel.lock())
        label->setText(platform::localizedString(name));
    if (auto label = cell.valueLabel.lock())
        label->setText(platform::localizedString(subtitle));
}

std::shared_ptr<SettingCell> SettingViewController::createFolderCell(platform::TableView& table) {
    auto cell = settingstable::dequeueOrLoad<SettingCell>(table);
    if (!cell)
        return nullptr;
    // The single row of its section is both the first and the last card.
    cell->setIsFirstCell(true);
    cell->setIsLastCell(true);
    showControl(*cell, false);
    // The localised text is lowercased, then capitalised, turning all-caps text into title case:
    // "MEASUREMENTS" becomes "Measurements".
    setIconAndName(
        *cell, "records",
        platform::capitalized(platform::lowercase(platform::localizedString("MEASUREMENTS"))));
    plain(*cell);
    return cell;
}

std::shared_ptr<SettingCell> SettingViewController::createConfigCell(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    auto cell = settingstable::dequeueOrLoad<SettingCell>(table);
    // A failed dequeue returns null, and an out-of-range row returns the row unfilled.
    if (!cell || indexPath.row < 0 || indexPath.row >= kUserRows)
        return cell;
    const UserRow& row = kUserRowTable[indexPath.row];
    // Card corners: only row 0 is first and only row 4 is last.
    cell->setIsFirstCell(indexPath.row == 0);
    cell->setIsLastCell(indexPath.row == kUserRows - 1);
    showControl(*cell, row.switched);
    setIconAndName(*cell, row.icon, platform::localizedString(row.nameKey));
    // Rows 0 to 2 show the current flag and get their handler; setSwitchAction replaces any
    // handler added earlier.
    if (auto control = cell->switchBtn.lock()) {
        const AppGlobals& g = AppGlobals::shared();
        switch (indexPath.row) {
            case 0:
                control->setOn(g.autoRotate);
                setSwitchAction(*control, &SettingViewController::enableRotation);
                break;
            case 1:
                control->setOn(g.allResultsDisplay);
                setSwitchAction(*control, &SettingViewController::showAllMeasureResults);
                break;
            case 2:
                control->setOn(g.centerCoordinateDisplay);
                setSwitchAction(*control, &SettingViewController::showCoordinates);
                break;
            default:
                // A reused switch row must not keep reporting to its handler.
                control->removeTargets(platform::ControlEvent::ValueChanged);
                break;
        }
    }
    plain(*cell);
    return cell;
}

std::shared_ptr<SettingCell> SettingViewController::createAppInfoCell(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    auto cell = settingstable::dequeueOrLoad<SettingCell>(table);
    // A failed dequeue returns null, and a row outside 0 to 3 is returned unfilled.
    if (!cell || indexPath.row < 0 || indexPath.row >= kAppInfoRows)
        return cell;
    cell->setIsFirstCell(indexPath.row == 0);
    cell->setIsLastCell(indexPath.row == kAppInfoRows - 1);
    showControl(*cell, false);
    // Info rows hide the switch, but a row reused from a switch row would still hold its handler;
    // clearing it keeps a stray event from writing a flag.
    if (auto control = cell->switchBtn.lock())
        control->removeTargets(platform::ControlEvent::ValueChanged);
    // settingsArray is filled in viewDidLoad, so rows must not be built before it; the check above
    // keeps the index within 0 to 3.
    setIconAndName(*cell, kAppInfoIcons[indexPath.row],
                   settingsArray[static_cast<size_t>(indexPath.row)]);
    if (auto value = cell->valueLabel.lock()) {
        // Only the cache row, row 0, shows a value, the current totalSize; the other rows hide and
        // clear the label.
        value->setHidden(indexPath.row != 0);
        value->setText(indexPath.row == 0 ? totalSize : std::string());
    }
    plain(*cell);
    return cell;
}

void SettingViewController::setSwitchAction(platform::Switch& control, SwitchHandler handler) {
    // Clearing first leaves the switch with exactly one ValueChanged handler, even when the row
    // was reused from another switch row.
    control.removeTargets(platform::ControlEvent::ValueChanged);
    // The switch holds the action and may outlive the screen.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    control.addTarget(
        platform::ControlEvent::ValueChanged,
        [weak, handler](const std::shared_ptr<platform::Control>& sender) {
            // The cast is valid because the weak pointer came from this SettingViewController; the
            // member pointer then calls the chosen handler, such as enableRotation.
            if (auto self = std::static_pointer_cast<SettingViewController>(weak.lock()))
                (self.get()->*handler)(sender);
        });
}

// ---- Table ----------------------------------------------------------------------------------

int SettingViewController::numberOfSections(platform::TableView&) {
    // One section per Section value.
    return 4;
}

int SettingViewController::numberOfRows(platform::TableView&, int section) {
    switch (section) {
        case SectionRecommend:
        case SectionMeasurements:
            return 1;
        case SectionUser:
            return kUserRows;
        case SectionAppInfo:
            return kAppInfoRows;
        default:
            // Unknown sections have no rows.
            return 0;
    }
}

std::shared_ptr<platform::TableViewCell> SettingViewController::cellForRow(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    switch (indexPath.section) {
        case SectionRecommend:
            return createAppCell(table);
        case SectionMeasurements:
            return createFolderCell(table);
        case SectionUser:
            return createConfigCell(table, indexPath);
        // Any section past SectionUser builds an info row; numberOfSections limits this to
        // SectionAppInfo.
        default:
            return createAppInfoCell(table, indexPath);
    }
}

std::optional<double> SettingViewController::heightForRow(platform::TableView&,
                                                          const platform::IndexPath& indexPath) {
    const bool pad = AppGlobals::shared().isPad;
    // The recommend row is 146 points tall on a tablet and 90 on a phone; every other row is 88 or
    // 54.
    if (indexPath.section == SectionRecommend)
        return pad ? 146 : 90;
    return pad ? 88 : 54;
}

std::shared_ptr<platform::View> SettingViewController::viewForHeader(platform::TableView&,
                                                                     int section) {
    // Indexed by Section. The measurements section has no title and gets a header with empty text,
    // as do out-of-range sections.
    static const char* const titles[] = {"RECOMMEND", nullptr, "USERCONFIG", "APPINFO"};
    const char* key = section >= 0 && section < 4 ? titles[section] : nullptr;
    return settingstable::header(key ? platform::localizedString(key) : std::string());
}

std::optional<double> SettingViewController::heightForHeader(platform::TableView&, int section) {
    const bool pad = AppGlobals::shared().isPad;
    // The untitled measurements header is a short gap of 20 or 10 points; the other sections use
    // the shared header height.
    if (section == SectionMeasurements)
        return pad ? 20 : 10;
    return settingstable::headerHeight();
}

std::shared_ptr<platform::View> SettingViewController::viewForFooter(platform::TableView& table,
                                                                     int) {
    // Every section gets the same blank footer, as wide as the table, at the shared hidden height.
    return settingstable::emptyView(table.bounds().width());
}

std::optional<double> SettingViewController::heightForFooter(platform::TableView&, int) {
    return settingstable::kHiddenHeight;
}

void SettingViewController::didSelectRow(platform::TableView&,
                                         const platform::IndexPath& indexPath) {
    // Every tap gives feedback first, even on rows with no action, such as the three switch rows.
    DeviceFeedback::generate(DeviceFeedbackSelection);
    switch (indexPath.section) {
        case SectionRecommend:
            openRecommendedApp();
            break;
        case SectionMeasurements:
            openMeasurements();
            break;
        case SectionUser:
            // Rows 3 and 4 are the two chevron rows; rows 0 to 2 act only through their switches.
            if (indexPath.row == 3)
                mapShowSetting();
            else if (indexPath.row == 4)
                unitShowSetting();
            break;
        case SectionAppInfo:
            switch (indexPath.row) {
                case 0:
                    // The index path lets resetCache update the same row's value label.
                    resetCache(indexPath);
                    break;
                case 1:
                    shareApp();
                    break;
                case 2:
                    sendFeedback();
                    break;
                case 3:
                    aboutUs();
                    break;
            }
            break;
    }
}

// ---- Sheets ---------------------------------------------------------------------------------

void SettingViewController::productViewControllerDidFinish(
    platform::StoreProductViewController& controller) {
    // The store sheet is dismissed however it was closed.
    controller.dismiss(true);
}

void SettingViewController::mailComposeControllerDidFinish(
    platform::MailComposeViewController& controller, platform::MailComposeResult,
    const std::optional<std::string>&) {
    // The result and any error are ignored; the sheet is only dismissed.
    controller.dismiss(true);
}

void SettingViewController::registerOutlets(platform::OutletRegistry& registry) {
    VelmorantRotationViewController::registerOutlets(registry);
    registry.outlet("tableView", tableView);
    registry.outlet("titleLabel", titleLabel);
    // The back button holds its action and may outlive the screen.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    registry.action("backPressed", [weak](const std::shared_ptr<platform::Control>& sender) {
        // The cast is valid because the weak pointer was taken from this controller; once the
        // screen is freed, the button does nothing.
        if (auto self = std::static_pointer_cast<SettingViewController>(weak.lock()))
            self->backPressed(sender);
    });
}
