// The measuring screen's set-up: its layout file and outlets, loading and
// appearing, the display link that keeps the small value labels upright, and
// the choice of map engine with its first camera.

#include "measure/VelmorantViewController.hpp"

#include <cmath>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VEAnnotation.hpp"
#include "core/VECoreManager.hpp"
#include "core/VEGeoLimited.hpp"
#include "kit/PopMenu.hpp"
#include "kit/SFCSBView.hpp"
#include "measure/ShapeDrawing.hpp"
#include "measure/VEAnnotationView.hpp"
#include "measure/VECircle.hpp"
#include "measure/VELabel.hpp"
#include "measure/VELine.hpp"
#include "measure/VEPolygon.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/sheets/DocumentInteractionController.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "platform/widgets/ScreenTransition.hpp"

using platform::Coordinate;

namespace {

// The first camera when neither the engines nor the last launch left a
// centre: central Beijing.
constexpr Coordinate kDefaultCenter{39.9152, 116.4011};
// The kit's zoom when no zoom was stored.
constexpr float kDefaultKitZoom = 16.059f;
// The platform map's zoom when no zoom was stored.
constexpr double kDefaultMapZoom = 3;
// Heading changes smaller than this leave the small labels as they are.
constexpr double kHeadingEpsilonDegrees = 0.001;

// Seconds viewDidLoad waits before asking for a review. The prompt is scheduled only outside edit
// mode and only while AppGlobals reports the network as reachable.
constexpr double kReviewDelaySeconds = 1;
// Seconds before the first-run guide appears. It is scheduled only while kKeyShowGuide0 is unset,
// and the key is set as soon as the guide is scheduled, not when the guide closes.
constexpr double kGuideDelaySeconds = 0.77;

}  // namespace

// Both constructors call this, so the layout is chosen from AppGlobals::isPad when the screen is
// constructed.
std::string VelmorantViewController::layoutNameForDevice() {
    return AppGlobals::shared().isPad ? "VelmorantViewControllerPad" : "VelmorantViewController";
}

VelmorantViewController::VelmorantViewController()
    : VelmorantRotationViewController(layoutNameForDevice()) {}

// The string parameter is unnamed and never read. This constructor builds the same screen as the
// default one.
VelmorantViewController::VelmorantViewController(const std::string&)
    : VelmorantRotationViewController(layoutNameForDevice()) {}

// stopObserving may already have invalidated and reset the link. If it has not, the link is
// invalidated here so the run loop stops firing it. While the screen is being destroyed, the
// link's weak pointer can no longer lock, so a late frame calls nothing.
VelmorantViewController::~VelmorantViewController() {
    if (dfs)
        dfs->invalidate();
}

// shared_from_this needs the screen to be owned by a shared_ptr; without one it throws
// std::bad_weak_ptr. The cast is static, so it assumes the object really is a
// VelmorantViewController.
std::shared_ptr<VelmorantViewController> VelmorantViewController::self() {
    return std::static_pointer_cast<VelmorantViewController>(shared_from_this());
}

