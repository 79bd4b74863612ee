// The point detail's map row: its size per device, the point placed half a
// second after loading in the datum of each engine, the close centred view,
// and a point without a valid coordinate.

#include <gtest/gtest.h>

#include "library/PointMapCell.hpp"
#include "measure/GMapsPoint.hpp"
#include "measure/VEPointView.hpp"
#include "tests/library/MapCellFixture.hpp"

namespace {

using librarytest::pointAt;
using platform::Coordinate;

// Beijing in WGS-84, the datum the point keeps in realCoordinate and which a drag must leave
// unchanged.
const Coordinate kBeijingWgs84{39.9152, 116.4011};
// The same place as the platform map and the kit's normal layer show it, moved by the fixture's
// datum shift on both axes; the datum test expects the tile engine and the kit's satellite and
// hybrid layers to keep the WGS-84 value instead.
const Coordinate kBeijingShown{39.9152 + librarytest::kDatumShiftDegrees,
                               116.4011 + librarytest::kDatumShiftDegrees};

// Adds to the map-cell fixture a helper that loads a cell the way the point detail does.
class PointMapCellTest : public librarytest::MapCellTest {
  protected:
    // Loaded, then given its point, as the point detail does.
    std::shared_ptr<PointMapCell> load(const std::shared_ptr<MarkerObj>& point) {
        auto cell = PointMapCell::loadFromLayoutFile();
        // EXPECT_TRUE rather than ASSERT_TRUE, since gtest's ASSERT macros only compile in
        // functions returning void.
        EXPECT_TRUE(cell);
        cell->setMarker(point);
        return cell;
    }
};

TEST_F(PointMapCellTest, TheMapIsSizedForTheDevice) {
    launchOn("phone", MapEngineAppleMapKit);
    // A null marker is enough to measure the frame: on the phone with the platform map the map
    // view is 380 by 240.
    EXPECT_EQ(load(nullptr)->mapView->frame(), platform::Rect(0, 0, 380, 240));

    launchOn("tablet", MapEngineMapViewKit);
    // Set after launch so that the tablet's kit map is laid out with a width constant of 600,
    // which the test expects to give a 560 by 380 frame.
    AppGlobals::shared().widthLayoutConstant = 600;
    EXPECT_EQ(load(nullptr)->gMapView->frame(), platform::Rect(0, 0, 560, 380));
}

TEST_F(PointMapCellTest, ThePointAppearsHalfASecondAfterLoadingAndIsCentred) {
    // Only the platform map and the kit are checked here, the two engines whose marker views the
    // test inspects.
    for (int64_t engine : {MapEngineAppleMapKit, MapEngineMapViewKit}) {
        SCOPED_TRACE(engine);
        launchOn("phone", engine);
        auto point = pointAt(kBeijingWgs84, 3, ShapeTypePolygon);
        auto cell = load(point);
        // At 0.45 s, just short of the half second, nothing is placed yet and the kit camera still
        // looks at 0,0.
        settle(0.45);
        if (engine == MapEngineMapViewKit) {
            EXPECT_TRUE(cell->gMapView->overlays().empty());
            EXPECT_EQ(cell->gMapView->camera().target, Coordinate({0, 0}));
        } else {
            EXPECT_TRUE(cell->mapView->annotations().empty());
        }

        // One more second, 1.45 s in all, is well past the delay.
        settle(1);
        if (engine == MapEngineMapViewKit) {
            ASSERT_TRUE(cell->kitMarker);
            EXPECT_EQ(cell->kitMarker->map(), cell->gMapView);
            EXPECT_EQ(cell->kitMarker->position(), kBeijingShown);
            EXPECT_TRUE(cell->kitMarker->isDraggable());
            EXPECT_EQ(cell->kitMarker->zIndex(), 0);
            auto icon = std::dynamic_pointer_cast<GMapsPoint>(cell->kitMarker->iconView());
            ASSERT_TRUE(icon);
            // The icon shows the index given to pointAt, 3.
            EXPECT_EQ(icon->idxLabel()->text(), "3");
            const platform::KitCameraPosition camera = cell->gMapView->camera();
            EXPECT_NEAR(camera.target.latitude, kBeijingShown.latitude, 1e-9);
            EXPECT_NEAR(camera.target.longitude, kBeijingShown.longitude, 1e-9);
            EXPECT_FLOAT_EQ(camera.zoom, 16.059f);
        } else {
            ASSERT_EQ(cell->mapView->annotations().size(), 1u);
            EXPECT_EQ(cell->mapView->annotations()[0], point);
            auto view =
                std::dynamic_pointer_cast<VEPointView>(cell->mapView->viewForAnnotation(point));
            ASSERT_TRUE(view);
            EXPECT_FALSE(view->isSmaller());
            EXPECT_EQ(view->numValueLabel()->text(), "3");
            // 0.01° each way, grown to the view's shape along one of them.
            const platform::CoordinateRegion shown = cell->mapView->region();
            EXPECT_NEAR(shown.center.latitude, kBeijingShown.latitude, 1e-6);
            EXPECT_NEAR(shown.center.longitude, kBeijingShown.longitude, 1e-6);
            EXPECT_TRUE(std::abs(shown.span.latitudeDelta - 0.01) < 1e-5 ||
                        std::abs(shown.span.longitudeDelta - 0.01) < 1e-5);
        }
        // A drag on the kit or anything else leaves the point where it was.
        EXPECT_EQ(point->realCoordinate, kBeijingWgs84);
    }
}

// Five cases: one per engine, plus the kit's three layers, because the kit's datum depends on the
// layer.
TEST_F(PointMapCellTest, EachEngineShowsThePointInItsDatum) {
    struct Case {
        const char* name;
        int64_t engine;
        int64_t layer;
        Coordinate expected;
    } cases[] = {
        {"platform map", MapEngineAppleMapKit, 0, kBeijingShown},
        {"tile engine", MapEngineTileOverlay, 0, kBeijingWgs84},
        {"kit, normal", MapEngineMapViewKit, 0, kBeijingShown},
        {"kit, satellite", MapEngineMapViewKit, 1, kBeijingWgs84},
        {"kit, hybrid", MapEngineMapViewKit, 2, kBeijingWgs84},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The third argument picks the kit layer; as the case names show, 0 is normal, 1 satellite
        // and 2 hybrid.
        launchOn("phone", c.engine, c.layer);
        auto point = pointAt(kBeijingWgs84, 1, ShapeTypeLine);
        auto cell = load(point);
        settle(1);
        if (c.engine == MapEngineMapViewKit) {
            ASSERT_TRUE(cell->kitMarker);
            EXPECT_EQ(cell->kitMarker->position(), c.expected);
            // Only the camera's latitude is compared, which is enough to tell the shifted place
            // from the WGS-84 one, since the shift applies to both axes.
            EXPECT_NEAR(cell->gMapView->camera().target.latitude, c.expected.latitude, 1e-9);
        } else {
            ASSERT_EQ(cell->mapView->annotations().size(), 1u);
            EXPECT_EQ(cell->mapView->annotations()[0]->coordinate(), c.expected);
            EXPECT_NEAR(cell->mapView->region().center.latitude, c.expected.latitude, 1e-6);
        }
    }
}

TEST_F(PointMapCellTest, APointWithoutAValidCoordinateIsNotCentredOn) {
    for (int64_t engine : {MapEngineAppleMapKit, MapEngineMapViewKit}) {
        SCOPED_TRACE(engine);
        launchOn("phone", engine);
        auto point = pointAt(platform::kCoordinateInvalid, 1, ShapeTypeLine);
        // Both the stored and the displayed coordinate are made invalid, so neither can be centred
        // on.
        point->setCoordinate(platform::kCoordinateInvalid);
        auto cell = load(point);
        // The region and camera are recorded before the delay so the test can show the wait moved
        // neither; the engine not in use gets an empty value that is never compared.
        const platform::CoordinateRegion before =
            engine == MapEngineAppleMapKit ? cell->mapView->region() : platform::CoordinateRegion{};
        const platform::KitCameraPosition camera = engine == MapEngineMapViewKit
                                                       ? cell->gMapView->camera()
                                                       : platform::KitCameraPosition{};
        settle(1);
        if (engine == MapEngineMapViewKit) {
            // The point is still placed, as a kit marker or an annotation, but the view is not
            // moved to it.
            EXPECT_TRUE(cell->kitMarker);
            EXPECT_EQ(cell->gMapView->camera(), camera);
        } else {
            EXPECT_EQ(cell->mapView->annotations().size(), 1u);
            EXPECT_EQ(cell->mapView->region().center, before.center);
            // The span is checked through its latitude delta only.
            EXPECT_EQ(cell->mapView->region().span.latitudeDelta, before.span.latitudeDelta);
        }
    }
}

}  // namespace
