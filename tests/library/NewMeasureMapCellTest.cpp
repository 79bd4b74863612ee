// The measurement detail's map row, and through it the design the three map
// rows share: what each shape type draws on either engine, colours, the
// datum each engine draws in, layers and tile sources, the map view's size,
// the camera fit, numbering on the kit and taps.

#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include "library/NewMeasureMapCell.hpp"
#include "measure/GMapsPoint.hpp"
#include "measure/VECircle.hpp"
#include "measure/VELine.hpp"
#include "measure/VEPointView.hpp"
#include "measure/VEPolygon.hpp"
#include "platform/map/OverlayRenderer.hpp"
#include "tests/library/MapCellFixture.hpp"

namespace {

using librarytest::measureOf;
using librarytest::pointAt;
using librarytest::shapeThrough;
using platform::Color;
using platform::Coordinate;

// A field in Zurich, about 150 m across.
const Coordinate kA{47.3769, 8.5417};
// kB lies 0.002° east of kA, kC lies 0.001° north of kB, and kD lies 0.001° north of kA. So A, B,
// C, D walk round the box in order, and kA and kC are opposite corners.
const Coordinate kB{47.3769, 8.5437};
const Coordinate kC{47.3779, 8.5437};
const Coordinate kD{47.3779, 8.5417};

// Counts the cell's mapPressed calls to its delegate. The tap test expects exactly one per tap on
// the map and none for a tap on the row's margin.
struct PressCounter : NewMeasureMapCellDelegate {
    int presses = 0;
    void mapPressed() override { ++presses; }
};

// Launching, overlay and object lookup, settling and the simulated fingers used below all come
// from librarytest::MapCellTest.
class NewMeasureMapCellTest : public librarytest::MapCellTest {
  protected:
    // Loads a fresh cell from its layout and gives it the points before the measurement.
    // setNMeasure is the call the tests repeat to redraw, so the points must already be in place.
    // EXPECT_TRUE stands where ASSERT_TRUE cannot, because gtest's ASSERT macros only work in
    // functions that return void.
    std::shared_ptr<NewMeasureMapCell> draw(const librarytest::Measure& m) {
        auto cell = NewMeasureMapCell::loadFromLayoutFile();
        EXPECT_TRUE(cell);
        cell->setPointsArray(m.points);
        cell->setNMeasure(m.measure);
        return cell;
    }

