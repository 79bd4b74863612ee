// The measuring screen as the map view kit's delegate and the location
// manager's: taps on shapes, points and the map (with the point panel's
// heights and tags by point type and device), camera moves, dragged points
// written by the datum of the map type, and a located position on every
// engine.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/VEGeoLimited.hpp"
#include "kit/SFCSBView.hpp"
#include "platform/map/LocationManager.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/TextField.hpp"
#include "tests/measure/KitScreenFixture.hpp"

namespace {

using kitscreen::expectSamePlace;
using kitscreen::geodesic;
using kitscreen::shifted;
using platform::Coordinate;
using platform::KitMapType;
using screen::kBeijing;
using screen::kZurich;

class VelmorantViewControllerKitCallbacksTest : public kitscreen::KitScreenTest {
  protected:
    std::shared_ptr<GMapsPoint> iconOf(const std::shared_ptr<platform::KitMarker>& marker) const {
        return std::dynamic_pointer_cast<GMapsPoint>(marker->iconView());
    }

    // A square field around the map's centre, clear of the panels and the
    // shapes table on a phone at zoom 16.
    std::shared_ptr<MeasurementObj> squareField() {
        const Coordinate z = kZurich;
        return shapeOf(ShapeTypePolygon, {{z.latitude + 0.0015, z.longitude - 0.002},
                                          {z.latitude + 0.0015, z.longitude + 0.002},
                                          {z.latitude - 0.0015, z.longitude + 0.002},
                                          {z.latitude - 0.0015, z.longitude - 0.002}});
    }