// The base class registers its outlets first. Each name string has to match the name used in the
// layout file, and each outlet is bound to the member passed beside it.
void VelmorantViewController::registerOutlets(platform::OutletRegistry& registry) {
    VelmorantRotationViewController::registerOutlets(registry);
    registry.outlet("topbarView", topbarView);
    registry.outlet("mapActionView", mapActionView);
    registry.outlet("markerActionView", markerActionView);
    registry.outlet("statisticView", statisticView);
    registry.outlet("mainbarView", mainbarView);
    registry.outlet("addMarkerBtn", addMarkerBtn);
    registry.outlet("toolBtn", toolBtn);
    registry.outlet("saveBtn", saveBtn);
    registry.outlet("measuresListBtn", measuresListBtn);
    registry.outlet("centerDisplayBtn", centerDisplayBtn);
    registry.outlet("locateBtn", locateBtn);
    registry.outlet("fullScreenBtn", fullScreenBtn);
    registry.outlet("deleteMarkerBtn", deleteMarkerBtn);
    registry.outlet("leftInsertMarkerBtn", leftInsertMarkerBtn);
    registry.outlet("rightInsertMarkerBtn", rightInsertMarkerBtn);
    registry.outlet("editMarkerBtn", editMarkerBtn);
    registry.outlet("queryAltMarkerBtn", queryAltMarkerBtn);
    registry.outlet("backImgView", backImgView);
    registry.outlet("topbarSearchField", topbarSearchField);
    registry.outlet("centerCoordinateLabel", centerCoordinateLabel);
    registry.outlet("statisticValueLabel", statisticValueLabel);
    registry.outlet("undoStaticLabel", undoStaticLabel);
    registry.outlet("markStaticLabel", markStaticLabel);
    registry.outlet("newStaticLabel", newStaticLabel);
    registry.outlet("measureStaticLabel", measureStaticLabel);
    registry.outlet("settingStaticLabel", settingStaticLabel);
    registry.outlet("shapesTableView", shapesTableView);
    registry.outlet("mainToolbarHeightLayout", mainToolbarHeightLayout);
    registry.outlet("statisticWidthLayout", statisticWidthLayout);
    registry.outlet("statisticLeadingLayout", statisticLeadingLayout);
    registry.outlet("statisticHeightLayout", statisticHeightLayout);
    registry.outlet("centerCoordinateLabelHeightLayout", centerCoordinateLabelHeightLayout);
    registry.outlet("centerCoorindateLabelWidthLayout", centerCoorindateLabelWidthLayout);
    registry.outlet("shapesTableViewWidthLayout", shapesTableViewWidthLayout);
    registry.outlet("shapesTableViewHeightLayout", shapesTableViewHeightLayout);
    registry.outlet("markerActionViewHeightLayout", markerActionViewHeightLayout);

    // The buttons hold their actions; the screen may go before them.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    // Builds one action closure per handler. Each closure holds the screen weakly, locks it when
    // the control fires, and calls the member function on the live screen. If the screen is gone,
    // the tap is dropped. The static cast is needed because weak_from_this yields a pointer to the
    // Responder base.
    auto action = [weak](void (VelmorantViewController::*handler)(
                      const std::shared_ptr<platform::Control>&)) {
        return [weak, handler](const std::shared_ptr<platform::Control>& sender) {
            if (auto s = std::static_pointer_cast<VelmorantViewController>(weak.lock()))
                (s.get()->*handler)(sender);
        };
    };
    registry.action("addMapMarkerPressed", action(&VelmorantViewController::addMapMarkerPressed));
    // The toolbar and side buttons, the point actions, altitudes, layers,
    // menus, saving and the back button.
    using Handler = void (VelmorantViewController::*)(const std::shared_ptr<platform::Control>&);
    // Each name pairs with the member it triggers. The loop below registers every pair the same
    // way addMapMarkerPressed is registered. Names such as "earserPressed" have to match the
    // layout file exactly as spelled.
    const std::pair<const char*, Handler> toolbarActions[] = {
        {"fullScreenPressed", &VelmorantViewController::fullScreenPressed},
        {"centerPressed", &VelmorantViewController::centerPressed},
        {"copyStatisticValuePressed", &VelmorantViewController::copyStatisticValuePressed},
        {"measuresListPressed", &VelmorantViewController::measuresListPressed},
        {"settingPressed", &VelmorantViewController::settingPressed},
        {"earserPressed", &VelmorantViewController::earserPressed},
        {"pitchPressed", &VelmorantViewController::pitchPressed},
        {"locatePressed", &VelmorantViewController::locatePressed},
        {"leftMarkerPressed", &VelmorantViewController::leftMarkerPressed},
        {"rightMarkerPressed", &VelmorantViewController::rightMarkerPressed},
        {"editMarkerPressed", &VelmorantViewController::editMarkerPressed},
        {"deleteMarkerPressed", &VelmorantViewController::deleteMarkerPressed},
        {"queryAltitudesPressed", &VelmorantViewController::queryAltitudesPressed},
        {"layerPressed", &VelmorantViewController::layerPressed},
        // Menus, saving and the back button.
        {"measureToolboxPressed", &VelmorantViewController::measureToolboxPressed},
        {"newMeasurePressed", &VelmorantViewController::newMeasurePressed},
        {"saveMeasuresPressed", &VelmorantViewController::saveMeasuresPressed},
        {"backPressed", &VelmorantViewController::backPressed},
    };
    for (const auto& [name, handler] : toolbarActions)
        registry.action(name, action(handler));
}

