/*
 * Stands in for the measuring screen around an OSMMapView so the map classes can be tested alone.
 * ScreenDelegate answers the map's delegate calls with fixed-colour renderers, label bubbles and
 * point views, and records region changes, moved points and the tapped point view. MapMarksTest
 * puts the map in a 390 by 844 window, wires the delegate to it in SetUp, and offers helpers to
 * show a region, add points and find where they are drawn. Tests read the delegate's recorded
 * fields back or compare rendered pixels with the colours declared here.
 */
#pragma once
// A measuring-screen stand-in for the tests of the map classes: the
// platform map delegate answering renderers, point views and value bubbles
// the way the measuring screen does, on an OSMMapView in a phone window.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AppGlobals.hpp"
#include "core/MarkerObj.hpp"
#include "core/VEAnnotation.hpp"
#include "measure/OSMMapView.hpp"
#include "measure/VEAnnotationView.hpp"
#include "measure/VECircle.hpp"
#include "measure/VELine.hpp"
#include "measure/VEPointView.hpp"
#include "measure/VEPolygon.hpp"
#include "platform/map/MapViewDelegate.hpp"
#include "platform/map/OverlayRenderer.hpp"
#include "platform/map/TileOverlayRenderer.hpp"
#include "platform/ui/TouchDriver.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/FreshServices.hpp"

namespace marks {

// The stroke colours the renderers use; tests compare rendered pixels against them, with polygon
// and circle fills at half alpha.
inline const platform::Color kLineColor = platform::Color::rgba8(29, 109, 230);
inline const platform::Color kPolygonColor = platform::Color::rgba8(60, 185, 0);
inline const platform::Color kCircleColor = platform::Color::rgba8(253, 215, 55);

class ScreenDelegate : public platform::MapViewDelegate, public VEPointViewDelegate {
  public:
    std::weak_ptr<OSMMapView> map;
    // 0 shows new point views and 1 hides them; any other value leaves hideView uncalled.
    int64_t pointDisplayMode = 0;
    // Region callbacks as "will" and "did" entries in arrival order; showRegion clears it.
    std::vector<std::string> regionEvents;
    std::vector<std::shared_ptr<MarkerObj>> moved;
    // The point view shown as tapped, kept by the select and deselect callbacks so at most one is
    // tapped at a time.
    std::shared_ptr<VEPointView> pointSelected;

    std::shared_ptr<platform::OverlayRenderer> mapViewRendererForOverlay(
        platform::MapView&, const std::shared_ptr<platform::Overlay>& overlay) override {
        // The overlay's class picks the renderer, and an unknown overlay gets nullptr; every shape
        // renderer uses this width.
        const double width = 2;
        if (auto line = std::dynamic_pointer_cast<VELine>(overlay)) {
            auto r = std::make_shared<platform::PolylineRenderer>(line);
            r->setStrokeColor(kLineColor);
            r->setLineWidth(width);
            return r;
        }
        if (auto polygon = std::dynamic_pointer_cast<VEPolygon>(overlay)) {
            auto r = std::make_shared<platform::PolygonRenderer>(polygon);
            r->setStrokeColor(kPolygonColor);
            r->setFillColor(kPolygonColor.withAlpha(0.5));
            r->setLineWidth(width);
            return r;
        }
        if (auto circle = std::dynamic_pointer_cast<VECircle>(overlay)) {
            auto r = std::make_shared<platform::CircleRenderer>(circle);
            r->setStrokeColor(kCircleColor);
            r->setFillColor(kCircleColor.withAlpha(0.5));
            r->setLineWidth(width);
            return r;
        }
        if (auto tiles = std::dynamic_pointer_cast<platform::TileOverlay>(overlay))
            return std::make_shared<platform::TileOverlayRenderer>(tiles);
        return nullptr;
    }

