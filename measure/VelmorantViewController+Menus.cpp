// The measuring screen's popup menus and their one dispatcher, the tool
// button, new shapes and new measurements, the shape detail, the first-run
// guide and the review prompt.

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "kit/ConfirmAlert.hpp"
#include "kit/DeviceFeedback.hpp"
#include "kit/PopMenu.hpp"
#include "library/MeasurementViewController.hpp"
#include "library/SettingsTable.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/sheets/StoreReviewController.hpp"
#include "platform/widgets/PopTipView.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "platform/widgets/ScreenTransition.hpp"

namespace {

// Each popup menu carries one of these tags, and popMenuDidSelectedAtIndex switches on it to tell
// which menu a row came from. The three layer values must stay equal to the tag constants of the
// map-layers file, because layerPressed sets its menus' tags from those constants.
enum MenuTag : int64_t {
    MenuTagTool = 0,
    MenuTagSaveAndShare = 1,
    MenuTagUndo = 2,
    MenuTagNew = 3,
    MenuTagTileLayers = 5,
    MenuTagMapLayers = 6,
    MenuTagKitLayers = 7,
};

// The first-run guide shows these tips one after another: toolbox, then the add-marker button,
// then the search bar. Each tip's dismissal opens the next one.
enum GuideTipTag : int64_t {
    GuideTipToolbox = 10000,
    GuideTipAddMarker = 10001,
    GuideTipSearchBar = 10002,
};

// The three tables below are indexed by the selected tool, 0 to 4, in the same order. The
// localized title list in measureToolboxPressed repeats kToolTitles, so all four must keep one
// order.
constexpr int64_t kToolCount = 5;
constexpr const char* kToolTitles[kToolCount] = {"POLYGON", "LINE", "RECTANGLE", "CIRCLE",
                                                 "ASTERISK"};
constexpr const char* kToolMenuIcons[kToolCount] = {"menu_polygon", "menu_line", "menu_rectangle",
                                                    "menu_circle", "menu_aster"};
constexpr const char* kToolButtonImages[kToolCount] = {
    "toolbar_polygon", "toolbar_line", "toolbar_rectangle", "toolbar_circle", "toolbar_aster"};

constexpr double kShapeDetailTransitionSeconds = 0.3;

// Only the letters a to z are raised; for example, "Circle" becomes "CIRCLE".
std::string upperCase(std::string text) {
    // The captions are ASCII keys' texts; other bytes stay as they are.
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Gives one localized string per key, in the order of the keys.
std::vector<std::string> localized(std::initializer_list<const char*> keys) {
    std::vector<std::string> out;
    for (const char* key : keys)
        out.push_back(platform::localizedString(key));
    return out;
}

}  // namespace

// ---- The dispatcher ------------------------------------------------------------------------

void VelmorantViewController::popMenuDidSelectedAtIndex(long index, PopMenu& menu) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    switch (menu.tag()) {
        case MenuTagTool: {
            // A row outside the five tools changes nothing, not even the saved choice.
            if (index < 0 || index >= kToolCount)
                return;
            AppGlobals::shared().selectedToolIndex = index;
            platform::UserDefaults::standard().setInteger(index, kKeyToolSelectedIdx);
            ShapeList& shapes = nMeasureObj->shapesArray;
            // If the last shape already has points, a new shape is started with the new tool. If
            // the last shape is still empty, it takes the new tool's type and default colour in
            // place. With no shapes at all, only the stored choice changes.
            if (!shapes.empty() && !shapes.back()->pointsArray->empty()) {
                createMeasurement(true);
            } else if (!shapes.empty()) {
                shapes.back()->shapeType = index;
                shapes.back()->strokeColor =
                    VECoreManager::hexByColor(Toolbox::getDefaultColorByShape(index));
            }
            updateMeasureToolBtn();
            // Said last, over the new shape's note: the tool holds for this run.
            settingstable::keepChoice("SETTINGSAVEERROR");
            return;
        }
        case MenuTagSaveAndShare:
            // The rows, in order, are KML share, screenshot, fitted picture, email and save; any
            // other index is ignored.
            switch (index) {
                case 0:
                    kmlSharePressed();
                    break;
                case 1:
                    screenshotPressed();
                    break;
                case 2:
                    bigScreenshotPressed();
                    break;
                case 3:
                    emailPressed();
                    break;
                case 4:
                    saveNewMeasure();
                    break;
                default:
                    break;
            }
            return;
        case MenuTagUndo:
            if (index == 0)
                revertPressed(nullptr);
            else if (index == 1)
                clearPressed();
            return;
        case MenuTagNew:
            // The rows differ with the situation the menu was opened in
            // (newMeasurePressed); the points cannot change while it is open.
            if (pointsArray->empty()) {
                // With no points, the menu has only NEWSHAPE, so row 0 starts a shape. When
                // editing, the rows are NEWSHAPE and reset. Otherwise a new-measure row comes
                // first, so NEWSHAPE moves to row 1.
                if (index == 0)
                    createMeasurement(true);
            } else if (isEdit) {
                if (index == 0)
                    createMeasurement(true);
                else if (index == 1)
                    clearPressed();
            } else {
                if (index == 0)
                    createNewMeasure();
                else if (index == 1)
                    createMeasurement(true);
                else if (index == 2)
                    clearPressed();
            }
            return;
        case MenuTagTileLayers:
        case MenuTagMapLayers:
        case MenuTagKitLayers: {
            // The row index is stored and applied as the layer itself, so each layer menu's rows
            // must run in MapLayer order. For example, the kit menu's rows 4 to 6 are its styles,
            // and the tile menu's rows 0 to 2 pick kTileSources.
            platform::UserDefaults::standard().setInteger(index, kKeyMapLayer);
            updateMapLayer(index);
            settingstable::keepChoice("SETTINGSAVEERROR");
            return;
        }
        default:
            return;
    }
}

