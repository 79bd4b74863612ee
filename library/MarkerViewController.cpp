/*
 * Edits one map point's name, latitude, longitude and altitude from a table: cellForRow treats
 * section 0 as a map of the point, section 1 as four text fields and any other section as two
 * action rows, altitude query and delete. Typing goes through per-field handlers into pending
 * values and FieldState records, and the shared marker stays unchanged until savePressed.
 * savePressed builds a copy, writes it to the store when the point has a stored row, and copies it
 * onto the marker only after that succeeds; notSaved then turns refused or emptied fields into
 * messages. The altitude query changes only the marker in memory, and a delete goes through a
 * confirmation and then the delegate.
 */
#include "library/MarkerViewController.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "core/VEDataMgr.hpp"
#include "core/VEGeoLimited.hpp"
#include "kit/ConfirmAlert.hpp"
#include "kit/DeviceFeedback.hpp"
#include "library/ActionCell.hpp"
#include "library/PointEditCell.hpp"
#include "measure/ElevationService.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/widgets/ProgressDisplay.hpp"

namespace {

// Lets the progress display draw before the main thread waits for the reply.
constexpr double kQueryDeferralSeconds = 0.01;
// A header or footer of no visible height (0 would give the table's own).
constexpr double kNoHeight = std::numeric_limits<double>::min();

// Background of the delete row; the altitude query row uses white.
const platform::Color kDeleteRed = platform::Color::rgba8(0xE5, 0x39, 0x35);

// Reuses a queued cell or loads one from its layout file, and clears the selection style and
// background of either. It returns null when both fail, and callers then fall back to a blank
// cell.
template <typename Cell>
std::shared_ptr<Cell> dequeue(platform::TableView& table) {
    auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(Cell::kReuseIdentifier));
    if (!cell)
        cell = Cell::loadFromLayoutFile();
    if (cell) {
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(platform::Color::clear());
    }
    return cell;
}

// The text of the field that sent an editing change; none for anything
// else.
std::optional<std::string> fieldText(const std::shared_ptr<platform::Control>& sender) {
    // Controls that are not text fields give no text, so their edits are ignored.
    auto field = std::dynamic_pointer_cast<platform::TextField>(sender);
    if (!field)
        return std::nullopt;
    return field->text();
}

}  // namespace

MarkerViewController::MarkerViewController(const std::string& layoutName)
    : VelmorantRotationViewController(layoutName) {}

std::shared_ptr<MarkerViewController> MarkerViewController::self() {
    return std::static_pointer_cast<MarkerViewController>(
        platform::ViewController::shared_from_this());
}

