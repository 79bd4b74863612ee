/*
 * Tests the map view end to end in a 390 by 844 window. It covers camera changes and their
 * delegate callbacks, refusal of non-finite targets, tap routing, marker dragging, drawing order
 * and colours, map type and style tinting, the selected marker's info window, overlay membership
 * and API key handling. The Recorder delegate logs each callback as a short word and collapses
 * runs of change and drag events, so tests compare whole sequences. Time is driven through the
 * main RunLoop and touches through TouchDriver. Screen positions come from projecting coordinates
 * with the map's current projection, so expectations follow the camera, and rendered images are
 * checked by sampling pixels.
 */
#include "platform/map/KitMapView.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/foundation/Log.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/map/KitServices.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/TouchDriver.hpp"
#include "platform/ui/Window.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/FreshServices.hpp"

namespace {

using namespace platform;

// Every callback, in order, as short words.
struct Recorder : KitMapViewDelegate {
    // Callback log in arrival order; tests clear it between phases.
    std::vector<std::string> calls;
    std::shared_ptr<KitOverlay> tappedOverlay;
    std::shared_ptr<KitMarker> marker;
    // Starts invalid, so a missing tap or drag end shows up as a mismatch.
    Coordinate tappedAt = kCoordinateInvalid;
    Coordinate dragEndedAt = kCoordinateInvalid;
    // Returned from didTapMarker; false leaves the tap to the kit, which then selects the marker
    // itself.
    bool handlesMarkerTaps = true;

