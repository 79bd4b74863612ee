/*
 * These tests check how a map view behaves for its delegate and for fingers: overlay order and
 * renderers, where annotation views sit and how they are reused, selection by tap, will/did
 * notices around region changes, panning, camera clamping, converting regions to rectangles, and
 * dragging an annotation. Each test starts with a 390 × 844 window holding a map of the same
 * frame, centred on kHome with a 0.01° span. SetUp then clears the delegate's record, so each test
 * sees only its own events. The delegate writes every callback as short text, and `take()` hands
 * over and clears that list, so expectations compare exact sequences. Animations run on the main
 * loop's virtual clock, and touches come from TouchDriver in window coordinates.
 */
#include "platform/map/MapView.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Format.hpp"
#include "platform/map/MapViewDelegate.hpp"
#include "platform/map/OverlayRenderer.hpp"
#include "platform/ui/TouchDriver.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/FreshServices.hpp"

namespace {

using namespace platform;

// Gives each annotation a title, because the delegate's select and deselect texts are built from
// it.
std::shared_ptr<PointAnnotation> pointAt(Coordinate c, const std::string& title) {
    auto a = std::make_shared<PointAnnotation>();
    a->setCoordinate(c);
    a->setTitle(title);
    return a;
}

// The text of a drag event. "?" is reached only by a value outside the five named states.
const char* stateName(AnnotationViewDragState s) {
    switch (s) {
        case AnnotationViewDragState::None:
            return "none";
        case AnnotationViewDragState::Starting:
            return "starting";
        case AnnotationViewDragState::Dragging:
            return "dragging";
        case AnnotationViewDragState::Canceling:
            return "canceling";
        case AnnotationViewDragState::Ending:
            return "ending";
    }
    return "?";
}

// Notes every callback as a short text; gives 30 × 30 views with the reuse
// identifier "spot", dequeued when it can.
class RecordingDelegate : public MapViewDelegate {
  public:
    std::vector<std::string> events;
    // Counts every call for a renderer, including those that return nullptr.
    int renderersAsked = 0;
    // When false, the delegate returns no view, so the map shows its own pin.
    bool giveViews = true;

    std::shared_ptr<OverlayRenderer> mapViewRendererForOverlay(
        MapView&, const std::shared_ptr<Overlay>& overlay) override {
        ++renderersAsked;
        if (auto line = std::dynamic_pointer_cast<Polyline>(overlay))
            return std::make_shared<PolylineRenderer>(line);
        return nullptr;
    }
    std::shared_ptr<AnnotationView> mapViewViewForAnnotation(
        MapView& map, const std::shared_ptr<Annotation>& a) override {
        if (!giveViews)
            return nullptr;
        // A dequeued view keeps its old bounds and is only given the new annotation. Only a newly
        // made view is sized to 30 × 30.
        auto view = map.dequeueReusableAnnotationView("spot");
        if (view) {
            view->setAnnotation(a);
        } else {
            view = std::make_shared<AnnotationView>(a, "spot");
            view->setBounds({0, 0, 30, 30});
        }
        return view;
    }
    void mapViewDidAddAnnotationViews(
        MapView&, const std::vector<std::shared_ptr<AnnotationView>>& v) override {
        // The size is cast to long to match %ld.
        events.push_back(format("added %ld", static_cast<long>(v.size())));
    }
    void mapViewDidSelectAnnotationView(MapView&,
                                        const std::shared_ptr<AnnotationView>& v) override {
        // The title comes from the view's current annotation, so a reused view reports the one it
        // holds now.
        events.push_back("select " + v->annotation()->title());
    }
    void mapViewDidDeselectAnnotationView(MapView&,
                                          const std::shared_ptr<AnnotationView>& v) override {
        events.push_back("deselect " + v->annotation()->title());
    }
    void mapViewRegionWillChangeAnimated(MapView&, bool animated) override {
        events.push_back(animated ? "will animated" : "will");
    }
    void mapViewRegionDidChangeAnimated(MapView&, bool animated) override {
        events.push_back(animated ? "did animated" : "did");
    }
    void mapViewAnnotationViewDidChangeDragState(MapView&, const std::shared_ptr<AnnotationView>&,
                                                 AnnotationViewDragState newState,
                                                 AnnotationViewDragState) override {
        events.push_back(std::string("drag ") + stateName(newState));
    }
    // `exchange` returns the recorded events and leaves the list empty.
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

using Events = std::vector<std::string>;

class MapViewTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        // The map sits at the window's origin, so window points (passed as nullptr) and map points
        // agree until a test moves the frame.
        window = std::make_shared<Window>(Rect(0, 0, 390, 844));
        window->makeKeyAndVisible();
        map = std::make_shared<MapView>(Rect(0, 0, 390, 844));
        window->addSubview(map);
        map->setDelegate(delegate);
        map->setRegion(makeCoordinateRegion(kHome, 0.01, 0.01), false);
        // Drops the region notices caused by the setup itself.
        delegate->take();
    }
    const Coordinate kHome{51.5007, -0.1246};
    std::shared_ptr<Window> window;
    std::shared_ptr<MapView> map;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    TouchDriver fingers;
};