void VelmorantViewController::viewDidLoad() {
    VelmorantRotationViewController::viewDidLoad();
    const AppGlobals& g = AppGlobals::shared();
    const bool pad = g.isPad;
    platform::UserDefaults& defaults = platform::UserDefaults::standard();

    // The bundle's images are SVG files named without the ".png" they had.
    if (!isEdit) {
        // Outside edit mode, the left icon is a search glass and the right button opens the saved
        // list. In edit mode, the left icon is a back arrow and the right button searches, which
        // matches backPressed and measuresListPressed.
        backImgView->setImage(platform::imageNamed("search_mini"));
        measuresListBtn->setBackgroundImage(platform::imageNamed("list_mini"));
    } else {
        backImgView->setImage(platform::imageNamed("back-black-mini"));
        measuresListBtn->setBackgroundImage(platform::imageNamed("search_mini"));
    }

    // Stretchable with caps of half its width and height, cut to whole
    // points: only the one-point middle stretches.
    platform::Image frame = platform::imageNamed("glowframe");
    // Example: for a 21 × 15 image, leftCap = 10 and topCap = 7, so the bottom inset is 15 − 7 − 1
    // = 7 and the right inset is 21 − 10 − 1 = 10. For an image of zero size, std::max keeps every
    // inset at 0.
    const double leftCap = std::floor(frame.size().width * 0.5);
    const double topCap = std::floor(frame.size().height * 0.5);
    shapeSelectImg =
        frame.resizable({topCap, leftCap, std::max(0.0, frame.size().height - topCap - 1),
                         std::max(0.0, frame.size().width - leftCap - 1)});

    // The font is 18 points on a tablet and 10 otherwise. measureStaticLabel is not in this list,
    // so it keeps the text and font from the layout.
    const platform::Font captionFont = Toolbox::manropeFont(ManropeWeightBold, pad ? 18 : 10);
    const std::pair<std::shared_ptr<platform::Label>, const char*> captions[] = {
        {undoStaticLabel, "UNDO_BIG"},
        {markStaticLabel, "MARK_BIG"},
        {settingStaticLabel, "SETTING_BIG"},
        {newStaticLabel, "NEW_BIG"}};
    for (const auto& [label, key] : captions) {
        label->setText(platform::localizedString(key));
        label->setFont(captionFont);
    }

    toolBtn->layer().setCornerRadius(g.appCornerRadius);
    centerCoordinateLabel->setClipsToBounds(true);

    // The centre mode is taken as stored. A stored point mode above 1 falls back to full-size
    // points.
    targetDisplayMode = defaults.integerForKey(kKeyCenterDisplay);
    pointDisplayMode = defaults.integerForKey(kKeyPointDisplay);
    if (pointDisplayMode > 1)
        pointDisplayMode = PointDisplayModeFull;
    distanceDisplay = defaults.boolForKey(kKeyDistanceDisplay);
    areaDisplay = defaults.boolForKey(kKeyAreaDisplay);

    // A measurement handed in by a pushing screen starts with its last shape selected. For
    // example, 3 shapes give an index of 3, the third shape, because the index is 1-based. A fresh
    // measurement leaves shapeSelectedIdx at 0, so the totals are shown.
    if (nMeasureObj) {
        shapeSelectedIdx = static_cast<int64_t>(nMeasureObj->shapesArray.size());
        if (!pointsArray)
            pointsArray = std::make_shared<MarkerList>();
    } else {
        initNewMeasureObj();
    }

    // The kit object lists are emptied and realCoordinate is invalidated before updateMapUnit
    // runs. As a result, updateMapUnit finds no centre to carry over and starts from the last
    // launch's stored centre or from the default.
    gLinesArray.clear();
    gPolygonsArray.clear();
    gCirclesArray.clear();
    gNoteMarkersArray.clear();
    gMarkersArray.clear();
    realCoordinate = platform::kCoordinateInvalid;

    // The panel stays hidden until statisticMeasurements has something to show.
    statisticView->setHidden(true);
    topbarSearchField->setPlaceholder(platform::localizedString("SEARCHBARPLACEHOLDER"));
    topbarSearchField->setFont(Toolbox::manropeFont(ManropeWeightMedium, pad ? 28 : 14));
    // Its return key runs the search.
    topbarSearchField->setDelegate(self());

    updateMeasureToolBtn();

    shapesTableView->setBackgroundColor(platform::Color::clear());
    shapesTableView->setSeparatorStyle(platform::TableViewSeparatorStyle::None);
    // The row height is 78 on a tablet and 44 on a phone. These are the same numbers
    // viewWillAppear uses for the narrow table width, so a narrow table shows square rows.
    shapesTableView->setRowHeight(pad ? 78 : 44);
    shapesTableView->setSectionHeaderTopPadding(0);
    shapesTableView->setDataSource(self());
    shapesTableView->setDelegate(self());

    // The shadow is black at 20% alpha. The top bar and statistics panel get the full corner
    // radius; the two action panels get half of it.
    const platform::Color shadow = platform::Color::black().withAlpha(0.2);
    Toolbox::roundShadowView(topbarView, g.appCornerRadius, shadow);
    Toolbox::roundShadowView(mapActionView, g.appCornerRadius * 0.5, shadow);
    Toolbox::roundShadowView(markerActionView, g.appCornerRadius * 0.5, shadow);
    Toolbox::roundShadowView(statisticView, g.appCornerRadius, shadow);
    // The point actions start fully transparent and appear only once a point is selected.
    markerActionView->setAlpha(0);

    // updateMapUnit runs before the unit and layer updates. It creates or shows the active map
    // view, applies the stored layer and draws the shapes.
    updateMapUnit();
    altUnitUpdate();
    updateCenterDisplay();
    areaUnitUpdate();
    distanceUnitUpdate();
    perimeterUnitUpdate();

    updateMapLayer(defaults.integerForKey(kKeyMapLayer));
    initNotifications();
    updateFullScreenBtn();

    // The delayed blocks hold the screen only weakly. If the screen is gone when a delay ends, the
    // block does nothing.
    std::weak_ptr<VelmorantViewController> weak = self();
    // If isEdit is set with no measurement, initNewMeasureObj has already made one above, so
    // nMeasureObj is non-null here. The review prompt is never scheduled in edit mode.
    if (isEdit) {
        shapeSelectedIdx = static_cast<int64_t>(nMeasureObj->shapesArray.size());
        animateShape();
    } else if (g.networkReachable) {
        platform::RunLoop::main().after(kReviewDelaySeconds, [weak] {
            if (auto s = weak.lock())
                s->requestReview();
        });
    }

    // The key is written at once, so the guide is not scheduled again on a later load, even if
    // this screen goes away before the delay ends. A failed synchronize is only logged.
    if (!defaults.boolForKey(kKeyShowGuide0)) {
        platform::RunLoop::main().after(kGuideDelaySeconds, [weak] {
            if (auto s = weak.lock())
                s->showGuide();
        });
        defaults.setBool(true, kKeyShowGuide0);
        if (!defaults.synchronize())
            platform::log("The first-run guide may show again at the next launch");
    }

    // The link holds the screen weakly, so it never keeps a popped screen
    // alive; the screen stops it when it leaves the stack or goes away.
    dfs = platform::RunLoop::main().addDisplayLink([weak](double timestamp) {
        // On each frame the screen is locked, and displaying returns early unless the heading has
        // moved.
        if (auto s = weak.lock())
            s->displaying(timestamp);
    });
    // The pitch toggle always starts flat when the screen loads.
    pitch = 0;
}

