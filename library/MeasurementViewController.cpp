/*
 * Shows one shape of a measurement as a table and carries out its actions. Section 0 is the map
 * row and section 1 holds the name, result and colour rows. Each point of measurement->pointsArray
 * then gets a four-row section, and actionSection() holds the four action rows, so
 * numberOfSections gives pointCount() + 3. Taps route through didSelectRow to pushed editors, the
 * colour picker, the altitude query, sharing and deleting. Deletes and altitude writes reach the
 * store before memory changes, and the delegate is told so its lists and map follow.
 */
#include "library/MeasurementViewController.hpp"

#include <algorithm>
#include <any>
#include <iterator>
#include <limits>
#include <vector>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "core/VEDataMgr.hpp"
#include "kit/ConfirmAlert.hpp"
#include "kit/DeviceFeedback.hpp"
#include "library/ActionCell.hpp"
#include "library/MarkerViewController.hpp"
#include "library/MeasureTextShare.hpp"
#include "library/MeasurementEditViewController.hpp"
#include "library/NewMeasureCell.hpp"
#include "library/PointInfoCell.hpp"
#include "measure/ElevationService.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/widgets/ProgressDisplay.hpp"

namespace {

// Lets the progress display draw before the main thread waits for the
// reply; the single-precision 0.01 the screen has always used.
constexpr double kQueryDeferralSeconds = static_cast<double>(0.01f);
// Length of the fade that brings in the name editor, widened from single precision like the
// deferral above.
constexpr double kEditorFadeSeconds = static_cast<double>(0.3f);
// A header or footer of no visible height (0 would give the table's own).
constexpr double kNoHeight = std::numeric_limits<double>::min();

// What a store write that failed did not keep, said in the progress
// display.
void showFailure(const char* key) {
    // Shows the localized message and plays the error haptic; the progress display keeps the text
    // until it is next changed.
    platform::ProgressDisplay::shared().showText(platform::localizedString(key));
    DeviceFeedback::generate(DeviceFeedbackError);
}

// The result rows between the name row and the colour row.
enum class InfoRow { Distance, Width, Height, Radius, Perimeter, Area };

// The results in the order they appear as rows 1 onwards of section 1. With the name row first and
// the colour row last, this gives infosCountFor: a rectangle's four results plus two rows make 6.
// An unknown type has no results.
std::vector<InfoRow> resultRowsFor(int64_t shapeType) {
    switch (shapeType) {
        case ShapeTypePolygon:
            return {InfoRow::Perimeter, InfoRow::Area};
        case ShapeTypeLine:
        case ShapeTypeAsterisk:
            return {InfoRow::Distance};
        case ShapeTypeRectangle:
            return {InfoRow::Width, InfoRow::Height, InfoRow::Perimeter, InfoRow::Area};
        case ShapeTypeCircle:
            return {InfoRow::Radius, InfoRow::Perimeter, InfoRow::Area};
        default:
            return {};
    }
}

struct InfoText {
    std::string title;
    std::string value;
};

// Every value is followed by a space and its unit label. Plain lengths pass false to
// stringFromDistance, while the perimeter passes true and uses its own perimeter unit label.
InfoText infoText(InfoRow row, const StatisticObj& stat) {
    const AppGlobals& g = AppGlobals::shared();
    auto length = [&](const char* key, double meters) {
        return InfoText{platform::localizedString(key),
                        platform::format("%@ %@", VECoreManager::stringFromDistance(meters, false),
                                         g.distanceUnitLabel)};
    };
    switch (row) {
        case InfoRow::Distance:
            return length("DISTANCE", stat.distanceValue);
        case InfoRow::Width:
            return length("WIDTH", stat.widthValue);
        case InfoRow::Height:
            return length("HEIGHT", stat.heightValue);
        case InfoRow::Radius:
            return length("RADIUS", stat.radiusValue);
        case InfoRow::Perimeter:
            return {platform::localizedString("PERIMETER"),
                    platform::format("%@ %@",
                                     VECoreManager::stringFromDistance(stat.perimeterValue, true),
                                     g.perimeterUnitLabel)};
        case InfoRow::Area:
            return {platform::localizedString("AREA"),
                    platform::format("%@ %@", VECoreManager::stringFromArea(stat.areaValue),
                                     g.areaUnitLabel)};
    }
    // Reached only for a value outside the enum; gives an empty title and value.
    return {};
}

// Has VECoreManager update the shape's values for its type before they are shown; an unknown type
// is left as it is.
void measureShape(MeasurementObj& shape) {
    switch (shape.shapeType) {
        case ShapeTypeRectangle:
            VECoreManager::updateRectangleValue(shape);
            break;
        case ShapeTypeCircle:
            VECoreManager::updateCircleValue(shape);
            break;
        case ShapeTypeLine:
            VECoreManager::updateLineValue(shape);
            break;
        case ShapeTypePolygon:
            VECoreManager::updatePolygonValue(shape);
            break;
        case ShapeTypeAsterisk:
            VECoreManager::updateAsteriskValue(shape);
            break;
        default:
            break;
    }
}

// A point with AltitudeUnknown shows the prompt to query instead of a number.
std::string altitudeText(double alt) {
    if (alt == AltitudeUnknown)
        return platform::localizedString("CLICKTOQUERY");
    return platform::format("%@ %@", VECoreManager::stringFromAltitude(alt),
                            AppGlobals::shared().altitudeUnitLabel);
}

// A section title over the cards: a clear band with one left-aligned label,
// inset a little more in landscape.
std::shared_ptr<platform::View> sectionTitle(const platform::TableView& table,
                                             const std::string& key) {
    const AppGlobals& g = AppGlobals::shared();
    // Matches the header height heightForHeader gives the titled sections.
    const double height = g.isPad ? 60 : 30;
    // A phone gives an inset of 15 in portrait and 20 in landscape, a tablet 30 and 40. The label
    // spans the table's width less both insets, so a 375-wide table in phone portrait gets a
    // 345-wide label.
    const double inset = g.landscapeOrientation ? (g.isPad ? 40 : 20) : (g.isPad ? 30 : 15);
    const double width = table.bounds().width();
    auto header = std::make_shared<platform::View>(platform::Rect(0, 0, width, height));
    header->setBackgroundColor(platform::Color::clear());
    auto label =
        std::make_shared<platform::Label>(platform::Rect(inset, 0, width - 2 * inset, height));
    label->setTextAlignment(platform::TextAlignment::Left);
    label->setTextColor(platform::Color::black());
    label->setFont(Toolbox::manropeFont(ManropeWeightSemiBold, g.isPad ? 25 : 13));
    label->setText(platform::localizedString(key));
    header->addSubview(label);
    return header;
}

// Reuses a cell of this type by its kReuseIdentifier and loads one from its layout file when none
// is free or the reused one is of another type. It returns null if loading fails, and each caller
// then hands the table a plain cell.
template <typename Cell>
std::shared_ptr<Cell> dequeue(platform::TableView& table) {
    auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(Cell::kReuseIdentifier));
    if (!cell)
        cell = Cell::loadFromLayoutFile();
    if (cell) {
        // Reused cells keep their old look, so every dequeued cell is given no selection style and
        // a clear background again.
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(platform::Color::clear());
    }
    return cell;
}