    std::shared_ptr<platform::AnnotationView> mapViewViewForAnnotation(
        platform::MapView& mapView,
        const std::shared_ptr<platform::Annotation>& annotation) override {
        if (auto label = std::dynamic_pointer_cast<VEAnnotation>(annotation)) {
            auto view = std::dynamic_pointer_cast<VEAnnotationView>(
                mapView.dequeueReusableAnnotationView("NoteAnnotationView"));
            if (!view)
                view = std::make_shared<VEAnnotationView>(annotation, "NoteAnnotationView");
            view->setAnnotation(annotation);
            view->setMini(!label->showArea);
            // A side label (showArea false) is drawn mini and turned by its angle less the camera
            // heading. With angle 30 and heading 10 the bubble turns 20, so it stays along its
            // side on a rotated map; the value texts are fixed samples, not measured values.
            if (!label->showArea)
                view->setAngle(label->angle - mapView.camera().heading);
            view->setValue(label->showArea ? "🅓 1.2 km\n🅐 3.4 ha" : "12.5 m");
            return view;
        }
        if (auto marker = std::dynamic_pointer_cast<MarkerObj>(annotation)) {
            // Point views are made anew on each call rather than dequeued, and get the map and
            // this delegate by locking weak pointers, so both must be set before the map first
            // asks.
            auto view = std::make_shared<VEPointView>(annotation, "VEPointView");
            view->setMapView(map.lock());
            view->setDelegate(self.lock());
            view->setType(marker->shapeType);
            view->setIndex(marker->index);
            view->setMark(marker->mark);
            if (pointDisplayMode == 0)
                view->hideView(false);
            if (pointDisplayMode == 1)
                view->hideView(true);
            return view;
        }
        return nullptr;
    }

    void mapViewDidSelectAnnotationView(
        platform::MapView&, const std::shared_ptr<platform::AnnotationView>& view) override {
        auto point = std::dynamic_pointer_cast<VEPointView>(view);
        // Only point views take part; a new selection untaps the previous one first.
        if (!point)
            return;
        if (pointSelected)
            pointSelected->setTapped(false);
        pointSelected = point;
        point->setTapped(true);
    }
    void mapViewDidDeselectAnnotationView(
        platform::MapView&, const std::shared_ptr<platform::AnnotationView>& view) override {
        // A deselect of any other view is ignored, so the tracked selection stays.
        if (view != pointSelected)
            return;
        pointSelected->setTapped(false);
        pointSelected.reset();
    }
    void mapViewRegionWillChangeAnimated(platform::MapView&, bool) override {
        regionEvents.push_back("will");
    }
    void mapViewRegionDidChangeAnimated(platform::MapView&, bool) override {
        regionEvents.push_back("did");
    }
    void movedAnnotation(const std::shared_ptr<MarkerObj>& marker) override {
        moved.push_back(marker);
    }

    // Set in SetUp and handed to point views as their delegate, without the delegate holding a
    // reference to itself.
    std::weak_ptr<ScreenDelegate> self;
};

class MapMarksTest : public testsupport::FreshServices {
  protected:
    // The base SetUp runs first, and the delegate's map and self are filled before setDelegate,
    // because views built in delegate calls lock them.
    void SetUp() override {
        FreshServices::SetUp();
        window = std::make_shared<platform::Window>(platform::Rect(0, 0, 390, 844));
        window->makeKeyAndVisible();
        map = std::make_shared<OSMMapView>(platform::Rect(0, 0, 390, 844));
        window->addSubview(map);
        delegate->map = map;
        delegate->self = delegate;
        map->setDelegate(delegate);
    }

    void showRegion(const platform::Coordinate& center, double spanDegrees) {
        map->setRegion(platform::makeCoordinateRegion(center, spanDegrees, spanDegrees), false);
        // Drops the events this change caused, so a test sees only its own.
        delegate->regionEvents.clear();
    }

    std::shared_ptr<MarkerObj> addPoint(const platform::Coordinate& displayed, int64_t index,
                                        int64_t mark = 0) {
        auto marker = std::make_shared<MarkerObj>();
        marker->setCoordinate(displayed);
        // The real coordinate equals the displayed one, so no datum shift applies to these points.
        marker->realCoordinate = displayed;
        marker->index = index;
        marker->mark = mark;
        map->addAnnotation(marker);
        return marker;
    }

    std::shared_ptr<VEPointView> viewOf(const std::shared_ptr<MarkerObj>& marker) {
        return std::dynamic_pointer_cast<VEPointView>(map->viewForAnnotation(marker));
    }

    platform::Point onScreen(const platform::Coordinate& c) {
        return map->pointForCoordinate(c, nullptr);
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<OSMMapView> map;
    // Created with the fixture, so SetUp can wire it into the map.
    std::shared_ptr<ScreenDelegate> delegate = std::make_shared<ScreenDelegate>();
    platform::TouchDriver fingers;
};

}  // namespace marks
