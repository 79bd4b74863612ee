// The measuring screen as the platform map view's delegate: renderers,
// value bubbles, the point action panel, the centre label while the map
// moves, a point dragged with a finger, and taking a shape off the map.

#include <gtest/gtest.h>

#include <any>

#include "Toolbox/Toolbox.hpp"
#include "core/VEGeoLimited.hpp"
#include "kit/SFCSBView.hpp"
#include "measure/VECircle.hpp"
#include "measure/VELine.hpp"
#include "measure/VEPointView.hpp"
#include "measure/VEPolygon.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/map/OverlayRenderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"

namespace {

using platform::Color;
using platform::Coordinate;
using screen::kBeijing;
using screen::kZurich;

class VelmorantViewControllerMapDelegateTest : public screen::MeasuringScreenTest {
  protected:
    void SetUp() override {
        MeasuringScreenTest::SetUp();
        launch();
        showRegion(kZurich, 0.01);
    }
};

// Each case builds one overlay, asks the screen for its renderer and checks stroke, fill, width
// and dash. A shape's own colour string beats its type colour, a line with kCenterLineId is red
// whatever its colour, and a shape of no type gets a clear stroke and no fill. Filled shapes take
// their stroke colour at half alpha. The whole table runs twice, as a phone and as a tablet.
TEST_F(VelmorantViewControllerMapDelegateTest, RenderersColourEachOverlayByItsShape) {
    auto s = screen();
    auto line = [](int64_t id, int64_t type, const std::string& color) {
        auto l = VELine::polylineWithCoordinates({kZurich, {47.38, 8.55}});
        l->lineId = id;
        l->shapeType = type;
        l->strokeColor = color;
        return std::shared_ptr<platform::Overlay>(l);
    };
    auto polygon = [](int64_t type, const std::string& color) {
        auto p = VEPolygon::polygonWithCoordinates({kZurich, {47.38, 8.55}, {47.37, 8.55}});
        p->shapeType = type;
        p->strokeColor = color;
        return std::shared_ptr<platform::Overlay>(p);
    };
    auto circle = [](const std::string& color) {
        auto c = VECircle::circleWithCenterCoordinate(kZurich, 50);
        c->strokeColor = color;
        return std::shared_ptr<platform::Overlay>(c);
    };
    // One row per overlay: the stroke the renderer must use, and whether it must also fill the
    // shape with that stroke at alpha 0.5.
    struct Case {
        const char* name;
        std::shared_ptr<platform::Overlay> overlay;
        Color stroke;
        bool filled;
    } cases[] = {
        {"line", line(1, ShapeTypeLine, ""), Color::rgba8(29, 109, 230), false},
        {"asterisk", line(1, ShapeTypeAsterisk, ""), Color::rgba8(255, 126, 0), false},
        {"line of its own colour", line(1, ShapeTypeLine, "#336699"),
         Color::rgba8(0x33, 0x66, 0x99), false},
        {"red line", line(kCenterLineId, 0, "#336699"), Color::rgba8(255, 0, 0), false},
        {"line of no type", line(1, ShapeTypeUntyped, "#336699"), Color::clear(), false},
        {"polygon", polygon(ShapeTypePolygon, ""), Color::rgba8(60, 185, 0), true},
        {"rectangle", polygon(ShapeTypeRectangle, ""), Color::rgba8(79, 57, 116), true},
        {"polygon of its own colour", polygon(ShapeTypePolygon, "#AA0011"),
         Color::rgba8(0xAA, 0x00, 0x11), true},
        {"polygon of no type", polygon(ShapeTypeUntyped, ""), Color::clear(), false},
        {"circle", circle(""), Color::rgba8(253, 215, 55), true},
        {"circle of its own colour", circle("#010203"), Color::rgba8(1, 2, 3), true},
    };
    // isPad is a process-wide flag that only the line width depends on here (2 on a phone, 4 on a
    // tablet), so it is set back to false after the loop, before later tests run.
    for (bool pad : {false, true}) {
        AppGlobals::shared().isPad = pad;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pad ? " on a tablet" : ""));
            auto renderer = std::dynamic_pointer_cast<platform::OverlayPathRenderer>(
                s->mapViewRendererForOverlay(*s->mapView, c.overlay));
            ASSERT_TRUE(renderer);
            EXPECT_TRUE(colorNear(renderer->strokeColor(), c.stroke));
            EXPECT_TRUE(colorNear(renderer->fillColor(),
                                  c.filled ? c.stroke.withAlpha(0.5) : Color::clear()));
            EXPECT_EQ(renderer->lineWidth(), pad ? 4 : 2);
            EXPECT_TRUE(renderer->lineDashPattern().empty());
        }
    }
    AppGlobals::shared().isPad = false;
    // Overlays that are not measured shapes still need a renderer. The map's own tile overlay is
    // used if there is one, else a fresh OSMTileOverlay.
    EXPECT_TRUE(s->mapViewRendererForOverlay(
        *s->mapView, s->mapView->tileServerOverlay() ? s->mapView->tileServerOverlay()
                                                     : std::make_shared<OSMTileOverlay>("")));
}