const platform::Color kDeleteRed = platform::Color::rgba8(0xE5, 0x39, 0x35);

}  // namespace

MeasurementViewController::MeasurementViewController(const std::string& layoutName)
    : VelmorantRotationViewController(layoutName) {}

// This screen as a shared pointer, for delegates and weak captures; it needs the screen to be
// owned by a shared_ptr already.
std::shared_ptr<MeasurementViewController> MeasurementViewController::self() {
    return std::static_pointer_cast<MeasurementViewController>(
        platform::ViewController::shared_from_this());
}

void MeasurementViewController::setTransition(
    const std::shared_ptr<platform::ScreenTransition>& t) {
    transition = t;
    transitionDelegate_ = std::make_shared<platform::ScreenTransitioningDelegate>(t);
    VelmorantRotationViewController::setTransitioningDelegate(transitionDelegate_);
}

// The name row, the results from resultRowsFor and the colour row: 1 + 2 + 1 = 4 for a polygon and
// 1 + 3 + 1 = 5 for a circle. An unknown type gets no rows at all.
long MeasurementViewController::infosCountFor(int64_t shapeType) {
    switch (shapeType) {
        case ShapeTypePolygon:
            return 4;
        case ShapeTypeLine:
        case ShapeTypeAsterisk:
            return 3;
        case ShapeTypeRectangle:
            return 6;
        case ShapeTypeCircle:
            return 5;
        default:
            return 0;
    }
}

// Zero when there is no shape or the shape has no point list.
int MeasurementViewController::pointCount() const {
    return measurement && measurement->pointsArray
               ? static_cast<int>(measurement->pointsArray->size())
               : 0;
}

// ---- Life cycle ---------------------------------------------------------------------------

