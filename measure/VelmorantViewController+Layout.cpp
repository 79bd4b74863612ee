// The measuring screen's layout for the device and orientation, the centre
// mark, fitting the map to the selected shape on either engine, the search
// field's editing, the back button and the screen's lifecycle.

#include <algorithm>
#include <cmath>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "kit/DeviceFeedback.hpp"
#include "kit/PopMenu.hpp"
#include "kit/SFCSBView.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/map/KitCameraUpdate.hpp"
#include "platform/map/KitCoordinateBounds.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Window.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "platform/widgets/ScreenTransition.hpp"

using platform::Coordinate;

namespace {

// How much larger than a shape's box the platform map's region is, and the
// kit's margin around a shape in points. The ratios are single-precision
// values, as the app has always used.
constexpr double kShapeFitRatio = 1.399999976158142;
constexpr double kAllShapesFitRatio = 3.0;
constexpr double kShapeFitMarginPoints = 66;
// A circle is fitted by its ring, at the span three radii give across (what
// its centre and rim point times 3 give for a rim due east), so it shows
// whole whichever way its rim point lies.
constexpr double kCircleFitRatio = 1.5;
// The kit leaves this margin around a circle, at most a quarter of the
// view's shorter side: a margin of half the view or more leaves no room and
// lets the other direction alone set the zoom.
constexpr double kCircleFitMarginPoints = 200;
// The statistics panel and the shapes table hang this far below the top bar
// (the layout files' pins).
constexpr double kPanelGapBelowTopBar = 10;

// The constant of a view's pin of the attribute (0 without one).
double pinConstant(const platform::View& view, platform::LayoutAttribute attribute) {
    for (const auto& pin : view.pins()) {
        if (pin->attribute() == attribute && pin->isActive())
            return pin->constant();
    }
    return 0;
}

// The room a margin leaves must stay above half the view's shorter side.
double circleMarginFor(platform::Size view) {
    return std::min(kCircleFitMarginPoints, std::min(view.width, view.height) / 4);
}

}  // namespace

// ---- Device and orientation ----------------------------------------------------------------

void VelmorantViewController::updateAutoLayout() {
    VelmorantRotationViewController::updateAutoLayout();
    const AppGlobals& g = AppGlobals::shared();
    if (auto trailing = trailingLayout()) {
        const double inset = g.landscapeOrientation ? (g.isPad ? 120 : 80) : (g.isPad ? 30 : 15);
        trailing->setConstant(g.trailingLayoutConstant + inset);
    }
    updateMainToolbarHeight(g.landscapeOrientation);
    // What is left for the shapes table between the top bar and the toolbar,
    // less the statistics panel and a gap.
    const double toolbar = mainToolbarHeightLayout ? mainToolbarHeightLayout->constant() : 0;
    const double topBar = g.isPad ? 78 : 48;
    const double statistics = g.isPad ? 126 : 86;
    const double gap = g.isPad ? 20 : 10;
    const platform::Size screen = platform::Screen::main().bounds().size;
    tableViewMaxHeight = screen.height - toolbar - g.topLayoutConstant - topBar - statistics - gap;
    // Upright, the table and the map's button column share the right edge:
    // the table ends a gap above the column instead of running over it.
    if (shapesTableView && mapActionView && topbarView) {
        const double columnInset = pinConstant(*mapActionView, platform::LayoutAttribute::Trailing);
        const double tableInset = trailingLayout() ? trailingLayout()->constant() : 0;
        if (tableInset < columnInset + mapActionView->frame().width()) {
            const double tableTop =
                g.topLayoutConstant + topbarView->frame().height() + kPanelGapBelowTopBar;
            const double columnTop =
                screen.height - toolbar - g.bottomLayoutConstant - mapActionView->frame().height();
            tableViewMaxHeight = std::min(tableViewMaxHeight, columnTop - gap - tableTop);
        }
    }
    // Turned, a phone's point actions stand as tall as the room beside the
    // map and would lie over the statistics panel: it starts right of them.
    if (statisticLeadingLayout && markerActionView) {
        double leading = g.isPad ? 10 : 15;
        if (g.landscapeOrientation && !g.isPad)
            leading = std::max(
                leading, pinConstant(*markerActionView, platform::LayoutAttribute::Leading) +
                             markerActionView->frame().width() + gap - g.leadingLayoutConstant);
        statisticLeadingLayout->setConstant(leading);
    }
    updateMapViewLayout();
    // A menu points at a button that may have moved.
    if (popMenu)
        popMenu->dismiss();
}