TEST_F(VelmorantViewControllerMapDelegateTest,
       BubblesShowResultsOrSideLengthsByTheDisplaySwitches) {
    auto s = screen();
    // Shape 0 becomes the polygon and shape 1 the circle; placeAt puts their points on the map,
    // which gives each shape its labels.
    auto polygon = s->nMeasureObj->shapesArray.front();
    polygon->shapeType = ShapeTypePolygon;
    auto circle = appendShape(ShapeTypeCircle, 1);
    placeAt(polygon, {{47.3760, 8.5400}, {47.3781, 8.5404}, {47.3779, 8.5436}});
    placeAt(circle, {{47.3730, 8.5480}, {47.3738, 8.5491}});

    std::shared_ptr<VEAnnotation> side, area;
    // Splits the polygon's labels: the one with showArea is the area bubble and any other is a
    // side. With several sides, the last one wins.
    for (const auto& label : labelsOf(0))
        (label->showArea ? area : side) = label;
    const auto circleLabel = labelsOf(1).at(0);
    // A first launch: distances in metres, perimeters in kilometres, areas
    // in square kilometres.
    EXPECT_EQ(bubbleOf(area)->value(),
              "🅓 " + VECoreManager::stringFromDistance(area->perimeter, true) + " km\n🅐 " +
                  VECoreManager::stringFromArea(area->area) + " km²");
    EXPECT_EQ(bubbleOf(circleLabel)->value(),
              "🅡 " + VECoreManager::stringFromDistance(circleLabel->radius, false) + " m\n🅟 " +
                  VECoreManager::stringFromDistance(circleLabel->perimeter, true) + " km\n🅐 " +
                  VECoreManager::stringFromArea(circleLabel->area) + " km²");
    EXPECT_EQ(bubbleOf(side)->value(),
              VECoreManager::stringFromDistance(side->distance, false) + " m");
    // Side bubbles are drawn in the small form and the area bubble in the full one.
    EXPECT_TRUE(bubbleOf(side)->mini());
    EXPECT_FALSE(bubbleOf(area)->mini());

    // Each switch hides its kind of bubble when the shapes are drawn again.
    struct Case {
        bool distanceDisplay;
        bool areaDisplay;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const Case& c : cases) {
        // Traces the pair as one number from 0 to 3, for example distance on and area off traces
        // as 2.
        SCOPED_TRACE(c.distanceDisplay * 2 + c.areaDisplay);
        s->distanceDisplay = c.distanceDisplay;
        s->areaDisplay = c.areaDisplay;
        // The switches act only when the shapes are redrawn, which is why each case calls
        // refreshAppleMaps before it checks.
        s->refreshAppleMaps();
        for (const auto& label : labelsOf(0)) {
            EXPECT_EQ(bubbleOf(label)->isHidden(),
                      label->showArea ? !c.areaDisplay : !c.distanceDisplay);
        }
        // The circle's only bubble holds its radius, perimeter and area, and it follows the area
        // switch alone.
        EXPECT_EQ(bubbleOf(labelsOf(1).at(0))->isHidden(), !c.areaDisplay);
    }
}