    void willMove(KitMapView&, bool gesture) override {
        calls.push_back(gesture ? "will move (finger)" : "will move");
    }
    void didChangeCameraPosition(KitMapView&, const KitCameraPosition&) override {
        // Consecutive change callbacks become one entry, so a sequence does not depend on how many
        // frames an animation took.
        if (calls.empty() || calls.back() != "change")
            calls.push_back("change");
    }
    void idleAtCameraPosition(KitMapView&, const KitCameraPosition&) override {
        calls.push_back("idle");
    }
    void didTapAtCoordinate(KitMapView&, const Coordinate& c) override {
        calls.push_back("tap map");
        tappedAt = c;
    }
    void didTapOverlay(KitMapView&, const std::shared_ptr<KitOverlay>& o) override {
        calls.push_back("tap overlay");
        tappedOverlay = o;
    }
    bool didTapMarker(KitMapView&, const std::shared_ptr<KitMarker>& m) override {
        calls.push_back("tap marker");
        marker = m;
        return handlesMarkerTaps;
    }
    void didBeginDraggingMarker(KitMapView&, const std::shared_ptr<KitMarker>& m) override {
        calls.push_back("drag begin");
    }
    void didDragMarker(KitMapView&, const std::shared_ptr<KitMarker>&) override {
        // Reads back() without checking for empty, relying on "drag begin" having been logged
        // first.
        if (calls.back() != "drag")
            calls.push_back("drag");
    }
    void didEndDraggingMarker(KitMapView&, const std::shared_ptr<KitMarker>& m) override {
        calls.push_back("drag end");
        // Position read in the end callback, which the drag test compares with the point under the
        // finger.
        dragEndedAt = m->position();
    }
};

// A plain coloured view used as a marker icon, so its pixels are easy to find in a render.
std::shared_ptr<View> square(double side, Color color) {
    auto v = std::make_shared<View>(Rect(0, 0, side, side));
    v->setBackgroundColor(color);
    return v;
}

KitPath pathOf(std::initializer_list<Coordinate> coordinates) {
    return KitPath(std::vector<Coordinate>(coordinates));
}

class KitMapViewTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        // The key is provided before any map view is made; the last test shows that a map made
        // without one logs a line.
        KitServices::provideAPIKey("test-key");
        window = std::make_shared<Window>(Rect(0, 0, 390, 844));
        // Starts at zoom 16 over kCentre.
        map = std::make_shared<KitMapView>(Rect(0, 0, 390, 844), KitCameraPosition(kCentre, 16));
        window->addSubview(map);
        recorder = std::make_shared<Recorder>();
        map->setDelegate(recorder);
    }
    void TearDown() override {
        // Views are released before FreshServices tears down the services they use.
        map.reset();
        window.reset();
        FreshServices::TearDown();
    }
    // Runs pending main-loop work without moving the clock.
    void settle() { RunLoop::main().runUntilIdle(); }
    // Uses the projection of the camera at the time of the call, so a point taken before a camera
    // change is stale after it.
    Point at(const Coordinate& c) const { return map->projection().pointForCoordinate(c); }

    // A field near Munich.
    const Coordinate kCentre{48.137, 11.575};
    std::shared_ptr<Window> window;
    std::shared_ptr<KitMapView> map;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(KitMapViewTest, CameraMovesReportWillMoveChangeAndIdle) {
    // A direct set reports will move and change at once; idle comes only after the run loop runs.
    map->setCamera(KitCameraPosition({48.2, 11.6}, 15));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"will move", "change"}));
    settle();
    EXPECT_EQ(recorder->calls.back(), "idle");

    // The same camera again changes nothing.
    recorder->calls.clear();
    // Setting the current camera again must emit nothing, not even idle.
    map->setCamera(map->camera());
    settle();
    EXPECT_TRUE(recorder->calls.empty());

    // Zoom and tilt asked together end in one camera, as the tilt button does.
    map->animateToZoom(18, 1.0);
    map->animateToViewingAngle(45, 1.0);
    // Halfway through, the zoom lies strictly between the start of 15 and the target of 18.
    RunLoop::main().advance(0.5);
    EXPECT_TRUE(map->isAnimatingCamera());
    EXPECT_GT(map->camera().zoom, 15);
    EXPECT_LT(map->camera().zoom, 18);
    RunLoop::main().advance(0.6);
    settle();
    EXPECT_FALSE(map->isAnimatingCamera());
    // The bearing stays 0 while the viewing angle ends at 45.
    EXPECT_EQ(map->camera(), KitCameraPosition({48.2, 11.6}, 18, 0, 45));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"will move", "change", "idle"}));

    // An animation stopped by a jump to where it stands still comes to rest.
    recorder->calls.clear();
    map->animateToZoom(17, 1.0);
    RunLoop::main().advance(0.5);
    // Jumping to the current mid-animation camera stops the animation and still ends with idle.
    map->setCamera(map->camera());
    settle();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"will move", "change", "idle"}));

    // A finger pans: the ground under it follows it.
    recorder->calls.clear();
    Point from{200, 400};
    // Records the ground under the first touch, so the pan can be checked against the finger's
    // last point.
    Coordinate grabbed = map->projection().coordinateForPoint(from);
    TouchDriver(window).drag({from, {180, 420}, {150, 450}, {100, 500}});
    settle();
    Point now = at(grabbed);
    EXPECT_NEAR(now.x, 100, 0.5);
    EXPECT_NEAR(now.y, 500, 0.5);
    ASSERT_FALSE(recorder->calls.empty());
    EXPECT_EQ(recorder->calls.front(), "will move (finger)");
    EXPECT_EQ(recorder->calls.back(), "idle");
}

// A camera asked for a NaN target jumped to (0, 0), and a drag to 1e308
// points did the same; both are refused now and the camera stays.
TEST_F(KitMapViewTest, ANonFiniteTargetOrZoomIsRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The NaN target is dropped while the finite zoom 12 is applied, so the refusal works field by
    // field.
    map->setCamera(KitCameraPosition({nan, 11.0}, 12));
    EXPECT_NEAR(map->camera().target.latitude, kCentre.latitude, 1e-12);
    EXPECT_FLOAT_EQ(map->camera().zoom, 12);
    // Here the target is applied and the infinite zoom is dropped, keeping 12.
    map->setCamera(KitCameraPosition({48.0, 11.0}, std::numeric_limits<float>::infinity()));
    EXPECT_NEAR(map->camera().target.latitude, 48.0, 1e-12);
    EXPECT_FLOAT_EQ(map->camera().zoom, 12);
    // A NaN animation target leaves the camera where it was once the animation's time has passed.
    map->animateToLocation({nan, nan}, 0.3);
    RunLoop::main().advance(1);
    EXPECT_NEAR(map->camera().target.latitude, 48.0, 1e-12);

    map->setCamera(KitCameraPosition(kCentre, 16));
    TouchDriver finger(window);
    // The last move jumps to 1e308 points; the map must move by the first 50 points only and keep
    // a finite target.
    finger.drag({{100, 500}, {150, 500}, {1e308, 500}});
    const Coordinate target = map->camera().target;
    ASSERT_TRUE(std::isfinite(target.latitude) && std::isfinite(target.longitude));
    EXPECT_NEAR(target.latitude, kCentre.latitude, 1e-9);  // a sideways drag
    EXPECT_LT(target.longitude, kCentre.longitude);        // moved by the 50 points only
    EXPECT_GT(target.longitude, kCentre.longitude - 0.01);
}