// Other screens can change the display switches while this one is covered. Each stored switch is
// compared with the screen's copy, and only a switch that differs is copied and has its visibility
// redrawn.
void VelmorantViewController::viewWillAppear(bool animated) {
    VelmorantRotationViewController::viewWillAppear(animated);
    platform::ProgressDisplay::shared().dismiss();

    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const int64_t storedPointDisplay = defaults.integerForKey(kKeyPointDisplay);
    if (storedPointDisplay != pointDisplayMode) {
        pointDisplayMode = storedPointDisplay;
        updatePointVisible();
    }
    const bool storedDistanceDisplay = defaults.boolForKey(kKeyDistanceDisplay);
    if (storedDistanceDisplay != distanceDisplay) {
        distanceDisplay = storedDistanceDisplay;
        updateLineVisible();
    }
    const bool storedAreaDisplay = defaults.boolForKey(kKeyAreaDisplay);
    if (storedAreaDisplay != areaDisplay) {
        areaDisplay = storedAreaDisplay;
        updateAreaVisible();
    }

    // The unit settings post nothing when the altitude unit changes; they
    // are opened from this screen, so the label follows each time it shows.
    altUnitUpdate();

    const AppGlobals& g = AppGlobals::shared();
    // The centre coordinate label follows the global setting every time the screen shows.
    centerCoordinateLabel->setHidden(!g.centerCoordinateDisplay);
    // Outside edit mode, every shape is redrawn and the statistics are recomputed on each
    // appearance.
    if (!isEdit)
        generateShapes();
    // While all results are shown, the table is 250 wide on a tablet or 150 on a phone. Otherwise
    // it shrinks to the row height, 78 or 44, which leaves room for one square column.
    if (g.allResultsDisplay) {
        shapesTableViewWidthLayout->setConstant(g.isPad ? 250 : 150);
    } else {
        shapesTableViewWidthLayout->setConstant(g.isPad ? 78 : 44);
    }
    shapesTableView->reloadData();
}