void VelmorantViewController::updateMainToolbarHeight(bool landscape) {
    const AppGlobals& g = AppGlobals::shared();
    //                 phone          tablet
    //             indicator none  indicator none
    // portrait        88     78      120    110
    // landscape       68     58      100     90
    double height = g.isPad ? 110 : 78;
    if (landscape)
        height -= 20;
    if (g.hasHomeIndicator)
        height += 10;
    if (fullScreen)
        height = 0;
    if (mainToolbarHeightLayout)
        mainToolbarHeightLayout->setConstant(height);
}

void VelmorantViewController::updateMapViewLayout() {
    if (!isViewLoaded())
        return;
    // The screen's view in its own coordinates: the maps fill it.
    const platform::Rect frame = view()->bounds();
    if (mapView)
        mapView->setFrame(frame);
    if (gMapView)
        gMapView->setFrame(frame);
}

// ---- Popup menus ---------------------------------------------------------------------------

platform::Rect VelmorantViewController::menuSafeArea() const {
    const platform::Rect screen = platform::Screen::main().bounds();
    // The window the menus open in.
    const std::shared_ptr<platform::Window> window = platform::Application::shared().keyWindow();
    return window ? screen.inset(window->windowSafeAreaInsets()) : screen;
}

platform::Rect VelmorantViewController::menuArea() const {
    const AppGlobals& g = AppGlobals::shared();
    const platform::Rect screen = platform::Screen::main().bounds();
    const platform::Rect safe = menuSafeArea();
    auto shown = [](const std::shared_ptr<platform::View>& v) {
        return v && v->window() && !v->isHidden() && v->alpha() >= 0.01;
    };
    auto inWindow = [](const std::shared_ptr<platform::View>& v) {
        return v->convertRectTo(v->bounds(), nullptr);
    };
    double top = screen.minY() + g.topLayoutConstant;
    double bottom = screen.maxY() - g.bottomLayoutConstant;
    if (shown(topbarView))
        top = std::max(top, inWindow(topbarView).maxY());
    if (shown(mainbarView) && mainbarView->bounds().height() > 0) {
        bottom = std::min(bottom, inWindow(mainbarView).minY());
        if (shown(addMarkerBtn))
            bottom = std::min(bottom, inWindow(addMarkerBtn).minY());
    }
    top = std::max(top, safe.minY());
    bottom = std::min(bottom, safe.maxY());
    return platform::Rect(safe.minX(), top, safe.width(), std::max(0.0, bottom - top));
}

std::shared_ptr<PopMenu> VelmorantViewController::openMenu(
    const std::shared_ptr<platform::View>& view, const std::vector<std::string>& titles,
    const std::vector<platform::Image>& icons, int64_t tag) {
    auto menu = PopMenu::initWithTitles(titles, icons, -1, -1, platform::Color::clear(),
                                        platform::Image(), self());
    // A menu lies between the bars where it shows all its rows there; else
    // it is a passing overlay over the bars and panels, within the safe area.
    menu->setPlacementArea(menuSafeArea());
    menu->setPreferredArea(menuArea());
    menu->showPop(view);
    menu->setTag(tag);
    return menu;
}

// ---- Centre mark ---------------------------------------------------------------------------

void VelmorantViewController::viewDidLayoutSubviews() {
    VelmorantRotationViewController::viewDidLayoutSubviews();
    // A turn lays the screen out after its layout constants were applied:
    // only now do the bounds have their new size.
    updateMapViewLayout();
    updateCenterFrame();
}

void VelmorantViewController::updateCenterFrame() {
    if (!centerDisplayBtn)
        return;
    platform::Point center;
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        if (!gMapView)
            return;
        const platform::Point inKit =
            gMapView->projection().pointForCoordinate(gMapView->camera().target);
        center = gMapView->convertPointTo(inKit, view().get());
    } else {
        if (!mapView)
            return;
        center = mapView->pointForCoordinate(mapView->centerCoordinate(), view().get());
    }
    centerDisplayBtn->setCenter(center);
}

// ---- Fitting -------------------------------------------------------------------------------

