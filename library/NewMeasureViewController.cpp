/*
 * Runs the detail screen of one saved measurement: a table holding the map, four property rows,
 * one row per shape and three actions, plus save and close buttons. The screens it pushes (the
 * measuring screen from the map, the name, phone and description editors from the properties, the
 * shape detail from a shape row) are given this screen's own measurement and point list. Their
 * changes therefore show when viewWillAppear reloads the table. Shape results are measured once,
 * at load. Save, KML export, text share and delete go through the store and helpers; a failure
 * shows a localized message with error feedback, and delete tells the delegate only after the
 * store has succeeded.
 */
#include "library/NewMeasureViewController.hpp"

#include <limits>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "core/VEDataMgr.hpp"
#include "kit/ConfirmAlert.hpp"
#include "kit/DeviceFeedback.hpp"
#include "kit/MaterialDesignColor.hpp"
#include "library/ActionCell.hpp"
#include "library/MeasureTextShare.hpp"
#include "library/MeasurementCell.hpp"
#include "library/MeasurementDescViewController.hpp"
#include "library/MeasurementEditViewController.hpp"
#include "library/MeasurementPhoneViewController.hpp"
#include "library/MeasurementViewController.hpp"
#include "library/NewMeasureCell.hpp"
#include "library/PointImgCell.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/widgets/ProgressDisplay.hpp"

namespace {

// The platform hides a header or footer that answers the least positive
// height.
constexpr double kHiddenHeight = std::numeric_limits<double>::min();
// The editors' fade: the single-precision 0.3, as the app has always used.
constexpr double kEditorFadeSeconds = 0.3f;

// The device's variant of a screen's layout file.
std::string deviceLayout(const std::string& name) {
    // For example, "VelmorantViewController" becomes "VelmorantViewControllerPad" on a tablet.
    return AppGlobals::shared().isPad ? name + "Pad" : name;
}

void showFailure(const char* key) {
    // The key is a localization key, shown as text in the shared progress display.
    platform::ProgressDisplay::shared().showText(platform::localizedString(key));
    DeviceFeedback::generate(DeviceFeedbackError);
}

// The KML row's icon; the shape detail shows the same.
constexpr const char* kKMLIcon = "menu_kml";

}  // namespace

NewMeasureViewController::NewMeasureViewController(const std::string& layoutName)
    : VelmorantRotationViewController(layoutName) {}

void NewMeasureViewController::setTransition(const std::shared_ptr<platform::ScreenTransition>& t) {
    transition = t;
    // The screen keeps the delegate it hands to the base class in a member, so the delegate lives
    // as long as the screen does.
    transitionDelegate_ = std::make_shared<platform::ScreenTransitioningDelegate>(t);
    VelmorantRotationViewController::setTransitioningDelegate(transitionDelegate_);
}

std::shared_ptr<NewMeasureViewController> NewMeasureViewController::self() {
    // The screen must already be owned by a shared_ptr when this runs; the table hookup, the map
    // row and the export all depend on it.
    return std::static_pointer_cast<NewMeasureViewController>(shared_from_this());
}

// ---- Lifecycle ----------------------------------------------------------------------------

void NewMeasureViewController::viewDidLoad() {
    VelmorantRotationViewController::viewDidLoad();
    // A screen pushed without a measurement shows an empty one rather than
    // failing on every row.
    if (!nMeasureObj)
        nMeasureObj = std::make_shared<NewMeasureObj>();
    // shareText and mapRow dereference the list, so it must never be null after load.
    if (!pointsArray)
        pointsArray = std::make_shared<MarkerList>();
    if (auto table = tableView.lock()) {
        table->setSeparatorStyle(platform::TableViewSeparatorStyle::None);
        table->setBackgroundColor(platform::Color::clear());
        // These are set after the defaults above, so the first table query already finds a
        // measurement and a point list.
        table->setDataSource(self());
        table->setDelegate(self());
    }
    if (auto label = titleLabel.lock()) {
        label->setFont(
            Toolbox::manropeFont(ManropeWeightMedium, AppGlobals::shared().isPad ? 30 : 15));
        label->setText(platform::localizedString("MEASUREMENT"));
    }
    // Results are measured only here, and viewWillAppear only reloads, so the shape rows show the
    // values last stored in the shared shape objects.
    updateEachShapeValues();
}

