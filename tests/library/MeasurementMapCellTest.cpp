// The shape detail's map row: how far the platform camera stands back from
// a circle and from other shapes, its full-size numbered points, its tap,
// and the shape's thumbnail drawn from the row's map.

#include <algorithm>

#include <gtest/gtest.h>

#include "library/MeasurementMapCell.hpp"
#include "library/NewMeasureCell.hpp"
#include "measure/GMapsPoint.hpp"
#include "measure/VEPointView.hpp"
#include "tests/library/MapCellFixture.hpp"

namespace {

using librarytest::measureOf;
using librarytest::shapeThrough;
using platform::Coordinate;

const Coordinate kA{47.3769, 8.5417};
const Coordinate kB{47.3769, 8.5437};
const Coordinate kC{47.3779, 8.5437};
const Coordinate kD{47.3779, 8.5417};

struct PressCounter : MeasurementMapCellDelegate {
    int presses = 0;
    void mapPressed() override { ++presses; }
};

class MeasurementMapCellTest : public librarytest::MapCellTest {
  protected:
    std::shared_ptr<MeasurementMapCell> draw(const std::shared_ptr<MeasurementObj>& shape) {
        auto cell = MeasurementMapCell::loadFromLayoutFile();
        EXPECT_TRUE(cell);
        cell->setMObj(shape);
        return cell;
    }
};

TEST_F(MeasurementMapCellTest, TheCameraStandsFurtherBackFromACircle) {
    struct Case {
        const char* name;
        int64_t type;
        std::vector<Coordinate> at;
        double factor;
    } cases[] = {
        // Shapes that leave the map's bottom-left corner free, where the
        // attribution would have the camera stand further back.
        // The rim 0.001° north of the centre: a radius, so four times.
        {"circle", ShapeTypeCircle, {kA, kD}, 4},
        {"polygon", ShapeTypePolygon, {kD, kC, kB}, 1.2},
        {"line", ShapeTypeLine, {kD, kB}, 1.2},
    };
    launchOn("phone", MapEngineAppleMapKit);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = draw(shapeThrough(c.type, c.at));
        settle();
        Coordinate lo{90, 180}, hi{-90, -180};
        for (const auto& at : c.at) {
            lo = {std::min(lo.latitude, at.latitude), std::min(lo.longitude, at.longitude)};
            hi = {std::max(hi.latitude, at.latitude), std::max(hi.longitude, at.longitude)};
        }
        const double latitudes = hi.latitude - lo.latitude;
        const double longitudes = hi.longitude - lo.longitude;
        const platform::CoordinateRegion shown = cell->mapView->region();
        EXPECT_NEAR(shown.center.latitude,
                    (lo.latitude + hi.latitude) / 2 + librarytest::kDatumShiftDegrees, 1e-6);
        EXPECT_NEAR(shown.center.longitude,
                    (lo.longitude + hi.longitude) / 2 + librarytest::kDatumShiftDegrees, 1e-6);
        // The view's shape grows one span beyond what was asked.
        EXPECT_GE(shown.span.latitudeDelta, c.factor * latitudes - 1e-6);
        EXPECT_GE(shown.span.longitudeDelta, c.factor * longitudes - 1e-6);
        EXPECT_TRUE(std::abs(shown.span.latitudeDelta - c.factor * latitudes) < 1e-5 ||
                    std::abs(shown.span.longitudeDelta - c.factor * longitudes) < 1e-5);
    }
}

TEST_F(MeasurementMapCellTest, PointsShowFullSizeNumberedWithinTheShape) {
    launchOn("phone", MapEngineAppleMapKit);
    auto shape = shapeThrough(ShapeTypeLine, {kA, kB, kC}, 5);
    // A shape of a measurement whose earlier shapes hold points: its own
    // points are still numbered from 1.
    auto cell = draw(shape);
    for (const auto& p : *shape->pointsArray) {
        auto view = std::dynamic_pointer_cast<VEPointView>(cell->mapView->viewForAnnotation(p));
        ASSERT_TRUE(view);
        EXPECT_FALSE(view->isSmaller());
        EXPECT_FALSE(view->numValueLabel()->isHidden());
        EXPECT_EQ(view->numValueLabel()->text(), std::to_string(p->index));
    }

    AppGlobals::shared().mapEngine = MapEngineMapViewKit;
    cell->updateMapUnit();
    cell->setMObj(shape);
    auto markers = objectsOn<platform::KitMarker>(*cell->gMapView);
    ASSERT_EQ(markers.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        auto icon = std::dynamic_pointer_cast<GMapsPoint>(markers[i]->iconView());
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->idxLabel()->text(), std::to_string(i + 1));
        EXPECT_FALSE(icon->idxLabel()->isHidden());
        EXPECT_EQ((*shape->pointsArray)[i]->index, static_cast<int64_t>(i) + 1);
    }
    EXPECT_EQ(objectsOn<platform::KitPolyline>(*cell->gMapView).size(), 1u);
}

TEST_F(MeasurementMapCellTest, ATapOnTheMapReachesTheDelegate) {
    launchOn("phone", MapEngineAppleMapKit);
    auto counter = std::make_shared<PressCounter>();
    auto cell = draw(shapeThrough(ShapeTypePolygon, {kA, kB, kC}));
    cell->delegate = counter;
    showRow(cell);
    fingers.tap(inWindow(*cell->mapView, {20, 20}));
    fingers.settle();
    EXPECT_EQ(counter->presses, 1);
}