    // Compares channel by channel within 0.01, so colours built from bytes still match after float
    // rounding. One byte step is 1/255, about 0.0039, so a difference of up to two steps passes,
    // and an alpha of 0.5 matches exactly.
    static bool near(Color a, Color b) {
        return std::abs(a.red - b.red) < 0.01 && std::abs(a.green - b.green) < 0.01 &&
               std::abs(a.blue - b.blue) < 0.01 && std::abs(a.alpha - b.alpha) < 0.01;
    }
};

// One drawing case: the shape type and its points. Then come how many polygons, circles and lines
// the platform map should hold, and how many polygons, circles and polylines the kit should hold.
struct ShapeCase {
    const char* name;
    int64_t type;
    std::vector<Coordinate> at;
    size_t platformPolygons, platformCircles, platformLines;
    size_t kitPolygons, kitCircles, kitPolylines;
};

// In these cases something draws only for a rectangle of two distinct corners, a circle whose rim
// differs from its centre, a polygon of three points, and a line or asterisk of four points. The
// four-point line or asterisk gives three platform line overlays, one per segment, but a single
// kit polyline. The untyped shape draws nothing.
const std::vector<ShapeCase> kShapeCases = {
    {"rectangle", ShapeTypeRectangle, {kA, kC}, 1, 0, 0, 1, 0, 0},
    {"rectangle of one point", ShapeTypeRectangle, {kA}, 0, 0, 0, 0, 0, 0},
    {"rectangle of three points", ShapeTypeRectangle, {kA, kB, kC}, 0, 0, 0, 0, 0, 0},
    {"rectangle whose corners coincide", ShapeTypeRectangle, {kA, kA}, 0, 0, 0, 0, 0, 0},
    {"circle", ShapeTypeCircle, {kA, kB}, 0, 1, 0, 0, 1, 0},
    {"circle whose rim is its centre", ShapeTypeCircle, {kA, kA}, 0, 0, 0, 0, 0, 0},
    {"polygon of two points", ShapeTypePolygon, {kA, kB}, 0, 0, 0, 0, 0, 0},
    {"polygon", ShapeTypePolygon, {kA, kB, kC}, 1, 0, 0, 1, 0, 0},
    {"line of one point", ShapeTypeLine, {kA}, 0, 0, 0, 0, 0, 0},
    {"line of four points", ShapeTypeLine, {kA, kB, kC, kD}, 0, 0, 3, 0, 0, 1},
    {"asterisk of one point", ShapeTypeAsterisk, {kA}, 0, 0, 0, 0, 0, 0},
    {"asterisk of four points", ShapeTypeAsterisk, {kA, kB, kC, kD}, 0, 0, 3, 0, 0, 1},
    {"untyped", ShapeTypeUntyped, {kA, kB, kC}, 0, 0, 0, 0, 0, 0},
};

// Runs every case on the platform engine. The overlay counts must match the table, while the point
// annotations equal the number of points given in every case.
TEST_F(NewMeasureMapCellTest, EachShapeTypeDrawsOnThePlatformMapOrNothing) {
    launchOn("phone", MapEngineAppleMapKit);
    for (const auto& c : kShapeCases) {
        SCOPED_TRACE(c.name);
        // The 7 is the shape's id. The kit test below reads it back from each drawn object's user
        // data.
        auto cell = draw(measureOf({shapeThrough(c.type, c.at, 7)}));
        const platform::MapView& map = *cell->mapView;
        EXPECT_EQ(overlaysOn<VEPolygon>(map).size(), c.platformPolygons);
        EXPECT_EQ(overlaysOn<VECircle>(map).size(), c.platformCircles);
        EXPECT_EQ(overlaysOn<VELine>(map).size(), c.platformLines);
        // Every point shows, even of a shape that draws nothing.
        EXPECT_EQ(map.annotations().size(), c.at.size());
    }
}

// Builds one shape of each drawable type with ids 1 to 4, then checks the coordinates, ids, titles
// and types each platform overlay carries.
TEST_F(NewMeasureMapCellTest, PlatformShapesTakeTheirPointsInOrder) {
    launchOn("phone", MapEngineAppleMapKit);
    auto rectangle = shapeThrough(ShapeTypeRectangle, {kA, kC}, 1);
    auto circle = shapeThrough(ShapeTypeCircle, {kA, kB}, 2);
    auto line = shapeThrough(ShapeTypeLine, {kA, kB, kC}, 3);
    auto asterisk = shapeThrough(ShapeTypeAsterisk, {kA, kB, kC, kD}, 4);
    auto cell = draw(measureOf({rectangle, circle, line, asterisk}));
    const platform::MapView& map = *cell->mapView;
    // Reads a point's displayed coordinate rather than kA and its neighbours. On the platform map
    // the displayed coordinate is shifted from the stored one, as EachEngineDrawsInItsDatum
    // checks.
    auto shown = [](const std::shared_ptr<MeasurementObj>& s, size_t i) {
        return (*s->pointsArray)[i]->coordinate();
    };
    // 1e-9 degrees is about a tenth of a millimetre on the ground.
    auto near = [](Coordinate a, Coordinate b) {
        return std::abs(a.latitude - b.latitude) < 1e-9 &&
               std::abs(a.longitude - b.longitude) < 1e-9;
    };

    // The rectangle walks round from the first corner, along its latitude.
    auto polygons = overlaysOn<VEPolygon>(map);
    ASSERT_EQ(polygons.size(), 1u);
    // Take a = kA (47.3769, 8.5417) and c = kC (47.3779, 8.5437), before the display shift. The
    // expected ring is kA, (47.3769, 8.5437), kC, (47.3779, 8.5417), which is kA, kB, kC, kD.
    const Coordinate a = shown(rectangle, 0), c = shown(rectangle, 1);
    const std::vector<Coordinate> corners = {
        a, {a.latitude, c.longitude}, c, {c.latitude, a.longitude}};
    ASSERT_EQ(polygons[0]->coordinates().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(near(polygons[0]->coordinates()[i], corners[i])) << i;
    // The polygon overlay carries the id passed to shapeThrough along with the shape's type.
    EXPECT_EQ(polygons[0]->polygonId, 1);
    EXPECT_EQ(polygons[0]->shapeType, ShapeTypeRectangle);

    // The circle's radius is the WGS-84 geodesic from centre to rim.
    auto circles = overlaysOn<VECircle>(map);
    ASSERT_EQ(circles.size(), 1u);
    // kA to kB is 0.002° of longitude at about 47.38° north, roughly 151 m. The drawn radius must
    // match GeographicLib's WGS-84 inverse distance between the displayed centre and rim to within
    // 1 cm.
    double meters = 0;
    GeographicLib::Geodesic::WGS84().Inverse(shown(circle, 0).latitude, shown(circle, 0).longitude,
                                             shown(circle, 1).latitude, shown(circle, 1).longitude,
                                             meters);
    EXPECT_NEAR(circles[0]->radius(), meters, 0.01);
    EXPECT_EQ(circles[0]->circleId, 2);

    // Lines side by side; asterisk rays all from the first point.
    std::vector<std::shared_ptr<VELine>> sides, rays;
    // Overlays of id 3 belong to the line and all others to the asterisk. Each list keeps the
    // map's overlay order, which the loops below expect to follow the points.
    for (const auto& l : overlaysOn<VELine>(map))
        (l->lineId == 3 ? sides : rays).push_back(l);
    ASSERT_EQ(sides.size(), 2u);
    ASSERT_EQ(rays.size(), 3u);
    // Side i joins point i to point i + 1 and is titled with the shape's id as text, so the
    // three-point line gives two sides.
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(sides[i]->coordinates().size(), 2u);
        EXPECT_TRUE(near(sides[i]->coordinates()[0], shown(line, i)));
        EXPECT_TRUE(near(sides[i]->coordinates()[1], shown(line, i + 1)));
        EXPECT_EQ(sides[i]->title, "3");
        EXPECT_EQ(sides[i]->shapeType, ShapeTypeLine);
    }
    // Ray i joins the first point to point i + 1. Four asterisk points therefore give three rays,
    // each titled "4".
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(near(rays[i]->coordinates()[0], shown(asterisk, 0)));
        EXPECT_TRUE(near(rays[i]->coordinates()[1], shown(asterisk, i + 1)));
        EXPECT_EQ(rays[i]->title, "4");
        EXPECT_EQ(rays[i]->shapeType, ShapeTypeAsterisk);
    }
}

