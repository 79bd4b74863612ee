/*
 * Shows and stores the choice for the one unit kind named by key. viewDidLoad fills the option
 * lists and the single and hasAccuracy flags from key. The table callbacks then read these to
 * choose a row class, a row height and a section count. The kKinds table ties each key to its
 * AppGlobals field, its defaults key and its notification, and for kinds with decimals to a second
 * field and key. key must be set before the view loads, because viewDidLoad reads it only once.
 */
#include "library/UnitSettingViewController.hpp"

#include "core/AppGlobals.hpp"
#include "kit/DeviceFeedback.hpp"
#include "library/DisplayMapCell.hpp"
#include "library/SettingsTable.hpp"
#include "library/UnitDoubleCell.hpp"
#include "library/UnitSingleCell.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/Strings.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/NavigationController.hpp"

namespace {

// What a choice of each kind writes and announces.
struct Kind {
    // This is both the user-defaults key and the value compared with the screen's key to find this
    // entry.
    const char* key;
    // Points to the AppGlobals member that holds the stored option index, which is read and
    // written as g.*field.
    int64_t AppGlobals::*field;
    const char* notification;
    // The decimals setting; none for the engine and the coordinates.
    const char* decimalsKey;
    int64_t AppGlobals::*decimals;
};

// Six entries, one per unit key. A key not listed here makes kindOf return null, so no row is
// marked and selection does nothing.
const Kind kKinds[] = {
    {kKeyUnitMapType, &AppGlobals::mapEngine, "updateMapUnit", nullptr, nullptr},
    {kKeyUnitCoordinate, &AppGlobals::coordinateFormat, "updateCoordinateUnit", nullptr, nullptr},
    {kKeyUnitPerimeter, &AppGlobals::perimeterUnit, "updatePerimeterUnit", kKeyPerimeterAccuracy,
     &AppGlobals::perimeterDecimals},
    {kKeyUnitArea, &AppGlobals::areaUnit, "updateAreaUnit", kKeyAreaAccuracy,
     &AppGlobals::areaDecimals},
    {kKeyUnitDistance, &AppGlobals::distanceUnit, "updateDistanceUnit", kKeyDistanceAccuracy,
     &AppGlobals::distanceDecimals},
    // The altitude label is written by the measuring screen, like the
    // others; it has to hear of the change as well.
    {kKeyUnitAltitude, &AppGlobals::altitudeUnit, kNotificationUpdateAltitudeUnit,
     kKeyAltitudeAccuracy, &AppGlobals::altitudeDecimals},
};

// Linear search that compares strings against each entry's key in table order.
const Kind* kindOf(const std::string& key) {
    for (const Kind& kind : kKinds) {
        if (key == kind.key)
            return &kind;
    }
    return nullptr;
}

// The engines' names are shown as they stand; the kit's card picture is ours.
const char* const kEngineNames[] = {"Apple Maps", "MapViewKit", "OpenStreetMap"};
// Indexed by the same row as kEngineNames. cellForRow uses the row directly, so both arrays must
// keep the same length and order.
const char* const kEnginePictures[] = {"map_apple", "map_kit", "map_osm"};

// These are localization keys. Their order is the stored unit value, so row 0 (UNIT_KM) stores 0.
// The perimeter and distance kinds share this list.
const char* const kLengthNames[] = {"UNIT_KM", "UNIT_M",  "UNIT_YD",
                                    "UNIT_MI", "UNIT_FT", "UNIT_NM"};
// Parallel to kLengthNames: entry i is the conversion line shown under name i.
const char* const kLengthEquations[] = {"UNIT_EQUATION_KM", "UNIT_EQUATION_M",  "UNIT_EQUATION_YD",
                                        "UNIT_EQUATION_MI", "UNIT_EQUATION_FT", "UNIT_EQUATION_NM"};
// Nine area units in stored-value order, parallel to kAreaEquations.
const char* const kAreaNames[] = {"UNIT_AREA_NAME_KM",          "UNIT_AREA_NAME_M",
                                  "UNIT_AREA_NAME_YD",          "UNIT_AREA_NAME_MI",
                                  "UNIT_AREA_NAME_FT",          "UNIT_AREA_NAME_ACRE",
                                  "UNIT_AREA_NAME_HECTARE",     "UNIT_AREA_NAME_ACRE_CHINESE",
                                  "UNIT_AREA_NAME_ARES_CHINESE"};
const char* const kAreaEquations[] = {
    "UNIT_EQUATION_UNIT_AREA_KM",          "UNIT_EQUATION_UNIT_AREA_M",
    "UNIT_EQUATION_UNIT_AREA_YD",          "UNIT_EQUATION_UNIT_AREA_MI",
    "UNIT_EQUATION_UNIT_AREA_FT",          "UNIT_EQUATION_UNIT_AREA_ACRE",
    "UNIT_EQUATION_UNIT_AREA_HECTARE",     "UNIT_EQUATION_UNIT_AREA_ACRE_CHINESE",
    "UNIT_EQUATION_UNIT_AREA_ARES_CHINESE"};
// Shown as written, not localized. The row index is the stored coordinateFormat value.
const char* const kCoordinateNames[] = {"DD°MM'SS.SSS\"", "DD°MM.MMMMM'", "DD.DDDDDDDD°", "UTM",
                                        "MGRS"};

// The decimals section always has four rows, labelled ACCURACY0 to ACCURACY3. The stored decimals
// value is the row index.
constexpr int kDecimalsRows = 4;

// Translates each key in order, so the indices of the result match those of the array.
template <size_t N>
std::vector<std::string> localized(const char* const (&keys)[N]) {
    std::vector<std::string> texts;
    for (const char* key : keys)
        texts.push_back(platform::localizedString(key));
    return texts;
}

// Copies the texts unchanged, for names that are not localized.
template <size_t N>
std::vector<std::string> asIs(const char* const (&texts)[N]) {
    return std::vector<std::string>(std::begin(texts), std::end(texts));
}

platform::Image radio(bool on) {
    return platform::imageNamed(on ? "radioon" : "radiooff");
}

// The frame of an engine card is 2 wide when chosen on a phone, 4 on a tablet, and 0 when not
// chosen.
double frameWidth(bool chosen) {
    return chosen ? (AppGlobals::shared().isPad ? 4 : 2) : 0;
}

// Shows a row as chosen or not: an engine card by its radio and frame, any
// other row by its radio.
void mark(const std::shared_ptr<platform::TableViewCell>& cell, bool chosen) {
    // The cell's actual class picks the branch. A null cell, or a cell of another class, matches
    // none and is left as it is.
    if (auto card = std::dynamic_pointer_cast<DisplayMapCell>(cell)) {
        if (auto image = card->selectedImgView.lock())
            image->setImage(radio(chosen));
        if (auto background = card->bgView.lock())
            background->layer().setBorderWidth(frameWidth(chosen));
    } else if (auto row = std::dynamic_pointer_cast<UnitSingleCell>(cell)) {
        if (auto image = row->checkImgView.lock())
            image->setImage(radio(chosen));
    } else if (auto row = std::dynamic_pointer_cast<UnitDoubleCell>(cell)) {
        if (auto image = row->checkImgView.lock())
            image->setImage(radio(chosen));
    }
}

template <typename Cell>
void plain(Cell& cell) {
    // No highlight on tap, and a clear background so the page colour behind shows through.
    cell.setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell.setBackgroundColor(platform::Color::clear());
}

}  // namespace