TEST_F(VelmorantViewControllerMapDelegateTest, SelectingAPointOpensItsActionPanel) {
    auto s = screen();
    auto line = s->nMeasureObj->shapesArray.front();
    line->shapeType = ShapeTypeLine;
    auto rectangle = appendShape(ShapeTypeRectangle, 1);
    placeAt(line, {{47.3760, 8.5400}, {47.3781, 8.5404}});
    placeAt(rectangle, {{47.3740, 8.5440}, {47.3750, 8.5460}});
    showRegion(kZurich, 0.01);

    // A line's point gets the two insert buttons and a 224-high panel. A rectangle's corner gets
    // no insert buttons and a 135-high panel.
    struct Case {
        const char* name;
        std::shared_ptr<MarkerObj> point;
        bool inserts;
        double height;
    } cases[] = {{"a line's point", line->pointsArray->at(1), true, 224},
                 {"a rectangle's corner", rectangle->pointsArray->at(0), false, 135}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A finger on the point.
        tapMap(onScreen(c.point->coordinate()));
        ASSERT_TRUE(s->pointSelected);
        EXPECT_EQ(s->pointSelected->annotation(), c.point);
        EXPECT_TRUE(s->pointSelected->tapped());
        EXPECT_EQ(s->markerActionView->alpha(), 1);
        // The button tags carry the point's mId plus a fixed offset per action. For a point with
        // mId 5 that gives delete 5, left insert 10005, right insert 20005 and edit 30005.
        EXPECT_EQ(s->deleteMarkerBtn->tag(), c.point->mId);
        EXPECT_EQ(s->editMarkerBtn->tag(), c.point->mId + 30000);
        EXPECT_EQ(s->leftInsertMarkerBtn->alpha(), c.inserts ? 1 : 0);
        EXPECT_EQ(s->rightInsertMarkerBtn->alpha(), c.inserts ? 1 : 0);
        if (c.inserts) {
            EXPECT_EQ(s->leftInsertMarkerBtn->tag(), c.point->mId + 10000);
            EXPECT_EQ(s->rightInsertMarkerBtn->tag(), c.point->mId + 20000);
        }
        EXPECT_EQ(s->markerActionViewHeightLayout->constant(), c.height);

        // Deselected: the panel closes and the buttons name no point.
        auto view = s->pointSelected;
        s->mapView->deselectAnnotation(c.point, false);
        EXPECT_FALSE(s->pointSelected);
        EXPECT_FALSE(view->tapped());
        EXPECT_EQ(s->markerActionView->alpha(), 0);
        // Deselection resets all five buttons to -1, including the altitude query button whose tag
        // the select step never checked.
        for (const auto& b : {s->deleteMarkerBtn, s->leftInsertMarkerBtn, s->rightInsertMarkerBtn,
                              s->editMarkerBtn, s->queryAltMarkerBtn}) {
            EXPECT_EQ(b->tag(), -1);
        }
    }
}