// Trims the text, removes a trailing unit, then trims again. For example, " 12.5 m " with unit "m"
// becomes "12.5" and reads as 12.5. The unit is removed only when the text is longer than the
// unit, so "m" alone reads as no number.
std::optional<double> MarkerViewController::numberInText(const std::string& text,
                                                         const std::string& unit) {
    size_t first = 0;
    size_t last = text.size();
    auto trim = [&] {
        while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
            ++first;
        while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
            --last;
    };
    trim();
    if (!unit.empty() && last - first > unit.size() &&
        text.compare(last - unit.size(), unit.size(), unit) == 0) {
        last -= unit.size();
        trim();
    }
    // std::from_chars does not accept a leading '+', so one is skipped here.
    if (first < last && text[first] == '+')
        ++first;
    // Empty or all-space text gives no number.
    if (first == last)
        return std::nullopt;
    double value = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last;
    // The general format takes both fixed and exponent forms such as "1e3". The decimal point is
    // always '.', whatever the locale, so "12,5" is rejected, and trailing text such as "12x"
    // fails because stop must reach end.
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
    // "inf" and "nan" read as numbers too; no field can hold them.
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// ---- Life cycle ---------------------------------------------------------------------------

void MarkerViewController::viewDidLoad() {
    VelmorantRotationViewController::viewDidLoad();
    if (auto table = tableView.lock()) {
        table->setSeparatorStyle(platform::TableViewSeparatorStyle::None);
        table->setBackgroundColor(platform::Color::clear());
        table->setDataSource(self());
        table->setDelegate(self());
    }
    if (auto label = titleLabel.lock()) {
        label->setFont(
            Toolbox::manropeFont(ManropeWeightMedium, AppGlobals::shared().isPad ? 30 : 15));
        label->setText(platform::localizedString("MARKER"));
    }
    // Each load starts with no pending edits.
    forgetPendingEdits();
}

// The sentinel values mean nothing has been typed, and default FieldStates clear every taken,
// cleared and refused flag.
void MarkerViewController::forgetPendingEdits() {
    latUpdated = kUntouchedDegrees;
    lngUpdated = kUntouchedDegrees;
    altUpdated = AltitudeUnknown;
    nameUpdated.clear();
    nameState_ = latState_ = lngState_ = altState_ = FieldState();
}

void MarkerViewController::viewWillAppear(bool animated) {
    VelmorantRotationViewController::viewWillAppear(animated);
    // Reloading shows the marker's current values, but pending values and field states are not
    // reset here, so a later save still applies what was typed before.
    if (auto table = tableView.lock())
        table->reloadData();
}

// ---- Table --------------------------------------------------------------------------------

int MarkerViewController::numberOfRows(platform::TableView&, int section) {
    // One map row, four field rows, and two action rows in any other section.
    switch (section) {
        case 0:
            return 1;
        case 1:
            return 4;
        default:
            return 2;
    }
}

std::optional<double> MarkerViewController::heightForRow(platform::TableView&,
                                                         const platform::IndexPath& indexPath) {
    const bool pad = AppGlobals::shared().isPad;
    // The map row is 380 points tall on a tablet and 240 elsewhere; every other row is 88 or 54.
    if (indexPath.section == 0)
        return pad ? 380 : 240;
    return pad ? 88 : 54;
}

std::optional<double> MarkerViewController::heightForHeader(platform::TableView&, int) {
    return kNoHeight;
}

std::optional<double> MarkerViewController::heightForFooter(platform::TableView&, int) {
    return kNoHeight;
}

std::shared_ptr<platform::TableViewCell> MarkerViewController::cellForRow(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    const int row = indexPath.row;
    if (indexPath.section == 0) {
        auto cell = dequeue<PointMapCell>(table);
        if (!cell)
            return std::make_shared<platform::TableViewCell>();
        // The map cell is given the marker itself.
        cell->setMarker(marker);
        return cell;
    }

    if (indexPath.section == 1) {
        auto cell = dequeue<PointEditCell>(table);
        if (!cell)
            return std::make_shared<platform::TableViewCell>();
        // Both flags are reset because a reused cell may still carry them from another row; the
        // switch then sets one of them again.
        cell->setIsFirstCell(false);
        cell->setIsLastCell(false);
        auto title = cell->titleLabel.lock();
        auto field = cell->valueField.lock();
        using Handler = void (MarkerViewController::*)(const std::shared_ptr<platform::Control>&);
        Handler handler = nullptr;
        switch (row) {
            case 0:
                cell->setIsFirstCell(true);
                // The title is the point's index followed by a dot, so index 7 shows "7.".
                title->setText(platform::format("%ld.", static_cast<long>(marker->index)));
                field->setText(marker->name);
                handler = &MarkerViewController::nameEdit;
                break;
            case 1:
                title->setText(platform::localizedString("LATITUDE"));
                // Only three decimals are shown, for example 51.50072 shows as "51.501". The
                // pending value comes only from typing, so an untouched field saves the full
                // stored coordinate, not this rounded text.
                field->setText(platform::format("%.3f", marker->realCoordinate.latitude));
                handler = &MarkerViewController::latEdit;
                break;
            case 2:
                title->setText(platform::localizedString("LONGITUDE"));
                field->setText(platform::format("%.3f", marker->realCoordinate.longitude));
                handler = &MarkerViewController::lngEdit;
                break;
            default:
                cell->setIsLastCell(true);
                title->setText(platform::localizedString("ALTITUDE"));
                // An unknown altitude shows a prompt to query instead of a number; otherwise the
                // value is followed by the current unit label.
                field->setText(
                    marker->alt == AltitudeUnknown
                        ? platform::localizedString("CLICKTOQUERY")
                        : platform::format("%@ %@", VECoreManager::stringFromAltitude(marker->alt),
                                           AppGlobals::shared().altitudeUnitLabel));
                handler = &MarkerViewController::altEdit;
                break;
        }
        // One handler per field: a reused row stops reporting to the row it
        // showed before.
        std::weak_ptr<MarkerViewController> weak = self();
        cell->setValueChangedAction([weak, handler](const std::shared_ptr<platform::Control>& s) {
            if (auto screen = weak.lock())
                ((*screen).*handler)(s);
        });
        return cell;
    }

    auto cell = dequeue<ActionCell>(table);
    if (!cell)
        return std::make_shared<platform::TableViewCell>();
    // Row 1 is delete and row 0 is the altitude query; the two flags make them the last and first
    // rows of their group.
    const bool isDelete = row == 1;
    cell->setIsFirstCell(!isDelete);
    cell->setIsLastCell(isDelete);
    auto icon = cell->idxImgView.lock();
    icon->setHidden(false);
    icon->setImage(platform::imageNamed(isDelete ? "delete" : "altquery"));
    cell->valueLabel.lock()->setHidden(true);
    auto name = cell->nameLabel.lock();
    name->setText(platform::localizedString(isDelete ? "DELETEMARKER" : "QUERYALTITUDE"));
    name->setTextColor(isDelete ? platform::Color::whiteColor() : platform::Color::black());
    cell->bgView.lock()->setBackgroundColor(isDelete ? kDeleteRed : platform::Color::whiteColor());
    cell->indicator.lock()->setImage(
        platform::imageNamed(isDelete ? "indicator_white" : "indicator"));
    return cell;
}

void MarkerViewController::didSelectRow(platform::TableView&,
                                        const platform::IndexPath& indexPath) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    // Taps in sections 0 and 1 give only the feedback.
    if (indexPath.section != 2)
        return;
    if (indexPath.row == 0) {
        queryAltitudePressed();
    } else {
        showDeleteAlert();
    }
}

