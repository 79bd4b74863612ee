// The three map rows as a person sees them on a phone and a tablet, on the
// platform map and on the map view kit. A few pixels are probed; the
// pictures are written to <build>/screens (mapcells-*.png, pointcell-*.png)
// for a person to look at.

#include <gtest/gtest.h>

#include "library/MeasurementMapCell.hpp"
#include "library/NewMeasureMapCell.hpp"
#include "library/PointMapCell.hpp"
#include "platform/foundation/Format.hpp"
#include "tests/library/MapCellFixture.hpp"

namespace {

using librarytest::measureOf;
using librarytest::pointAt;
using librarytest::shapeThrough;
using platform::Color;
using platform::Coordinate;
using platform::Point;

// Adds two engine-neutral helpers: one maps a coordinate to a window point and one checks a card's
// rounded corner.
class MapCellsRenderTest : public librarytest::MapCellTest {
  protected:
    // Where a coordinate in the map's datum shows in the window.
    static Point onScreen(const MapCell& cell, const Coordinate& c) {
        // On the kit engine the projection gives a point in the map view's own space, so inWindow
        // converts it. On the platform map, pointForCoordinate with no view gives the window point
        // directly.
        if (AppGlobals::shared().mapEngine == MapEngineMapViewKit)
            return inWindow(*cell.gMapView, cell.gMapView->projection().pointForCoordinate(c));
        return cell.mapView->pointForCoordinate(c, nullptr);
    }