TEST_F(VelmorantViewControllerMapDelegateTest,
       TheCentreLabelFadesWhileTheMapMovesAndShowsTheCentre) {
    auto s = screen();
    AppGlobals::shared().centerCoordinateDisplay = true;
    showRegion(kBeijing, 0.01);
    // Six moves at 1/60 s steps, each 10 px left and 5 px down. The finger ends at (140, 330),
    // where it is lifted below.
    fingers.down({200, 300});
    for (int k = 1; k <= 6; ++k) {
        fingers.wait(1.0 / 60);
        fingers.move({200 - 10.0 * k, 300 + 5.0 * k});
    }
    settle(0.2);
    // While the finger is still down the map counts as dragging, the centre label is hidden and
    // the centre button shows image tt3.
    EXPECT_TRUE(s->draggingMap);
    EXPECT_EQ(s->centerCoordinateLabel->alpha(), 0);
    EXPECT_EQ(s->centerDisplayBtn->backgroundImage(platform::ControlState::Normal).pngData(),
              platform::imageNamed("tt3").pngData());

    fingers.up({140, 330});
    settle(0.5);
    EXPECT_FALSE(s->draggingMap);
    const Coordinate center = s->mapView->centerCoordinate();
    // On the platform map the stored centre is the map centre passed through guobiaoToHuoXing, and
    // the label shows that converted value.
    EXPECT_EQ(s->realCoordinate, VEGeoLimited::sharedInstance().guobiaoToHuoXing(center));
    const std::string text = VECoreManager::stringFromCoordinate(s->realCoordinate);
    EXPECT_EQ(s->centerCoordinateLabel->text(), text);
    // A one-line label is 22 high with corner radius 11, half its height. Its width comes from
    // Toolbox::widthOfText with 15 as the last argument.
    EXPECT_EQ(s->centerCoordinateLabelHeightLayout->constant(), 22);
    EXPECT_EQ(s->centerCoorindateLabelWidthLayout->constant(),
              Toolbox::widthOfText(text, s->centerCoordinateLabel->font(), 15));
    EXPECT_EQ(s->centerCoordinateLabel->layer().cornerRadius(), 11);
    EXPECT_EQ(s->centerCoordinateLabel->alpha(), 1);
    EXPECT_EQ(s->centerDisplayBtn->backgroundImage(platform::ControlState::Normal).pngData(),
              platform::imageNamed("tt1").pngData());

    // With a red line the label shows its length over the coordinate.
    s->redlineDistance = 125;
    s->updateCenterCoordinateLabel();
    EXPECT_EQ(s->centerCoordinateLabel->text(), "125 m\n" + text);
    // The second line of text, the red line's length, raises the label from 22 to 32.
    EXPECT_EQ(s->centerCoordinateLabelHeightLayout->constant(), 32);

    // On the tile engine the centre is WGS-84 already.
    AppGlobals::shared().mapEngine = MapEngineTileOverlay;
    s->updateMapUnit();
    settle();
    // After switching to the tile engine, the stored centre equals the map centre with no
    // conversion.
    EXPECT_EQ(s->realCoordinate, s->mapView->centerCoordinate());
}

TEST_F(VelmorantViewControllerMapDelegateTest, ADraggedPointIsMeasuredAgainAndLosesItsAltitude) {
    auto s = screen();
    auto line = s->nMeasureObj->shapesArray.front();
    line->shapeType = ShapeTypeLine;
    placeAt(line, {{47.3760, 8.5400}, {47.3781, 8.5404}});
    showRegion(kZurich, 0.01);
    auto point = line->pointsArray->at(1);
    // The dragged point gets a known altitude, and the side length is read before the drag so the
    // new one can be compared with it.
    point->alt = 432;
    const double before = labelsOf(0).at(0)->distance;

    const platform::Point from = onScreen(point->coordinate());
    tapMap(from);
    ASSERT_TRUE(s->pointSelected);
    // The point's altitude shows in a tip, which the next tap closes.
    fingers.tap({20, 600});
    fingers.settle();
    ASSERT_TRUE(s->pointSelected);
    std::vector<platform::Point> path;
    // Nine positions from the point, each 5 px right and 6 px up from the last, ending 40 px right
    // and 48 px up.
    for (int k = 0; k <= 8; ++k)
        path.push_back({from.x + 5 * k, from.y - 6 * k});  // away from the first point
    fingers.drag(path);
    settle(0.2);

    // A moved point's altitude becomes AltitudeUnknown. Its line still has one side label,
    // recomputed as the distance between the two points, and longer than before.
    EXPECT_EQ(point->alt, AltitudeUnknown);
    const auto labels = labelsOf(0);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_NEAR(labels[0]->distance,
                platform::distanceBetweenLocations(line->pointsArray->at(0)->coordinate(),
                                                   point->coordinate()),
                1e-9);
    EXPECT_GT(labels[0]->distance, before);
}