void MeasurementViewController::viewDidLoad() {
    VelmorantRotationViewController::viewDidLoad();
    const bool pad = AppGlobals::shared().isPad;
    if (auto table = tableView.lock()) {
        table->setSeparatorStyle(platform::TableViewSeparatorStyle::None);
        table->setBackgroundColor(platform::Color::clear());
        table->setDataSource(self());
        table->setDelegate(self());
    }
    if (auto label = titleLabel.lock()) {
        label->setFont(Toolbox::manropeFont(ManropeWeightMedium, pad ? 30 : 15));
        label->setText(platform::localizedString("MEASUREMENT"));
    }
    // Defaults let every later method dereference measurement and pointsArray without checks.
    if (!measurement)
        measurement = std::make_shared<MeasurementObj>();
    if (!pointsArray)
        pointsArray = std::make_shared<MarkerList>();
    // The row count is fixed here from the shape type, so the rows follow the type the shape had
    // when the screen loaded.
    infosCount = infosCountFor(measurement->shapeType);
}

void MeasurementViewController::viewWillAppear(bool animated) {
    VelmorantRotationViewController::viewWillAppear(animated);
    // Results are recomputed on each appearance, so coming back from an editor or the measuring
    // screen shows fresh values.
    measureShape(*measurement);
    reloadTable();
}

void MeasurementViewController::updateAutoLayout() {
    VelmorantRotationViewController::updateAutoLayout();
    // mapCell is null until the map row has been built once.
    if (mapCell)
        mapCell->updateMapUnit();
}

void MeasurementViewController::reloadTable() {
    if (auto table = tableView.lock())
        table->reloadData();
}

// ---- Table --------------------------------------------------------------------------------

int MeasurementViewController::numberOfSections(platform::TableView&) {
    // The map and info sections plus the action section, with one section per point in between.
    return pointCount() + 3;
}

int MeasurementViewController::numberOfRows(platform::TableView&, int section) {
    if (section == 0)
        return 1;
    if (section == 1)
        return static_cast<int>(infosCount);
    // The action section has four rows, and every point section has four as well: name, latitude,
    // longitude and altitude.
    if (section == actionSection())
        return 4;
    return 4;
}

std::optional<double> MeasurementViewController::heightForRow(
    platform::TableView&, const platform::IndexPath& indexPath) {
    const bool pad = AppGlobals::shared().isPad;
    // The map row is taller than every other row: 380 against 88 on a tablet, 240 against 54 on a
    // phone.
    if (indexPath.section == 0)
        return pad ? 380 : 240;
    return pad ? 88 : 54;
}

std::optional<double> MeasurementViewController::heightForHeader(platform::TableView&,
                                                                 int section) {
    // Only the action section and the first point section carry a title band. Every other header
    // gets kNoHeight, because 0 would give the table's default height.
    if (section == actionSection() || (section == 2 && pointCount() > 0))
        return AppGlobals::shared().isPad ? 60 : 30;
    return kNoHeight;
}

std::optional<double> MeasurementViewController::heightForFooter(platform::TableView&, int) {
    return kNoHeight;
}

std::shared_ptr<platform::View> MeasurementViewController::viewForHeader(platform::TableView& table,
                                                                         int section) {
    if (section == actionSection())
        return sectionTitle(table, "ACTION");
    if (section == 2 && pointCount() > 0)
        return sectionTitle(table, "MARKER");
    // A clear, empty view, so the untitled headers show nothing.
    auto empty = std::make_shared<platform::View>();
    empty->setBackgroundColor(platform::Color::clear());
    return empty;
}

std::shared_ptr<platform::View> MeasurementViewController::viewForFooter(platform::TableView&,
                                                                         int) {
    auto empty = std::make_shared<platform::View>();
    empty->setBackgroundColor(platform::Color::clear());
    return empty;
}

std::shared_ptr<platform::TableViewCell> MeasurementViewController::cellForRow(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    if (indexPath.section == 0)
        return mapRow(table);
    if (indexPath.section == 1)
        return infoRow(table, indexPath.row);
    if (indexPath.section == actionSection())
        return actionRow(table, indexPath.row);
    // Point sections start at 2, so section 2 is the first point of the shape's list.
    const auto& point = (*measurement->pointsArray)[static_cast<size_t>(indexPath.section - 2)];
    return pointRow(table, *point, indexPath.section, indexPath.row);
}