void VelmorantViewController::animateShape() {
    const ShapeList& shapes = nMeasureObj->shapesArray;
    const int64_t count = static_cast<int64_t>(shapes.size());
    if (shapeSelectedIdx > count)
        shapeSelectedIdx = count;
    const bool kit = AppGlobals::shared().mapEngine == MapEngineMapViewKit;
    // The kit draws on its satellite and hybrid maps in WGS-84, on the
    // others in the displayed datum; the platform engines use the points'
    // coordinate, which already answers the datum their map draws in.
    const bool wgs84 = kit && kitShowsSatellite();
    std::vector<Coordinate> fit;
    auto addShape = [&](const MeasurementObj& shape) {
        const MarkerList& points = *shape.pointsArray;
        for (const auto& p : points)
            fit.push_back(wgs84 ? p->realCoordinate : p->coordinate());
        if (shape.shapeType == ShapeTypeCircle && points.size() >= 2) {
            // A circle is its ring: its two points alone span one radius.
            const Coordinate center = fit[fit.size() - points.size()];
            const Coordinate rim = fit.back();
            const double radius = platform::distanceBetweenLocations(center, rim);
            for (const auto& c : Toolbox::radiusSearchPoints(center, radius))
                fit.push_back(c);
        }
    };

    double ratio = kAllShapesFitRatio;
    double margin = kShapeFitMarginPoints;
    if (shapeSelectedIdx >= 1) {
        const MeasurementObj& shape = *shapes[shapeSelectedIdx - 1];
        addShape(shape);
        if (shape.shapeType == ShapeTypeCircle) {
            ratio = kCircleFitRatio;
            margin =
                circleMarginFor(kit && gMapView ? gMapView->bounds().size : platform::Size{0, 0});
        } else {
            ratio = kShapeFitRatio;
        }
    } else {
        for (const auto& shape : shapes)
            addShape(*shape);
    }
    if (kit)
        centerSelectShapeOnMapViewKit(fit, margin);
    else
        centerSelectShapeOnAppleMap(fit, ratio);
}

void VelmorantViewController::centerSelectShapeOnAppleMap(
    const std::vector<Coordinate>& coordinates, double spaceRatio) {
    if (coordinates.empty() || !mapView)
        return;
    double minLat = 90, maxLat = -90, minLng = 180, maxLng = -180;
    for (const auto& c : coordinates) {
        minLat = std::min(minLat, c.latitude);
        maxLat = std::max(maxLat, c.latitude);
        minLng = std::min(minLng, c.longitude);
        maxLng = std::max(maxLng, c.longitude);
    }
    const platform::CoordinateRegion region = platform::makeCoordinateRegion(
        {(minLat + maxLat) / 2, (minLng + maxLng) / 2}, (maxLat - minLat) * spaceRatio,
        (maxLng - minLng) * spaceRatio);
    mapView->setRegion(mapView->regionThatFits(region), true);
}

void VelmorantViewController::centerSelectShapeOnMapViewKit(
    const std::vector<Coordinate>& coordinates, double span) {
    if (coordinates.empty() || !gMapView)
        return;
    platform::KitCoordinateBounds bounds(coordinates.front(), coordinates.front());
    for (const auto& c : coordinates)
        bounds = bounds.including(c);
    gMapView->moveCamera(platform::KitCameraUpdate::fitBounds(bounds, span));
}

// ---- Search field and back button ----------------------------------------------------------

bool VelmorantViewController::shouldChangeCharacters(platform::TextField& field,
                                                     platform::TextRange, const std::string&) {
    if (field.text().empty())
        searchArray.clear();
    return true;
}

bool VelmorantViewController::textFieldShouldClear(platform::TextField& field) {
    field.setText("");
    searchArray.clear();
    return true;
}

void VelmorantViewController::backPressed(const std::shared_ptr<platform::Control>& sender) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    if (isEdit) {
        if (auto navigation = navigationController())
            navigation->popViewController(true);
        return;
    }
    searchPressed(sender);
}

// ---- Lifecycle -----------------------------------------------------------------------------

void VelmorantViewController::viewWillDisappear(bool animated) {
    VelmorantRotationViewController::viewWillDisappear(animated);
    platform::ProgressDisplay::shared().dismiss();
    topbarSearchField->resignFirstResponder();
}

void VelmorantViewController::setTransition(
    const std::shared_ptr<platform::ScreenTransition>& newTransition) {
    transition = newTransition;
    customTransitioningDelegate =
        std::make_shared<platform::ScreenTransitioningDelegate>(newTransition);
    platform::ViewController::setTransitioningDelegate(customTransitioningDelegate);
}
