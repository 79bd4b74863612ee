// The measuring screen on the map view kit: every shape type drawn and
// measured (lengths against GeographicLib, areas against GeographicLib's
// polygon area and the core's statistics), the datum of the map type that
// decides where points, shapes and value labels stand, degenerate shapes,
// hidden bubbles, and the same field giving the same texts on the platform
// map and on the kit.

#include <gtest/gtest.h>

#include <GeographicLib/PolygonArea.hpp>
#include <cmath>

#include "kit/SFCSBView.hpp"
#include "measure/ShapeResultCell.hpp"
#include "measure/VEAnnotationView.hpp"
#include "measure/VELabel.hpp"
#include "platform/ui/TableView.hpp"
#include "tests/measure/KitScreenFixture.hpp"

namespace {

using kitscreen::expectSamePlace;
using kitscreen::geodesic;
using kitscreen::geodesicMidpoint;
using kitscreen::shifted;
using platform::Color;
using platform::Coordinate;
using screen::kBeijing;
using screen::kZurich;

// Used for the circle's expected values: its area as kPi·r² and its perimeter as 2·kPi·r.
constexpr double kPi = 3.141592653589793;

// Adds no members of its own: launching, adding shapes, redrawing and finding kit objects and
// labels all come from KitScreenTest.
class VelmorantViewControllerKitDrawingTest : public kitscreen::KitScreenTest {};

// Gives an independent reference area on the WGS-84 ellipsoid. It adds the ring's vertices in
// order, and GeographicLib closes the ring itself.
double geographicLibArea(const std::vector<Coordinate>& ring) {
    GeographicLib::PolygonArea polygon(GeographicLib::Geodesic::WGS84());
    for (const auto& c : ring)
        polygon.AddPoint(c.latitude, c.longitude);
    double perimeter = 0, area = 0;
    // The arguments ask for a signed area that is not reversed, so a clockwise ring comes out
    // negative. Taking the absolute value makes the result independent of ring order. The
    // perimeter is computed but not used.
    polygon.Compute(false, true, perimeter, area);
    return std::fabs(area);
}

TEST_F(VelmorantViewControllerKitDrawingTest, EveryShapeIsDrawnAndMeasuredOnTheKit) {
    launchKit();
    metricUnits();
    auto s = screen();
    // The chained assignment turns both flags on, so neither the side bubbles nor the result
    // bubbles are hidden in the label checks below.
    s->areaDisplay = s->distanceDisplay = true;
    const std::vector<Coordinate> field = {
        {47.3760, 8.5400}, {47.3775, 8.5405}, {47.3770, 8.5430}, {47.3758, 8.5425}};
    // A rectangle is given by two opposite corners only. Its other two corners are built from
    // these further down.
    const std::vector<Coordinate> corners = {{47.3780, 8.5440}, {47.3790, 8.5460}};
    // For a circle, the first point is the centre and the second lies on the rim; their geodesic
    // distance is the radius.
    const std::vector<Coordinate> disc = {{47.3745, 8.5400}, {47.3749, 8.5410}};
    const std::vector<Coordinate> path = {{47.3740, 8.5420}, {47.3750, 8.5440}, {47.3745, 8.5455}};
    // The asterisk's first point is the hub; every other point is the end of a ray from it.
    const std::vector<Coordinate> star = {{47.3800, 8.5400}, {47.3810, 8.5400}, {47.3800, 8.5415}};
    auto polygon = shapeOf(ShapeTypePolygon, field);
    // The "#123456" colour overrides the rectangle type's own colour, which is why the rectangle's
    // expected colour is rgba8(0x12, 0x34, 0x56).
    auto rectangle = shapeOf(ShapeTypeRectangle, corners, "#123456");
    auto circle = shapeOf(ShapeTypeCircle, disc);
    auto line = shapeOf(ShapeTypeLine, path);
    auto asterisk = shapeOf(ShapeTypeAsterisk, star);
    // Index 0 is the totals row, so no single shape is selected while these objects are drawn.
    s->shapeSelectedIdx = 0;
    redraw();

    // Objects: kind, list, user data, colours (the type's own unless the
    // shape has one), width on a phone, fill at half strength.
    ASSERT_EQ(s->gPolygonsArray.size(), 2u);
    // The rectangle is drawn as a kit polygon and the asterisk as a kit polyline. That makes two
    // polygons, one circle and two lines.
    ASSERT_EQ(s->gCirclesArray.size(), 1u);
    ASSERT_EQ(s->gLinesArray.size(), 2u);
    auto kitPolygon = withShapeId(s->gPolygonsArray, polygon->shapeId);
    auto kitRectangle = withShapeId(s->gPolygonsArray, rectangle->shapeId);
    auto kitCircle = withShapeId(s->gCirclesArray, circle->shapeId);
    auto kitLine = withShapeId(s->gLinesArray, line->shapeId);
    auto kitAsterisk = withShapeId(s->gLinesArray, asterisk->shapeId);
    ASSERT_TRUE(kitPolygon && kitRectangle && kitCircle && kitLine && kitAsterisk);
    // Collects each object's appearance so that one loop can check all five. Lines and asterisks
    // have no fill, so they are given clear to match the fill check.
    struct Look {
        const char* name;
        Color stroke, fill;
        double width;
        bool tappable;
    } looks[] = {
        {"polygon", kitPolygon->strokeColor(), kitPolygon->fillColor(), kitPolygon->strokeWidth(),
         kitPolygon->isTappable()},
        {"rectangle", kitRectangle->strokeColor(), kitRectangle->fillColor(),
         kitRectangle->strokeWidth(), kitRectangle->isTappable()},
        {"circle", kitCircle->strokeColor(), kitCircle->fillColor(), kitCircle->strokeWidth(),
         kitCircle->isTappable()},
        {"line", kitLine->strokeColor(), Color::clear(), kitLine->strokeWidth(),
         kitLine->isTappable()},
        {"asterisk", kitAsterisk->strokeColor(), Color::clear(), kitAsterisk->strokeWidth(),
         kitAsterisk->isTappable()},
    };
    // In the same order as looks. The rectangle's entry comes from its own hex colour, the others
    // are the types' colours.
    const Color expected[] = {Color::rgba8(60, 185, 0), Color::rgba8(0x12, 0x34, 0x56),
                              Color::rgba8(253, 215, 55), Color::rgba8(29, 109, 230),
                              Color::rgba8(255, 126, 0)};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(looks[i].name);
        EXPECT_EQ(looks[i].stroke, expected[i]);
        // Only the first three (polygon, rectangle, circle) are filled: the stroke colour at alpha
        // 0.5. The two line kinds expect clear.
        EXPECT_EQ(looks[i].fill, i < 3 ? expected[i].withAlpha(0.5) : Color::clear());
        EXPECT_EQ(looks[i].width, 2);
        EXPECT_TRUE(looks[i].tappable);
    }

