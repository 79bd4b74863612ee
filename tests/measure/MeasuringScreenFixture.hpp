#pragma once
// The measuring screen as a person meets it: the app launched on a simulated
// device (no network: the monitor and the tile hosts are a closed loopback
// port), the root screen found in the window, fingers on the glass and the
// clock advanced by hand.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AppGlobals.hpp"
#include "core/MarkerObj.hpp"
#include "core/MeasurementObj.hpp"
#include "core/VEAnnotation.hpp"
#include "core/VECoreManager.hpp"
#include "kit/PopMenu.hpp"
#include "kit/SFCSBView.hpp"
#include "measure/VEAnnotationView.hpp"
#include "measure/VEDelegate.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/map/CoordinateRegion.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TouchDriver.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/ServiceSettingsFile.hpp"

namespace screen {

inline const platform::Coordinate kZurich{47.3769, 8.5417};
// Inside mainland China, where the displayed datum is shifted.
inline const platform::Coordinate kBeijing{39.9152, 116.4011};

// The statistics that the core computes for a shape's points (what the
// detail screens show), to check the screen's own measuring against.
inline StatisticObj coreStatistics(const MeasurementObj& shape) {
    MeasurementObj copy;
    copy.shapeType = shape.shapeType;
    copy.pointsArray = shape.pointsArray;
    switch (shape.shapeType) {
        case ShapeTypePolygon:
            VECoreManager::updatePolygonValue(copy);
            break;
        case ShapeTypeLine:
            VECoreManager::updateLineValue(copy);
            break;
        case ShapeTypeRectangle:
            VECoreManager::updateRectangleValue(copy);
            break;
        case ShapeTypeCircle:
            VECoreManager::updateCircleValue(copy);
            break;
        case ShapeTypeAsterisk:
            VECoreManager::updateAsteriskValue(copy);
            break;
    }
    return *copy.statObj;
}

class MeasuringScreenTest : public testsupport::FreshServices {
  protected:
    // Settings with no reachable host: nothing leaves the machine.
    static std::string offlineSettings() {
        const std::string closed = R"({"scheme": "http", "host": "127.0.0.1:9"})";
        return R"({"monitor": )" + closed + R"(, "elevation": )" + closed +
               R"(, "tiles": {"timeoutSeconds": 1, "standard": )" + closed + R"(, "keyed": )" +
               closed + R"(, "light": )" + closed + R"(, "humanitarian": )" + closed +
               R"(, "seamark": )" + closed + R"(}, "mapKit": {"apiKey": "test-key"}})";
    }

    static platform::DeviceProfile profile(
        const std::string& name,
        platform::InterfaceOrientation o = platform::InterfaceOrientation::Portrait) {
        platform::DeviceProfile p = *platform::DeviceProfile::named(name);
        p.orientation = o;
        return p;
    }

    // Launches the app (settings and defaults written beforehand stay) and
    // lets the first camera settle.
    void launch(const std::string& device = "phone",
                platform::InterfaceOrientation o = platform::InterfaceOrientation::Portrait) {
        std::string settings = offlineSettings();
        if (!mapsAttribution.empty()) {
            settings.pop_back();
            settings += R"(, "maps": {"standard": {"attribution": ")" + mapsAttribution + R"("}}})";
        }
        testsupport::writeServiceSettings(settings);
        if (guideSeen)
            platform::UserDefaults::standard().setBool(true, kKeyShowGuide0);
        delegate = std::make_shared<VEDelegate>();
        ASSERT_TRUE(platform::Application::shared().launch(delegate, profile(device, o)));
        settle();
    }

    // The first launch's settings have been written; a test changes the
    // stored settings, then launches again on the same home.
    void relaunchApp(const std::string& device = "phone") {
        delegate.reset();
        relaunch();
        launch(device);
    }

    std::shared_ptr<platform::NavigationController> navigation() const {
        return std::dynamic_pointer_cast<platform::NavigationController>(
            delegate->window->rootViewController());
    }

    std::shared_ptr<VelmorantViewController> screen() const {
        return std::dynamic_pointer_cast<VelmorantViewController>(
            navigation()->viewControllers().front());
    }

    // Lets animations, deferred calls and the region callbacks run.
    static void settle(double seconds = 1) { platform::RunLoop::main().advance(seconds); }

