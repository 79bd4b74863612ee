// The measuring screen's layout for the device and orientation, and fitting
// the map to the selected shape.

#include "core/AppGlobals.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/ui/LayoutConstraint.hpp"

void VelmorantViewController::updateAutoLayout() {
    // Completed with the layout work; so far the base constants, the
    // trailing inset, the toolbar and the map views' frames.
    VelmorantRotationViewController::updateAutoLayout();
    const AppGlobals& g = AppGlobals::shared();
    if (auto trailing = trailingLayout()) {
        const double inset = g.landscapeOrientation ? (g.isPad ? 120 : 80) : (g.isPad ? 30 : 15);
        trailing->setConstant(g.trailingLayoutConstant + inset);
    }
    updateMainToolbarHeight(g.landscapeOrientation);
    updateMapViewLayout();
}

void VelmorantViewController::updateMainToolbarHeight(bool landscape) {
    const AppGlobals& g = AppGlobals::shared();
    // Portrait heights; landscape is 20 points lower, and a home indicator
    // adds 10.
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

void VelmorantViewController::animateShape() {
    // Completed with the layout work (fits the map to the selection).
}