void NewMeasureViewController::viewWillAppear(bool animated) {
    VelmorantRotationViewController::viewWillAppear(animated);
    // The model is shared with the pushed screens, so a reload is enough to show their edits.
    if (auto table = tableView.lock())
        table->reloadData();
}

void NewMeasureViewController::updateAutoLayout() {
    VelmorantRotationViewController::updateAutoLayout();
    // Only the map row built most recently is kept in mapCell, and only that one is updated.
    if (mapCell)
        mapCell->updateMapUnit();
}

void NewMeasureViewController::updateEachShapeValues() {
    // Shape types outside these five are left unmeasured.
    for (const auto& shape : nMeasureObj->shapesArray) {
        switch (shape->shapeType) {
            case ShapeTypeRectangle:
                VECoreManager::updateRectangleValue(*shape);
                break;
            case ShapeTypeCircle:
                VECoreManager::updateCircleValue(*shape);
                break;
            case ShapeTypeLine:
                VECoreManager::updateLineValue(*shape);
                break;
            case ShapeTypePolygon:
                VECoreManager::updatePolygonValue(*shape);
                break;
            case ShapeTypeAsterisk:
                VECoreManager::updateAsteriskValue(*shape);
                break;
            default:
                break;
        }
    }
}

// ---- Buttons and actions ------------------------------------------------------------------

void NewMeasureViewController::mapPressed() {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    // With no navigation stack, nothing is pushed.
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto measuring =
        std::make_shared<VelmorantViewController>(deviceLayout("VelmorantViewController"));
    // The measuring screen gets the same objects rather than copies, so its edits reach this
    // screen and the list behind it.
    measuring->isEdit = isEdit;
    measuring->pointsArray = pointsArray;
    measuring->nMeasureObj = nMeasureObj;
    navigation->pushViewController(measuring, true);
}

void NewMeasureViewController::savePressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    // The store says "SAVED" itself; a failed save must not pass in silence.
    NewMeasureCell::fitListThumbnail(*nMeasureObj);
    if (!VEDataMgr::saveNewMeasure(nMeasureObj))
        showFailure("SAVEERROR");
}

void NewMeasureViewController::closePressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void NewMeasureViewController::exportByKML(const std::shared_ptr<platform::TableViewCell>& cell) {
    // When no KML file can be written, the user sees FILEERROR and no menu opens.
    const std::optional<std::string> path = Toolbox::kmlPathObj(*nMeasureObj);
    if (!path) {
        showFailure("FILEERROR");
        return;
    }
    // The controller is kept in a member so that its menu stays alive; each export replaces the
    // one before.
    documentController = platform::DocumentInteractionController::make(*path);
    documentController->name = platform::localizedString("TITLE");
    documentController->setDelegate(self());
    const platform::Rect from =
        cell ? cell->convertRectTo(cell->bounds(), view().get()) : view()->bounds();
    documentController->presentOptionsMenuFromRect(from, view(), true);
}

void NewMeasureViewController::shareText(const std::shared_ptr<platform::TableViewCell>& cell) {
    // The text covers the measurement together with this screen's point list.
    present(MeasureTextShare::makeSheet(*nMeasureObj, *pointsArray, cell), true);
}

void NewMeasureViewController::confirmDelete() {
    // The alert captures only a weak reference, so it does not keep the screen alive; if the
    // screen is gone by the time the user confirms, nothing is deleted.
    std::weak_ptr<NewMeasureViewController> weak = self();
    present(makeConfirmAlert("DELETEMEASUREMENTCONFIRM",
                             [weak] {
                                 if (auto screen = weak.lock())
                                     screen->deleteNow();
                             }),
            true);
}