// Traced: addOverlays gives [a, b]; inserting c at 0 gives [c, a, b]; d at 99, past the end, is
// appended; adding a again changes nothing. That leaves [c, a, b, d].
TEST_F(MapViewTest, OverlaysKeepTheirOrderAndTheirRenderers) {
    auto a = std::make_shared<Polyline>(std::vector<Coordinate>{{51.5, -0.13}, {51.501, -0.12}});
    auto b = std::make_shared<Polyline>(std::vector<Coordinate>{{51.5, -0.12}, {51.502, -0.12}});
    auto c = std::make_shared<Polygon>(
        std::vector<Coordinate>{{51.5, -0.13}, {51.5, -0.12}, {51.501, -0.12}});
    auto d = std::make_shared<CircleOverlay>(kHome, 30);
    map->addOverlays({a, b});
    map->insertOverlay(c, 0);
    map->insertOverlay(d, 99);
    map->addOverlay(a);  // already there
    EXPECT_EQ(map->overlays(), (std::vector<std::shared_ptr<Overlay>>{c, a, b, d}));
    // Four calls: one for each distinct overlay, including c and d, for which the delegate returns
    // nullptr, and none for the repeated a.
    EXPECT_EQ(delegate->renderersAsked, 4) << "one renderer per overlay, asked when it is added";
    auto renderer = map->rendererForOverlay(b);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->overlay(), b);
    EXPECT_EQ(map->rendererForOverlay(b), renderer);
    EXPECT_EQ(map->rendererForOverlay(c), nullptr) << "the delegate gave none";

    map->removeOverlay(a);
    // The new Polyline was never on the map, and removing it is ignored; only c goes.
    map->removeOverlays({c, std::make_shared<Polyline>()});
    EXPECT_EQ(map->overlays(), (std::vector<std::shared_ptr<Overlay>>{b, d}));
    // Removing an overlay also drops its renderer.
    EXPECT_EQ(map->rendererForOverlay(a), nullptr);
}

TEST_F(MapViewTest, AnnotationViewsComeFromTheDelegateAtTheirPointsAndAreReused) {
    auto first = pointAt({51.501, -0.125}, "first");
    auto second = pointAt({51.4995, -0.1235}, "second");
    map->addAnnotations({first, second});
    // One notice for both views.
    EXPECT_EQ(delegate->take(), (Events{"added 2"}));
    auto view = map->viewForAnnotation(first);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->superview(), map);
    Point at = map->pointForCoordinate(first->coordinate(), map.get());
    // The view's centre sits exactly on the projected point, in the map's own space.
    EXPECT_EQ(view->center(), at);
    // The offset moves the view 15 points up from its point.
    view->setCenterOffset({0, -15});
    EXPECT_EQ(view->center(), (Point{at.x, at.y - 15}));

    // The view follows its annotation and the map.
    first->setCoordinate({51.5012, -0.1262});
    Point moved = map->pointForCoordinate(first->coordinate(), map.get());
    EXPECT_EQ(view->center(), (Point{moved.x, moved.y - 15}));
    map->setCenterCoordinate({51.5, -0.126}, false);
    moved = map->pointForCoordinate(first->coordinate(), map.get());
    EXPECT_EQ(view->center(), (Point{moved.x, moved.y - 15}));

    // A removed annotation's view is handed out again for another.
    map->removeAnnotation(first);
    // Removal takes the view out of the map.
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_EQ(map->viewForAnnotation(first), nullptr);
    auto third = pointAt({51.5, -0.124}, "third");
    map->addAnnotation(third);
    // The delegate's dequeue hands the same view back, now holding the third annotation.
    EXPECT_EQ(map->viewForAnnotation(third), view);
    EXPECT_EQ(view->annotation(), third);
    EXPECT_EQ(map->annotations(), (std::vector<std::shared_ptr<Annotation>>{second, third}));

    // Without a view from the delegate the map shows its own pin, tip on
    // the point.
    delegate->giveViews = false;
    auto fourth = pointAt({51.5003, -0.1249}, "fourth");
    map->addAnnotation(fourth);
    auto pin = std::dynamic_pointer_cast<PinAnnotationView>(map->viewForAnnotation(fourth));
    ASSERT_TRUE(pin);
    Point tip = map->pointForCoordinate(fourth->coordinate(), map.get());
    // The pin's bottom edge and horizontal middle lie exactly on the projected point.
    EXPECT_DOUBLE_EQ(pin->frame().maxY(), tip.y);
    EXPECT_DOUBLE_EQ(pin->frame().midX(), tip.x);
}