std::shared_ptr<platform::TableViewCell> MeasurementViewController::mapRow(
    platform::TableView& table) {
    auto cell = dequeue<MeasurementMapCell>(table);
    if (!cell)
        return std::make_shared<platform::TableViewCell>();
    // Making this screen the map cell's delegate lets a tap on the map reach it.
    cell->delegate = std::static_pointer_cast<MeasurementMapCellDelegate>(self());
    cell->setMObj(measurement);
    // Kept so shapePicture can draw with this map's projection and updateAutoLayout can refresh
    // its units.
    mapCell = cell;
    // The picture is drawn and stored only when the shape has none; after a point is deleted,
    // shapePicture replaces it.
    if (!measurement->shapeImg) {
        measurement->shapeImg = cell->getShapeScreenshot(measurement);
        // A shape never stored has no rows to write; the next save stores
        // the places of one that could not be written.
        if (!VEDataMgr::updateMeasurement(*measurement))
            showFailure("SHAPEPLACESERROR");
    }
    return cell;
}

std::shared_ptr<platform::TableViewCell> MeasurementViewController::infoRow(
    platform::TableView& table, int row) {
    auto cell = dequeue<PointInfoCell>(table);
    if (!cell)
        return std::make_shared<platform::TableViewCell>();
    // A reused cell may still be marked first or last from its previous row.
    cell->setIsFirstCell(false);
    cell->setIsLastCell(false);
    auto swatch = cell->bgColorView.lock();
    auto title = cell->titleLabel.lock();
    auto value = cell->valueLabel.lock();
    swatch->setHidden(true);
    // The last row is the colour swatch: with infosCount 4 for a polygon, row 3. The value label
    // is hidden and the swatch shows strokeColor.
    if (row == infosCount - 1) {
        cell->setIsLastCell(true);
        value->setHidden(true);
        swatch->setHidden(false);
        swatch->setBackgroundColor(VECoreManager::colorByHex(measurement->strokeColor));
        title->setText(platform::localizedString("SHAPECOLOR"));
        return cell;
    }
    value->setHidden(false);
    if (row == 0) {
        cell->setIsFirstCell(true);
        title->setText(platform::localizedString("NAME"));
        value->setText(measurement->name);
        return cell;
    }
    // Rows 1 to infosCount - 2 show results[row - 1]; a row with no result leaves the labels
    // untouched.
    const std::vector<InfoRow> results = resultRowsFor(measurement->shapeType);
    const size_t at = static_cast<size_t>(row - 1);
    if (at < results.size()) {
        const InfoText text = infoText(results[at], *measurement->statObj);
        title->setText(text.title);
        value->setText(text.value);
    }
    return cell;
}

std::shared_ptr<platform::TableViewCell> MeasurementViewController::pointRow(
    platform::TableView& table, const MarkerObj& point, int section, int row) {
    auto cell = dequeue<PointInfoCell>(table);
    if (!cell)
        return std::make_shared<platform::TableViewCell>();
    cell->setIsFirstCell(false);
    cell->setIsLastCell(false);
    cell->bgColorView.lock()->setHidden(true);
    auto title = cell->titleLabel.lock();
    auto value = cell->valueLabel.lock();
    value->setHidden(false);
    // Latitude and longitude are the two halves of the coordinate text in
    // the chosen format; a UTM or MGRS text has one ", " too.
    const std::string coordinate = VECoreManager::stringFromCoordinate(point.realCoordinate);
    switch (row) {
        case 0:
            cell->setIsFirstCell(true);
            // Points are numbered from 1: section 2 is titled "1.".
            title->setText(platform::format("%ld.", static_cast<long>(section - 1)));
            value->setText(point.name);
            break;
        case 1: {
            // With no ", " in the text, substr(0, npos) gives the whole text as the latitude. For
            // "12.5, 45.3" the latitude is "12.5".
            const size_t comma = coordinate.find(", ");
            title->setText(platform::localizedString("LATITUDE"));
            value->setText(coordinate.substr(0, comma));
            break;
        }
        case 2: {
            // Searching from the end takes the text after the last ", " as the longitude, "45.3"
            // in the example above; with no comma, the whole text is shown.
            const size_t comma = coordinate.rfind(", ");
            title->setText(platform::localizedString("LONGITUDE"));
            value->setText(comma == std::string::npos ? coordinate : coordinate.substr(comma + 2));
            break;
        }
        // Row 3 and any later row show the altitude and mark the card's end.
        default:
            cell->setIsLastCell(true);
            title->setText(platform::localizedString("ALTITUDE"));
            value->setText(altitudeText(point.alt));
            break;
    }
    return cell;
}