void NewMeasureViewController::deleteNow() {
    // A measurement the store could not delete is still listed and stored:
    // saying otherwise (closing, clearing the measuring screen) would report
    // a failure as done.
    if (!VEDataMgr::deleteNewMeasure(nMeasureObj)) {
        showFailure("DELETEERROR");
        return;
    }
    // The measuring screen's delegate is told only after the store has confirmed the delete.
    if (auto d = delegate.lock())
        d->deleteNewMeasure(nMeasureObj);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

// ---- Table --------------------------------------------------------------------------------

int NewMeasureViewController::numberOfSections(platform::TableView&) {
    return SectionCount;
}

int NewMeasureViewController::numberOfRows(platform::TableView&, int section) {
    switch (section) {
        case SectionMap:
            return 1;
        case SectionProperties:
            // Name, phone, description and save time.
            return 4;
        case SectionShapes:
            // One row for each shape, in the measurement's order.
            return static_cast<int>(nMeasureObj->shapesArray.size());
        case SectionActions:
            return 3;
        default:
            return 0;
    }
}

std::optional<double> NewMeasureViewController::heightForRow(platform::TableView&,
                                                             const platform::IndexPath& indexPath) {
    const bool pad = AppGlobals::shared().isPad;
    switch (indexPath.section) {
        case SectionMap:
            // Heights in points: 380 or 240 for the map, 200 or 100 for a shape, 88 or 54 for the
            // other rows.
            return pad ? 380 : 240;
        case SectionShapes:
            return pad ? 200 : 100;
        default:
            return pad ? 88 : 54;
    }
}

std::optional<double> NewMeasureViewController::heightForHeader(platform::TableView&, int section) {
    if (section == SectionActions)
        return AppGlobals::shared().isPad ? 60 : 30;
    // Every header except the actions header collapses.
    return kHiddenHeight;
}

std::optional<double> NewMeasureViewController::heightForFooter(platform::TableView&, int) {
    return kHiddenHeight;
}

std::shared_ptr<platform::View> NewMeasureViewController::viewForHeader(platform::TableView& table,
                                                                        int section) {
    if (section != SectionActions)
        return std::make_shared<platform::View>();
    const AppGlobals& g = AppGlobals::shared();
    const double height = g.isPad ? 60 : 30;
    auto header =
        std::make_shared<platform::View>(platform::Rect(0, 0, table.bounds().width(), height));
    header->setBackgroundColor(platform::Color::clear());
    // For example, a phone in portrait has an inset of 15, so the label is 30 points narrower than
    // the table.
    const double inset = g.landscapeOrientation ? (g.isPad ? 40 : 20) : (g.isPad ? 30 : 15);
    auto label = std::make_shared<platform::Label>(
        platform::Rect(inset, 0, table.bounds().width() - 2 * inset, height));
    label->setTextAlignment(platform::TextAlignment::Left);
    label->setTextColor(platform::Color::black());
    label->setFont(Toolbox::manropeFont(ManropeWeightSemiBold, g.isPad ? 25 : 13));
    label->setText(platform::localizedString("ACTION"));
    header->addSubview(label);
    return header;
}

std::shared_ptr<platform::View> NewMeasureViewController::viewForFooter(platform::TableView&, int) {
    return std::make_shared<platform::View>();
}

std::shared_ptr<platform::TableViewCell> NewMeasureViewController::cellForRow(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    std::shared_ptr<platform::TableViewCell> cell;
    switch (indexPath.section) {
        case SectionMap:
            cell = mapRow(table);
            break;
        case SectionProperties:
            cell = propertyRow(table, indexPath.row);
            break;
        case SectionShapes:
            cell = shapeRow(table, indexPath.row);
            break;
        default:
            cell = actionRow(table, indexPath.row);
            break;
    }
    // A layout file that cannot be read leaves a plain row, not a hole.
    if (!cell)
        cell = std::make_shared<platform::TableViewCell>();
    // No row shows a selection, but a tap still reaches didSelectRow.
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(platform::Color::clear());
    return cell;
}

std::shared_ptr<platform::TableViewCell> NewMeasureViewController::mapRow(
    platform::TableView& table) {
    auto cell = std::dynamic_pointer_cast<NewMeasureMapCell>(
        table.dequeueReusableCell(NewMeasureMapCell::kReuseIdentifier));
    if (!cell)
        cell = NewMeasureMapCell::loadFromLayoutFile();
    if (!cell)
        return nullptr;
    // A tap on the map reaches mapPressed through the row's delegate; the
    // row itself is not selected by it, so one tap opens one measuring screen.
    cell->delegate = self();
    // The points go in before the measurement, because setting the measurement draws the map and
    // fits the camera to the points.
    cell->setPointsArray(pointsArray);
    cell->setNMeasure(nMeasureObj);
    // updateAutoLayout updates this row.
    mapCell = cell;
    return cell;
}

std::shared_ptr<platform::TableViewCell> NewMeasureViewController::propertyRow(
    platform::TableView& table, int row) {
    auto cell = std::dynamic_pointer_cast<PointImgCell>(
        table.dequeueReusableCell(PointImgCell::kReuseIdentifier));
    if (!cell)
        cell = PointImgCell::loadFromLayoutFile();
    if (!cell)
        return nullptr;
    // A reused row is first reset: no colour swatch, the value visible and the title empty.
    cell->setIsFirstCell(false);
    cell->setIsLastCell(false);
    if (auto swatch = cell->bgColorView.lock())
        swatch->setHidden(true);
    auto value = cell->valueLabel.lock();
    if (value)
        value->setHidden(false);
    if (auto title = cell->titleLabel.lock())
        title->setText("");

    struct Property {
        const char* icon;
        const std::string* text;
    };
    const NewMeasureObj& m = *nMeasureObj;
    // Each row shows a field of the measurement, read at the moment the row is built.
    const Property properties[] = {{"properity_name", &m.name},
                                   {"properity_phone", &m.phone},
                                   {"properity_estate", &m.describe},
                                   {"properity_timestamp", &m.timestamp}};
    // A row outside 0 to 3 shows the save time; row 7, for example, gives index 3.
    const Property& p = properties[row >= 0 && row < 4 ? row : 3];
    if (auto icon = cell->logoImgView.lock())
        icon->setImage(platform::imageNamed(p.icon));
    if (value)
        value->setText(*p.text);
    // Rows 0 and 3 mark the two ends of the group.
    if (row == 0)
        cell->setIsFirstCell(true);
    if (row == 3)
        cell->setIsLastCell(true);
    return cell;
}

std::shared_ptr<platform::TableViewCell> NewMeasureViewController::shapeRow(
    platform::TableView& table, int row) {
    auto cell = std::dynamic_pointer_cast<MeasurementCell>(
        table.dequeueReusableCell(MeasurementCell::kReuseIdentifier));
    if (!cell)
        cell = MeasurementCell::loadFromLayoutFile();
    if (!cell)
        return nullptr;
    const ShapeList& shapes = nMeasureObj->shapesArray;
    // A row outside the list keeps whatever shape a reused row showed before.
    if (row >= 0 && static_cast<size_t>(row) < shapes.size())
        cell->setMeasurement(shapes[static_cast<size_t>(row)]);
    return cell;
}

std::shared_ptr<platform::TableViewCell> NewMeasureViewController::actionRow(
    platform::TableView& table, int row) {
    auto cell = std::dynamic_pointer_cast<ActionCell>(
        table.dequeueReusableCell(ActionCell::kReuseIdentifier));
    if (!cell)
        cell = ActionCell::loadFromLayoutFile();
    if (!cell)
        return nullptr;
    auto name = cell->nameLabel.lock();
    auto background = cell->bgView.lock();
    auto indicator = cell->indicator.lock();
    auto icon = cell->idxImgView.lock();
    // A reused row starts from the plain look: the delete row's red goes.
    if (name)
        name->setTextColor(platform::Color::black());
    if (background)
        background->setBackgroundColor(platform::Color::whiteColor());
    if (indicator)
        indicator->setImage(platform::imageNamed("indicator"));
    cell->setIsFirstCell(false);
    cell->setIsLastCell(false);
    if (icon)
        icon->setHidden(false);
    if (auto value = cell->valueLabel.lock())
        value->setHidden(true);

    struct Action {
        const char* icon;
        const char* title;
    };
    static const Action actions[] = {
        {kKMLIcon, "KMLSHARE"}, {"menu_share", "EMAILSHARE"}, {"delete", "DELETEMEASUREMENT"}};
    // A row outside 0 to 2 looks like the delete row.
    const Action& a = actions[row >= 0 && row < 3 ? row : 2];
    if (icon)
        icon->setImage(platform::imageNamed(a.icon));
    if (name)
        name->setText(platform::localizedString(a.title));
    if (row == 0)
        cell->setIsFirstCell(true);
    // Only the delete row is red, with white text and a white indicator; the reset above undoes
    // this when the row is reused.
    if (row == 2) {
        cell->setIsLastCell(true);
        if (name)
            name->setTextColor(platform::Color::whiteColor());
        if (background)
            background->setBackgroundColor(MaterialDesignColor::red600());
        if (indicator)
            indicator->setImage(platform::imageNamed("indicator_white"));
    }
    return cell;
}

void NewMeasureViewController::didSelectRow(platform::TableView& table,
                                            const platform::IndexPath& indexPath) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    switch (indexPath.section) {
        case SectionMap:
            mapPressed();
            return;
        case SectionProperties:
            // Row 3, the save time, opens nothing.
            pushEditor(indexPath.row);
            return;
        case SectionShapes:
            pushShapeDetail(indexPath.row);
            return;
        case SectionActions:
            if (indexPath.row == 0)
                exportByKML(table.cellForRow(indexPath));
            else if (indexPath.row == 1)
                shareText(table.cellForRow(indexPath));
            else if (indexPath.row == 2)
                confirmDelete();
            return;
        default:
            return;
    }
}