TEST_F(KitMapViewTest, ATapGoesToTheMarkerElseTheShapeElseTheMap) {
    // Overlapping shapes around kCentre: the tappable field contains the marker, the lake lies
    // north of the field and takes no taps, and the road runs to the south.
    auto field = KitPolygon::make(
        pathOf({{48.136, 11.573}, {48.138, 11.573}, {48.138, 11.577}, {48.136, 11.577}}));
    field->setTappable(true);
    // userData holds a std::any, read back with any_cast at the end.
    field->setUserData(int64_t(7));
    field->setMap(map);
    auto lake = KitPolygon::make(pathOf({{48.1390, 11.573}, {48.1395, 11.573}, {48.1395, 11.574}}));
    lake->setMap(map);  // not tappable: taps fall through to the map
    auto point = KitMarker::make({48.137, 11.575});
    point->setIconView(square(30, Color::rgba(1, 0, 0)));
    // Anchored at the icon's middle, so the marker centres on its position.
    point->setGroundAnchor({0.5, 0.5});
    point->setMap(map);
    auto road = KitPolyline::make(pathOf({{48.134, 11.570}, {48.134, 11.580}}));
    road->setTappable(true);
    road->setStrokeWidth(2);
    road->setMap(map);

    struct Case {
        const char* name;
        Point tap;
        const char* call;
        std::shared_ptr<KitOverlay> overlay;
    } cases[] = {
        {"on the marker over the field", at({48.137, 11.575}), "tap marker", nullptr},
        {"inside the field", at({48.1365, 11.5735}), "tap overlay", field},
        {"a few points off the road", Point{at({48.134, 11.575}).x, at({48.134, 11.575}).y + 6},
         "tap overlay", road},
        {"on the lake that takes no taps", at({48.13925, 11.5734}), "tap map", nullptr},
        {"outside everything", at({48.1385, 11.579}), "tap map", nullptr},
    };
    // One finger is reused; settle after each tap lets the tap finish before the log is read.
    TouchDriver finger(window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->calls.clear();
        recorder->tappedOverlay.reset();
        finger.tap(c.tap);
        finger.settle();
        // Exactly one callback per tap: a marker tap must not also report the field below it.
        ASSERT_EQ(recorder->calls.size(), 1u);
        EXPECT_EQ(recorder->calls[0], c.call);
        EXPECT_EQ(recorder->tappedOverlay, c.overlay);
    }
    EXPECT_EQ(recorder->marker, point);
    EXPECT_EQ(std::any_cast<int64_t>(field->userData()), 7);
    // The map tap reports the coordinate under the tapped point, to within 1e-9 degrees.
    Coordinate expected = map->projection().coordinateForPoint(at({48.1385, 11.579}));
    EXPECT_NEAR(recorder->tappedAt.latitude, expected.latitude, 1e-9);
    EXPECT_NEAR(recorder->tappedAt.longitude, expected.longitude, 1e-9);
    // didTapMarker returned true, so the kit selected nothing.
    EXPECT_EQ(map->selectedMarker(), nullptr) << "the app handled the marker tap";

    // Unhandled, the kit selects the marker and moves to it; a map tap
    // closes its info window again.
    recorder->handlesMarkerTaps = false;
    // Camera slightly off the marker, so the move to it can be seen in the target.
    map->setCamera(KitCameraPosition({48.1372, 11.5752}, 16));
    finger.tap(at({48.137, 11.575}));
    finger.settle();
    // Lets the move to the marker finish before the target is checked.
    RunLoop::main().advance(1);
    EXPECT_EQ(map->selectedMarker(), point);
    EXPECT_NEAR(map->camera().target.latitude, 48.137, 1e-9);
    finger.tap(at({48.1385, 11.579}));
    finger.settle();
    EXPECT_EQ(map->selectedMarker(), nullptr);
}