TEST_F(VelmorantViewControllerMapDelegateTest, RemovingAShapeTakesOffOnlyItsDrawings) {
    auto s = screen();
    auto polygon = s->nMeasureObj->shapesArray.front();
    polygon->shapeType = ShapeTypePolygon;
    auto line = appendShape(ShapeTypeLine, 1);
    placeAt(polygon, {{47.3760, 8.5400}, {47.3781, 8.5404}, {47.3779, 8.5436}});
    placeAt(line, {{47.3700, 8.5300}, {47.3712, 8.5331}, {47.3705, 8.5360}});

    // On the platform map, removing the polygon clears its labels and its polygon overlays. The
    // line's two side labels and its two VELine overlays stay.
    s->removeShape(polygon);
    EXPECT_TRUE(labelsOf(0).empty());
    EXPECT_TRUE(overlaysOf<VEPolygon>().empty());
    EXPECT_EQ(labelsOf(1).size(), 2u);
    EXPECT_EQ(overlaysOf<VELine>().size(), 2u);
    // The points stay.
    EXPECT_EQ(s->mapView->annotations().size(), 6u + 2u);

    // On the kit, objects are found by what they carry.
    AppGlobals::shared().mapEngine = MapEngineMapViewKit;
    s->updateMapUnit();
    // Adds a kit marker whose user data is a VEAnnotation carrying the given shape id, the way the
    // kit engine tags note markers.
    auto note = [&](int64_t shapeId) {
        auto label = std::make_shared<VEAnnotation>();
        label->shapeId = shapeId;
        auto marker = platform::KitMarker::make(kZurich);
        marker->setUserData(label);
        marker->setMap(s->gMapView);
        s->gNoteMarkersArray.push_back(marker);
    };
    // Adds a kit polyline, polygon or circle whose user data is the shape id itself, and records
    // it in the given list.
    auto shapeObject = [&](auto object, int64_t shapeId, auto& list) {
        object->setUserData(shapeId);
        object->setMap(s->gMapView);
        list.push_back(object);
    };
    note(0);
    note(1);
    note(0);
    shapeObject(platform::KitPolyline::make(), 1, s->gLinesArray);
    shapeObject(platform::KitPolyline::make(), 1, s->gLinesArray);
    shapeObject(platform::KitPolyline::make(), 2, s->gLinesArray);
    shapeObject(platform::KitPolygon::make(), 1, s->gPolygonsArray);
    shapeObject(platform::KitPolygon::make(), 1, s->gPolygonsArray);
    shapeObject(platform::KitCircle::make(kZurich, 10), 1, s->gCirclesArray);
    // The line, appended as shape 1, is removed from the kit lists. Both notes of shape 0 stay,
    // and every polyline of shape 1 goes, leaving only the one tagged 2.
    s->removeShape(line);
    EXPECT_EQ(s->gNoteMarkersArray.size(), 2u);
    ASSERT_EQ(s->gLinesArray.size(), 1u);
    EXPECT_EQ(std::any_cast<int64_t>(s->gLinesArray[0]->userData()), 2);
    // Only the first polygon and circle of the shape go.
    EXPECT_EQ(s->gPolygonsArray.size(), 1u);
    EXPECT_TRUE(s->gCirclesArray.empty());
    // Checks the number of objects the kit map still holds after the removal.
    EXPECT_EQ(s->gMapView->overlays().size(), 2u + 1u + 1u);
}

}  // namespace