void NewMeasureViewController::pushEditor(int row) {
    auto navigation = navigationController();
    if (!navigation)
        return;
    std::shared_ptr<platform::ViewController> editor;
    // The name and phone editors fade in and out; the description editor is pushed without a
    // transition set here.
    if (row == 0) {
        auto name = std::make_shared<MeasurementEditViewController>(
            deviceLayout("MeasurementEditViewController"));
        name->setTransition(std::make_shared<platform::FadeTransition>(kEditorFadeSeconds));
        name->measure = nMeasureObj;
        editor = name;
    } else if (row == 1) {
        auto phone = std::make_shared<MeasurementPhoneViewController>(
            deviceLayout("MeasurementPhoneViewController"));
        phone->setTransition(std::make_shared<platform::FadeTransition>(kEditorFadeSeconds));
        phone->measure = nMeasureObj;
        editor = phone;
    } else if (row == 2) {
        auto desc = std::make_shared<MeasurementDescViewController>(
            deviceLayout("MeasurementDescViewController"));
        desc->measure = nMeasureObj;
        editor = desc;
    }
    // The save time is not edited.
    if (editor)
        navigation->pushViewController(editor, true);
}

void NewMeasureViewController::pushShapeDetail(int row) {
    const ShapeList& shapes = nMeasureObj->shapesArray;
    auto navigation = navigationController();
    // A missing navigation stack or a row outside the shape list pushes nothing.
    if (!navigation || row < 0 || static_cast<size_t>(row) >= shapes.size())
        return;
    auto detail =
        std::make_shared<MeasurementViewController>(deviceLayout("MeasurementViewController"));
    // The shape detail gets this screen's own objects, so a point or shape deleted there also
    // leaves these lists.
    detail->isEdit = isEdit;
    detail->pointsArray = pointsArray;
    detail->nMeasureObj = nMeasureObj;
    detail->measurement = shapes[static_cast<size_t>(row)];
    navigation->pushViewController(detail, true);
}

void NewMeasureViewController::registerOutlets(platform::OutletRegistry& registry) {
    VelmorantRotationViewController::registerOutlets(registry);
    registry.outlet("tableView", tableView);
    registry.outlet("titleLabel", titleLabel);
    // The buttons hold the actions and may outlive the screen.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    registry.action("closePressed", [weak](const std::shared_ptr<platform::Control>& sender) {
        // An expired screen locks to null, and then the action does nothing.
        if (auto s = std::static_pointer_cast<NewMeasureViewController>(weak.lock()))
            s->closePressed(sender);
    });
    registry.action("savePressed", [weak](const std::shared_ptr<platform::Control>& sender) {
        if (auto s = std::static_pointer_cast<NewMeasureViewController>(weak.lock()))
            s->savePressed(sender);
    });
}