// Closing any popup menu gives a light tap, whether or not a row was chosen.
void VelmorantViewController::popMenuClosed(PopMenu&) {
    DeviceFeedback::generate(DeviceFeedbackImpactLight);
}

// ---- Tool menu and button ------------------------------------------------------------------

void VelmorantViewController::measureToolboxPressed(
    const std::shared_ptr<platform::Control>& sender) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    std::vector<platform::Image> icons;
    for (const char* name : kToolMenuIcons)
        icons.push_back(platform::imageNamed(name));
    // Any menu already open is dismissed first, and popMenu then holds only the new one.
    if (popMenu)
        popMenu->dismiss();
    popMenu = openMenu(sender, localized({"POLYGON", "LINE", "RECTANGLE", "CIRCLE", "ASTERISK"}),
                       icons, MenuTagTool);
}

void VelmorantViewController::updateMeasureToolBtn() {
    const int64_t tool = AppGlobals::shared().selectedToolIndex;
    // A stored index outside 0 to 4 leaves the button and label as they were. For example, tool 3
    // shows "toolbar_circle" and the upper-cased circle caption.
    if (tool < 0 || tool >= kToolCount)
        return;
    toolBtn->setBackgroundImage(platform::imageNamed(kToolButtonImages[tool]));
    measureStaticLabel->setText(upperCase(platform::localizedString(kToolTitles[tool])));
}

// ---- New menu, new measurement, new shape -------------------------------------------------

void VelmorantViewController::newMeasurePressed(const std::shared_ptr<platform::Control>& sender) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    const platform::Image toolIcon =
        VECoreManager::imageFromShapeType(AppGlobals::shared().selectedToolIndex);
    std::vector<std::string> titles;
    std::vector<platform::Image> icons;
    // These three row sets must match the branches of the MenuTagNew case in the dispatcher, which
    // reads the same two conditions to map a row index back to an action.
    if (pointsArray->empty()) {
        titles = localized({"NEWSHAPE"});
        icons = {toolIcon};
    } else if (isEdit) {
        // A stored measurement being edited cannot be replaced from here.
        titles = localized({"NEWSHAPE", "RESETALLMEASURES"});
        icons = {toolIcon, platform::imageNamed("menu_trash")};
    } else {
        titles = localized({"NEWMEASURE", "NEWSHAPE", "RESETALLMEASURES"});
        icons = {platform::imageNamed("menu_restart"), toolIcon,
                 platform::imageNamed("menu_trash")};
    }
    if (popMenu)
        popMenu->dismiss();
    popMenu = openMenu(sender, titles, icons, MenuTagNew);
}

void VelmorantViewController::createNewMeasure() {
    // The alert holds the screen weakly, so a screen gone before the answer does nothing. Only a
    // confirmed restart clears and rebuilds the measurement.
    std::weak_ptr<VelmorantViewController> weak = self();
    present(makeConfirmAlert("RESTARTMEASURECONFIRM",
                             [weak] {
                                 auto s = weak.lock();
                                 if (!s)
                                     return;
                                 s->clearPressed();
                                 s->initNewMeasureObj();
                                 // The fresh measurement's one shape is the selected one.
                                 s->shapeSelectedIdx = 1;
                                 s->shapesTableView->reloadData();
                             }),
            true);
}

