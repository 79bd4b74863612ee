// The detail screens' map rows keep the map's attribution in its corner and
// fit what they draw clear of it: no point and no shape under the label, on
// either engine, phone and tablet.

#include <gtest/gtest.h>

#include "library/MeasurementMapCell.hpp"
#include "library/NewMeasureMapCell.hpp"
#include "library/PointMapCell.hpp"
#include "measure/OSMTileOverlay.hpp"
#include "platform/map/KitProjection.hpp"
#include "platform/map/MapAttributionLabel.hpp"
#include "tests/library/MapCellFixture.hpp"

namespace {

using librarytest::measureOf;
using librarytest::pointAt;
using librarytest::shapeThrough;
using platform::Coordinate;
using platform::Rect;

// A field about 150 m across, its corners from the north-west round to the
// south-west: point 4 stands at the bottom left, where the attribution is.
const Coordinate kNW{47.3779, 8.5417};
const Coordinate kNE{47.3779, 8.5437};
const Coordinate kSE{47.3769, 8.5437};
const Coordinate kSW{47.3769, 8.5417};

class MapCellAttributionTest : public librarytest::MapCellTest {
  protected:
    // Where each point's view stands on the row's map, in the map view's
    // points.
    static std::vector<Rect> pointsOn(MapCell& cell) {
        std::vector<Rect> frames;
        if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
            const platform::KitProjection projection = cell.gMapView->projection();
            for (const auto& overlay : cell.gMapView->overlays()) {
                auto marker = std::dynamic_pointer_cast<platform::KitMarker>(overlay);
                if (!marker || !marker->iconView())
                    continue;
                const platform::Point at = projection.pointForCoordinate(marker->position());
                const platform::Size size = marker->iconView()->bounds().size;
                frames.push_back(
                    Rect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height));
            }
            return frames;
        }
        for (const auto& annotation : cell.mapView->annotations()) {
            if (auto view = cell.mapView->viewForAnnotation(annotation))
                frames.push_back(view->frame());
        }
        return frames;
    }

    // The most colourful pixel in a rect of the picture (largest minus
    // smallest channel). Under the attribution's whitish label the map's
    // plain background, its grid and the label's grey text stay all but
    // grey; a shape's or a point's colour shows through as a tint.
    static double mostColourful(const platform::Image& picture, const Rect& rect) {
        double most = 0;
        for (double y = rect.minY() + 0.5; y < rect.maxY(); y += 1) {
            for (double x = rect.minX() + 0.5; x < rect.maxX(); x += 1) {
                const platform::Color c = picture.colorAt({x, y});
                most = std::max(
                    most, std::max({c.red, c.green, c.blue}) - std::min({c.red, c.green, c.blue}));
            }
        }
        return most;
    }
};

// On the shape detail, point 4 of a field stood half under "© OpenStreetMap
// contributors": on a phone its view covered y 202 to 237 of the 240-point
// map, the label y 220 to 234 (on a tablet 321 to 376 against 360). On the
// kit a circle's ring ran under the label. Every row, on either engine, now
// shows what it draws clear of the label, and the label stays.
TEST_F(MapCellAttributionTest, NothingTheRowsDrawLiesUnderTheAttribution) {
    struct Row {
        const char* name;
        std::function<std::shared_ptr<MapCell>()> make;
    };
    const std::vector<Row> rows = {
        {"shape row, a field with point 4 at its south-west corner",
         [] {
             auto cell = MeasurementMapCell::loadFromLayoutFile();
             cell->setMObj(shapeThrough(ShapeTypePolygon, {kNW, kNE, kSE, kSW}));
             return std::static_pointer_cast<MapCell>(cell);
         }},
        {"shape row, a line from the south-west to the north-east",
         [] {
             auto cell = MeasurementMapCell::loadFromLayoutFile();
             cell->setMObj(shapeThrough(ShapeTypeLine, {kSW, kNE}));
             return std::static_pointer_cast<MapCell>(cell);
         }},
        {"shape row, a circle whose rim point lies to the south-west",
         [] {
             auto cell = MeasurementMapCell::loadFromLayoutFile();
             cell->setMObj(shapeThrough(ShapeTypeCircle, {kNE, kSW}));
             return std::static_pointer_cast<MapCell>(cell);
         }},
        {"measurement row, a field and a line",
         [] {
             auto cell = NewMeasureMapCell::loadFromLayoutFile();
             librarytest::Measure m =
                 measureOf({shapeThrough(ShapeTypePolygon, {kNW, kNE, kSE, kSW}),
                            shapeThrough(ShapeTypeLine, {kSW, {47.3765, 8.5445}}, 2)});
             cell->setPointsArray(m.points);
             cell->setNMeasure(m.measure);
             return std::static_pointer_cast<MapCell>(cell);
         }},
        {"point row",
         [] {
             auto cell = PointMapCell::loadFromLayoutFile();
             cell->setMarker(pointAt(kSW, 4, ShapeTypePolygon));
             return std::static_pointer_cast<MapCell>(cell);
         }},
    };
    for (const char* device : {"phone", "tablet"}) {
        for (int64_t engine : {MapEngineAppleMapKit, MapEngineMapViewKit}) {
            launchOn(device, engine);
            for (const Row& row : rows) {
                const std::string name =
                    std::string(device) + ", engine " + std::to_string(engine) + ", " + row.name;
                SCOPED_TRACE(name);
                auto cell = row.make();
                ASSERT_TRUE(cell);
                showRow(cell);
                settle(1);
                const platform::Image picture =
                    &row == &rows.front()
                        ? shot(std::string("attribution-") + device + "-" + std::to_string(engine))
                        : platform::renderWindow(*delegate->window, 1);

                platform::View& map = engine == MapEngineMapViewKit
                                          ? static_cast<platform::View&>(*cell->gMapView)
                                          : static_cast<platform::View&>(*cell->mapView);
                const auto& label = engine == MapEngineMapViewKit
                                        ? cell->gMapView->attributionLabel()
                                        : cell->mapView->attributionLabel();
                ASSERT_FALSE(label->isHidden()) << "the attribution stays";
                EXPECT_EQ(label->text(), "© OpenStreetMap contributors");
                const Rect under = label->frame();
                const std::vector<Rect> points = pointsOn(*cell);
                EXPECT_FALSE(points.empty());
                for (const Rect& p : points) {
                    EXPECT_FALSE(p.intersects(under))
                        << "a point from " << p.minX() << "," << p.minY() << " to " << p.maxX()
                        << "," << p.maxY() << "; the attribution from " << under.minY();
                }
                const Rect inWindow = map.convertRectTo(under, nullptr);
                EXPECT_LT(mostColourful(picture, inWindow), 15.0 / 255);
            }
        }
    }
}

// The old fit stands wherever nothing would meet the attribution: a strip
// much wider than the map is high, fitted by its width, leaves the bottom of
// the map free.
TEST_F(MapCellAttributionTest, AFitClearOfTheAttributionIsLeftAsItIs) {
    launchOn("phone", MapEngineAppleMapKit);
    auto cell = MeasurementMapCell::loadFromLayoutFile();
    // 0.02° of longitude by 0.001° of latitude: the width decides.
    cell->setMObj(
        shapeThrough(ShapeTypePolygon, {{47.3779, 8.53}, {47.3779, 8.55}, {47.3769, 8.55}}));
    showRow(cell);
    settle(1);
    EXPECT_NEAR(cell->mapView->region().span.longitudeDelta, 0.02 * 1.2, 1e-6);
}

}  // namespace