TEST_F(KitMapViewTest, ADragEndsWithTheMarkerUnderTheFinger) {
    auto point = KitMarker::make(kCentre);
    point->setIconView(square(35, Color::rgba(0, 0, 1)));
    point->setGroundAnchor({0.5, 0.5});
    // Only this marker can be picked up; still cannot.
    point->setDraggable(true);
    point->setMap(map);
    auto still = KitMarker::make({48.138, 11.575});
    still->setIconView(square(35, Color::rgba(0, 1, 0)));
    still->setMap(map);
    TouchDriver finger(window);

    // Picked up 5 points right of its middle, carried 120 points down.
    Point grab = at(kCentre);
    // Grabbing 5 points off centre checks that the offset is kept: the marker ends 5 points left
    // of the finger.
    grab.x += 5;
    finger.down(grab);
    // Holding for 0.6 s makes the touch a long press, which starts the drag.
    finger.wait(0.6);
    for (int step = 1; step <= 4; ++step) {
        // Four moves of 30 points, a sixtieth of a second apart, give 120 points in all; the
        // recorder collapses them into one "drag".
        finger.move({grab.x, grab.y + 30 * step});
        finger.wait(1.0 / 60);
    }
    finger.up({grab.x, grab.y + 120});
    finger.settle();
    Point expected{grab.x - 5, grab.y + 120};
    Coordinate want = map->projection().coordinateForPoint(expected);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"drag begin", "drag", "drag end"}));
    EXPECT_NEAR(recorder->dragEndedAt.latitude, want.latitude, 1e-9);
    EXPECT_NEAR(recorder->dragEndedAt.longitude, want.longitude, 1e-9);
    // The drag moves the marker, not the camera.
    EXPECT_NEAR(map->camera().target.latitude, kCentre.latitude, 1e-12) << "the map stayed";

    // A cancelled finger still ends the drag where it left the marker.
    recorder->calls.clear();
    Point from = at(point->position());
    finger.down(from);
    finger.wait(0.6);
    finger.move({from.x + 40, from.y});
    // Cancelled after the 40-point move; the marker stays where that move put it.
    finger.cancel();
    finger.settle();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"drag begin", "drag", "drag end"}));
    EXPECT_NEAR(at(point->position()).x, from.x + 40, 0.01);

    // A marker that is not draggable is not picked up: the long press pans.
    recorder->calls.clear();
    Coordinate before = still->position();
    Point s = at(before);
    finger.down(s);
    finger.wait(0.6);
    finger.move({s.x, s.y + 60});
    finger.up({s.x, s.y + 60});
    finger.settle();
    // The non-draggable marker keeps its position, and the long press becomes a pan.
    EXPECT_EQ(still->position(), before);
    ASSERT_FALSE(recorder->calls.empty());
    EXPECT_EQ(recorder->calls.front(), "will move (finger)");
}