// ---- Typing -------------------------------------------------------------------------------

void MarkerViewController::takeNumber(const std::shared_ptr<platform::Control>& sender,
                                      FieldState& state, double& pending, double bound,
                                      const char* refusal, const std::string& unit) {
    const std::optional<std::string> text = fieldText(sender);
    if (!text)
        return;
    // An emptied field changes no pending value; the save says so when the
    // point's own value stays for it.
    state.cleared = text->empty();
    if (state.cleared)
        return;
    // A good number replaces the pending value; anything else leaves it and
    // marks the field refused until a good number is typed.
    const std::optional<double> number = numberInText(*text, unit);
    // The bound is compared with the absolute value, so for latitude 91 is refused while -90 is
    // taken. Altitude has an infinite bound, so only text that does not parse is refused.
    if (!number || std::fabs(*number) > bound) {
        state.refusal = refusal;
        return;
    }
    // A later good number clears an earlier refusal.
    pending = *number;
    state.taken = true;
    state.refusal = nullptr;
}

void MarkerViewController::nameEdit(const std::shared_ptr<platform::Control>& sender) {
    const std::optional<std::string> text = fieldText(sender);
    if (!text)
        return;
    // Any non-empty text is taken as the name, including spaces alone; the name field never
    // records a refusal.
    nameState_.cleared = text->empty();
    if (nameState_.cleared)
        return;
    nameUpdated = *text;
    nameState_.taken = true;
}

void MarkerViewController::latEdit(const std::shared_ptr<platform::Control>& sender) {
    takeNumber(sender, latState_, latUpdated, 90, "LATITUDEINVALID");
}