std::shared_ptr<platform::TableViewCell> MeasurementViewController::actionRow(
    platform::TableView& table, int row) {
    auto cell = dequeue<ActionCell>(table);
    if (!cell)
        return std::make_shared<platform::TableViewCell>();
    struct Action {
        const char* icon;
        const char* name;
    };
    static const Action kActions[] = {{"altquery", "QUERYALTITUDES"},
                                      {"menu_kml", "KMLSHARE"},
                                      {"menu_share", "EMAILSHARE"},
                                      {"delete", "DELETEMEASUREMENT"}};
    // The clamp keeps the index inside the four entries whatever row the table asks for.
    const Action& action = kActions[std::clamp(row, 0, 3)];
    const bool isDelete = row == 3;
    cell->setIsFirstCell(row == 0);
    cell->setIsLastCell(isDelete);
    auto icon = cell->idxImgView.lock();
    icon->setHidden(false);
    icon->setImage(platform::imageNamed(action.icon));
    cell->valueLabel.lock()->setHidden(true);
    auto name = cell->nameLabel.lock();
    name->setText(platform::localizedString(action.name));
    // The delete row is white on red with a white indicator; the others are black on white.
    name->setTextColor(isDelete ? platform::Color::whiteColor() : platform::Color::black());
    cell->bgView.lock()->setBackgroundColor(isDelete ? kDeleteRed : platform::Color::whiteColor());
    cell->indicator.lock()->setImage(
        platform::imageNamed(isDelete ? "indicator_white" : "indicator"));
    return cell;
}

void MeasurementViewController::didSelectRow(platform::TableView& table,
                                             const platform::IndexPath& indexPath) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    const int section = indexPath.section;
    const int row = indexPath.row;
    if (section == 0) {
        mapPressed();
        return;
    }
    if (section == 1) {
        // Only the name and colour rows react; a tap on a result row just plays the haptic.
        if (row == infosCount - 1) {
            showColorPicker();
        } else if (row == 0) {
            openNameEditor();
        }
        return;
    }
    if (section == actionSection()) {
        switch (row) {
            case 0:
                queryAltitudePressed();
                break;
            case 1:
                // The tapped cell is the anchor the share menu opens from.
                exportByKML(table.cellForRow(indexPath));
                break;
            case 2:
                exportByCSV(table.cellForRow(indexPath));
                break;
            // Row 3 and beyond ask to delete the shape.
            default:
                deleteMeasurementPressed();
                break;
        }
        return;
    }
    // Every remaining section is a point section, mapped to its point the same way cellForRow maps
    // it.
    openPointDetail((*measurement->pointsArray)[static_cast<size_t>(section - 2)]);
}

// ---- Pushed screens -------------------------------------------------------------------------

void MeasurementViewController::mapPressed() {
    // The map opens the measuring screen only in edit mode. The same pointsArray and nMeasureObj
    // pointers are handed over, so changes made there show here.
    if (!isEdit)
        return;
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto measuring = std::make_shared<VelmorantViewController>(
        AppGlobals::shared().isPad ? "VelmorantViewControllerPad" : "VelmorantViewController");
    measuring->isEdit = isEdit;
    measuring->pointsArray = pointsArray;
    measuring->nMeasureObj = nMeasureObj;
    navigation->pushViewController(measuring, true);
}

void MeasurementViewController::openNameEditor() {
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto editor = std::make_shared<MeasurementEditViewController>(
        AppGlobals::shared().isPad ? "MeasurementEditViewControllerPad"
                                   : "MeasurementEditViewController");
    editor->setTransition(std::make_shared<platform::FadeTransition>(kEditorFadeSeconds));
    // The editor gets the same shape object; viewWillAppear reloads the table, so the new name
    // shows on return.
    editor->measurement = measurement;
    navigation->pushViewController(editor, true);
}

void MeasurementViewController::openPointDetail(const std::shared_ptr<MarkerObj>& point) {
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto detail = std::make_shared<MarkerViewController>(
        AppGlobals::shared().isPad ? "MarkerViewControllerPad" : "MarkerViewController");
    // This screen is the point detail's delegate, so a point deleted there comes back to
    // deleteMarker.
    detail->delegate = std::static_pointer_cast<MarkerViewControllerDelegate>(self());
    detail->marker = point;
    navigation->pushViewController(detail, true);
}

// ---- Colour -------------------------------------------------------------------------------