TEST_F(MapViewTest, ATapSelectsTheAnnotationUnderItAndATapElsewhereDeselects) {
    auto a = pointAt({51.5015, -0.1246}, "a");
    auto b = pointAt({51.4995, -0.1246}, "b");
    map->addAnnotations({a, b});
    delegate->take();
    // `settle()` lets the tap finish being recognised before the events are read.
    auto tapOn = [&](const std::shared_ptr<Annotation>& x) {
        fingers.tap(map->pointForCoordinate(x->coordinate(), nullptr));
        fingers.settle();
    };
    tapOn(a);
    EXPECT_EQ(delegate->take(), (Events{"select a"}));
    EXPECT_TRUE(map->viewForAnnotation(a)->isSelected());
    tapOn(a);
    EXPECT_TRUE(delegate->take().empty()) << "already selected";
    tapOn(b);
    // The old selection is left before the new one is reported.
    EXPECT_EQ(delegate->take(), (Events{"deselect a", "select b"}));
    EXPECT_FALSE(map->viewForAnnotation(a)->isSelected());
    // No annotation is near (20, 20), so the tap only deselects.
    fingers.tap({20, 20});
    fingers.settle();
    EXPECT_EQ(delegate->take(), (Events{"deselect b"}));
    EXPECT_TRUE(map->selectedAnnotations().empty());

    map->selectAnnotation(a, false);
    EXPECT_EQ(map->selectedAnnotations(), (std::vector<std::shared_ptr<Annotation>>{a}));
    map->removeAnnotation(a);
    // Selecting in code is reported too, and removing a selected annotation deselects it first.
    EXPECT_EQ(delegate->take(), (Events{"select a", "deselect a"}));
    EXPECT_TRUE(map->selectedAnnotations().empty());
}

TEST_F(MapViewTest, EveryRegionChangeIsBracketedByWillAndDid) {
    const CoordinateRegion there = makeCoordinateRegion({48.8584, 2.2945}, 0.02, 0.02);
    // Without animation, will and did come at once.
    map->setRegion(there, false);
    EXPECT_EQ(delegate->take(), (Events{"will", "did"}));
    map->setRegion(map->region(), false);
    EXPECT_TRUE(delegate->take().empty()) << "nothing changed";

    // Animated: one will at once, the did when the move ends on the clock.
    const CoordinateRegion back = map->regionThatFits(makeCoordinateRegion(kHome, 0.005, 0.005));
    map->setRegion(back, true);
    EXPECT_EQ(delegate->take(), (Events{"will animated"}));
    RunLoop::main().advance(MapView::kAnimationSeconds / 2);
    EXPECT_TRUE(delegate->take().empty());
    Coordinate midway = map->centerCoordinate();
    // Paris lies south of kHome, so halfway through the move the centre's latitude is between the
    // two.
    EXPECT_GT(midway.latitude, there.center.latitude);
    EXPECT_LT(midway.latitude, back.center.latitude);
    // A full duration more is past the end, so the did must have come.
    RunLoop::main().advance(MapView::kAnimationSeconds);
    EXPECT_EQ(delegate->take(), (Events{"did animated"}));
    EXPECT_NEAR(map->centerCoordinate().latitude, kHome.latitude, 1e-9);
    EXPECT_NEAR(map->region().span.longitudeDelta, back.span.longitudeDelta, 1e-9);

    // A second move during an animation takes over: one did at its end.
    map->setCenterCoordinate(there.center, true);
    RunLoop::main().advance(0.1);
    map->setCenterCoordinate(kHome, true);
    RunLoop::main().advance(1);
    // Two animated moves, yet one will and one did: the second move did not send another will.
    EXPECT_EQ(delegate->take(), (Events{"will animated", "did animated"}));

    // Zoom commands change the span, not the centre.
    double span = map->region().span.longitudeDelta;
    // Zooming by 2 halves the longitude span and keeps the centre.
    map->zoomBy(2, false);
    EXPECT_NEAR(map->region().span.longitudeDelta, span / 2, 1e-12);
    EXPECT_NEAR(map->centerCoordinate().longitude, kHome.longitude, 1e-9);
    EXPECT_EQ(delegate->take(), (Events{"will", "did"}));
}