// The same cases on the kit. Object counts follow the table and each point gets one marker. Every
// other object is tappable and holds the shape's id.
TEST_F(NewMeasureMapCellTest, EachShapeTypeDrawsOnTheKitOrNothing) {
    launchOn("phone", MapEngineMapViewKit);
    for (const auto& c : kShapeCases) {
        SCOPED_TRACE(c.name);
        auto shape = shapeThrough(c.type, c.at, 7);
        auto cell = draw(measureOf({shape}));
        const platform::KitMapView& map = *cell->gMapView;
        auto polygons = objectsOn<platform::KitPolygon>(map);
        auto circles = objectsOn<platform::KitCircle>(map);
        auto lines = objectsOn<platform::KitPolyline>(map);
        EXPECT_EQ(polygons.size(), c.kitPolygons);
        EXPECT_EQ(circles.size(), c.kitCircles);
        EXPECT_EQ(lines.size(), c.kitPolylines);
        EXPECT_EQ(objectsOn<platform::KitMarker>(map).size(), c.at.size());
        for (const auto& o : map.overlays()) {
            if (std::dynamic_pointer_cast<platform::KitMarker>(o))
                continue;
            EXPECT_TRUE(o->isTappable());
            // std::any_cast throws std::bad_any_cast if the user data holds anything but an
            // int64_t, so this also checks the stored type.
            EXPECT_EQ(std::any_cast<int64_t>(o->userData()), 7);
        }
        // True only for the four-point line and the four-point asterisk.
        if (c.kitPolylines == 1) {
            // Four points: three sides or three rays, two coordinates each.
            const auto& path = lines[0]->path().coordinates();
            // One polyline holds all segments as consecutive start and end pairs, so three
            // segments of two coordinates make six.
            ASSERT_EQ(path.size(), 6u);
            const MarkerList& p = *shape->pointsArray;
            const bool star = c.type == ShapeTypeAsterisk;
            // Pair i - 1 sits at indices 2(i - 1) and 2(i - 1) + 1 and ends at point i. It starts
            // at point 0 for an asterisk and at point i - 1 for a line. For i = 2, a line gives
            // p[1], p[2] and an asterisk gives p[0], p[2]. Each comparison is exact against the
            // point's coordinate().
            for (size_t i = 1; i < 4; ++i) {
                EXPECT_EQ(path[2 * (i - 1)], p[star ? 0 : i - 1]->coordinate()) << i;
                EXPECT_EQ(path[2 * (i - 1) + 1], p[i]->coordinate()) << i;
            }
        }
    }
}

// Drawing a rectangle or circle on the kit moves the isend flag to the second point. A first point
// preset to 1 comes back 0, and the second point reads 1.
TEST_F(NewMeasureMapCellTest, KitRectanglesAndCirclesMarkTheirEndPoint) {
    launchOn("phone", MapEngineMapViewKit);
    for (int64_t type : {ShapeTypeRectangle, ShapeTypeCircle}) {
        auto shape = shapeThrough(type, {kA, kC});
        (*shape->pointsArray)[0]->isend = 1;
        draw(measureOf({shape}));
        EXPECT_EQ((*shape->pointsArray)[0]->isend, 0);
        EXPECT_EQ((*shape->pointsArray)[1]->isend, 1);
    }
}