    // Shows the platform map around a coordinate, as a person who panned
    // there would see it (the region callbacks run).
    void showRegion(const platform::Coordinate& center, double spanDegrees = 0.01) {
        screen()->mapView->setRegion(
            platform::makeCoordinateRegion(center, spanDegrees, spanDegrees), false);
        settle(0.5);
    }

    // Moves the platform map so that its centre is the coordinate.
    void centerOn(const platform::Coordinate& center) {
        screen()->mapView->setCenterCoordinate(center, false);
        settle(0.2);
    }

    // A new shape of the type appended to the measurement, as the new-shape
    // menu makes one.
    std::shared_ptr<MeasurementObj> appendShape(int64_t type, int64_t shapeId,
                                                const std::string& color = "") {
        auto shape = std::make_shared<MeasurementObj>();
        shape->shapeType = type;
        shape->shapeId = shapeId;
        shape->strokeColor = color;
        screen()->nMeasureObj->shapesArray.push_back(shape);
        return shape;
    }

    // Places the points of a shape at the coordinates, centring the map on
    // each in turn, with the tool of the shape's type.
    void placeAt(const std::shared_ptr<MeasurementObj>& shape,
                 const std::vector<platform::Coordinate>& coordinates) {
        AppGlobals::shared().selectedToolIndex = shape->shapeType;
        for (const auto& c : coordinates) {
            centerOn(c);
            ASSERT_TRUE(screen()->addMarkerOnAppleMaps(shape));
        }
    }

    // The value labels of a shape on the platform map, in the order drawn.
    std::vector<std::shared_ptr<VEAnnotation>> labelsOf(int64_t shapeId) const {
        std::vector<std::shared_ptr<VEAnnotation>> out;
        for (const auto& a : screen()->mapView->annotations()) {
            auto label = std::dynamic_pointer_cast<VEAnnotation>(a);
            if (label && label->shapeId == shapeId)
                out.push_back(label);
        }
        return out;
    }

    template <typename T>
    std::vector<std::shared_ptr<T>> overlaysOf() const {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& o : screen()->mapView->overlays()) {
            if (auto t = std::dynamic_pointer_cast<T>(o))
                out.push_back(t);
        }
        return out;
    }

    std::shared_ptr<VEAnnotationView> bubbleOf(const std::shared_ptr<VEAnnotation>& label) const {
        return std::dynamic_pointer_cast<VEAnnotationView>(
            screen()->mapView->viewForAnnotation(label));
    }

    // Where a coordinate shows in the window.
    platform::Point onScreen(const platform::Coordinate& c) const {
        return screen()->mapView->pointForCoordinate(c, nullptr);
    }

    // Taps a view where a finger would (its middle), and lets the result show.
    void tapView(const std::shared_ptr<platform::View>& view) {
        const platform::Rect r = view->convertRectTo(view->bounds(), nullptr);
        fingers.tap({r.midX(), r.midY()});
        fingers.settle();
    }

    // The toolbar's nth button from the left (the eraser is 0, the new
    // button 1), and a button of the map's column by its id ("layerBtn").
    std::shared_ptr<platform::View> toolbarButton(size_t nth) const {
        size_t seen = 0;
        for (const auto& v : screen()->mainbarView->subviews()) {
            if (std::dynamic_pointer_cast<platform::Button>(v) && seen++ == nth)
                return v;
        }
        return nullptr;
    }
    std::shared_ptr<platform::View> columnButton(const char* id) const {
        for (const auto& v : screen()->mapActionView->subviews()) {
            if (v->outletName() == id)
                return v;
        }
        return nullptr;
    }

    // Taps a row of the popup menu the screen has open.
    void chooseMenuRow(long row) {
        ASSERT_TRUE(screen()->popMenu);
        platform::TableView& table = *screen()->popMenu->contentView;
        const platform::Rect r = table.convertRectTo(
            table.rectForRow(platform::IndexPath::forRow(static_cast<int>(row), 0)), nullptr);
        fingers.tap({r.midX(), r.midY()});
        fingers.settle();
    }

    // A tap on the map, then time for the double tap to give up.
    void tapMap(platform::Point at) {
        fingers.tap(at);
        fingers.settle();
    }

    std::shared_ptr<VEDelegate> delegate;
    platform::TouchDriver fingers;
    // The first-run guide counts as seen, so that its tips (which close on a
    // tap anywhere) do not catch the taps of tests about other things; a
    // test of a first launch sets this to false.
    bool guideSeen = true;
    // The attribution the maps' own street tiles ask for; none when empty.
    std::string mapsAttribution;
};

}  // namespace screen