TEST_F(MapViewTest, AFingerPanKeepsTheGroundUnderTheFingerAtAnyHeading) {
    for (double heading : {0.0, 90.0, 200.0}) {
        SCOPED_TRACE(heading);
        MapCamera camera = map->camera();
        camera.heading = heading;
        map->setCamera(camera);
        delegate->take();
        const Point from{100, 500}, to{260, 340};
        Coordinate grabbed = map->coordinateForPoint(from, nullptr);
        std::vector<Point> path;
        for (int k = 0; k <= 10; ++k)
            path.push_back({from.x + (to.x - from.x) * k / 10, from.y + (to.y - from.y) * k / 10});
        fingers.drag(path);
        Point now = map->pointForCoordinate(grabbed, nullptr);
        // The grabbed ground ends under the last finger point whatever the heading, so the pan
        // undoes the rotation.
        EXPECT_NEAR(now.x, to.x, 1e-6);
        EXPECT_NEAR(now.y, to.y, 1e-6);
        // One pair of notices for the whole drag, not one for each move.
        EXPECT_EQ(delegate->take(), (Events{"will", "did"}));
    }
}

// A drag to 1e308 points made the centre's longitude NaN (the clamp passed
// NaN through), and it stayed NaN for good. Such a move is refused now: the
// map stays where the last sound move left it.
TEST_F(MapViewTest, AMoveToANonFiniteCentreIsRefused) {
    const Point from{100, 500};
    Coordinate grabbed = map->coordinateForPoint(from, nullptr);
    fingers.drag({from, {150, 500}, {1e308, 500}, {-1e308, -1e308}});
    Coordinate centre = map->centerCoordinate();
    ASSERT_TRUE(std::isfinite(centre.latitude) && std::isfinite(centre.longitude));
    Point now = map->pointForCoordinate(grabbed, nullptr);
    // Only the step to (150, 500) moved the map. The two non-finite points were refused, so the
    // grabbed ground stays 50 points right of where it was.
    EXPECT_NEAR(now.x, 150, 1e-6);
    EXPECT_NEAR(now.y, 500, 1e-6);

    // The map still moves afterwards.
    fingers.drag({{200, 400}, {220, 400}, {240, 400}});
    // This drag moves 40 points right, so 150 + 40 = 190.
    EXPECT_NEAR(map->pointForCoordinate(grabbed, nullptr).x, 190, 1e-6);
}

TEST_F(MapViewTest, TheCameraAltitudeStandsForTheScale) {
    MapCamera camera = map->camera();
    EXPECT_NEAR(camera.centerCoordinate.latitude, kHome.latitude, 1e-9);
    EXPECT_GT(camera.altitude, 0);
    // Heading 400 wraps to 40, and pitch 75 is held to 60, as the checks below show.
    camera.heading = 400;  // a whole turn more than 40°
    camera.pitch = 75;     // beyond the tilt the map allows
    camera.altitude *= 2;
    double span = map->region().span.longitudeDelta;
    map->setCamera(camera);
    MapCamera now = map->camera();
    EXPECT_NEAR(now.heading, 40, 1e-9);
    EXPECT_EQ(now.pitch, 60);
    EXPECT_NEAR(now.altitude, camera.altitude, 1e-6);
    // Doubling the altitude doubles the longitude span.
    EXPECT_NEAR(map->region().span.longitudeDelta, 2 * span, 1e-9);
    // 500 m above the centre, as the tilt button asks.
    now.altitude = 500;
    map->setCamera(now);
    EXPECT_NEAR(map->camera().altitude, 500, 1e-6);
}