// The same colours must come out on both engines. Line width is 2 on phone and 4 on tablet. A
// shape with a colour string draws in that colour, and a shape without one takes a fixed colour
// for its type.
TEST_F(NewMeasureMapCellTest, ShapesWithoutAColourTakeTheirTypesColour) {
    for (const char* device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        const double width = std::string(device) == "tablet" ? 4 : 2;
        launchOn(device, MapEngineAppleMapKit);
        auto line = shapeThrough(ShapeTypeLine, {kA, kB}, 1);
        // Only the polygon gets a colour string; the line and the circle are left without one.
        auto field = shapeThrough(ShapeTypePolygon, {kA, kB, kC}, 2, "#FF0000");
        auto ring = shapeThrough(ShapeTypeCircle, {kA, kD}, 3);
        auto cell = draw(measureOf({line, field, ring}));
        const platform::MapView& map = *cell->mapView;

        auto side = overlaysOn<VELine>(map).at(0);
        auto stroke =
            std::dynamic_pointer_cast<platform::PolylineRenderer>(map.rendererForOverlay(side));
        ASSERT_TRUE(stroke);
        // The line without a colour strokes in rgb(29, 109, 230). The string kept on the drawn
        // VELine, #1D6DE6, holds the same three bytes in hex: 0x1D, 0x6D, 0xE6.
        EXPECT_TRUE(near(stroke->strokeColor(), Color::rgba8(29, 109, 230)));
        EXPECT_EQ(stroke->lineWidth(), width);
        // The drawn line remembers its colour; the shape keeps "no colour".
        EXPECT_EQ(side->strokeColor, "#1D6DE6");
        EXPECT_EQ(line->strokeColor, "");

        auto fill = std::dynamic_pointer_cast<platform::PolygonRenderer>(
            map.rendererForOverlay(overlaysOn<VEPolygon>(map).at(0)));
        ASSERT_TRUE(fill);
        // The polygon strokes in its own #FF0000 and fills with that colour at alpha 0.5.
        EXPECT_TRUE(near(fill->strokeColor(), Color::rgba8(255, 0, 0)));
        EXPECT_TRUE(near(fill->fillColor(), Color::rgba8(255, 0, 0, 0.5)));
        EXPECT_EQ(fill->lineWidth(), width);

        auto disc = std::dynamic_pointer_cast<platform::CircleRenderer>(
            map.rendererForOverlay(overlaysOn<VECircle>(map).at(0)));
        ASSERT_TRUE(disc);
        // A circle without a colour fills with rgb(253, 215, 55) at alpha 0.5.
        EXPECT_TRUE(near(disc->fillColor(), Color::rgba8(253, 215, 55, 0.5)));

        // Switching the engine global and calling updateMapUnit builds the kit view. Setting the
        // same measurement again draws on it, where the same colours and widths must come out.
        AppGlobals::shared().mapEngine = MapEngineMapViewKit;
        cell->updateMapUnit();
        cell->setNMeasure(cell->nMeasure);
        auto kitLine = objectsOn<platform::KitPolyline>(*cell->gMapView).at(0);
        EXPECT_TRUE(near(kitLine->strokeColor(), Color::rgba8(29, 109, 230)));
        EXPECT_EQ(kitLine->strokeWidth(), width);
        auto kitField = objectsOn<platform::KitPolygon>(*cell->gMapView).at(0);
        EXPECT_TRUE(near(kitField->fillColor(), Color::rgba8(255, 0, 0, 0.5)));
        EXPECT_TRUE(near(kitField->strokeColor(), Color::rgba8(255, 0, 0)));
        auto kitRing = objectsOn<platform::KitCircle>(*cell->gMapView).at(0);
        EXPECT_TRUE(near(kitRing->fillColor(), Color::rgba8(253, 215, 55, 0.5)));
    }
}