    // Paths through the points: a polygon in order, a rectangle through its
    // four corners, a line with each inner point twice, an asterisk back and
    // forth through its first point.
    auto expectPath = [](const platform::KitPath& got, const std::vector<Coordinate>& want) {
        // An ASSERT inside a lambda returns only from the lambda. On a count mismatch the failure
        // is recorded and that path's coordinates are skipped, but the test goes on.
        ASSERT_EQ(got.count(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            expectSamePlace(got.coordinateAtIndex(i), want[i]);
    };
    expectPath(kitPolygon->path(), field);
    const Coordinate a = corners[0], c = corners[1];
    // b takes a's latitude and c's longitude, and d the reverse. The four points go round the
    // rectangle in the order a, b, c, d.
    const Coordinate b{a.latitude, c.longitude}, d{c.latitude, a.longitude};
    expectPath(kitRectangle->path(), {a, b, c, d});
    // A line is drawn as separate segments, so each inner point appears twice. Three points give
    // four path coordinates: p0 p1, p1 p2.
    expectPath(kitLine->path(), {path[0], path[1], path[1], path[2]});
    // Each ray is a pair that starts at the hub star[0]. Two rays give star0 star1, star0 star2.
    expectPath(kitAsterisk->path(), {star[0], star[1], star[0], star[2]});
    expectSamePlace(kitCircle->position(), disc[0]);
    EXPECT_NEAR(kitCircle->radius(), geodesic(disc[0], disc[1]), 1e-6);

    // Labels: a side's length at its middle, a shape's results; sides in the
    // small form and turned with the map, results in the full form.
    const auto polygonLabels = kitLabelsOf(polygon->shapeId);
    // Four side labels come first, then the result label last at index 4.
    ASSERT_EQ(polygonLabels.size(), 5u);
    double fieldPerimeter = 0;
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // Side k runs from field[k+1] back to field[k]. The modulo makes k = 3 the closing side,
        // from field[0] to field[3].
        const Coordinate from = field[(k + 1) % 4], to = field[k];
        const auto& side = polygonLabels[k];
        EXPECT_FALSE(side.label->showArea);
        EXPECT_NEAR(side.label->distance, geodesic(from, to), 1e-6);
        // The tolerance is in degrees: 1e-8 is about a millimetre.
        expectSamePlace(side.label->realCoordinate, geodesicMidpoint(from, to), 1e-8);
        EXPECT_TRUE(side.bubble->mini());
        // A side bubble's marker takes its rotation from the label's angle, so the text turns with
        // the side.
        EXPECT_EQ(side.marker->rotation(), side.label->angle);
        EXPECT_EQ(side.bubble->idxLabel()->text(), m(side.label->distance) + " m");
        fieldPerimeter += geodesic(from, to);
    }
    const auto& area = polygonLabels[4];
    EXPECT_TRUE(area.label->showArea);
    EXPECT_FALSE(area.bubble->mini());
    // The result's perimeter must equal the sum of the four geodesic sides gathered in the loop.
    EXPECT_NEAR(area.label->perimeter, fieldPerimeter, 1e-6);
    EXPECT_NEAR(area.label->area, screen::coreStatistics(*polygon).areaValue, 1e-6);
    // The area is checked against the core's statistics tightly, and against GeographicLib only to
    // a relative 1e-3, since the two are computed differently.
    EXPECT_NEAR(area.label->area, geographicLibArea(field), geographicLibArea(field) * 1e-3);
    EXPECT_EQ(area.bubble->idxLabel()->text(),
              "🅓 " + m(fieldPerimeter) + " m\n🅐 " + m(area.label->area) + " m²");

    const auto rectangleLabels = kitLabelsOf(rectangle->shapeId);
    // Three labels: the result first, then the width side along the parallel, then the height side
    // along the meridian.
    ASSERT_EQ(rectangleLabels.size(), 3u);
    const double width = geodesic(a, b), height = geodesic(b, c);
    // The expected area is the product of the two geodesic sides, not an ellipsoidal polygon area.
    EXPECT_NEAR(rectangleLabels[0].label->area, width * height, 1e-6);
    EXPECT_NEAR(rectangleLabels[0].label->perimeter,
                width + height + geodesic(c, d) + geodesic(d, a), 1e-6);
    expectSamePlace(rectangleLabels[0].label->realCoordinate, geodesicMidpoint(a, c), 1e-8);
    EXPECT_NEAR(rectangleLabels[1].label->distance, width, 1e-6);
    // The side along a parallel stands at rotation 0, and the side along a meridian at 90.
    EXPECT_EQ(rectangleLabels[1].marker->rotation(), 0);
    EXPECT_NEAR(rectangleLabels[2].label->distance, height, 1e-6);
    EXPECT_EQ(rectangleLabels[2].marker->rotation(), 90);
    EXPECT_TRUE(rectangleLabels[2].bubble->mini());

    const auto circleLabels = kitLabelsOf(circle->shapeId);
    ASSERT_EQ(circleLabels.size(), 1u);
    const double r = geodesic(disc[0], disc[1]);
    EXPECT_NEAR(circleLabels[0].label->radius, r, 1e-6);
    // The result bubble lists the radius, the circumference 2πr and the area πr², one per line.
    EXPECT_NEAR(circleLabels[0].label->area, kPi * r * r, 1e-6);
    expectSamePlace(circleLabels[0].label->realCoordinate, disc[0]);
    EXPECT_EQ(circleLabels[0].bubble->idxLabel()->text(),
              "🅡 " + m(r) + " m\n🅟 " + m(2 * kPi * r) + " m\n🅐 " + m(kPi * r * r) + " m²");

    const auto lineLabels = kitLabelsOf(line->shapeId);
    const auto starLabels = kitLabelsOf(asterisk->shapeId);
    // Two labels each: the line's two segments and the asterisk's two rays. Only their sums are
    // compared, so the order of the labels is not fixed.
    ASSERT_EQ(lineLabels.size(), 2u);
    ASSERT_EQ(starLabels.size(), 2u);
    const double lineLength = geodesic(path[0], path[1]) + geodesic(path[1], path[2]);
    const double rays = geodesic(star[0], star[1]) + geodesic(star[0], star[2]);
    EXPECT_NEAR(lineLabels[0].label->distance + lineLabels[1].label->distance, lineLength, 1e-6);
    EXPECT_NEAR(starLabels[0].label->distance + starLabels[1].label->distance, rays, 1e-6);
    expectSamePlace(starLabels[1].label->realCoordinate, geodesicMidpoint(star[0], star[2]), 1e-8);

    // The totals are summed over the kit's labels.
    EXPECT_EQ(s->gNoteMarkersArray.size(), 5u + 3u + 1u + 2u + 2u);
    // Only the line and the asterisk add to totalDistance. totalArea sums the polygon, the
    // rectangle (width·height) and the circle.
    EXPECT_NEAR(s->totalDistance, lineLength + rays, 1e-6);
    EXPECT_NEAR(s->totalArea, area.label->area + width * height + kPi * r * r, 1e-6);

    // Points: one marker each, flat and draggable, its icon showing the point.
    ASSERT_EQ(s->gMarkersArray.size(), 14u);
    // 14 markers = 4 polygon + 2 rectangle + 2 circle + 3 line + 3 asterisk points. Each shape's
    // point resolves to its own marker.
    for (const auto& shape : {polygon, rectangle, circle, line, asterisk}) {
        for (const auto& point : *shape->pointsArray) {
            auto marker = markerOf(point);
            ASSERT_TRUE(marker);
            EXPECT_EQ(marker->map(), s->gMapView);
            EXPECT_TRUE(marker->isFlat());
            EXPECT_TRUE(marker->isDraggable());
            // A ground anchor of (0.5, 0.5) centres the icon on the point. zIndex 1 and no appear
            // animation are expected for every point.
            EXPECT_EQ(marker->groundAnchor(), (platform::Point{0.5, 0.5}));
            EXPECT_EQ(marker->zIndex(), 1);
            EXPECT_EQ(marker->appearAnimation(), platform::KitMarkerAnimation::None);
            auto icon = std::dynamic_pointer_cast<GMapsPoint>(marker->iconView());
            ASSERT_TRUE(icon);
            EXPECT_EQ(icon->marker(), point);
            EXPECT_EQ(icon->pointImgView()->frame(), platform::Rect(0, 0, 35, 35));
        }
    }
    // The small point form redraws every point small.
    s->pointDisplayMode = PointDisplayModeSmall;
    // The small form is drawn as a 15×15 image at (10, 10), centred in the same 35-point box (10 +
    // 15 + 10), with the index label hidden.
    redraw();
    for (const auto& marker : s->gMarkersArray) {
        auto icon = std::dynamic_pointer_cast<GMapsPoint>(marker->iconView());
        EXPECT_EQ(icon->pointImgView()->frame(), platform::Rect(10, 10, 15, 15));
        EXPECT_TRUE(icon->idxLabel()->isHidden());
    }
}

TEST_F(VelmorantViewControllerKitDrawingTest, TheMapTypesDatumDecidesWhereEverythingStands) {
    launchKit();
    auto s = screen();
    struct Place {
        const char* name;
        Coordinate at;
        bool inChina;
    } places[] = {{"Beijing", kBeijing, true}, {"Zurich", kZurich, false}};
    struct Type {
        platform::KitMapType type;
        bool wgs84;  // imagery in WGS-84
    } types[] = {{platform::KitMapType::Normal, false},
                 {platform::KitMapType::Satellite, true},
                 {platform::KitMapType::Terrain, false},
                 {platform::KitMapType::Hybrid, true}};
    for (const Place& place : places) {
        // Each place starts from a fresh measurement, so shapes from the previous place are not
        // drawn with it.
        s->initNewMeasureObj();
        const Coordinate p = place.at;
        const std::vector<Coordinate> field = {p,
                                               {p.latitude + 0.002, p.longitude + 0.001},
                                               {p.latitude + 0.001, p.longitude + 0.003}};
        const std::vector<Coordinate> disc = {{p.latitude - 0.002, p.longitude},
                                              {p.latitude - 0.002, p.longitude + 0.001}};
        auto polygon = shapeOf(ShapeTypePolygon, field);
        auto circle = shapeOf(ShapeTypeCircle, disc);
        // Recorded at the first map type of each place. Every later redraw at that place must
        // leave the same number of overlays, so nothing is drawn twice.
        size_t objectsOnMap = 0;
        for (const Type& t : types) {
            SCOPED_TRACE(testing::Message()
                         << place.name << ", kit map type " << static_cast<int>(t.type));
            // The map type is set before the redraw so that drawing uses that type's datum.
            s->gMapView->setMapType(t.type);
            redraw();
            // Where a point should be drawn: its WGS-84 realCoordinate on satellite and hybrid,
            // its shifted coordinate() on normal and terrain.
            auto at = [&](const std::shared_ptr<MarkerObj>& point) {
                return t.wgs84 ? point->realCoordinate : point->coordinate();
            };
            for (const auto& shape : {polygon, circle}) {
                for (const auto& point : *shape->pointsArray)
                    expectSamePlace(markerOf(point)->position(), at(point));
            }
            auto kitPolygon = withShapeId(s->gPolygonsArray, polygon->shapeId);
            ASSERT_TRUE(kitPolygon);
            for (size_t i = 0; i < field.size(); ++i)
                expectSamePlace(kitPolygon->path().coordinateAtIndex(i),
                                at(polygon->pointsArray->at(i)));
            expectSamePlace(s->gCirclesArray.at(0)->position(), at(circle->pointsArray->front()));
            // A label's place is WGS-84; its displayed place the shifted one.
            for (const auto& shape : {polygon, circle}) {
                for (const auto& l : kitLabelsOf(shape->shapeId)) {
                    // A label's shifted place must equal shifted(realCoordinate) whatever the map
                    // type. Only the marker's position follows the type.
                    expectSamePlace(l.label->coordinate(), shifted(l.label->realCoordinate), 1e-12);
                    expectSamePlace(l.marker->position(),
                                    t.wgs84 ? l.label->realCoordinate : l.label->coordinate());
                }
            }
            // The first polygon label is side 0, running from field[1] to field[0].
            expectSamePlace(kitLabelsOf(polygon->shapeId).front().label->realCoordinate,
                            geodesicMidpoint(field[1], field[0]), 1e-8);
            // Inside China the two datums lie hundreds of metres apart.
            const auto& first = polygon->pointsArray->front();
            // The distance from the drawn marker to the point's WGS-84 place. In Zurich it must be
            // exactly 0, so the shifted place equals the real one there.
            const double off = geodesic(markerOf(first)->position(), first->realCoordinate);
            if (place.inChina && !t.wgs84) {
                EXPECT_GT(off, 100);
            } else {
                EXPECT_EQ(off, 0);
            }
            // A redraw replaces what was drawn before.
            if (objectsOnMap == 0)
                objectsOnMap = s->gMapView->overlays().size();
            EXPECT_EQ(s->gMapView->overlays().size(), objectsOnMap);
            // Four labels for the place: the polygon's three sides plus its result, and one circle
            // result.
            EXPECT_EQ(s->gNoteMarkersArray.size(), 4u + 1u);
        }
    }
}

TEST_F(VelmorantViewControllerKitDrawingTest, DegenerateShapesAndHiddenBubbles) {
    launchKit();
    metricUnits();
    auto s = screen();
    const Coordinate z = kZurich;
    // Both circle points on one WGS-84 place; both rectangle corners on one
    // displayed place.
    auto samePlaceCircle = shapeOf(ShapeTypeCircle, {z, z});
    // Two equal rectangle corners give no extent: no labels and no kit polygon.
    auto samePlaceRectangle = shapeOf(ShapeTypeRectangle, {z, z});
    auto twoPointPolygon = shapeOf(ShapeTypePolygon, {z, {z.latitude + 0.001, z.longitude}});
    auto flatRectangle = shapeOf(ShapeTypeRectangle, {z, {z.latitude, z.longitude + 0.002}});
    // An untyped shape gets neither labels nor a line.
    auto untyped = shapeOf(ShapeTypeUntyped, {z, {z.latitude + 0.001, z.longitude}});
    // Result bubbles are hidden and side bubbles are shown for the first drawing. The two flags
    // are swapped further down.
    s->areaDisplay = false;
    s->distanceDisplay = true;
    redraw();

    // With both circle points on one place the radius is zero: no label and no circle object.
    EXPECT_TRUE(kitLabelsOf(samePlaceCircle->shapeId).empty());
    EXPECT_FALSE(withShapeId(s->gCirclesArray, samePlaceCircle->shapeId));
    EXPECT_TRUE(kitLabelsOf(samePlaceRectangle->shapeId).empty());
    EXPECT_FALSE(withShapeId(s->gPolygonsArray, samePlaceRectangle->shapeId));
    EXPECT_TRUE(kitLabelsOf(untyped->shapeId).empty());
    EXPECT_FALSE(withShapeId(s->gLinesArray, untyped->shapeId));

    // Two polygon points: one side, no area and no polygon yet.
    const auto side = kitLabelsOf(twoPointPolygon->shapeId);
    // A polygon needs three points for an area. With two it gets only a side label.
    ASSERT_EQ(side.size(), 1u);
    EXPECT_FALSE(side[0].label->showArea);
    EXPECT_FALSE(withShapeId(s->gPolygonsArray, twoPointPolygon->shapeId));

    // Corners on one parallel: drawn, with a height of 0 and no area.
    const auto flat = kitLabelsOf(flatRectangle->shapeId);
    ASSERT_EQ(flat.size(), 3u);
    // Both corners on one parallel give a height of 0, so the area is 0. The rectangle is still
    // drawn.
    EXPECT_EQ(flat[0].label->area, 0);
    EXPECT_EQ(flat[2].label->distance, 0);
    EXPECT_TRUE(withShapeId(s->gPolygonsArray, flatRectangle->shapeId));

    // With "areadisplay" off, result bubbles are on the map but hidden; side
    // bubbles show. Hidden labels still count for the totals.
    EXPECT_TRUE(flat[0].bubble->isHidden());
    // The hidden result marker stays on the map, so hiding it only affects the bubble view.
    EXPECT_EQ(flat[0].marker->map(), s->gMapView);
    EXPECT_FALSE(flat[1].bubble->isHidden());
    EXPECT_FALSE(side[0].bubble->isHidden());
    s->shapeSelectedIdx = 0;
    // Recomputes the totals with the totals row selected. The flat rectangle's perimeter is its
    // two long sides plus two zero sides, and it is expected in full even though its result bubble
    // is hidden.
    s->statisticMeasurements();
    EXPECT_NEAR(s->totalPerimeter, 2 * geodesic(z, {z.latitude, z.longitude + 0.002}), 1e-6);
    s->areaDisplay = true;
    s->distanceDisplay = false;
    // Swapping the flags and redrawing shows the result bubble and hides the side bubble.
    redraw();
    EXPECT_FALSE(kitLabelsOf(flatRectangle->shapeId)[0].bubble->isHidden());
    EXPECT_TRUE(kitLabelsOf(flatRectangle->shapeId)[1].bubble->isHidden());

    // The red line's label goes on the map but stays out of the results.
    auto redLineLabel = std::make_shared<VEAnnotation>();
    // kCenterLineId marks the label as the red line's, not any shape's.
    redLineLabel->shapeId = kCenterLineId;
    redLineLabel->realCoordinate = z;
    redLineLabel->setCoordinate(z);
    redLineLabel->distance = 12;
    const size_t results = s->gNoteMarkersArray.size();
    // The marker must be placed on the kit map, but gNoteMarkersArray must keep its earlier size,
    // so totals summed over that array leave the red line out.
    auto marker = s->createKitMarker(redLineLabel);
    EXPECT_EQ(marker->map(), s->gMapView);
    EXPECT_EQ(s->gNoteMarkersArray.size(), results);
}

TEST_F(VelmorantViewControllerKitDrawingTest, TheSameFieldGivesTheSameTextsOnBothEngines) {
    launch();
    showRegion(kZurich, 0.02);
    metricUnits();
    auto s = screen();
    // The fresh measurement's first shape is reused as the polygon, and the line is appended after
    // it, making rows 1 and 2.
    auto polygon = s->nMeasureObj->shapesArray.front();
    polygon->shapeType = ShapeTypePolygon;
    auto line = appendShape(ShapeTypeLine, 1);
    placeAt(polygon, {{47.3760, 8.5400}, {47.3775, 8.5405}, {47.3770, 8.5430}, {47.3758, 8.5425}});
    placeAt(line, {{47.3740, 8.5420}, {47.3750, 8.5440}, {47.3745, 8.5455}});

    struct Texts {
        std::string selected, totals, areaBubble, polygonRow, lineRow, totalsRow;
    };
    // The short settle lets the panel update. A hidden statistics view yields an empty string, so
    // shown against hidden also counts as a difference.
    auto panel = [&] {
        settle(0.1);
        return s->statisticView->isHidden() ? std::string() : s->statisticValueLabel->text();
    };
    auto row = [&](int r) {
        auto cell = std::dynamic_pointer_cast<ShapeResultCell>(
            s->cellForRow(*s->shapesTableView, platform::IndexPath::forRow(r, 0)));
        // The fixed text stands in when the row's cell is not a ShapeResultCell, so a missing row
        // fails the comparison instead of crashing.
        return cell ? cell->resultLabel.lock()->text() : std::string("no result row");
    };
    // Reads the selected shape's panel with index 1, then the totals panel with index 0. Rows are
    // read afterwards: 1 the polygon, 2 the line, 0 the totals.
    auto read = [&](const std::string& areaBubble) {
        Texts t;
        s->shapeSelectedIdx = 1;
        s->statisticMeasurements();
        t.selected = panel();
        s->shapeSelectedIdx = 0;
        s->statisticMeasurements();
        t.totals = panel();
        t.areaBubble = areaBubble;
        t.polygonRow = row(1);
        t.lineRow = row(2);
        t.totalsRow = row(0);
        return t;
    };
    // Asserts that all results are shown before comparing, so the result rows are filled on both
    // engines.
    ASSERT_TRUE(AppGlobals::shared().allResultsDisplay);
    const auto platformLabels = labelsOf(polygon->shapeId);
    ASSERT_FALSE(platformLabels.empty());
    // The platform map's last label for the polygon is its result bubble, whose value is compared
    // with the kit bubble's text.
    const Texts onPlatform = read(bubbleOf(platformLabels.back())->value());
    const double platformArea = s->totalArea, platformDistance = s->totalDistance;

    // Switching the engine and calling updateMapUnit redraws the same measurement on the kit. The
    // settle lets that finish before the kit labels are read.
    AppGlobals::shared().mapEngine = MapEngineMapViewKit;
    s->updateMapUnit();
    settle(0.2);
    const auto kitLabels = kitLabelsOf(polygon->shapeId);
    ASSERT_FALSE(kitLabels.empty());
    const Texts onKit = read(kitLabels.back().bubble->idxLabel()->text());

    // The numeric totals must survive the switch, not just their formatted texts.
    EXPECT_NEAR(s->totalArea, platformArea, 1e-6);
    EXPECT_NEAR(s->totalDistance, platformDistance, 1e-6);
    EXPECT_EQ(onKit.selected, onPlatform.selected);
    EXPECT_EQ(onKit.totals, onPlatform.totals);
    EXPECT_EQ(onKit.areaBubble, onPlatform.areaBubble);
    EXPECT_EQ(onKit.polygonRow, onPlatform.polygonRow);
    EXPECT_EQ(onKit.lineRow, onPlatform.lineRow);
    EXPECT_EQ(onKit.totalsRow, onPlatform.totalsRow);
    // And they are the field's: its perimeter and area, one decimal.
    const StatisticObj field = screen::coreStatistics(*polygon);
    // Both engines' bubble must also match the core's perimeter and area, formatted by m() with
    // the same glyphs and units as the kit drawing test.
    EXPECT_EQ(onKit.areaBubble,
              "🅓 " + m(field.perimeterValue) + " m\n🅐 " + m(field.areaValue) + " m²");
}

}  // namespace