TEST_F(MapViewTest, TheRegionShownFillsTheViewAndAnyRegionHasItsRectangle) {
    Rect shown = map->rectForRegion(map->region(), map.get());
    // In map space the shown region runs the full width from 0; vertically only to within half a
    // point.
    EXPECT_NEAR(shown.minX(), 0, 1e-6);
    EXPECT_NEAR(shown.width(), 390, 1e-6);
    EXPECT_NEAR(shown.minY(), 0, 0.5);  // the latitude span is taken about the centre
    EXPECT_NEAR(shown.height(), 844, 0.5);
    // A field around a point, in the window where the map sits lower.
    map->setFrame({0, 100, 390, 744});
    const CoordinateRegion field = makeCoordinateRegion({51.5012, -0.1232}, 0.001, 0.002);
    Rect inWindow = map->rectForRegion(field, nullptr);
    // The field's corners: 51.5012 ± 0.0005 in latitude and −0.1232 ± 0.001 in longitude.
    Point northWest = map->pointForCoordinate({51.5017, -0.1242}, nullptr);
    Point southEast = map->pointForCoordinate({51.5007, -0.1222}, nullptr);
    EXPECT_NEAR(inWindow.minX(), northWest.x, 1e-6);
    EXPECT_NEAR(inWindow.minY(), northWest.y, 1e-6);
    EXPECT_NEAR(inWindow.maxX(), southEast.x, 1e-6);
    EXPECT_NEAR(inWindow.maxY(), southEast.y, 1e-6);
}

TEST_F(MapViewTest, ARegionSetBeforeTheViewHasASizeIsShownWhenItGetsOne) {
    // A map with no frame yet, so it has zero size.
    auto later = std::make_shared<MapView>();
    const CoordinateRegion asked = makeCoordinateRegion({35.6586, 139.7454}, 0.01, 0.03);
    later->setRegion(asked, false);
    // Without a size the asked centre is kept as given.
    EXPECT_EQ(later->region().center, asked.center);
    later->setFrame({0, 0, 300, 300});
    EXPECT_NEAR(later->centerCoordinate().latitude, asked.center.latitude, 1e-9);
    // Once sized to 300 × 300, the longitude span asked for is shown exactly.
    EXPECT_NEAR(later->region().span.longitudeDelta, 0.03, 1e-9);
}

TEST_F(MapViewTest, ASelectedDraggableViewFollowsTheFingerAndACancelledDragPutsItBack) {
    auto a = pointAt({51.5015, -0.1246}, "a");
    map->addAnnotation(a);
    auto view = map->viewForAnnotation(a);
    view->setDraggable(true);
    const Coordinate start = a->coordinate();
    const Point at = map->pointForCoordinate(start, nullptr);
    const Point grab{at.x + 5, at.y + 5};  // a little off the view's centre
    delegate->take();

    // Not selected: the finger pans the map instead.
    fingers.drag({grab, {grab.x + 30, grab.y}, {grab.x + 60, grab.y}});
    EXPECT_EQ(delegate->take(), (Events{"will", "did"}));
    EXPECT_EQ(a->coordinate(), start);

    // Undoes the pan, so `from` below is the annotation's original point.
    map->setCenterCoordinate(kHome, false);
    map->selectAnnotation(a, false);
    delegate->take();
    const Point from = map->pointForCoordinate(start, nullptr);
    // The finger ends 80 right and 40 up from where it grabbed, 5 points off the centre.
    const Point drop{from.x + 5 + 80, from.y + 5 - 40};
    fingers.drag({{from.x + 5, from.y + 5}, {from.x + 45, from.y - 15}, drop});
    EXPECT_EQ(delegate->take(),
              (Events{"drag starting", "drag dragging", "drag ending", "drag none"}));
    Point landed = map->pointForCoordinate(a->coordinate(), nullptr);
    // The annotation moves by the finger's displacement, so the grab offset is kept and the
    // coordinate lands 80 right and 40 up.
    EXPECT_NEAR(landed.x, from.x + 80, 1e-6);
    EXPECT_NEAR(landed.y, from.y - 40, 1e-6);
    EXPECT_EQ(view->center(), map->pointForCoordinate(a->coordinate(), map.get()));

    const Coordinate beforeCancel = a->coordinate();
    fingers.down(landed);
    fingers.move({landed.x + 50, landed.y + 50});
    // The coordinate already follows the finger during the drag.
    EXPECT_NE(a->coordinate(), beforeCancel);
    fingers.cancel();
    EXPECT_EQ(delegate->take(),
              (Events{"drag starting", "drag dragging", "drag canceling", "drag none"}));
    // After a cancel the coordinate is back where the drag began, and the view follows it.
    EXPECT_EQ(a->coordinate(), beforeCancel);
    EXPECT_EQ(view->center(), map->pointForCoordinate(beforeCancel, map.get()));
}

}  // namespace