// For each engine and layer, checks whether drawn coordinates equal the stored kA or kA moved by
// kDatumShiftDegrees on both axes. The platform map shifts on both its layers and the tile engine
// does not. On the kit only satellite and hybrid stay unshifted.
TEST_F(NewMeasureMapCellTest, EachEngineDrawsInItsDatum) {
    struct Case {
        const char* name;
        int64_t engine;
        int64_t layer;
        bool wgs84;
    } cases[] = {
        {"platform map", MapEngineAppleMapKit, 0, false},
        {"platform satellite", MapEngineAppleMapKit, 1, false},
        {"tile engine", MapEngineTileOverlay, 0, true},
        {"kit, normal", MapEngineMapViewKit, 0, false},
        {"kit, satellite", MapEngineMapViewKit, 1, true},
        {"kit, hybrid", MapEngineMapViewKit, 2, true},
        {"kit, terrain", MapEngineMapViewKit, 3, false},
        {"kit, night style", MapEngineMapViewKit, 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launchOn("phone", c.engine, c.layer);
        auto field = shapeThrough(ShapeTypePolygon, {kA, kB, kC});
        auto cell = draw(measureOf({field}));
        const MarkerObj& first = *field->pointsArray->front();
        const Coordinate expected =
            c.wgs84 ? kA
                    : Coordinate{kA.latitude + librarytest::kDatumShiftDegrees,
                                 kA.longitude + librarytest::kDatumShiftDegrees};
        // The kit is checked exactly on its polygon path and its first marker. The platform
        // polygon is checked within 1e-9 degrees.
        if (c.engine == MapEngineMapViewKit) {
            auto polygon = objectsOn<platform::KitPolygon>(*cell->gMapView).at(0);
            EXPECT_EQ(polygon->path().coordinateAtIndex(0), expected);
            auto marker = objectsOn<platform::KitMarker>(*cell->gMapView).at(0);
            EXPECT_EQ(marker->position(), expected);
        } else {
            auto polygon = overlaysOn<VEPolygon>(*cell->mapView).at(0);
            EXPECT_NEAR(polygon->coordinates()[0].latitude, expected.latitude, 1e-9);
            EXPECT_NEAR(polygon->coordinates()[0].longitude, expected.longitude, 1e-9);
            // The platform engines also check the first point's own coordinate(), so the point
            // itself must report the drawn position.
            EXPECT_EQ(first.coordinate(), expected);
        }
    }
}

// Each engine's layer setting maps to a view setting. Platform layers 0 to 2 give standard,
// satellite and hybrid, and layer 5 gives standard. The tile engine turns layers 0, 1, 2 and 4
// into sources 3, 6, 7 and 2. The kit gives four map types for layers 0 to 3; layers 4 and 6 add a
// style over the normal map, and layer 9 falls back to normal without a style.
TEST_F(NewMeasureMapCellTest, LayersAndTileSourcesPerEngine) {
    struct Case {
        const char* name;
        int64_t engine;
        int64_t layer;
        platform::MapType mapType;     // engine 0
        int64_t tileSource;            // engine 2
        platform::KitMapType kitType;  // engine 1
        bool styled;
    } cases[] = {
        {"platform standard", 0, 0, platform::MapType::Standard, 0, {}, false},
        {"platform satellite", 0, 1, platform::MapType::Satellite, 0, {}, false},
        {"platform hybrid", 0, 2, platform::MapType::Hybrid, 0, {}, false},
        {"platform, a kit style", 0, 5, platform::MapType::Standard, 0, {}, false},
        {"tiles standard", 2, 0, {}, 3, {}, false},
        {"tiles satellite", 2, 1, {}, 6, {}, false},
        {"tiles hybrid", 2, 2, {}, 7, {}, false},
        {"tiles, a kit style: the base source", 2, 4, {}, 2, {}, false},
        {"kit normal", 1, 0, {}, 0, platform::KitMapType::Normal, false},
        {"kit satellite", 1, 1, {}, 0, platform::KitMapType::Satellite, false},
        {"kit hybrid", 1, 2, {}, 0, platform::KitMapType::Hybrid, false},
        {"kit terrain", 1, 3, {}, 0, platform::KitMapType::Terrain, false},
        {"kit retro", 1, 4, {}, 0, platform::KitMapType::Normal, true},
        {"kit night", 1, 6, {}, 0, platform::KitMapType::Normal, true},
        {"kit, unknown layer", 1, 9, {}, 0, platform::KitMapType::Normal, false},
    };
    // Only loading is exercised here. The cell must hold exactly one of the two views, the one for
    // the current engine.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launchOn("phone", c.engine, c.layer);
        auto cell = NewMeasureMapCell::loadFromLayoutFile();
        ASSERT_TRUE(cell);
        if (c.engine == MapEngineMapViewKit) {
            ASSERT_TRUE(cell->gMapView);
            EXPECT_EQ(cell->gMapView->mapType(), c.kitType);
            EXPECT_EQ(cell->gMapView->mapStyle().has_value(), c.styled);
            EXPECT_FALSE(cell->mapView);
        } else {
            ASSERT_TRUE(cell->mapView);
            EXPECT_EQ(cell->mapView->osmType(), c.tileSource);
            // A tile overlay must exist exactly when the tile source is above 0, which none of the
            // platform engine's rows expect.
            EXPECT_EQ(cell->mapView->tileServerOverlay() != nullptr, c.tileSource > 0);
            if (c.engine == MapEngineAppleMapKit) {
                EXPECT_EQ(cell->mapView->mapType(), c.mapType);
            }
            EXPECT_FALSE(cell->gMapView);
        }
    }

    // On the kit, satellite and hybrid keep a style for when the normal map
    // returns; the standard layer drops it.
    launchOn("phone", MapEngineMapViewKit, 6);
    // Starting from the styled kit layer 6, switching to satellite keeps the style and switching
    // to the standard layer removes it.
    auto cell = NewMeasureMapCell::loadFromLayoutFile();
    cell->updateMapLayer(1);
    EXPECT_TRUE(cell->gMapView->mapStyle());
    cell->updateMapLayer(0);
    EXPECT_FALSE(cell->gMapView->mapStyle());
}