    bool panelArmed() const {
        auto s = screen();
        return s->markerActionView->alpha() == 1 || s->deleteMarkerBtn->tag() != -1 ||
               s->leftInsertMarkerBtn->tag() != -1 || s->rightInsertMarkerBtn->tag() != -1;
    }
};

TEST_F(VelmorantViewControllerKitCallbacksTest, ATapOnAShapeSelectsItAndAlwaysDropsThePoint) {
    launchKit();
    auto s = screen();
    auto field = squareField();
    const Coordinate z = kZurich;
    auto circle = shapeOf(ShapeTypeCircle, {{z.latitude - 0.003, z.longitude},
                                            {z.latitude - 0.003, z.longitude + 0.0005}});
    auto line = shapeOf(ShapeTypeLine, {{z.latitude + 0.003, z.longitude},
                                        {z.latitude + 0.0035, z.longitude + 0.001}});
    redraw();
    ASSERT_TRUE(s->centerLineGMaps);
    auto unselectable = platform::KitPolyline::make();
    unselectable->setUserData(int64_t{-1});

    struct Case {
        const char* name;
        std::shared_ptr<platform::KitOverlay> tapped;
        int64_t selected;  // shapeSelectedIdx after the tap
    } cases[] = {
        {"the field", withShapeId(s->gPolygonsArray, field->shapeId), 1},
        {"the circle", withShapeId(s->gCirclesArray, circle->shapeId), 2},
        {"the line", withShapeId(s->gLinesArray, line->shapeId), 3},
        {"the red line", s->centerLineGMaps, 0},
        {"a line that takes no part", unselectable, 0},
        {"a value bubble", s->gNoteMarkersArray.front(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s->shapeSelectedIdx = 0;
        auto point = markerOf(field->pointsArray->at(1));
        ASSERT_TRUE(s->didTapMarker(*s->gMapView, point));
        ASSERT_TRUE(panelArmed());
        s->didTapOverlay(*s->gMapView, c.tapped);
        EXPECT_EQ(s->shapeSelectedIdx, c.selected);
        EXPECT_FALSE(s->pointSelectedGMaps);
        EXPECT_FALSE(iconOf(point)->selected());
        // The panel goes with the point, whether or not a shape was selected.
        // It used to stay shown with the point's tags (delete 2) after a tap
        // on the red line, acting on a point no longer marked.
        EXPECT_EQ(s->markerActionView->alpha(), 0);
        EXPECT_EQ(s->deleteMarkerBtn->tag(), -1);
        EXPECT_EQ(s->leftInsertMarkerBtn->tag(), -1);
        EXPECT_EQ(s->rightInsertMarkerBtn->tag(), -1);
        // The kind of object tapped is remembered.
        EXPECT_EQ(s->selectedPolygonShapeGMaps,
                  std::string(c.name) == "the field"
                      ? std::dynamic_pointer_cast<platform::KitPolygon>(c.tapped)
                      : nullptr);
        EXPECT_EQ(s->selectedCircleShapeGMaps != nullptr, std::string(c.name) == "the circle");
    }

    // A selected shape opens its detail screen; back on the map, a finger on
    // the field, clear of its bubbles and points.
    navigation()->popToRootViewController(false);
    settle();
    s->shapeSelectedIdx = 0;
    fingers.tap(onKit({z.latitude + 0.0007, z.longitude - 0.0012}));
    fingers.settle();
    EXPECT_EQ(s->shapeSelectedIdx, 1);
}

// A redraw used to put a shape's points after its bubbles, so a circle's
// centre point lay over its results after it and took the taps on them: a
// finger on the results selected the centre point, not the circle. Placing
// the points had left the bubble on top, so the order changed with redraws.
TEST_F(VelmorantViewControllerKitCallbacksTest, ACirclesResultsLieOverItsCentreAndStandForIt) {
    launchKit();
    auto s = screen();
    // Off the map's centre and its mark.
    const Coordinate z{kZurich.latitude + 0.002, kZurich.longitude};
    // Small at zoom 16: the results bubble covers the whole circle.
    auto circle = shapeOf(ShapeTypeCircle, {z, {z.latitude, z.longitude + 0.0002}});
    for (int drawing = 1; drawing <= 2; ++drawing) {
        SCOPED_TRACE(drawing);
        redraw();
        const auto centre = markerOf(circle->pointsArray->front());
        const auto labels = kitLabelsOf(circle->shapeId);
        ASSERT_TRUE(centre);
        ASSERT_EQ(labels.size(), 1u);
        ASSERT_TRUE(labels.front().label->showArea);
        const auto drawn = s->gMapView->overlays();
        const auto at = [&](const std::shared_ptr<platform::KitMarker>& m) {
            return std::find(drawn.begin(), drawn.end(), m) - drawn.begin();
        };
        EXPECT_GT(at(labels.front().marker), at(centre)) << "the centre point hides the results";
    }
    fingers.tap(onKit(z));
    fingers.settle();
    EXPECT_EQ(s->shapeSelectedIdx, 1);
    EXPECT_EQ(s->selectedCircleShapeGMaps, withShapeId(s->gCirclesArray, circle->shapeId));
    EXPECT_FALSE(s->pointSelectedGMaps);
    EXPECT_EQ(s->markerActionView->alpha(), 0);
}

// A tablet's panel used to be 200 points high for every point: its larger
// buttons then stood cut at the altitude button, and both insert buttons lay
// below the panel's edge. It now takes the platform map's tablet heights
// (whose 205 points cut the altitude button's last point: now 208).
TEST_F(VelmorantViewControllerKitCallbacksTest, ATapOnAPointShowsItsActionsByTypeAndDevice) {
    struct Case {
        int64_t type;
        bool inserts;
        double phoneHeight;
        double padHeight;
    } cases[] = {
        {ShapeTypePolygon, true, 224, 344},  {ShapeTypeLine, true, 224, 344},
        {ShapeTypeAsterisk, true, 224, 344}, {ShapeTypeRectangle, false, 135, 208},
        {ShapeTypeCircle, false, 135, 208},
    };
    for (const char* device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        if (std::string(device) == "phone") {
            launchKit("phone");
        } else {
            relaunchApp("tablet");
        }
        auto s = screen();
        const bool pad = AppGlobals::shared().isPad;
        std::vector<std::shared_ptr<MeasurementObj>> shapes;
        for (const Case& c : cases) {
            const double lat = kZurich.latitude + 0.001 * static_cast<double>(shapes.size());
            shapes.push_back(shapeOf(c.type, {{lat, 8.54}, {lat + 0.0004, 8.541}}));
        }
        redraw();
        std::shared_ptr<platform::KitMarker> previous;
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.type);
            const auto& point = shapes[i]->pointsArray->back();
            auto marker = markerOf(point);
            s->leftInsertMarkerBtn->setTag(777);
            s->rightInsertMarkerBtn->setTag(777);
            EXPECT_TRUE(s->didTapMarker(*s->gMapView, marker));
            EXPECT_EQ(s->pointSelectedGMaps, marker);
            EXPECT_TRUE(iconOf(marker)->selected());
            if (previous) {
                EXPECT_FALSE(iconOf(previous)->selected());
            }
            previous = marker;
            EXPECT_EQ(s->markerActionView->alpha(), 1);
            EXPECT_EQ(s->deleteMarkerBtn->tag(), point->mId);
            EXPECT_EQ(s->editMarkerBtn->tag(), point->mId + 30000);
            EXPECT_EQ(s->leftInsertMarkerBtn->alpha(), c.inserts ? 1 : 0);
            EXPECT_EQ(s->rightInsertMarkerBtn->alpha(), c.inserts ? 1 : 0);
            EXPECT_EQ(s->leftInsertMarkerBtn->tag(), c.inserts ? point->mId + 10000 : 777);
            EXPECT_EQ(s->rightInsertMarkerBtn->tag(), c.inserts ? point->mId + 20000 : 777);
            EXPECT_EQ(s->markerActionViewHeightLayout->constant(),
                      pad ? c.padHeight : c.phoneHeight);
            // Every button the panel shows stands whole inside it.
            s->view()->layoutIfNeeded();
            const platform::Rect panel = s->markerActionView->bounds();
            for (const auto& button : {s->deleteMarkerBtn, s->editMarkerBtn, s->queryAltMarkerBtn,
                                       s->leftInsertMarkerBtn, s->rightInsertMarkerBtn}) {
                if (button->alpha() < 0.01 || button->isHidden())
                    continue;
                const platform::Rect r =
                    button->convertRectTo(button->bounds(), s->markerActionView.get());
                EXPECT_TRUE(panel.intersection(r) == r)
                    << button->outletName() << " at " << r.origin.y << "+" << r.height()
                    << " in a panel " << panel.height() << " high";
            }
        }
        // A value bubble is passed over: the selection and the panel stay.
        const int64_t tag = s->deleteMarkerBtn->tag();
        EXPECT_TRUE(s->didTapMarker(*s->gMapView, s->gNoteMarkersArray.front()));
        EXPECT_EQ(s->pointSelectedGMaps, previous);
        EXPECT_EQ(s->deleteMarkerBtn->tag(), tag);
    }
}

TEST_F(VelmorantViewControllerKitCallbacksTest, FingersOnAPointAndOnTheOpenMap) {
    launchKit();
    auto s = screen();
    auto field = squareField();
    redraw();
    const platform::KitCameraPosition camera = s->gMapView->camera();
    s->topbarSearchField->becomeFirstResponder();

    // The app handles the tap: the kit neither shows an info window nor
    // moves the camera to the point.
    const auto& point = field->pointsArray->at(2);
    fingers.tap(onKit(point->coordinate()));
    fingers.settle();
    EXPECT_EQ(s->pointSelectedGMaps, markerOf(point));
    EXPECT_FALSE(s->gMapView->selectedMarker());
    EXPECT_EQ(s->gMapView->camera(), camera);
    EXPECT_FALSE(s->topbarSearchField->isFirstResponder());
    EXPECT_EQ(s->deleteMarkerBtn->tag(), point->mId);

    // A tap on the open map ends the search's editing and drops the point.
    s->topbarSearchField->becomeFirstResponder();
    fingers.tap(onKit({kZurich.latitude - 0.0025, kZurich.longitude + 0.0005}));
    fingers.settle();
    EXPECT_FALSE(s->topbarSearchField->isFirstResponder());
    EXPECT_FALSE(s->pointSelectedGMaps);
    EXPECT_FALSE(iconOf(markerOf(point))->selected());
    EXPECT_FALSE(panelArmed());
}

TEST_F(VelmorantViewControllerKitCallbacksTest, ATapOnThePlatformMapEndsTheSearchToo) {
    launch();
    showRegion(kZurich);
    auto s = screen();
    s->topbarSearchField->becomeFirstResponder();
    ASSERT_TRUE(s->topbarSearchField->isFirstResponder());
    tapMap({150, 600});
    EXPECT_FALSE(s->topbarSearchField->isFirstResponder());
}

TEST_F(VelmorantViewControllerKitCallbacksTest, TheCameraCarriesTheCentreAndTheRedLine) {
    launchKit();
    auto s = screen();
    auto field = squareField();
    s->shapeSelectedIdx = 1;
    redraw();
    const Coordinate target{kZurich.latitude + 0.0004, kZurich.longitude + 0.0003};
    s->gMapView->setCamera({target, 16});
    EXPECT_EQ(s->realCoordinate, target);
    const Coordinate end = field->pointsArray->back()->coordinate();
    EXPECT_NEAR(s->redlineDistance, geodesic(target, end), 1e-6);
    ASSERT_TRUE(s->centerLineGMaps);
    expectSamePlace(s->centerLineGMaps->path().coordinateAtIndex(0), target);
    expectSamePlace(s->centerLineGMaps->path().coordinateAtIndex(1), end);
    const std::string centre = s->centerCoordinateLabel->text();
    EXPECT_NE(centre.find(VECoreManager::stringFromCoordinate(target)), std::string::npos)
        << centre;

    // Without the red line the label shows the coordinate alone.
    s->targetDisplayMode = CenterDisplayModeTarget;
    s->gMapView->setCamera({kZurich, 16});
    EXPECT_EQ(s->redlineDistance, 0);
    EXPECT_EQ(s->centerCoordinateLabel->text(), VECoreManager::stringFromCoordinate(kZurich));
}

TEST_F(VelmorantViewControllerKitCallbacksTest, ADraggedPointIsWrittenByTheMapTypesDatum) {
    launchKit();
    auto s = screen();
    const VEGeoLimited& geo = VEGeoLimited::sharedInstance();
    struct Type {
        KitMapType type;
        bool wgs84;
    } types[] = {{KitMapType::Normal, false},
                 {KitMapType::Satellite, true},
                 {KitMapType::Terrain, false},
                 {KitMapType::Hybrid, true}};
    for (const Coordinate& place : {kBeijing, kZurich}) {
        for (const Type& t : types) {
            SCOPED_TRACE(testing::Message()
                         << place.latitude << ", kit map type " << static_cast<int>(t.type));
            s->initNewMeasureObj();
            s->gMapView->setMapType(t.type);
            s->gMapView->setCamera({place, 16});
            auto field = shapeOf(ShapeTypePolygon, {place,
                                                    {place.latitude + 0.001, place.longitude},
                                                    {place.latitude, place.longitude + 0.001}});
            s->shapeSelectedIdx = 1;
            redraw();
            const auto& point = field->pointsArray->back();
            point->alt = 123;
            auto marker = markerOf(point);
            // Where the finger left the marker, in the datum the map shows.
            const Coordinate dropped{place.latitude + 0.0005, place.longitude + 0.0012};
            marker->setPosition(dropped);
            s->didEndDraggingMarker(*s->gMapView, marker);

            Coordinate other = dropped;
            if (t.wgs84) {
                geo.transform_earth_2_mars(dropped.latitude, dropped.longitude, other.latitude,
                                           other.longitude);
                EXPECT_EQ(point->realCoordinate, dropped);
                EXPECT_EQ(point->coordinate(), other);
            } else {
                geo.transform_mars_2_earth(dropped.latitude, dropped.longitude, other.latitude,
                                           other.longitude);
                EXPECT_EQ(point->coordinate(), dropped);
                EXPECT_EQ(point->realCoordinate, other);
            }
            EXPECT_EQ(point->alt, AltitudeUnknown);
            // Redrawn and measured again: the closing side, the red line's
            // end and the shape's values follow the point.
            const auto labels = kitLabelsOf(field->shapeId);
            ASSERT_EQ(labels.size(), 4u);
            EXPECT_NEAR(
                labels[2].label->distance,
                geodesic(point->realCoordinate, field->pointsArray->front()->realCoordinate), 1e-6);
            expectSamePlace(s->centerLineGMaps->path().coordinateAtIndex(1), dropped);
            EXPECT_NEAR(field->statObj->perimeterValue,
                        screen::coreStatistics(*field).perimeterValue, 1e-6);
        }
    }
}

TEST_F(VelmorantViewControllerKitCallbacksTest, DragsThatRedrawNothingAndAFingersDrag) {
    launchKit();
    auto s = screen();
    const Coordinate z = kZurich;
    auto field = squareField();
    auto single = shapeOf(ShapeTypeLine, {{z.latitude - 0.001, z.longitude}});
    redraw();
    const size_t labels = s->gNoteMarkersArray.size();

    // A point of a one-point shape only moves and forgets its altitude.
    const auto& lone = single->pointsArray->front();
    lone->alt = 50;
    auto loneMarker = markerOf(lone);
    loneMarker->setPosition({z.latitude - 0.0012, z.longitude});
    s->didEndDraggingMarker(*s->gMapView, loneMarker);
    EXPECT_EQ(lone->coordinate(), (Coordinate{z.latitude - 0.0012, z.longitude}));
    EXPECT_EQ(lone->alt, AltitudeUnknown);
    EXPECT_EQ(s->gNoteMarkersArray.size(), labels);

    // A value bubble dragged (it cannot be) changes nothing.
    auto bubble = s->gNoteMarkersArray.front();
    const auto label = std::any_cast<std::shared_ptr<VEAnnotation>>(bubble->userData());
    const double distance = label->distance;
    s->didEndDraggingMarker(*s->gMapView, bubble);
    EXPECT_EQ(label->distance, distance);

    // With the totals row selected the red line follows the last shape:
    // dragging the last point of the last shape moves its end.
    auto last = shapeOf(ShapeTypeLine, {{z.latitude + 0.0025, z.longitude - 0.001},
                                        {z.latitude + 0.0025, z.longitude + 0.001}});
    s->shapeSelectedIdx = 0;
    redraw();
    const Coordinate moved{z.latitude + 0.0028, z.longitude + 0.0012};
    markerOf(last->pointsArray->back())->setPosition(moved);
    s->didEndDraggingMarker(*s->gMapView, markerOf(last->pointsArray->back()));
    expectSamePlace(s->centerLineGMaps->path().coordinateAtIndex(1), moved);

    // A finger that holds a point, then moves it: the point lands where the
    // finger lets go.
    const auto& corner = field->pointsArray->front();
    const platform::Point from = onKit(corner->coordinate());
    const platform::Point to{from.x + 30, from.y + 40};
    fingers.down(from);
    fingers.wait(0.6);
    for (int step = 1; step <= 10; ++step) {
        fingers.move({from.x + 3 * step, from.y + 4 * step});
        fingers.wait(1.0 / 60);
    }
    fingers.up(to);
    fingers.settle();
    expectSamePlace(
        corner->coordinate(),
        s->gMapView->projection().coordinateForPoint(s->gMapView->convertPointFrom(to, nullptr)),
        1e-7);
    EXPECT_EQ(s->gMapView->camera().target, kZurich);
}

TEST_F(VelmorantViewControllerKitCallbacksTest, ALocationMovesTheMapOnceOnEveryEngine) {
    launch();
    auto s = screen();
    platform::LocationSource& source = platform::LocationSource::shared();
    source.setAuthorizationStatus(platform::AuthorizationStatus::AuthorizedWhenInUse);
    struct Case {
        const char* name;
        int64_t engine;
        KitMapType kitType;
        Coordinate centre;  // where the map's centre goes for a fix in Beijing
    } cases[] = {
        {"platform map", MapEngineAppleMapKit, KitMapType::Normal, shifted(kBeijing)},
        {"tile servers", MapEngineTileOverlay, KitMapType::Normal, kBeijing},
        {"kit, normal", MapEngineMapViewKit, KitMapType::Normal, shifted(kBeijing)},
        {"kit, satellite", MapEngineMapViewKit, KitMapType::Satellite, kBeijing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppGlobals::shared().mapEngine = c.engine;
        s->updateMapUnit();
        settle(0.5);
        platform::KitCameraPosition before;
        platform::CoordinateSpan span;
        if (c.engine == MapEngineMapViewKit) {
            s->gMapView->setMapType(c.kitType);
            s->gMapView->setCamera({kZurich, 15, 30, 20});
            before = s->gMapView->camera();
        } else {
            showRegion(kZurich, 0.02);
            span = s->mapView->region().span;
        }
        source.forgetLocation();
        s->locationManager = std::make_shared<platform::LocationManager>();
        s->locationManager->setDelegate(s);
        s->locationManager->startUpdatingLocation();
        s->locating = true;
        source.moveTo(kBeijing);
        settle(1);
        EXPECT_FALSE(s->locating);
        EXPECT_FALSE(s->locationManager->isUpdatingLocation());
        if (c.engine == MapEngineMapViewKit) {
            const platform::KitCameraPosition after = s->gMapView->camera();
            expectSamePlace(after.target, c.centre);
            EXPECT_EQ(after.zoom, before.zoom);
            EXPECT_EQ(after.bearing, before.bearing);
            EXPECT_EQ(after.viewingAngle, before.viewingAngle);
        } else {
            expectSamePlace(s->mapView->centerCoordinate(), c.centre, 1e-7);
            // The span kept; in Mercator the same scale covers other
            // latitude spans at other latitudes, the same longitude span.
            EXPECT_NEAR(s->mapView->region().span.longitudeDelta, span.longitudeDelta,
                        span.longitudeDelta * 1e-6);
        }
        // Once per request: a later fix moves nothing.
        source.moveTo(kZurich);
        settle(1);
        if (c.engine == MapEngineMapViewKit) {
            expectSamePlace(s->gMapView->camera().target, c.centre);
        } else {
            expectSamePlace(s->mapView->centerCoordinate(), c.centre, 1e-7);
        }
    }

    // A failure only ends the request.
    source.forgetLocation();
    s->locationManager->startUpdatingLocation();
    s->locating = true;
    const Coordinate target = s->gMapView->camera().target;
    source.fail({platform::LocationErrorCode::Network, "offline"});
    settle(1);
    EXPECT_FALSE(s->locating);
    EXPECT_FALSE(s->locationManager->isUpdatingLocation());
    EXPECT_EQ(s->gMapView->camera().target, target);
}

}  // namespace