TEST_F(KitMapViewTest, DrawsBackgroundThenShapesThenIconsAtTheirProjectedPoints) {
    // Coordinates off the thousandths, where the graticule runs at this zoom.
    map->setCamera(KitCameraPosition(kCentre, 15.6f, 30));
    auto field = KitPolygon::make(pathOf(
        {{48.13553, 11.57153}, {48.13697, 11.57153}, {48.13697, 11.57397}, {48.13553, 11.57397}}));
    field->setFillColor(Color::rgba8(60, 185, 0, 0.5));
    field->setStrokeColor(Color::rgba8(60, 185, 0));
    field->setStrokeWidth(2);
    field->setMap(map);
    const Coordinate wellAt{48.13887, 11.57687};
    auto well = KitCircle::make(wellAt, 40);
    well->setFillColor(Color::rgba8(253, 215, 55, 0.5));
    well->setStrokeColor(Color::rgba8(253, 215, 55));
    well->setMap(map);
    auto fence = KitPolyline::make(pathOf({{48.13413, 11.57613}, {48.13513, 11.57913}}));
    fence->setStrokeColor(Color::rgba8(29, 109, 230));
    fence->setStrokeWidth(4);
    fence->setMap(map);
    // A marker on the field's corner; a flat one of a lower z-index inside
    // the field, turned 30° from north on a map whose bearing is 30°, so it
    // stands square on the screen; a hidden one.
    auto corner = KitMarker::make({48.13697, 11.57397});
    corner->setIconView(square(20, Color::rgba(1, 0, 0)));
    corner->setGroundAnchor({0.5, 0.5});
    corner->setMap(map);
    const Coordinate labelAt{48.13583, 11.57323};
    auto label = KitMarker::make(labelAt);
    label->setIconView(square(16, Color::black()));
    label->setGroundAnchor({0.5, 0.5});
    label->setFlat(true);
    label->setRotation(30);
    label->setZIndex(-1);
    label->setMap(map);
    const Coordinate hiddenAt{48.13813, 11.57313};
    auto hidden = KitMarker::make(hiddenAt);
    hidden->setIconView(square(20, Color::rgba(1, 0, 1)));
    hidden->setGroundAnchor({0.5, 0.5});
    hidden->iconView()->setHidden(true);
    hidden->setMap(map);

    // Rendered at scale 1, so image pixels match view points; the PNG is written to the build
    // directory for inspection.
    Image image = renderView(*map, 1);
    ASSERT_TRUE(image.writePNG(std::string(VELMORANT_BINARY_DIR) + "/kit-map.png"));
    const Color land = MapBackgroundStyle::forMapType(MapType::Standard).land;
    // Expected colour of a half-transparent fill over land: each channel moves the fraction a of
    // the way from land to c, so a = 0.5 gives the midpoint.
    auto blend = [&land](Color c, double a) {
        return Color::rgba(land.red + (c.red - land.red) * a,
                           land.green + (c.green - land.green) * a,
                           land.blue + (c.blue - land.blue) * a);
    };
    // With the 16-point icon, a point 7 right and 7 down from its centre stays inside its
    // half-side of 8 only if the icon is square to the screen.
    struct Probe {
        const char* name;
        Point point;
        Color want;
    } probes[] = {
        {"inside the field", at({48.13613, 11.57213}), blend(Color::rgba8(60, 185, 0), 0.5)},
        {"inside the circle", at(wellAt), blend(Color::rgba8(253, 215, 55), 0.5)},
        {"on the fence", at({48.13463, 11.57763}), Color::rgba8(29, 109, 230)},
        {"the marker over the field's corner", at({48.13697, 11.57397}), Color::rgba(1, 0, 0)},
        {"markers draw over shapes whatever their z", at(labelAt), Color::black()},
        {"the flat marker's corner, square on the screen",
         Point{at(labelAt).x + 7, at(labelAt).y + 7}, Color::black()},
        {"the hidden marker", at(hiddenAt), land},
        {"open land", at({48.13953, 11.57213}), land},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(colorNear(image.colorAt(p.point), p.want, 3.0 / 255));
    }
    // Just outside the circle's radius on the ground is land again.
    Point rim = at(destination(wellAt, 90, 46));
    EXPECT_TRUE(colorNear(image.colorAt(rim), land, 3.0 / 255));
}

TEST_F(KitMapViewTest, MapTypeAndStyleTintTheBackground) {
    auto night = KitMapStyle::named("mapstyle-night");
    ASSERT_TRUE(night);
    // A point near the top-left corner, away from all overlays.
    const Point open{30, 30};
    struct Case {
        const char* name;
        KitMapType type;
        bool styled;
        Color want;
    } cases[] = {
        {"normal", KitMapType::Normal, false,
         MapBackgroundStyle::forMapType(MapType::Standard).land},
        {"normal with the night style", KitMapType::Normal, true, *night->landColor()},
        {"satellite keeps the style aside", KitMapType::Satellite, true,
         MapBackgroundStyle::forMapType(MapType::Satellite).land},
        {"hybrid", KitMapType::Hybrid, false, MapBackgroundStyle::forMapType(MapType::Hybrid).land},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->setMapType(c.type);
        // nullopt removes the style.
        map->setMapStyle(c.styled ? night : std::nullopt);
        // Away from the graticule: probe a point that is surely land.
        Image image = renderView(*map, 1);
        EXPECT_TRUE(colorNear(image.colorAt(open), c.want, 2.0 / 255));
    }
    // Terrain is only required to differ from the standard land tint, since no exact colour is
    // expected for it.
    map->setMapType(KitMapType::Terrain);
    map->setMapStyle(std::nullopt);
    Color terrain = renderView(*map, 1).colorAt(open);
    EXPECT_FALSE(
        colorNear(terrain, MapBackgroundStyle::forMapType(MapType::Standard).land, 2.0 / 255))
        << "terrain has its own tint";
}