void VelmorantViewController::createMeasurement(bool showMessage) {
    // The current last point is marked as the end of its shape before the next shape begins.
    if (!pointsArray->empty())
        pointsArray->back()->isend = 1;
    ShapeList& shapes = nMeasureObj->shapesArray;
    const int64_t tool = AppGlobals::shared().selectedToolIndex;
    const std::string color = VECoreManager::hexByColor(Toolbox::getDefaultColorByShape(tool));
    // A new shape is appended only when the last one already has points; a trailing empty shape is
    // reused, so no more than one empty shape is left at the end.
    if (shapes.empty() || !shapes.back()->pointsArray->empty()) {
        auto shape = std::make_shared<MeasurementObj>();
        // Ids run on from the last shape: after a shape with id 4 the new one gets 5, and the
        // first shape gets 0.
        shape->shapeId = shapes.empty() ? 0 : shapes.back()->shapeId + 1;
        shape->shapeType = tool;
        shape->strokeColor = color;
        shapes.push_back(shape);
    } else {
        // An empty last shape becomes the new one.
        shapes.back()->shapeType = tool;
        shapes.back()->strokeColor = color;
    }
    // The selection index counts from 1: with three shapes it becomes 3, which is the new last
    // shape. createNewMeasure likewise sets 1 for a measurement's only shape.
    shapeSelectedIdx = static_cast<int64_t>(shapes.size());
    removeSelectedElements();
    shapesTableView->reloadData();
    // Only the message depends on the flag; the shape and table changes happen either way.
    if (showMessage) {
        platform::ProgressDisplay::shared().showText(
            platform::format("%@ %@", platform::localizedString("NEXTSHAPE"),
                             VECoreManager::stringFromShapeType(tool)));
    }
}

// ---- Shape detail --------------------------------------------------------------------------

void VelmorantViewController::measurementPressed(const std::shared_ptr<MeasurementObj>& shape) {
    // Without a shape, or when the screen is not in a navigation stack, nothing opens.
    if (!shape)
        return;
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto detail = std::make_shared<MeasurementViewController>(
        AppGlobals::shared().isPad ? "MeasurementViewControllerPad" : "MeasurementViewController");
    // The detail screen gets this screen's own point list and measurement, together with the
    // shape, and reports back through this screen as its delegate.
    detail->pointsArray = pointsArray;
    detail->nMeasureObj = nMeasureObj;
    detail->measurement = shape;
    detail->delegate = std::static_pointer_cast<MeasurementViewControllerDelegate>(self());
    detail->setTransition(
        std::make_shared<platform::GhostTransition>(kShapeDetailTransitionSeconds));
    navigation->pushViewController(detail, true);
}

// ---- Guide tips ----------------------------------------------------------------------------

void VelmorantViewController::showGuide() {
    // Starts the guide chain; later tips come from popTipViewWasDismissedByUser.
    showPopTip(toolBtn, platform::localizedString("NOTE_TOOLBOX"), GuideTipToolbox);
}

void VelmorantViewController::popTipViewWasDismissedByUser(platform::PopTipView& tip) {
    // Tips are told apart by tag: the search-bar tip and any other tag end the chain.
    switch (tip.tag()) {
        case GuideTipToolbox:
            showPopTip(addMarkerBtn, platform::localizedString("NOTE_ADD_MARKER"),
                       GuideTipAddMarker);
            break;
        case GuideTipAddMarker:
            showPopTip(topbarSearchField, platform::localizedString("NOTE_SEARCHBAR"),
                       GuideTipSearchBar);
            break;
        default:
            break;
    }
}

void VelmorantViewController::showPopTip(const std::shared_ptr<platform::View>& view,
                                         const std::string& text, int64_t tag) {
    // A missing target view, or a view not yet loaded, shows no tip. With no tip there is no
    // dismissal, so the rest of the chain is not shown either.
    if (!view || !isViewLoaded())
        return;
    auto tip = std::make_shared<platform::PopTipView>(text);
    tip->delegate = std::static_pointer_cast<platform::PopTipViewDelegate>(self());
    tip->setTag(tag);
    // The text is larger on a pad: 30 points there, 15 on a phone.
    tip->textFont =
        Toolbox::manropeFont(ManropeWeightSemiBold, AppGlobals::shared().isPad ? 30 : 15);
    tip->preferredPointDirection = platform::PopTipPointDirection::Any;
    tip->bubbleColor = platform::Color::whiteColor();
    tip->textColor = platform::Color::black();
    tip->borderWidth = 0;
    tip->animation = platform::PopTipAnimation::Pop;
    tip->has3DStyle = true;
    // A tap anywhere closes the tip, which is how the user moves the guide on to its next tip.
    tip->dismissTapAnywhere = true;
    tip->presentPointingAtView(view, this->view(), true);
}

// ---- Review prompt -------------------------------------------------------------------------

void VelmorantViewController::requestReview() {
    // Only an app in the foreground may ask; a screen loaded while the app
    // went to the background asks nothing.
    if (platform::Application::shared().applicationState() != platform::ApplicationState::Active)
        return;
    platform::StoreReviewController::requestReview();
}