void MeasurementViewController::showColorPicker() {
    auto picker = std::make_shared<platform::ColorPickerViewController>();
    picker->setDelegate(
        std::static_pointer_cast<platform::ColorPickerViewControllerDelegate>(self()));
    picker->setSupportsAlpha(true);
    // It opens on the colour the shape is drawn in, its type's when it has
    // none of its own: opening on the screen's background offered a grey the
    // shape never had.
    picker->setSelectedColor(measurement->strokeColor.empty()
                                 ? Toolbox::getDefaultColorByShape(measurement->shapeType)
                                 : VECoreManager::colorByHex(measurement->strokeColor));
    present(picker, true);
}

void MeasurementViewController::colorPickerViewControllerDidSelectColor(
    platform::ColorPickerViewController&, platform::Color color, bool) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    // The colour is stored as hex on every pick; the table is reloaded only when the picker
    // finishes.
    measurement->strokeColor = VECoreManager::hexByColor(color);
}

void MeasurementViewController::colorPickerViewControllerDidFinish(
    platform::ColorPickerViewController&) {
    reloadTable();
}

// ---- Altitudes ----------------------------------------------------------------------------

void MeasurementViewController::queryAltitudePressed() {
    startQuery();
}

void MeasurementViewController::startQuery() {
    // Only the points still lacking an altitude are sent; with none, nothing is shown and nothing
    // is asked.
    const MarkerList asked = ElevationService::withoutAltitude(*measurement->pointsArray);
    if (asked.empty())
        return;
    platform::ProgressDisplay::shared().show();
    std::weak_ptr<MeasurementViewController> weak = self();
    // The weak capture means a screen closed before the delay runs sends no query.
    platform::RunLoop::main().after(kQueryDeferralSeconds, [weak, asked] {
        if (auto s = weak.lock())
            s->querying(asked);
    });
}

void MeasurementViewController::querying(const MarkerList& points) {
    platform::ProgressDisplay& progress = platform::ProgressDisplay::shared();
    // A point that got an altitude meanwhile is neither asked for nor
    // overwritten: the lists sent and the answers applied are of the same
    // points.
    const MarkerList asked = ElevationService::withoutAltitude(points);
    if (asked.empty()) {
        progress.dismiss();
        return;
    }
    // The reply is checked as the measuring screen checks it: a failed
    // request, an error status, no JSON or no elevations is a failure; an
    // entry that is not a number leaves its point without an altitude, and
    // entries beyond the points asked are ignored.
    std::vector<double> before;
    // Each point's altitude before the query, in the order of asked, so a failed store write can
    // restore it.
    for (const auto& p : asked)
        before.push_back(p->alt);
    // A null result from fillAltitudes means no usable reply, and the points asked keep their
    // altitudes.
    const bool answered = ElevationService::fillAltitudes(asked) != nullptr;
    if (!answered) {
        // The error text replaces the progress display instead of dismissing it.
        progress.showText(platform::localizedString("QUERYERROR"));
        return;
    }
    if (!updatePointsAltitudesData()) {
        // Shown as stored only once stored: the points go back to no
        // altitude, and the next query asks for them again.
        for (size_t i = 0; i < asked.size(); ++i)
            asked[i]->alt = before[i];
        reloadTable();
        showFailure("ALTITUDESAVEERROR");
        return;
    }
    // The table is reloaded before the display closes, so the new altitudes show at once.
    reloadTable();
    progress.dismiss();
}

bool MeasurementViewController::updatePointsAltitudesData() {
    // Outside edit mode the altitudes reach the store with the next save of
    // the measurement.
    if (!isEdit)
        return true;
    return VEDataMgr::updatePointsAltitudes(*measurement);
}

// ---- Sharing ------------------------------------------------------------------------------

void MeasurementViewController::exportByKML(const std::shared_ptr<platform::TableViewCell>& cell) {
    // With no KML file the error text is shown and no menu opens.
    const std::optional<std::string> path = Toolbox::kmlPathObj(*nMeasureObj);
    if (!path) {
        platform::ProgressDisplay::shared().showText(platform::localizedString("FILEERROR"));
        return;
    }
    // The previous controller is released first; the new one is kept as a member so it lives while
    // its menu is on screen.
    documentController.reset();
    auto controller = platform::DocumentInteractionController::make(*path);
    controller->name = platform::localizedString("TITLE");
    controller->setDelegate(
        std::static_pointer_cast<platform::DocumentInteractionControllerDelegate>(self()));
    documentController = controller;
    // The menu opens from the tapped cell's frame in this view's coordinates, or from the whole
    // view without a cell.
    const platform::Rect from =
        cell ? cell->convertRectTo(cell->bounds(), view().get()) : view()->bounds();
    controller->presentOptionsMenuFromRect(from, view(), true);
}