void MarkerViewController::lngEdit(const std::shared_ptr<platform::Control>& sender) {
    takeNumber(sender, lngState_, lngUpdated, 180, "LONGITUDEINVALID");
}

void MarkerViewController::altEdit(const std::shared_ptr<platform::Control>& sender) {
    takeNumber(sender, altState_, altUpdated, std::numeric_limits<double>::infinity(),
               "ALTITUDEINVALID", AppGlobals::shared().altitudeUnitLabel);
    // The unknown marker typed as an altitude would make the altitude
    // unknown, in metres or converted from feet.
    const double metres =
        AppGlobals::shared().altitudeUnit == 0 ? altUpdated / kFeetPerMeter : altUpdated;
    // This applies only to a value taken by this very edit: an emptied field has cleared set, and
    // a refused one has refusal set.
    if (altState_.taken && !altState_.refusal && !altState_.cleared &&
        (altUpdated == AltitudeUnknown || metres == AltitudeUnknown)) {
        // Dropping taken makes the save keep the stored altitude, and the refusal makes notSaved
        // report it.
        altState_.taken = false;
        altState_.refusal = "ALTITUDEUNKNOWNVALUE";
    }
}

// Gives at most one message per field, in the order name, latitude, longitude, altitude, and a
// refusal wins over an emptied field. An emptied field is reported only if no good value was typed
// before it, so typing a good value and then clearing the field still saves that value.
std::vector<std::string> MarkerViewController::notSaved() const {
    struct Field {
        const FieldState& state;
        const char* emptied;
    };
    const Field fields[] = {{nameState_, "NAMEEMPTY"},
                            {latState_, "LATITUDEINVALID"},
                            {lngState_, "LONGITUDEINVALID"},
                            {altState_, "ALTITUDEINVALID"}};
    std::vector<std::string> messages;
    for (const Field& f : fields) {
        if (f.state.refusal)
            messages.push_back(platform::localizedString(f.state.refusal));
        else if (f.state.cleared && !f.state.taken)
            messages.push_back(platform::localizedString(f.emptied));
    }
    return messages;
}

// ---- Save and close -----------------------------------------------------------------------

void MarkerViewController::savePressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    view()->endEditing(true);

    // The point as the save would leave it, stored before the shared point
    // changes: a write that fails leaves it as the store holds it.
    MarkerObj saved = *marker;
    // A coordinate uses the typed value only when it was taken and is not now refused; a refusal
    // after a good value keeps the stored coordinate.
    saved.realCoordinate = {
        latState_.taken && !latState_.refusal ? latUpdated : marker->realCoordinate.latitude,
        lngState_.taken && !lngState_.refusal ? lngUpdated : marker->realCoordinate.longitude};
    // An altitude unit of 0 means the typed value is in feet, so typing 328 stores 328 /
    // kFeetPerMeter metres.
    if (altState_.taken && !altState_.refusal) {
        saved.alt =
            AppGlobals::shared().altitudeUnit == 0 ? altUpdated / kFeetPerMeter : altUpdated;
    }
    if (nameState_.taken)
        saved.name = nameUpdated;
    // A point placed since its measurement was last saved has no row yet:
    // it reaches the store with that save.
    if (marker->lid != 0 && !VEDataMgr::updateMarker(saved)) {
        // The fields show the point as stored again, and a second save
        // writes only what is typed anew.
        forgetPendingEdits();
        if (auto table = tableView.lock())
            table->reloadData();
        platform::ProgressDisplay::shared().showText(platform::localizedString("POINTSAVEERROR"));
        DeviceFeedback::generate(DeviceFeedbackError);
        return;
    }

    // realCoordinate keeps the WGS-84 value, while setCoordinate receives the value the map shows.
    const double latitude = saved.realCoordinate.latitude;
    const double longitude = saved.realCoordinate.longitude;
    marker->realCoordinate = saved.realCoordinate;
    // The displayed coordinate follows from the WGS-84 one: shifted to the
    // China datum inside the mainland, the same elsewhere.
    double shownLatitude = latitude;
    double shownLongitude = longitude;
    VEGeoLimited::sharedInstance().transfromGuobiaoToMars(latitude, longitude, shownLatitude,
                                                          shownLongitude);
    // The marker's coordinate, altitude and name change only after a successful write, or with no
    // write at all for a point with no stored row.
    marker->setCoordinate({shownLatitude, shownLongitude});
    marker->alt = saved.alt;
    marker->name = saved.name;

    // What was not taken is said after the store's "SAVED", in place of it.
    const std::vector<std::string> refused = notSaved();
    if (!refused.empty()) {
        std::string message;
        // The messages are joined one per line, with no leading newline.
        for (const auto& line : refused)
            message += (message.empty() ? "" : "\n") + line;
        platform::ProgressDisplay::shared().showText(message);
        DeviceFeedback::generate(DeviceFeedbackError);
    }
}

