// The measuring screen's toolbar actions: full screen, the centre display,
// copying the results, the saved list and the settings, undo, the eraser and
// clearing, tilting the map, locating the user, and the map-display switches.

#include <algorithm>

#include "core/AppGlobals.hpp"
#include "core/VEAnnotation.hpp"
#include "kit/ConfirmAlert.hpp"
#include "kit/DeviceFeedback.hpp"
#include "kit/PopMenu.hpp"
#include "kit/SFCSBView.hpp"
#include "library/NewMesauresListViewController.hpp"
#include "library/SettingViewController.hpp"
#include "library/SettingsTable.hpp"
#include "measure/GMapsPoint.hpp"
#include "measure/GMapsTxt.hpp"
#include "measure/OSMTileOverlay.hpp"
#include "measure/VEAnnotationView.hpp"
#include "measure/VELabel.hpp"
#include "measure/VEPointView.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/sheets/Pasteboard.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "platform/widgets/ScreenTransition.hpp"

namespace {

// Duration of the full-screen animation, used both on entering and on leaving.
constexpr double kFullScreenSeconds = 0.314;
constexpr double kListFlipSeconds = 0.3;
// Presses of the eraser that undo at once after a point was placed.
constexpr int64_t kImmediateUndos = 2;
// Tag passed to openMenu with the eraser's undo-or-reset menu.
constexpr int64_t kUndoMenuTag = 2;
// The kit map tilts to 45° and zooms to 18 over 1 second. The platform map tilts to 30° with its
// camera at 500 m.
constexpr double kKitPitchDegrees = 45;
constexpr double kMapPitchDegrees = 30;
constexpr float kKitPitchZoom = 18;
constexpr double kKitPitchSeconds = 1;
constexpr double kMapPitchAltitudeMeters = 500;

}  // namespace

// ---- Full screen ---------------------------------------------------------------------------

void VelmorantViewController::fullScreenPressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    // Flips the mode first, so updateFullScreenBtn animates towards the new state.
    fullScreen = !fullScreen;
    updateFullScreenBtn();
}

void VelmorantViewController::updateFullScreenBtn() {
    // The completions hold only a weak reference, so a controller released before the animation
    // ends is not touched.
    std::weak_ptr<VelmorantViewController> weak = self();
    const std::shared_ptr<platform::View> root = view();
    if (fullScreen) {
        fullScreenBtn->setBackgroundImage(platform::imageNamed("sidebar_zoom_in"));
        platform::View::animate(
            kFullScreenSeconds,
            [this, root] {
                topbarView->setAlpha(0);
                shapesTableView->setAlpha(0);
                centerDisplayBtn->setAlpha(0);
                // The add button rises above the toolbar: with the toolbar
                // gone its top would still show at the screen's bottom edge.
                addMarkerBtn->setAlpha(0);
                // Collapsing the toolbar's height constraint and calling layoutIfNeeded inside the
                // animation block makes the layout change animate together with the fades.
                mainToolbarHeightLayout->setConstant(0);
                root->layoutIfNeeded();
            },
            [weak](bool) {
                // The centre line is removed only once the hide animation has finished. On the way
                // back, it is drawn again after the restored layout has settled.
                if (auto s = weak.lock())
                    s->removeCenterLine();
            });
        return;
    }
    fullScreenBtn->setBackgroundImage(platform::imageNamed("sidebar_zoom_out"));
    platform::View::animate(
        kFullScreenSeconds,
        [this, root] {
            topbarView->setAlpha(1);
            shapesTableView->setAlpha(1);
            centerDisplayBtn->setAlpha(1);
            addMarkerBtn->setAlpha(1);
            // The height is restored for the current orientation, not to a fixed value.
            updateMainToolbarHeight(AppGlobals::shared().landscapeOrientation);
            root->layoutIfNeeded();
        },
        [weak](bool) {
            if (auto s = weak.lock())
                s->drawCenterLine();
        });
}

// ---- Centre display and copy ---------------------------------------------------------------

void VelmorantViewController::centerPressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    // Cycles the display mode: values at or past CenterDisplayModeCross wrap to
    // CenterDisplayModeCrossLine, and any other value steps up by one. The choice is written to
    // the user defaults, so it is kept.
    targetDisplayMode = targetDisplayMode >= CenterDisplayModeCross ? CenterDisplayModeCrossLine
                                                                    : targetDisplayMode + 1;
    updateCenterDisplay();
    updateCenterCoordinateLabel();
    platform::UserDefaults::standard().setInteger(targetDisplayMode, kKeyCenterDisplay);
    settingstable::keepChoice("SETTINGSAVEERROR");
}