// Draws twice on the tile engine. The tile overlay stays first, the polygon appears once, and the
// three points give three annotations rather than six, so each drawing replaces the previous
// shapes.
TEST_F(NewMeasureMapCellTest, TheTileOverlayOutlastsADrawing) {
    launchOn("phone", MapEngineTileOverlay);
    auto cell = draw(measureOf({shapeThrough(ShapeTypePolygon, {kA, kB, kC})}));
    cell->setNMeasure(cell->nMeasure);
    const auto& overlays = cell->mapView->overlays();
    ASSERT_EQ(overlays.size(), 2u);
    EXPECT_EQ(overlays[0], cell->mapView->tileServerOverlay());
    EXPECT_TRUE(std::dynamic_pointer_cast<VEPolygon>(overlays[1]));
    EXPECT_EQ(cell->mapView->annotations().size(), 3u);
}

// The kit view fills the card at the layout width and 240 high; the card is bgView, held weakly
// and locked here. The 560 below shows that the width tracks widthLayoutConstant.
TEST_F(NewMeasureMapCellTest, TheMapFollowsTheLayoutWidthAndTheEngine) {
    launchOn("phone", MapEngineMapViewKit);
    auto cell = draw(measureOf({shapeThrough(ShapeTypePolygon, {kA, kB, kC})}));
    auto card = cell->bgView.lock();
    ASSERT_TRUE(card);
    EXPECT_EQ(cell->gMapView->frame(), platform::Rect(0, 0, 390, 240));
    EXPECT_TRUE(cell->gMapView->isDescendantOf(card.get()));
    // Kept to check that a relayout resizes the view without refitting the camera.
    const platform::KitCameraPosition fitted = cell->gMapView->camera();

    // A rotation: a new layout width, the same height, the fitted camera kept.
    AppGlobals::shared().widthLayoutConstant = 560;
    cell->updateMapUnit();
    EXPECT_EQ(cell->gMapView->frame(), platform::Rect(0, 0, 560, 240));
    EXPECT_EQ(cell->gMapView->camera(), fitted);

    // Another engine: its view takes the card's place, empty until the
    // measurement is set again.
    AppGlobals::shared().mapEngine = MapEngineAppleMapKit;
    // After an engine switch, updateMapUnit puts the platform view in the card in place of the kit
    // view. It appears at the current 560 width, with no overlays until setNMeasure runs again.
    cell->updateMapUnit();
    ASSERT_TRUE(cell->mapView);
    EXPECT_TRUE(cell->mapView->isDescendantOf(card.get()));
    EXPECT_FALSE(cell->gMapView->isDescendantOf(card.get()));
    EXPECT_TRUE(cell->mapView->overlays().empty());
    EXPECT_EQ(cell->mapView->frame(), platform::Rect(0, 0, 560, 240));
}