// Closing does not save: pending edits are lost with the screen.
void MarkerViewController::closePressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

// ---- Altitude -----------------------------------------------------------------------------

void MarkerViewController::queryAltitudePressed() {
    startQuery();
}

// The progress display is shown first, and the query runs on a later pass of the main run loop.
// The weak reference skips the query if the screen has gone by then.
void MarkerViewController::startQuery() {
    platform::ProgressDisplay::shared().show();
    std::weak_ptr<MarkerViewController> weak = self();
    platform::RunLoop::main().after(kQueryDeferralSeconds, [weak] {
        if (auto s = weak.lock())
            s->querying();
    });
}

void MarkerViewController::querying() {
    platform::ProgressDisplay& progress = platform::ProgressDisplay::shared();
    // Checked as every altitude reply is: a failed request, an error status,
    // no JSON or no elevations is a failure, and so is an answer for this
    // point that is not a number. Only the first entry answers for the one
    // point asked.
    const auto altitudes = ElevationService::queryAltitudes({marker->realCoordinate});
    // On failure the progress display shows the error text in place of the spinner, and the
    // altitude stays as it was.
    if (!altitudes || altitudes->empty() || !altitudes->front()) {
        progress.showText(platform::localizedString("QUERYERROR"));
        return;
    }
    // Only the point in memory: it reaches the store with a save.
    marker->alt = *altitudes->front();
    // The reload shows the new altitude, but a typed altitude still pending is what a save writes,
    // replacing the queried one.
    if (auto table = tableView.lock())
        table->reloadData();
    progress.dismiss();
}

// ---- Delete -------------------------------------------------------------------------------

void MarkerViewController::showDeleteAlert() {
    // The alert holds only a weak reference, so confirming after the screen has gone does nothing.
    std::weak_ptr<MarkerViewController> weak = self();
    present(makeConfirmAlert("DELETEMARKERCONFIRM",
                             [weak] {
                                 if (auto s = weak.lock())
                                     s->deleteNow();
                             }),
            true);
}

void MarkerViewController::deleteNow() {
    // The delegate removes the point. Without a delegate nothing is deleted, but the screen still
    // closes.
    if (auto d = delegate.lock())
        d->deleteMarker(marker);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void MarkerViewController::registerOutlets(platform::OutletRegistry& registry) {
    VelmorantRotationViewController::registerOutlets(registry);
    registry.outlet("tableView", tableView);
    registry.outlet("titleLabel", titleLabel);
    // The buttons hold the actions and may outlive the screen.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    // Registers each button by name with a lambda that holds a weak reference and calls the member
    // action on the live screen.
    auto bind = [&](const char* name, void (MarkerViewController::*action)(
                                          const std::shared_ptr<platform::Control>&)) {
        registry.action(name, [weak, action](const std::shared_ptr<platform::Control>& sender) {
            if (auto s = std::static_pointer_cast<MarkerViewController>(weak.lock()))
                ((*s).*action)(sender);
        });
    };
    bind("savePressed", &MarkerViewController::savePressed);
    bind("closePressed", &MarkerViewController::closePressed);
}