UnitSettingViewController::UnitSettingViewController(const std::string& layoutName)
    : VelmorantRotationViewController(layoutName) {}

void UnitSettingViewController::viewDidLoad() {
    VelmorantRotationViewController::viewDidLoad();
    auto table = tableView.lock();
    auto title = titleLabel.lock();
    // The title is the kind's name in upper case.
    settingstable::styleScreen(*view(), table.get(), title.get(), platform::uppercase(name));

    // Both lists are emptied first, so a key outside the six leaves them empty and section 0 has
    // no rows.
    settingsArray.clear();
    valuesArray.clear();
    single = key == kKeyUnitCoordinate || key == kKeyUnitAltitude;
    hasAccuracy = key == kKeyUnitPerimeter || key == kKeyUnitDistance || key == kKeyUnitArea ||
                  key == kKeyUnitAltitude;
    // Example: kKeyUnitArea gives nine names and nine conversion lines, with single false and
    // hasAccuracy true. The table then has two sections of 9 and 4 rows.
    if (key == kKeyUnitMapType) {
        settingsArray = asIs(kEngineNames);
    } else if (key == kKeyUnitCoordinate) {
        settingsArray = asIs(kCoordinateNames);
    } else if (key == kKeyUnitPerimeter || key == kKeyUnitDistance) {
        settingsArray = localized(kLengthNames);
        valuesArray = localized(kLengthEquations);
    } else if (key == kKeyUnitArea) {
        settingsArray = localized(kAreaNames);
        valuesArray = localized(kAreaEquations);
    } else if (key == kKeyUnitAltitude) {
        // Only two altitude options, feet first: a stored 0 means feet and 1 means metres.
        settingsArray = {platform::localizedString("UNIT_FT"), platform::localizedString("UNIT_M")};
    }

    if (table) {
        // shared_from_this returns the base type, so it is cast back to this class before it is
        // handed over as data source and delegate.
        auto self = std::static_pointer_cast<UnitSettingViewController>(shared_from_this());
        table->setDataSource(self);
        table->setDelegate(self);
    }
}