void MeasurementViewController::exportByCSV(const std::shared_ptr<platform::TableViewCell>& cell) {
    // The text share sheet covers the whole measurement and the screen's point list, anchored on
    // the tapped cell.
    present(MeasureTextShare::makeSheet(*nMeasureObj, *pointsArray, cell), true);
}

// ---- Deleting -----------------------------------------------------------------------------

void MeasurementViewController::deleteMarker(const std::shared_ptr<MarkerObj>& marker) {
    if (!marker)
        return;
    // Held here: the caller's pointer may be an element of the lists the
    // point leaves below.
    const std::shared_ptr<MarkerObj> point = marker;
    // A point that has a row leaves the store before anything else: a delete
    // that fails leaves the point in the shape, in the lists and on the
    // screens.
    if (point->lid != 0 && nMeasureObj && !deleteStoredMarker(point)) {
        showFailure("POINTDELETEERROR");
        return;
    }
    // The measuring screen that opened this one takes the point off its map
    // and out of its lists; opened from the saved list, the lists are ours
    // to mend.
    if (auto d = delegate.lock())
        d->deleteMarker(point);
    MarkerList& shapePoints = *measurement->pointsArray;
    // Points are removed by pointer identity, from the shape's list and then from the screen's
    // list.
    shapePoints.erase(std::remove(shapePoints.begin(), shapePoints.end(), point),
                      shapePoints.end());
    // The store moves the shape's end to the point before a deleted last one;
    // the shape in memory says the same.
    if (!shapePoints.empty())
        shapePoints.back()->isend = 1;
    pointsArray->erase(std::remove(pointsArray->begin(), pointsArray->end(), point),
                       pointsArray->end());
    // The shape's picture is its row's on the measurement detail, and the
    // list's thumbnail when it is the first shape: drawn again without the
    // point, as the map row draws it.
    measurement->shapeImg = shapePicture();
}

bool MeasurementViewController::deleteStoredMarker(const std::shared_ptr<MarkerObj>& point) {
    // The store makes the list thumbnail again from the shapes' pictures, so
    // this shape's is drawn without the point first; the shape itself is
    // given back its point until the row is gone.
    MarkerList& shapePoints = *measurement->pointsArray;
    // A copy of the list and the old picture let the shape be restored, so only the picture
    // reflects the missing point.
    const MarkerList kept = shapePoints;
    const auto picture = measurement->shapeImg;
    shapePoints.erase(std::remove(shapePoints.begin(), shapePoints.end(), point),
                      shapePoints.end());
    measurement->shapeImg = shapePicture();
    // The full list is back before the store call, so the store sees the shape as it was.
    shapePoints = kept;
    const bool deleted = VEDataMgr::deleteMarker(*nMeasureObj, *point);
    // When the store refuses, the old picture comes back too, leaving the shape exactly as before.
    if (!deleted)
        measurement->shapeImg = picture;
    return deleted;
}

std::shared_ptr<const platform::Image> MeasurementViewController::shapePicture() {
    // With the map row built, the picture uses its projection; otherwise VECoreManager draws it at
    // the list thumbnail size.
    return mapCell
               ? mapCell->getShapeScreenshot(measurement)
               : VECoreManager::getShapeScreenshot(*measurement, NewMeasureCell::thumbnailSize());
}

void MeasurementViewController::deleteMeasurementPressed() {
    std::weak_ptr<MeasurementViewController> weak = self();
    // The delete runs only after the user confirms, and only if the screen still exists.
    present(makeConfirmAlert("DELETEMEASUREMENTCONFIRM",
                             [weak] {
                                 if (auto s = weak.lock())
                                     s->deleteNow();
                             }),
            true);
}