// The platform refuses a region larger than the world, so points far apart
// once asked for one that the map could not show.
TEST_F(NewMeasureMapCellTest, PlatformFitsStayWithinTheWorld) {
    // fittingRegion centres on the midpoint of the points' box and multiplies the box's extent by
    // factor, capping the spans at 180° and 360°. For the circle's quarter, a 60° by 100° box
    // times 4 asks for 240° by 400° and is capped. For just within, 75° by 150° times 2.4 is
    // exactly 180° by 360°. One point gives zero spans.
    struct Case {
        const char* name;
        std::vector<Coordinate> at;
        double factor;
        Coordinate center;
        double latitudeDelta, longitudeDelta;
    } cases[] = {
        // 0.001° of latitude and 0.002° of longitude, doubled.
        {"a small field", {{47.0, 8.0}, {47.001, 8.002}}, 2, {47.0005, 8.001}, 0.002, 0.004},
        {"one point", {{47.0, 8.0}}, 2, {47.0, 8.0}, 0, 0},
        // Twice 120° and 300° used to ask for 240° and 600°.
        {"half the world", {{-60, -150}, {60, 150}}, 2, {0, 0}, 180, 360},
        {"a circle's quarter", {{10, 20}, {70, 120}}, 4, {40, 70}, 180, 360},
        {"just within", {{-37.5, -75}, {37.5, 75}}, 2.4, {0, 0}, 180, 360},
    };
    launchOn("phone", MapEngineAppleMapKit);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MarkerList points;
        for (const auto& at : c.at)
            points.push_back(pointAt(at, 1, ShapeTypePolygon));
        // The displayed coordinate is what the platform fit reads.
        for (auto& p : points)
            p->setCoordinate(p->realCoordinate);
        // Returns an optional region; the empty list below yields none. Displayed and real
        // coordinates agree here, so the expected centres carry no datum shift.
        const auto region = MapCell::fittingRegion(points, c.factor);
        ASSERT_TRUE(region);
        EXPECT_NEAR(region->center.latitude, c.center.latitude, 1e-9);
        EXPECT_NEAR(region->center.longitude, c.center.longitude, 1e-9);
        EXPECT_NEAR(region->span.latitudeDelta, c.latitudeDelta, 1e-9);
        EXPECT_NEAR(region->span.longitudeDelta, c.longitudeDelta, 1e-9);
    }
    EXPECT_FALSE(MapCell::fittingRegion({}, 2));

    // On the map: the row shows both far points.
    auto far = shapeThrough(ShapeTypeLine, {{-60, -150}, {60, 150}});
    // A line from -150° to 150° longitude needs a 300° span. After the map settles, its region
    // must stay within the world and still be at least that wide.
    auto cell = draw(measureOf({far}));
    settle();
    const platform::CoordinateRegion shown = cell->mapView->region();
    EXPECT_LE(shown.span.latitudeDelta, 180);
    EXPECT_LE(shown.span.longitudeDelta, 360);
    EXPECT_GE(shown.span.longitudeDelta, 300);
}

// On the platform engine the shown region centres on the box's midpoint, shifted like every
// displayed coordinate, and spans twice the box's extent.
TEST_F(NewMeasureMapCellTest, ThePlatformCameraShowsTwiceThePointsExtent) {
    launchOn("phone", MapEngineAppleMapKit);
    auto field = shapeThrough(ShapeTypePolygon, {kA, kB, kC, kD});
    auto cell = draw(measureOf({field}));
    settle();
    // The box is 0.001° by 0.002°; the view's shape grows one span.
    const platform::CoordinateRegion shown = cell->mapView->region();
    const Coordinate mid{(kA.latitude + kC.latitude) / 2 + librarytest::kDatumShiftDegrees,
                         (kA.longitude + kC.longitude) / 2 + librarytest::kDatumShiftDegrees};
    EXPECT_NEAR(shown.center.latitude, mid.latitude, 1e-6);
    EXPECT_NEAR(shown.center.longitude, mid.longitude, 1e-6);
    // Both spans may only grow from the doubled 0.002° and 0.004°. The span the view's shape did
    // not grow must match to within 1e-5.
    EXPECT_GE(shown.span.latitudeDelta, 0.002 - 1e-6);
    EXPECT_GE(shown.span.longitudeDelta, 0.004 - 1e-6);
    EXPECT_TRUE(std::abs(shown.span.latitudeDelta - 0.002) < 1e-5 ||
                std::abs(shown.span.longitudeDelta - 0.004) < 1e-5);
}

// The line's box, 47.37 to 47.38 by 8.53 to 8.55, contains the field, so it sets the fit. Each
// point is projected to view points and must lie at least 66 points inside the 390 by 240 frame,
// within half a point. At least one point must touch the top or left margin.
TEST_F(NewMeasureMapCellTest, TheKitCameraShowsEveryPointInsideItsMargin) {
    launchOn("phone", MapEngineMapViewKit);
    auto cell = draw(measureOf({shapeThrough(ShapeTypePolygon, {kA, kB, kC}),
                                shapeThrough(ShapeTypeLine, {{47.37, 8.53}, {47.38, 8.55}}, 2)}));
    const platform::KitProjection projection = cell->gMapView->projection();
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const auto& p : *cell->pointsArray) {
        const platform::Point at = projection.pointForCoordinate(p->coordinate());
        minX = std::min(minX, at.x), maxX = std::max(maxX, at.x);
        minY = std::min(minY, at.y), maxY = std::max(maxY, at.y);
    }
    EXPECT_GE(minX, 66 - 0.5);
    EXPECT_GE(minY, 66 - 0.5);
    EXPECT_LE(maxX, 390 - 66 + 0.5);
    EXPECT_LE(maxY, 240 - 66 + 0.5);
    // Tight along one side at least.
    EXPECT_TRUE(std::abs(minY - 66) < 1 || std::abs(minX - 66) < 1);
}