void UnitSettingViewController::backPressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    // Without a navigation controller, only the haptic plays.
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

int UnitSettingViewController::numberOfSections(platform::TableView&) {
    return hasAccuracy ? 2 : 1;
}

int UnitSettingViewController::numberOfRows(platform::TableView&, int section) {
    // Any section other than 0 is the decimals section, with kDecimalsRows rows.
    return section == 0 ? static_cast<int>(settingsArray.size()) : kDecimalsRows;
}

std::shared_ptr<platform::TableViewCell> UnitSettingViewController::cellForRow(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    const AppGlobals& g = AppGlobals::shared();
    const Kind* kind = kindOf(key);
    const int64_t row = indexPath.row;
    const bool first = row == 0;

    // Decimals row: the text comes from key ACCURACY<row>, so row 2 reads ACCURACY2. The row is
    // marked when the kind's decimals field equals the row.
    if (indexPath.section == 1) {
        auto cell = settingstable::dequeueOrLoad<UnitSingleCell>(table);
        if (!cell)
            return nullptr;
        if (auto label = cell->nameLabel.lock())
            label->setText(platform::localizedString(platform::format("ACCURACY%ld", long(row))));
        // A kind with a null decimals pointer leaves every decimals row unmarked instead of being
        // dereferenced.
        mark(cell, kind && kind->decimals && g.*(kind->decimals) == row);
        cell->setIsFirstCell(first);
        cell->setIsLastCell(row == kDecimalsRows - 1);
        plain(*cell);
        return cell;
    }

    // A row is chosen when the stored value equals its index. For example, with 3 stored for a
    // length kind, the UNIT_MI row is marked.
    const bool chosen = kind && g.*(kind->field) == row;
    const bool last = row + 1 == static_cast<int64_t>(settingsArray.size());
    // row is below settingsArray.size(), because numberOfRows reported that size for section 0.
    const std::string& label = settingsArray[static_cast<size_t>(row)];
    // The engine list uses picture cards, and each card's picture comes from kEnginePictures at
    // the same row.
    if (key == kKeyUnitMapType) {
        auto card = settingstable::dequeueOrLoad<DisplayMapCell>(table);
        if (!card)
            return nullptr;
        if (auto picture = card->mapTypeBgView.lock())
            picture->setImage(platform::imageNamed(kEnginePictures[row]));
        if (auto text = card->mapNameLabel.lock())
            text->setText(label);
        mark(card, chosen);
        plain(*card);
        return card;
    }
    // Coordinates and altitude have no conversion text, so they use the one-line row.
    if (single) {
        auto cell = settingstable::dequeueOrLoad<UnitSingleCell>(table);
        if (!cell)
            return nullptr;
        if (auto text = cell->nameLabel.lock())
            text->setText(label);
        mark(cell, chosen);
        cell->setIsFirstCell(first);
        cell->setIsLastCell(last);
        plain(*cell);
        return cell;
    }
    // The remaining kinds (perimeter, distance, area) use the two-line row.
    auto cell = settingstable::dequeueOrLoad<UnitDoubleCell>(table);
    if (!cell)
        return nullptr;
    if (auto text = cell->nameLabel.lock())
        text->setText(label);
    if (auto text = cell->valueLabel.lock())
        text->setText(static_cast<size_t>(row) < valuesArray.size()
                          ? valuesArray[static_cast<size_t>(row)]
                          : std::string());
    mark(cell, chosen);
    cell->setIsFirstCell(first);
    cell->setIsLastCell(last);
    plain(*cell);
    return cell;
}