void MeasurementViewController::deleteNow() {
    // A stored measurement is saved without the shape before anything else
    // changes: a save that fails leaves the shape in the measurement, on the
    // screens and in the store.
    const std::shared_ptr<MeasureList>& saved = AppGlobals::shared().savedMeasures;
    // Only a measurement in the saved list is written to the store; an unsaved one changes in
    // memory alone.
    const bool stored =
        saved && std::find(saved->begin(), saved->end(), nMeasureObj) != saved->end();
    if (stored && !saveWithoutShape()) {
        showFailure("SHAPEDELETEERROR");
        return;
    }
    if (auto d = delegate.lock())
        d->deleteMeasurementShape(measurement);
    const int64_t shapeId = measurement->shapeId;
    // Every point with this shape's id leaves the screen's list, not just the points still in the
    // shape.
    pointsArray->erase(std::remove_if(pointsArray->begin(), pointsArray->end(),
                                      [shapeId](const auto& p) { return p->shapeId == shapeId; }),
                       pointsArray->end());
    ShapeList& shapes = nMeasureObj->shapesArray;
    // A measurement keeps at least one shape.
    if (shapes.size() < 2) {
        measurement->pointsArray->clear();
    } else {
        shapes.erase(std::remove(shapes.begin(), shapes.end(), measurement), shapes.end());
    }
    if (auto d = delegate.lock())
        d->updateNewMeasure();
    // A stored measurement already had its thumbnail fitted in saveWithoutShape; an unsaved one
    // has it fitted here.
    if (!stored)
        NewMeasureCell::fitListThumbnail(*nMeasureObj);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

bool MeasurementViewController::saveWithoutShape() {
    // The measurement as the delete leaves it (a measurement keeps at least
    // one shape, emptied), saved, then given back its shape for the delete
    // to take it out in its own order, telling the measuring screen while
    // the shape still has its points.
    ShapeList& shapes = nMeasureObj->shapesArray;
    // Copies of the shapes, names and colours put the measurement back after the save.
    const ShapeList kept = shapes;
    const std::string names = nMeasureObj->names;
    const std::string colors = nMeasureObj->colors;
    const bool emptied = shapes.size() < 2;
    MarkerList points;
    // The swap empties the shape for the save and keeps its points to put back.
    if (emptied)
        points.swap(*measurement->pointsArray);
    else
        shapes.erase(std::remove(shapes.begin(), shapes.end(), measurement), shapes.end());
    // The thumbnail is fitted to the measurement as the delete will leave it, before it is saved.
    NewMeasureCell::fitListThumbnail(*nMeasureObj);
    const bool stored = VEDataMgr::saveNewMeasure(nMeasureObj);
    // The shapes always come back. Names and colours come back only when the store refused, so a
    // successful save keeps the values they hold now.
    shapes = kept;
    if (emptied)
        points.swap(*measurement->pointsArray);
    if (!stored) {
        nMeasureObj->names = names;
        nMeasureObj->colors = colors;
    }
    return stored;
}

// ---- Save and close -----------------------------------------------------------------------

void MeasurementViewController::savePressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    // The thumbnail is fitted before saving; without nMeasureObj that step is skipped, but the
    // save is still attempted.
    if (nMeasureObj)
        NewMeasureCell::fitListThumbnail(*nMeasureObj);
    if (!VEDataMgr::saveNewMeasure(nMeasureObj))
        showFailure("SAVEERROR");
}

void MeasurementViewController::closePressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    if (!isEdit) {
        // Outside edit mode the shape goes out in a notification under kUserInfoMeasurement for
        // the screen that listens for it.
        platform::NotificationCenter::defaultCenter().post(kNotificationUpdateMeasurement, this,
                                                           {{kUserInfoMeasurement, measurement}});
    }
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

std::string MeasurementViewController::getStatisticInfo() const {
    // One line for sharing: the area for polygons, rectangles and circles, the distance for all
    // others, with no space between number and unit.
    const AppGlobals& g = AppGlobals::shared();
    const StatisticObj& stat = *measurement->statObj;
    switch (measurement->shapeType) {
        case ShapeTypePolygon:
        case ShapeTypeRectangle:
        case ShapeTypeCircle:
            return platform::format("%@: %@%@", platform::localizedString("AREA"),
                                    VECoreManager::stringFromArea(stat.areaValue), g.areaUnitLabel);
        default:
            return platform::format("%@: %@%@", platform::localizedString("DISTANCE"),
                                    VECoreManager::stringFromDistance(stat.distanceValue, false),
                                    g.distanceUnitLabel);
    }
}

void MeasurementViewController::registerOutlets(platform::OutletRegistry& registry) {
    VelmorantRotationViewController::registerOutlets(registry);
    registry.outlet("tableView", tableView);
    registry.outlet("titleLabel", titleLabel);
    // The buttons hold the actions and may outlive the screen.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    // Each button gets a callback that holds only the weak pointer and calls its handler while the
    // screen is alive.
    auto bind = [&](const char* name, void (MeasurementViewController::*action)(
                                          const std::shared_ptr<platform::Control>&)) {
        registry.action(name, [weak, action](const std::shared_ptr<platform::Control>& sender) {
            if (auto s = std::static_pointer_cast<MeasurementViewController>(weak.lock()))
                ((*s).*action)(sender);
        });
    };
    bind("savePressed", &MeasurementViewController::savePressed);
    bind("closePressed", &MeasurementViewController::closePressed);
}