void VelmorantViewController::copyStatisticValuePressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    const std::string text = statisticValueLabel->text();
    // Nothing is copied from an empty panel, so nothing is said to be.
    if (text.empty())
        return;
    const std::string& name = nMeasureObj->name;
    // With a name, the copied text is the name, a newline, then the panel. For example, "Field"
    // and "12 m" give "Field\n12 m". Without a name, only the panel text is copied.
    platform::Pasteboard::general().setString(
        name.empty() ? text : platform::format("%@\n%@", name, text));
    platform::ProgressDisplay::shared().showText(platform::localizedString("COPIED"));
}

// ---- Pushed screens ------------------------------------------------------------------------

void VelmorantViewController::measuresListPressed(
    const std::shared_ptr<platform::Control>& sender) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    // In edit mode the list button runs the search instead of opening the saved list.
    if (isEdit) {
        searchPressed(sender);
        return;
    }
    // The layout name passed to the list controller depends on whether the device is a pad.
    auto list = std::make_shared<NewMesauresListViewController>(
        AppGlobals::shared().isPad ? "NewMesauresListViewControllerPad"
                                   : "NewMesauresListViewController");
    // The list flips in over 0.3 s.
    list->setTransition(
        std::make_shared<platform::FlipTransition>(kListFlipSeconds, 0, view()->frame()));
    // Both pushes here happen only when the controller sits in a navigation controller; otherwise
    // the press does nothing beyond the feedback.
    if (auto navigation = navigationController())
        navigation->pushViewController(list, true);
}

void VelmorantViewController::settingPressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    auto settings = std::make_shared<SettingViewController>(
        AppGlobals::shared().isPad ? "SettingViewControllerPad" : "SettingViewController");
    if (auto navigation = navigationController())
        navigation->pushViewController(settings, true);
}

// ---- Undo, eraser, clear -------------------------------------------------------------------

void VelmorantViewController::revertPressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    if (pointsArray->empty())
        return;
    ShapeList& shapes = nMeasureObj->shapesArray;
    const int64_t count = static_cast<int64_t>(shapes.size());

    std::shared_ptr<MeasurementObj> shape;
    std::shared_ptr<MarkerObj> point;
    // shapeSelectedIdx counts from 1. A valid selection undoes the selected shape's last point.
    // Otherwise the last point placed overall is undone, with its shape found by shapeId, and the
    // press does nothing if no shape has that id.
    if (shapeSelectedIdx >= 1 && shapeSelectedIdx <= count) {
        shape = shapes[shapeSelectedIdx - 1];
        if (!shape->pointsArray->empty())
            point = shape->pointsArray->back();
    } else {
        point = pointsArray->back();
        auto it = std::find_if(shapes.begin(), shapes.end(),
                               [&](const auto& s) { return s->shapeId == point->shapeId; });
        if (it == shapes.end())
            return;
        shape = *it;
    }

    // An empty selected shape leaves point null and skips this branch, falling through to removing
    // the shape itself.
    if (!shape->pointsArray->empty()) {
        // The erase–remove drops every copy of the point, both from its shape's list and from the
        // list of all points.
        auto drop = [&point](MarkerList& list) {
            list.erase(std::remove(list.begin(), list.end(), point), list.end());
        };
        drop(*shape->pointsArray);
        drop(*pointsArray);
        if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
            // A kit marker is taken off the map with setMap(nullptr) and is also dropped from
            // gMarkersArray.
            if (auto marker = kitMarkerOfPoint(*point)) {
                marker->setMap(nullptr);
                gMarkersArray.erase(std::remove(gMarkersArray.begin(), gMarkersArray.end(), marker),
                                    gMarkersArray.end());
            }
        } else if (mapView) {
            mapView->removeAnnotation(point);
        }
        // If the new last point belongs to a type other than the current tool, it is marked as an
        // end (isend = 1).
        if (!pointsArray->empty() &&
            pointsArray->back()->shapeType != AppGlobals::shared().selectedToolIndex)
            pointsArray->back()->isend = 1;
        updateShape(shape);
        shapesTableView->reloadData();
        drawCenterLine();
        statisticMeasurements();
        return;
    }

    // An empty shape is taken back itself; the measurement keeps one shape.
    if (shapes.size() > 1)
        shapes.erase(std::remove(shapes.begin(), shapes.end(), shape), shapes.end());
    // The selection moves to the last remaining shape.
    shapeSelectedIdx = static_cast<int64_t>(shapes.size());
    animateShape();
    shapesTableView->reloadData();
}