    // The card's corner is cut round: the screen shows through.
    static void expectRoundCorner(const platform::Image& shot, const MapCell& cell) {
        // bgView is held weakly, so it is locked first. ASSERT_TRUE leaves this helper early if
        // the card is gone, rather than reading through a null view.
        auto card = cell.bgView.lock();
        ASSERT_TRUE(card);
        // Samples the centre of the card's first pixel, which lies inside the cut corner. Its red
        // and blue must match the screen colour within 0.02.
        const Color corner = shot.colorAt(inWindow(*card, {0.5, 0.5}));
        EXPECT_NEAR(corner.red, librarytest::kScreenColor.red, 0.02);
        EXPECT_NEAR(corner.blue, librarytest::kScreenColor.blue, 0.02);
        // A pixel 30 points in on both axes must differ from the corner by more than 0.02 in
        // summed channels. This keeps a card drawn in the screen's own colour from passing the
        // corner check.
        const Color inside = shot.colorAt(inWindow(*card, {30, 30}));
        EXPECT_GT(std::abs(inside.red - corner.red) + std::abs(inside.green - corner.green) +
                      std::abs(inside.blue - corner.blue),
                  0.02);
    }
};

// Four corners of a small field. The test averages them with a fixed divisor of 4, so the list
// must keep exactly four entries.
const std::vector<Coordinate> kField = {
    {47.3769, 8.5417}, {47.3766, 8.5441}, {47.3781, 8.5446}, {47.3784, 8.5420}};

TEST_F(MapCellsRenderTest, TheMeasurementAndShapeRows) {
    for (const char* device : {"phone", "tablet"}) {
        for (int64_t engine : {MapEngineAppleMapKit, MapEngineMapViewKit}) {
            const std::string name =
                platform::format("%@-%@", device, engine == MapEngineMapViewKit ? "kit" : "map");
            SCOPED_TRACE(name);
            launchOn(device, engine);
            // Shape ids 1, 2 and 3 keep the three shapes apart. The ring alone is given a stroke
            // colour.
            auto field = shapeThrough(ShapeTypePolygon, kField, 1);
            auto path = shapeThrough(ShapeTypeLine,
                                     {{47.3762, 8.5405}, {47.3772, 8.5400}, {47.3788, 8.5408}}, 2);
            auto ring =
                shapeThrough(ShapeTypeCircle, {{47.3760, 8.5455}, {47.3763, 8.5461}}, 3, "#E53935");
            // measureOf concatenates the shapes' points in shape order. The measurement row gets
            // both that list and the measurement.
            auto all = measureOf({field, path, ring});
            auto whole = NewMeasureMapCell::loadFromLayoutFile();
            whole->setPointsArray(all.points);
            whole->setNMeasure(all.measure);
            auto one = MeasurementMapCell::loadFromLayoutFile();
            one->setMObj(field);

            const double height = AppGlobals::shared().isPad ? 380 : 240;
            // Two sections of one row each. Section 0 is the whole measurement, section 1 is the
            // field's own shape row, and both sit on screen at once.
            auto screen = std::make_shared<librarytest::TableScreen>(
                std::vector<int>{1, 1}, height,
                [&](platform::TableView&,
                    const platform::IndexPath& ip) -> std::shared_ptr<platform::TableViewCell> {
                    if (ip.section == 0)
                        return whole;
                    return one;
                });
            push(screen, false);
            settle();
            const platform::Image shot = this->shot("mapcells-" + name);

            // The field is filled with its green at half strength on both rows.
            Coordinate middle{0, 0};
            // Averages the points' coordinate(), the shifted value pointAt set, because onScreen
            // expects the map's datum. Latitudes sum to 189.51, giving 47.3775, plus 0.004 for
            // 47.3815. Longitudes give 8.5431 + 0.004 = 8.5471.
            for (const auto& p : *field->pointsArray) {
                middle.latitude += p->coordinate().latitude / 4;
                middle.longitude += p->coordinate().longitude / 4;
            }
            for (const MapCell* cell :
                 {static_cast<MapCell*>(whole.get()), static_cast<MapCell*>(one.get())}) {
                const Color fill = shot.colorAt(onScreen(*cell, middle));
                // The fill at the field's centre must be green by a margin of more than 0.1 over
                // both red and blue, on each row.
                EXPECT_GT(fill.green, fill.red + 0.1);
                EXPECT_GT(fill.green, fill.blue + 0.1);
                expectRoundCorner(shot, *cell);
            }
        }
    }
}

TEST_F(MapCellsRenderTest, ThePointRow) {
    for (const char* device : {"phone", "tablet"}) {
        for (int64_t engine : {MapEngineAppleMapKit, MapEngineMapViewKit}) {
            const std::string name =
                platform::format("%@-%@", device, engine == MapEngineMapViewKit ? "kit" : "map");
            SCOPED_TRACE(name);
            launchOn(device, engine);
            // The WGS-84 position, index 4 and shape type match the point row in the attribution
            // test.
            auto point = pointAt({47.3769, 8.5417}, 4, ShapeTypePolygon);
            auto cell = PointMapCell::loadFromLayoutFile();
            cell->setMarker(point);
            showRow(cell);
            settle();
            const platform::Image shot = this->shot("pointcell-" + name);

            // The point stands in the middle of the map, its image drawn
            // over the map's plain ground.
            const platform::View& map = engine == MapEngineMapViewKit
                                            ? static_cast<const platform::View&>(*cell->gMapView)
                                            : *cell->mapView;
            // The map's bounds centre, taken into window space, is where a single point must land,
            // within half a point on each axis.
            const platform::Rect b = map.bounds();
            const Point middle = inWindow(map, {b.width() / 2, b.height() / 2});
            EXPECT_NEAR(onScreen(*cell, point->coordinate()).x, middle.x, 0.5);
            EXPECT_NEAR(onScreen(*cell, point->coordinate()).y, middle.y, 0.5);
            // The ground is sampled 60 right and 40 below the centre, away from the point. The
            // drawn pixel is 8 below the centre, and the two must differ by over 0.1 in summed
            // channels.
            const Color ground = shot.colorAt({middle.x + 60, middle.y + 40});
            const Color drawn = shot.colorAt({middle.x, middle.y + 8});
            EXPECT_GT(std::abs(drawn.red - ground.red) + std::abs(drawn.green - ground.green) +
                          std::abs(drawn.blue - ground.blue),
                      0.1);
            expectRoundCorner(shot, *cell);
        }
    }
}

}  // namespace