std::optional<double> UnitSettingViewController::heightForRow(
    platform::TableView&, const platform::IndexPath& indexPath) {
    // Heights follow the row class that cellForRow picks, as phone/tablet pairs: 54/88 for
    // one-line and decimals rows, 200/300 for engine cards, 68/128 for two-line rows.
    const bool pad = AppGlobals::shared().isPad;
    if (indexPath.section == 1)
        return pad ? 88 : 54;
    if (key == kKeyUnitMapType)
        return pad ? 300 : 200;
    if (single)
        return pad ? 88 : 54;
    return pad ? 128 : 68;
}

std::shared_ptr<platform::View> UnitSettingViewController::viewForHeader(platform::TableView& table,
                                                                         int section) {
    // Section 0 has no visible header: this empty view goes with the kHiddenHeight that
    // heightForHeader returns.
    if (section == 0)
        return settingstable::emptyView(table.bounds().width());
    return settingstable::header(
        platform::uppercase(platform::localizedString("PRECISION_SETTING")));
}

std::optional<double> UnitSettingViewController::heightForHeader(platform::TableView&,
                                                                 int section) {
    return section == 0 ? settingstable::kHiddenHeight : settingstable::headerHeight();
}

std::shared_ptr<platform::View> UnitSettingViewController::viewForFooter(platform::TableView& table,
                                                                         int) {
    // Every footer is hidden, in both sections.
    return settingstable::emptyView(table.bounds().width());
}

std::optional<double> UnitSettingViewController::heightForFooter(platform::TableView&, int) {
    return settingstable::kHiddenHeight;
}

void UnitSettingViewController::didSelectRow(platform::TableView& table,
                                             const platform::IndexPath& indexPath) {
    // The haptic plays even when the tap changes nothing.
    DeviceFeedback::generate(DeviceFeedbackSelection);
    const Kind* kind = kindOf(key);
    if (!kind)
        return;
    AppGlobals& g = AppGlobals::shared();
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const int64_t row = indexPath.row;
    // The row that shows the old choice; a stored value outside the rows
    // (written by an older or damaged settings file) names no row.
    auto oldCell = [&](int64_t old, int64_t rows) -> std::shared_ptr<platform::TableViewCell> {
        // Rejecting out-of-range values keeps cellForRow from being asked for a row index that
        // does not exist.
        if (old < 0 || old >= rows)
            return nullptr;
        return table.cellForRow(
            platform::IndexPath::forRow(static_cast<int>(old), indexPath.section));
    };

    if (indexPath.section == 0) {
        int64_t& field = g.*(kind->field);
        // Tapping the current choice returns early, so nothing is written, posted or synchronised.
        if (row == field || row >= static_cast<int64_t>(settingsArray.size()))
            return;
        // The defaults are set here, but keepChoice writes them to the file only at the end.
        defaults.setInteger(row, kind->key);
        // The old row is looked up before field is overwritten; after that, field would name the
        // newly chosen row.
        auto previous = oldCell(field, static_cast<int64_t>(settingsArray.size()));
        field = row;
        // Observers read the new value from AppGlobals, so it is set first.
        platform::NotificationCenter::defaultCenter().post(kind->notification);
        // Only the two affected rows are restyled; the table is not reloaded.
        if (previous)
            mark(previous, false);
        mark(table.cellForRow(indexPath), true);
    } else {
        // Decimals taps for a kind without decimals are ignored, and nothing is saved.
        if (!hasAccuracy || !kind->decimals)
            return;
        int64_t& field = g.*(kind->decimals);
        if (row == field || row >= kDecimalsRows)
            return;
        // Same order as in section 0: find the old row first, then overwrite the field. No
        // notification is posted for a decimals change.
        auto previous = oldCell(field, kDecimalsRows);
        field = row;
        defaults.setInteger(row, kind->decimalsKey);
        if (previous)
            mark(previous, false);
        mark(table.cellForRow(indexPath), true);
    }
    // Runs once after either branch. The early returns skip it, so unchanged taps never touch the
    // file.
    settingstable::keepChoice("UNITSAVEERROR");
}

void UnitSettingViewController::registerOutlets(platform::OutletRegistry& registry) {
    VelmorantRotationViewController::registerOutlets(registry);
    registry.outlet("tableView", tableView);
    registry.outlet("titleLabel", titleLabel);
    // The back button holds its action and may outlive the screen.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    // A tap after the controller is freed finds the weak pointer expired and does nothing.
    registry.action("backPressed", [weak](const std::shared_ptr<platform::Control>& sender) {
        if (auto self = std::static_pointer_cast<UnitSettingViewController>(weak.lock()))
            self->backPressed(sender);
    });
}