// The size of the box the shape's points stand in on the row's map, as the
// thumbnail leaves them (from (0, 0)): what the picture is drawn from and
// the store keeps.
platform::Size boxOf(const MeasurementObj& shape) {
    platform::Size box{0, 0};
    for (const auto& p : *shape.pointsArray) {
        box.width = std::max(box.width, p->screenCoordinate.x);
        box.height = std::max(box.height, p->screenCoordinate.y);
    }
    return box;
}

// The thumbnail is asked for right after the shape is set, while the
// platform map still shows where it stood before its animated fit. Drawn
// from that view, a 150 m field on a freshly made map came out a third of a
// point across, and the picture followed any later move of the camera:
// the field 1083 by 800 points after zooming in fourfold on the platform
// map, 372 by 275 instead of 147 by 108 after zooming the kit to 18.
TEST_F(MeasurementMapCellTest, TheThumbnailIsDrawnOnTheFittedView) {
    for (int64_t engine : {MapEngineAppleMapKit, MapEngineMapViewKit}) {
        SCOPED_TRACE(engine);
        launchOn("phone", engine);
        auto field = shapeThrough(ShapeTypePolygon, {kA, kB, kC, kD});
        auto cell = draw(field);
        auto first = cell->getShapeScreenshot(field);
        ASSERT_TRUE(first);
        // Drawn for the list's thumbnail, where the measurement's first
        // shape's picture ends up.
        EXPECT_EQ(first->size(), NewMeasureCell::thumbnailSize());
        const platform::Size box = boxOf(*field);
        if (engine == MapEngineAppleMapKit) {
            // A fifth more than the field is shown: the field spans the map
            // but a fifth along the tighter side.
            EXPECT_NEAR(std::max(box.width / 390, box.height / 240), 1 / 1.2, 0.01);
        } else {
            // The field inside the kit's 66-point margins.
            EXPECT_NEAR(std::max(box.width / (390 - 132), box.height / (240 - 132)), 1, 0.02);
        }

        // The same picture whatever the map shows meanwhile.
        settle();
        if (engine == MapEngineAppleMapKit) {
            cell->mapView->zoomBy(4, false);
        } else {
            cell->gMapView->moveCamera(platform::KitCameraUpdate::zoomTo(18));
        }
        auto second = cell->getShapeScreenshot(field);
        ASSERT_TRUE(second);
        EXPECT_NEAR(boxOf(*field).width, box.width, 1);
        EXPECT_NEAR(boxOf(*field).height, box.height, 1);
        EXPECT_EQ(second, first) << "not drawn again";
    }
}

// A shape wider than the kit can show at its widest zoom (a world 1024
// points wide): a line across 160° of longitude once stood 455 points wide
// on a 390-point map.
TEST_F(MeasurementMapCellTest, TheThumbnailIsNoLargerThanTheMap) {
    launchOn("phone", MapEngineMapViewKit);
    auto line = shapeThrough(ShapeTypeLine, {{0, -80}, {10, 80}});
    auto cell = draw(line);
    auto picture = cell->getShapeScreenshot(line);
    ASSERT_TRUE(picture);
    EXPECT_NEAR(boxOf(*line).width, 390, 1);
    EXPECT_LE(boxOf(*line).height, 240 + 1);
}

TEST_F(MeasurementMapCellTest, ThumbnailsOfFewPointsOrFlatShapes) {
    launchOn("phone", MapEngineAppleMapKit);
    struct Case {
        const char* name;
        int64_t type;
        std::vector<Coordinate> at;
        bool picture;
        bool disc;
    } cases[] = {
        {"one point", ShapeTypeLine, {kA}, false, false},
        {"a line along one latitude", ShapeTypeLine, {kA, kB}, false, false},
        {"a line along one meridian", ShapeTypeLine, {kA, kD}, false, false},
        {"a line", ShapeTypeLine, {kA, kC}, true, false},
        // Far apart east-west, barely north-south: still a round disc.
        {"a circle", ShapeTypeCircle, {kA, {47.3771, 8.5477}}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = shapeThrough(c.type, c.at);
        auto cell = draw(shape);
        auto picture = cell->getShapeScreenshot(shape);
        EXPECT_EQ(picture != nullptr, c.picture);
        if (picture && c.disc) {
            // A disc 1/1.2 of the picture across, as high as it is wide.
            const platform::Size size = picture->size();
            const platform::Point mid{size.width / 2, size.height / 2};
            const double r = size.width / 1.2 / 2;
            for (const platform::Point& p :
                 {platform::Point{mid.x, mid.y - r * 0.9}, platform::Point{mid.x, mid.y + r * 0.9},
                  platform::Point{mid.x - r * 0.9, mid.y},
                  platform::Point{mid.x + r * 0.9, mid.y}}) {
                EXPECT_GT(picture->colorAt(p).alpha, 0.9) << p.x << ", " << p.y;
            }
            EXPECT_EQ(picture->colorAt({mid.x, mid.y - r * 1.1}).alpha, 0);
            EXPECT_EQ(picture->colorAt({mid.x - r * 1.1, mid.y}).alpha, 0);
        }
    }
    EXPECT_FALSE(draw(nullptr)->getShapeScreenshot(nullptr));
}

}  // namespace