// A screen covered by a newly pushed screen still has a parent, so its display link and observers
// keep running until it is shown again.
void VelmorantViewController::viewDidDisappear(bool animated) {
    VelmorantRotationViewController::viewDidDisappear(animated);
    // Popped: the navigation controller has already let go of this screen.
    if (!parent())
        stopObserving();
}

// After the first call, dfs is empty and the observer list is empty, so a second call, or the
// destructor, does nothing more.
void VelmorantViewController::stopObserving() {
    if (dfs) {
        dfs->invalidate();
        dfs.reset();
    }
    observers_.clear();
}

// The existing MarkerList is reused and emptied rather than replaced, so every other holder of the
// same pointer also sees it empty. The single shape takes the global tool index as its type, has
// id 0, and gets that tool's default colour as a hex stroke colour. shapeSelectedIdx is left
// unchanged.
void VelmorantViewController::initNewMeasureObj() {
    if (!pointsArray)
        pointsArray = std::make_shared<MarkerList>();
    pointsArray->clear();
    nMeasureObj = std::make_shared<NewMeasureObj>();
    auto shape = std::make_shared<MeasurementObj>();
    const int64_t tool = AppGlobals::shared().selectedToolIndex;
    shape->shapeType = tool;
    shape->shapeId = 0;
    shape->strokeColor = VECoreManager::hexByColor(Toolbox::getDefaultColorByShape(tool));
    nMeasureObj->shapesArray.push_back(shape);
}