// The kit once renumbered the points 1 to n over the whole measurement in
// the model, so the second shape's points came back as 4 and 5 instead of
// 1 and 2 (and were stored so on the next save).
TEST_F(NewMeasureMapCellTest, KitMarkersNumberTheWholeMeasurementAndLeaveThePointsAlone) {
    // Sets up two shapes of three and two points, with the last point of the line marked.
    launchOn("phone", MapEngineMapViewKit);
    auto field = shapeThrough(ShapeTypePolygon, {kA, kB, kC}, 1);
    auto path = shapeThrough(ShapeTypeLine, {kD, {47.378, 8.543}}, 2);
    path->pointsArray->back()->mark = 1;
    auto m = measureOf({field, path});
    auto cell = draw(m);

    // After drawing, the points' own indexes still restart for each shape.
    std::vector<int64_t> indexes;
    for (const auto& p : *m.points)
        indexes.push_back(p->index);
    EXPECT_EQ(indexes, (std::vector<int64_t>{1, 2, 3, 1, 2}));

    auto markers = objectsOn<platform::KitMarker>(*cell->gMapView);
    ASSERT_EQ(markers.size(), 5u);
    // Markers follow the measurement's point order, and each icon and each user data point back to
    // the same MarkerObj. The labels run 1 to 5 across both shapes. Only the fifth, marked point
    // hides its label, and every marker is flat, not draggable and at z-index 1.
    for (size_t i = 0; i < markers.size(); ++i) {
        SCOPED_TRACE(i);
        auto icon = std::dynamic_pointer_cast<GMapsPoint>(markers[i]->iconView());
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->marker(), (*m.points)[i]);
        EXPECT_EQ(std::any_cast<std::shared_ptr<MarkerObj>>(markers[i]->userData()),
                  (*m.points)[i]);
        EXPECT_EQ(icon->idxLabel()->text(), std::to_string(i + 1));
        // Full size; the marked point hides its number.
        EXPECT_EQ(icon->idxLabel()->isHidden(), i == 4);
        EXPECT_TRUE(markers[i]->isFlat());
        EXPECT_FALSE(markers[i]->isDraggable());
        EXPECT_EQ(markers[i]->zIndex(), 1);
    }
}

// On the platform map each point's annotation view is the smaller variant, with its number label
// hidden.
TEST_F(NewMeasureMapCellTest, PlatformPointsShowSmallWithoutNumbers) {
    launchOn("phone", MapEngineAppleMapKit);
    auto cell = draw(measureOf({shapeThrough(ShapeTypePolygon, {kA, kB, kC})}));
    for (const auto& a : cell->mapView->annotations()) {
        auto view = std::dynamic_pointer_cast<VEPointView>(cell->mapView->viewForAnnotation(a));
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->isSmaller());
        EXPECT_TRUE(view->numValueLabel()->isHidden());
    }
}

// A tap on the platform map once selected the row as well, so a screen that
// opens the measuring screen from both pushed it twice; the kit never did.
TEST_F(NewMeasureMapCellTest, ATapOnTheMapIsAMapTapAndNotARowSelection) {
    // Counts didSelectRow calls on the table screen hosting the cell, so a row selection can be
    // told apart from a map press.
    struct SelectionCounter : librarytest::TableScreen {
        using TableScreen::TableScreen;
        int selections = 0;
        void didSelectRow(platform::TableView&, const platform::IndexPath&) override {
            ++selections;
        }
    };
    for (int64_t engine : {MapEngineAppleMapKit, MapEngineMapViewKit}) {
        SCOPED_TRACE(engine);
        launchOn("phone", engine);
        auto counter = std::make_shared<PressCounter>();
        auto cell = draw(measureOf({shapeThrough(ShapeTypePolygon, {kA, kB, kC})}));
        cell->delegate = counter;
        // A table screen whose cell factory always returns the drawn cell, pushed without
        // animation.
        auto screen = std::make_shared<SelectionCounter>(
            std::vector<int>{1}, 240,
            [cell](platform::TableView&, const platform::IndexPath&) { return cell; });
        push(screen, false);
        // The static_cast gives both branches of the conditional the same type, const
        // platform::View&, which the operator needs.
        const platform::View& map = engine == MapEngineMapViewKit
                                        ? static_cast<const platform::View&>(*cell->gMapView)
                                        : *cell->mapView;
        // A corner of the map, away from the fitted shape.
        fingers.tap(inWindow(map, {20, 20}));
        // Settling lets the gesture finish, so its handlers have run before the counts are read.
        fingers.settle();
        EXPECT_EQ(counter->presses, 1);
        EXPECT_EQ(screen->selections, 0);

        // The row's margin beside the card is still the row's.
        fingers.tap(inWindow(*cell, {2, 120}));
        // x = 2 lies in the row's margin outside the card. The tap selects the row once and counts
        // as no map press.
        fingers.settle();
        EXPECT_EQ(counter->presses, 1);
        EXPECT_EQ(screen->selections, 1);
    }
}

}  // namespace