void VelmorantViewController::earserPressed(const std::shared_ptr<platform::Control>& sender) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    // With no points, the press reports an error message and error feedback instead of undoing.
    if (pointsArray->empty()) {
        platform::ProgressDisplay::shared().showText(platform::localizedString("NONEERROR"));
        DeviceFeedback::generate(DeviceFeedbackError);
        return;
    }
    // The first kImmediateUndos presses are counted and undo at once. Once the count has reached
    // 2, the press opens the menu instead.
    if (continueUndoCount < kImmediateUndos) {
        ++continueUndoCount;
        revertPressed(sender);
        return;
    }
    // Any open menu is dismissed first, so only one menu shows at a time.
    if (popMenu)
        popMenu->dismiss();
    popMenu = openMenu(
        sender, {platform::localizedString("UNDO"), platform::localizedString("RESETALLMEASURES")},
        {platform::imageNamed("menu_revert"), platform::imageNamed("menu_trash")}, kUndoMenuTag);
}

void VelmorantViewController::clearPressed() {
    // On the kit map, both the point markers and the value markers are taken off the map before
    // their lists are emptied.
    for (auto* list : {&gMarkersArray, &gNoteMarkersArray}) {
        for (const auto& marker : *list)
            marker->setMap(nullptr);
        list->clear();
    }
    gPolygonsArray.clear();
    gCirclesArray.clear();
    gLinesArray.clear();
    pointsArray->clear();

    ShapeList& shapes = nMeasureObj->shapesArray;
    // Every shape but the first is dropped. The first takes the current tool's type and loses its
    // points, and the selection returns to it (index 1).
    if (shapes.size() > 1)
        shapes.erase(shapes.begin() + 1, shapes.end());
    // The first shape stays with its id, name and colour.
    if (!shapes.empty()) {
        shapes.front()->shapeType = AppGlobals::shared().selectedToolIndex;
        shapes.front()->pointsArray->clear();
    }
    shapeSelectedIdx = 1;
    shapesTableView->reloadData();

    if (mapView) {
        std::vector<std::shared_ptr<platform::Overlay>> drawn;
        for (const auto& overlay : mapView->overlays()) {
            // Overlays of type OSMTileOverlay are kept; every other overlay is removed.
            if (!std::dynamic_pointer_cast<OSMTileOverlay>(overlay))
                drawn.push_back(overlay);
        }
        mapView->removeOverlays(drawn);
        mapView->removeAnnotations(mapView->annotations());
    }
    if (gMapView)
        gMapView->clear();
    updateStatisticValueLabel("");
    // Clearing these three members leaves no shape selected once every drawing is gone.
    selectCircleShape.reset();
    selectPolygonShape.reset();
    selectPolylineShape.reset();
}

void VelmorantViewController::removeSelectedElements() {
    // The kit point's selection is reset only when its icon view is a GMapsPoint.
    if (pointSelectedGMaps) {
        if (auto icon = std::dynamic_pointer_cast<GMapsPoint>(pointSelectedGMaps->iconView())) {
            icon->setSelected(false);
            pointSelectedGMaps.reset();
        }
    }
    if (pointSelected) {
        pointSelected->setTapped(false);
        pointSelected.reset();
    }
}

// ---- Tilt ----------------------------------------------------------------------------------

void VelmorantViewController::pitchPressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        // Toggles the tilt: any positive pitch goes flat (0), and flat goes to the engine's tilt.
        pitch = pitch > 0 ? 0 : kKitPitchDegrees;
        if (gMapView) {
            // Asked together, the two end in one camera.
            gMapView->animateToZoom(kKitPitchZoom, kKitPitchSeconds);
            gMapView->animateToViewingAngle(pitch, kKitPitchSeconds);
        }
        return;
    }
    pitch = pitch > 0 ? 0 : kMapPitchDegrees;
    if (!mapView)
        return;
    // The camera is edited on a copy and applied without animation. Its altitude is set to 500 m
    // in both directions.
    platform::MapCamera camera = mapView->camera();
    camera.altitude = kMapPitchAltitudeMeters;
    camera.pitch = pitch;
    mapView->setCamera(camera, false);
}