TEST_F(KitMapViewTest, SelectedMarkerShowsItsTitleAboveIt) {
    auto point = KitMarker::make(kCentre);
    point->setIconView(square(30, Color::rgba(0, 0, 1)));
    point->setGroundAnchor({0.5, 0.5});
    point->setTitle("512.3 m");
    point->setMap(map);
    Point p = at(kCentre);
    // Above the 30-point icon: half its height, 15, plus 20 points more; before selection this
    // spot must still show land.
    Point above{p.x, p.y - 15 - 20};
    const Color land = MapBackgroundStyle::forMapType(MapType::Standard).land;
    EXPECT_TRUE(colorNear(renderView(*map, 1).colorAt(above), land, 3.0 / 255));
    map->setSelectedMarker(point);
    Image selected = renderView(*map, 1);
    ASSERT_TRUE(selected.writePNG(std::string(VELMORANT_BINARY_DIR) + "/kit-info-window.png"));
    // The bubble is white where the text is not.
    int white = 0;
    // Samples every 2 points across 60 points, 14 points above that spot; more than 5 white
    // samples count as a bubble around the text.
    for (double dx = -30; dx <= 30; dx += 2) {
        if (colorNear(selected.colorAt({above.x + dx, above.y - 14}), Color::whiteColor(),
                      3.0 / 255))
            ++white;
    }
    EXPECT_GT(white, 5);
    // A marker off this map is not selected; taking the marker off clears it.
    map->setSelectedMarker(KitMarker::make(kCentre));
    EXPECT_EQ(map->selectedMarker(), point);
    // Taking the selected marker off the map clears the selection.
    point->setMap(nullptr);
    EXPECT_EQ(map->selectedMarker(), nullptr);
}

TEST_F(KitMapViewTest, ObjectsLiveOnOneMapUntilClear) {
    auto other = std::make_shared<KitMapView>(Rect(0, 0, 100, 100));
    auto line = KitPolyline::make();
    auto marker = KitMarker::make();
    line->setMap(map);
    marker->setMap(map);
    EXPECT_EQ(map->overlays().size(), 2u);
    // Moving the line to another map removes it from the first one.
    line->setMap(other);
    EXPECT_EQ(line->map(), other);
    EXPECT_EQ(map->overlays().size(), 1u);
    // clear detaches only this map's objects; the line on the other map stays there.
    map->clear();
    EXPECT_TRUE(map->overlays().empty());
    EXPECT_EQ(marker->map(), nullptr);
    EXPECT_EQ(other->overlays().size(), 1u);
}

TEST_F(KitMapViewTest, TheKeyIsTakenOnceAndAMapWithoutOneSaysSo) {
    // Once a key is set, provideAPIKey returns false and the first key stays.
    EXPECT_EQ(KitServices::apiKey(), "test-key");
    EXPECT_FALSE(KitServices::provideAPIKey("another"));
    EXPECT_EQ(KitServices::apiKey(), "test-key");
    // After reset, an empty key is refused as well.
    KitServices::reset();
    EXPECT_FALSE(KitServices::provideAPIKey(""));
    LogCapture log;
    // Two maps made without a key log a single line.
    KitMapView withoutKey, another;
    ASSERT_EQ(log.lines().size(), 1u) << "said once per launch";
    EXPECT_NE(log.lines()[0].find("before an API key"), std::string::npos);
    // After reset, a non-empty key is accepted.
    EXPECT_TRUE(KitServices::provideAPIKey("k"));
}

}  // namespace