// The timestamp is ignored. Without a platform map view, as on the kit engine, the heading counts
// as 0. Example: with a previous heading of 10.0, a new heading of 10.0005 differs by 0.0005, so
// nothing happens. A new heading of 10.002 is stored and applied.
void VelmorantViewController::displaying(double) {
    const double heading = mapView ? mapView->camera().heading : 0;
    if (std::fabs(heading - previousHeading) < kHeadingEpsilonDegrees)
        return;
    previousHeading = heading;
    updateHeadings(heading);
}

// The heading is read again from the camera, not taken from the argument. Only VEAnnotation labels
// whose views are mini are turned. Example: a label angle of 30° with a map heading of 90° gives a
// view angle of −60°, so the label keeps its direction on the ground as the map rotates.
void VelmorantViewController::updateHeadings(double) {
    if (!mapView)
        return;
    const double heading = mapView->camera().heading;
    for (const auto& annotation : mapView->annotations()) {
        auto label = std::dynamic_pointer_cast<VEAnnotation>(annotation);
        if (!label)
            continue;
        auto view = std::dynamic_pointer_cast<VEAnnotationView>(mapView->viewForAnnotation(label));
        if (view && view->mini())
            view->setAngle(label->angle - heading);
    }
}

// Returns false when no kit map view exists. Only the Satellite and Hybrid map types count as
// satellite.
bool VelmorantViewController::kitShowsSatellite() const {
    if (!gMapView)
        return false;
    const platform::KitMapType type = gMapView->mapType();
    return type == platform::KitMapType::Satellite || type == platform::KitMapType::Hybrid;
}