void VelmorantViewController::updateLocateBtnByPitch() {
    // A tilted map shows "sidebar_locate"; a flat one shows "sidebar_locate_3d".
    locateBtn->setBackgroundImage(
        platform::imageNamed(pitch > 0 ? "sidebar_locate" : "sidebar_locate_3d"));
}

// ---- Locate --------------------------------------------------------------------------------

void VelmorantViewController::locatePressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    const platform::AuthorizationStatus status = platform::LocationManager::authorizationStatus();
    // Location services switched off, a restricted authorization or a denied authorization open
    // the alert. Any other status goes on to locating.
    if (!platform::LocationManager::locationServicesEnabled() ||
        status == platform::AuthorizationStatus::Restricted ||
        status == platform::AuthorizationStatus::Denied) {
        showNoGPSAuthorAlert();
        return;
    }
    updateLocationNow();
}

void VelmorantViewController::updateLocationNow() {
    // The manager is made once and kept. Authorization is requested only at its creation.
    if (!locationManager) {
        locationManager = std::make_shared<platform::LocationManager>();
        locationManager->setDelegate(self());
        locationManager->setDesiredAccuracy(platform::kLocationAccuracyBest);
        locationManager->setPausesLocationUpdatesAutomatically(true);
        locationManager->requestWhenInUseAuthorization();
    }
    // The locating flag keeps a second press from starting the updates again while they run.
    if (!locating) {
        locating = true;
        locationManager->startUpdatingLocation();
    }
}

void VelmorantViewController::showNoGPSAuthorAlert() {
    std::weak_ptr<VelmorantViewController> weak = self();
    // Confirming the alert opens the system's settings, through a weak reference to the
    // controller.
    present(makeConfirmAlert("GPS_AUTHOR_REQUEST",
                             [weak] {
                                 if (auto s = weak.lock())
                                     s->openGPSSetting();
                             }),
            true);
}

void VelmorantViewController::openGPSSetting() {
    platform::Application::shared().openURL(platform::kOpenSettingsURLString);
}

// ---- Map-display switches ------------------------------------------------------------------

namespace {

// The icon views of the kit's markers, value bubbles and points alike.
template <typename Icon, typename Each>
void forEachKitIcon(const std::vector<std::shared_ptr<platform::KitMarker>>& markers, Each each) {
    // Markers whose icon view is not an Icon are skipped.
    for (const auto& marker : markers) {
        if (auto icon = std::dynamic_pointer_cast<Icon>(marker->iconView()))
            each(*icon);
    }
}

}  // namespace

void VelmorantViewController::updatePointVisible() {
    // Other values change nothing.
    if (pointDisplayMode != PointDisplayModeFull && pointDisplayMode != PointDisplayModeSmall)
        return;
    // The small display calls hideView(true) on every point view, and the full display calls
    // hideView(false), on both engines.
    const bool small = pointDisplayMode == PointDisplayModeSmall;
    if (mapView) {
        for (const auto& annotation : mapView->annotations()) {
            if (auto view =
                    std::dynamic_pointer_cast<VEPointView>(mapView->viewForAnnotation(annotation)))
                view->hideView(small);
        }
    }
    forEachKitIcon<GMapsPoint>(gMarkersArray, [small](GMapsPoint& icon) { icon.hideView(small); });
}

void VelmorantViewController::updateLineVisible() {
    if (mapView) {
        for (const auto& annotation : mapView->annotations()) {
            auto view =
                std::dynamic_pointer_cast<VEAnnotationView>(mapView->viewForAnnotation(annotation));
            // Only value views with mini() set follow distanceDisplay. The others are left to
            // updateAreaVisible.
            if (view && view->mini())
                view->setHidden(!distanceDisplay);
        }
    }
    forEachKitIcon<GMapsTxt>(gNoteMarkersArray, [this](GMapsTxt& icon) {
        if (icon.mini())
            icon.setHidden(!distanceDisplay);
    });
}

void VelmorantViewController::updateAreaVisible() {
    if (mapView) {
        for (const auto& annotation : mapView->annotations()) {
            auto view =
                std::dynamic_pointer_cast<VEAnnotationView>(mapView->viewForAnnotation(annotation));
            // Only value views without mini() follow areaDisplay, the complement of
            // updateLineVisible.
            if (view && !view->mini())
                view->setHidden(!areaDisplay);
        }
    }
    forEachKitIcon<GMapsTxt>(gNoteMarkersArray, [this](GMapsTxt& icon) {
        if (!icon.mini())
            icon.setHidden(!areaDisplay);
    });
}