void VelmorantViewController::updateMapUnit() {
    const int64_t engine = AppGlobals::shared().mapEngine;
    const VEGeoLimited& geo = VEGeoLimited::sharedInstance();
    platform::UserDefaults& defaults = platform::UserDefaults::standard();

    // The centre is carried between engines as a WGS-84 ground position and
    // then put into the datum the new engine draws in, so that it stays on
    // the same spot inside China. The kit reports its target in the datum of
    // its map type; the platform engines' reports are WGS-84 already.
    Coordinate ground = platform::kCoordinateInvalid;
    // A centre is carried over only after some map has reported one. On the first load
    // realCoordinate is invalid, so the stored or default centre is used instead.
    if (platform::isValidCoordinate(realCoordinate)) {
        ground = realCoordinate;
        // When the kit was the last engine shown, its own camera target replaces realCoordinate.
        // On road types the target is in the shifted datum and is converted back to the earth
        // datum. On satellite types the target is used as it stands.
        if (shownEngine_ == MapEngineMapViewKit && gMapView) {
            const Coordinate target = gMapView->camera().target;
            ground = target;
            if (!kitShowsSatellite())
                geo.transform_mars_2_earth(target.latitude, target.longitude, ground.latitude,
                                           ground.longitude);
        }
    }
    const std::shared_ptr<platform::View>& root = view();
    // makeKit is true only the first time the kit engine is chosen. After that, the same kit view
    // is reused.
    const bool makeKit = engine == MapEngineMapViewKit && !gMapView;
    if (engine == MapEngineMapViewKit) {
        // Made here, without a delegate until it has its first camera.
        if (makeKit) {
            // The kit is created at the default centre and zoom. Its real camera is set further
            // down, once the centre has been worked out.
            gMapView = std::make_shared<platform::KitMapView>(
                root->bounds(), platform::KitCameraPosition(kDefaultCenter, kDefaultKitZoom, 0, 0));
        }
        // The kit draws in the datum of its map type, which the stored layer
        // sets: applied only after the datum was chosen, a stored satellite
        // or hybrid layer put the camera a few hundred metres off in China.
        updateMapLayer(defaults.integerForKey(kKeyMapLayer));
    }
    Coordinate center = platform::kCoordinateInvalid;
    if (platform::isValidCoordinate(ground)) {
        center = ground;
        // Only the MapEngineAppleMapKit engine, and the kit on a road type, draw in the shifted
        // datum, so only they receive the converted centre. Any other engine receives the ground
        // position unchanged.
        const bool shifted = engine == MapEngineAppleMapKit ||
                             (engine == MapEngineMapViewKit && !kitShowsSatellite());
        if (shifted)
            geo.transfromGuobiaoToMars(ground.latitude, ground.longitude, center.latitude,
                                       center.longitude);
    } else if (defaults.hasValue(kKeyLastLatitude)) {
        // When nothing is carried over, the centre comes from the last stored latitude and
        // longitude, provided a latitude was stored.
        center = {defaults.floatForKey(kKeyLastLatitude), defaults.floatForKey(kKeyLastLongitude)};
    }
    // If either component still equals the invalid sentinel, the default centre is used.
    if (center.latitude == platform::kCoordinateInvalid.latitude ||
        center.longitude == platform::kCoordinateInvalid.longitude) {
        center = kDefaultCenter;
    }
    // The stored zoom is shared by both engines. A value of 0 means no zoom was stored, so the
    // engine's own default is used.
    const float zoom = defaults.floatForKey(kKeyLastZoomLevel);

    if (engine == MapEngineMapViewKit) {
        gMapView->setCamera(
            platform::KitCameraPosition(center, zoom == 0 ? kDefaultKitZoom : zoom, 0, 0));
        // Only a newly made kit gets the delegate here. A reused kit already has it from the first
        // time.
        if (makeKit)
            gMapView->setDelegate(self());
        // The other engine's view is removed only if it lies under this root. Inserting at index 0
        // keeps the map beneath every control.
        if (mapView && mapView->isDescendantOf(root.get()))
            mapView->removeFromSuperview();
        root->insertSubview(gMapView, 0);
    } else {
        // The platform map view is made once and kept across engine switches. A later switch only
        // recentres it, with animation, and keeps the zoom it already had.
        if (!mapView) {
            mapView = std::make_shared<OSMMapView>(platform::Screen::main().bounds());
            mapView->setDelegate(self());
            mapView->setUserTrackingMode(platform::UserTrackingMode::None);
            mapView->setUserInteractionEnabled(true);
            mapView->setShowsScale(true);
            mapView->setShowsCompass(true);
            // A double tap is the map's zoom; the single tap that selects a
            // shape waits until it is sure no second tap follows.
            auto doubleTap = std::make_shared<platform::TapGestureRecognizer>();
            doubleTap->setNumberOfTapsRequired(2);
            doubleTap->setCancelsTouchesInView(false);
            mapView->addGestureRecognizer(doubleTap);
            std::weak_ptr<VelmorantViewController> weak = self();
            auto singleTap = std::make_shared<platform::TapGestureRecognizer>(
                [weak](platform::GestureRecognizer& r) {
                    // Only a completed tap selects a shape. Earlier gesture states are ignored.
                    if (r.state() != platform::GestureState::Ended)
                        return;
                    if (auto s = weak.lock())
                        s->handleMapTap(r);
                });
            singleTap->setCancelsTouchesInView(false);
            singleTap->requireGestureRecognizerToFail(doubleTap);
            mapView->addGestureRecognizer(singleTap);
            // Only a newly made platform map gets the stored zoom, or the default zoom when none
            // was stored.
            setMapViewToZoomLevel(*mapView, zoom == 0 ? kDefaultMapZoom : zoom, center);
        } else {
            mapView->setCenterCoordinate(center, true);
        }
        if (gMapView && gMapView->isDescendantOf(root.get()))
            gMapView->removeFromSuperview();
        // Engines 0 and 2 share this one view. Switching between them changes only its tile
        // server.
        mapView->updateTileServer(engine);
        root->insertSubview(mapView, 0);
    }
    // Recorded after the switch, so the next call knows which engine's centre to read.
    shownEngine_ = engine;

    // The stored layer is applied again once the active view is on show. Every shape is then
    // redrawn on that engine.
    updateMapLayer(defaults.integerForKey(kKeyMapLayer));
    generateShapes();
}
