// The selected point's actions: inserting before and after it at the map
// centre, deleting it (from the panel or the point's editor), opening the
// editor, its mark, on the platform map (with a finger on the point and the
// panel's buttons) and on the map view kit.

#include <gtest/gtest.h>

#include <any>
#include <set>

#include "core/VEAnnotation.hpp"
#include "core/VEGeoLimited.hpp"
#include "kit/SFCSBView.hpp"
#include "library/MarkerViewController.hpp"
#include "measure/GMapsPoint.hpp"
#include "measure/VEPointView.hpp"
#include "measure/VEPolygon.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/ui/Button.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"

namespace {

using platform::Coordinate;
using screen::kZurich;

const Coordinate kA{47.3740, 8.5380}, kB{47.3750, 8.5400}, kC{47.3740, 8.5420};
const Coordinate kNew{47.3770, 8.5410};

class VelmorantViewControllerPointActionsTest : public screen::MeasuringScreenTest {
  protected:
    void SetUp() override {
        MeasuringScreenTest::SetUp();
        launch();
        showRegion(kZurich, 0.01);
    }

    // A shape of the type through the coordinates, as the only shape.
    std::shared_ptr<MeasurementObj> only(int64_t type, const std::vector<Coordinate>& at) {
        auto s = screen();
        s->clearPressed();
        auto shape = s->nMeasureObj->shapesArray.front();
        shape->shapeType = type;
        placeAt(shape, at);
        // The centre marker stands over the last point placed; away from it.
        centerOn(kNew);
        return shape;
    }

    // A finger on the point on the map, then on a button of its panel.
    void pressFor(const std::shared_ptr<MarkerObj>& point,
                  const std::shared_ptr<platform::Button>& button) {
        tapMap(onScreen(point->coordinate()));
        ASSERT_EQ(screen()->markerActionView->alpha(), 1);
        const platform::Rect r = button->bounds();
        fingers.tap(button->convertPointTo({r.midX(), r.midY()}, nullptr));
        fingers.settle();
    }

    // The numbers the shape's points carry and show on the map.
    std::vector<int64_t> numbers(const MeasurementObj& shape) const {
        std::vector<int64_t> out;
        for (const auto& p : *shape.pointsArray) {
            auto view =
                std::dynamic_pointer_cast<VEPointView>(screen()->mapView->viewForAnnotation(p));
            EXPECT_TRUE(view);
            if (view) {
                EXPECT_EQ(view->index(), p->index);
            }
            out.push_back(p->index);
        }
        return out;
    }
};

TEST_F(VelmorantViewControllerPointActionsTest, InsertsGoBeforeOrAfterTheChosenPointAndRenumber) {
    auto s = screen();
    struct Case {
        const char* name;
        int64_t type;
        size_t chosen;  // of a, b, c
        bool after;
        size_t newAt;  // where the new point lands in the shape
        bool newIsEnd;
    } cases[] = {
        {"before the first point of a line", ShapeTypeLine, 0, false, 0, false},
        {"after the last point of a polygon", ShapeTypePolygon, 2, true, 3, true},
        {"after the middle of an asterisk", ShapeTypeAsterisk, 1, true, 2, false},
        {"before the middle of a line", ShapeTypeLine, 1, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = only(c.type, {kA, kB, kC});
        const MarkerList before = *shape->pointsArray;
        const auto chosen = before[c.chosen];
        centerOn(kNew);
        pressFor(chosen, c.after ? s->rightInsertMarkerBtn : s->leftInsertMarkerBtn);

        ASSERT_EQ(shape->pointsArray->size(), 4u);
        const auto added = shape->pointsArray->at(c.newAt);
        EXPECT_LT(platform::distanceBetweenLocations(added->realCoordinate, kNew), 0.01);
        EXPECT_EQ(added->shapeType, c.type);
        EXPECT_EQ(added->shapeId, shape->shapeId);
        EXPECT_EQ(added->alt, AltitudeUnknown);
        EXPECT_EQ(added->isend, c.newIsEnd ? 1 : 0);
        EXPECT_EQ(shape->pointsArray->back()->isend, 1);
        EXPECT_EQ(numbers(*shape), (std::vector<int64_t>{1, 2, 3, 4}));
        // The screen's list holds it next to the chosen point too.
        EXPECT_EQ(*s->pointsArray, *shape->pointsArray);
        // Every point keeps an id of its own.
        std::set<int64_t> ids;
        for (const auto& p : *s->pointsArray)
            ids.insert(p->mId);
        EXPECT_EQ(ids.size(), 4u);
        s->mapView->deselectAnnotation(chosen, false);
    }

    // A polygon's closing side now runs from the new last point to the first.
    auto polygon = only(ShapeTypePolygon, {kA, kB, kC});
    centerOn(kNew);
    pressFor(polygon->pointsArray->at(2), s->rightInsertMarkerBtn);
    const auto labels = labelsOf(polygon->shapeId);
    const double closing = platform::distanceBetweenLocations(
        polygon->pointsArray->front()->coordinate(), polygon->pointsArray->back()->coordinate());
    ASSERT_GT(closing, 300);
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const auto& l) {
        return !l->showArea && std::fabs(l->distance - closing) < 1e-6;
    }));
}

TEST_F(VelmorantViewControllerPointActionsTest, InsertedPointsGetIdsOfTheirOwn) {
    auto s = screen();
    auto line = only(ShapeTypeLine, {kA, kB, kC});
    const auto first = line->pointsArray->at(0);
    appendShape(ShapeTypePolygon, 1);
    s->shapeSelectedIdx = 2;
    // Twice after the first point: the second new point used to take the
    // last point's id plus one again, 4, the id of the first new point.
    for (const Coordinate& at : {kNew, Coordinate{47.3775, 8.5390}}) {
        centerOn(at);
        s->rightInsertMarkerBtn->setTag(first->mId + 20000);
        s->rightMarkerPressed(s->rightInsertMarkerBtn);
    }
    ASSERT_EQ(line->pointsArray->size(), 5u);
    // The line is redrawn with its new sides though another shape is
    // selected, and the selection stays.
    EXPECT_EQ(labelsOf(line->shapeId).size(), 4u);
    EXPECT_EQ(s->shapeSelectedIdx, 2);
    EXPECT_EQ(line->pointsArray->at(2)->mId, 4);
    EXPECT_EQ(line->pointsArray->at(1)->mId, 5);
    // So deleting by the panel's tag takes the point that was chosen.
    const auto chosen = line->pointsArray->at(2);
    s->deleteMarkerBtn->setTag(chosen->mId);
    s->deleteMarkerPressed(s->deleteMarkerBtn);
    EXPECT_EQ(std::count(line->pointsArray->begin(), line->pointsArray->end(), chosen), 0);
    EXPECT_EQ(line->pointsArray->size(), 4u);
}

TEST_F(VelmorantViewControllerPointActionsTest, DeletesRenumberAndTakeEmptyShapesAway) {
    auto s = screen();
    const Coordinate d{47.3760, 8.5390};
    struct Case {
        const char* name;
        std::vector<size_t> points;  // lines of these many points
        int64_t selected;
        size_t shape, point;  // the point deleted
        bool fromEditor;      // confirmed in the point's editor
        std::vector<size_t> pointsAfter;
        int64_t selectedAfter;
    } cases[] = {
        // clang-format off
        {"a middle point: the rest run 1, 2, 3",           {4},       0, 0, 1, false, {3},    0},
        {"the only point of a shape: the shape goes",      {2, 1},    0, 1, 0, false, {2},    1},
        {"the only point of the only shape: it stays",     {1},       1, 0, 0, true,  {0},    1},
        {"the only point of the first shape, from the editor", {1, 2}, 2, 0, 0, true, {2},    1},
        // An empty shape after the point's shape goes too; the selection
        // used to stay 3 with two shapes left.
        {"an empty selected shape after it goes",          {3, 2, 0}, 3, 0, 1, false, {2, 2}, 2},
        // ... and used to name the shape after the selected one.
        {"an empty shape before the selected one goes",    {3, 0, 2, 2}, 3, 0, 1, false, {2, 2, 2}, 2},
        // The point before a deleted last one used to keep its end flag 0
        // until a save, so the shape ran on into the next one.
        {"the last point of the first shape",              {3, 2},    0, 0, 2, false, {2, 2}, 0},
        {"the last point of the first shape, from the editor", {3, 2}, 0, 0, 2, true, {2, 2}, 0},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s->clearPressed();
        ShapeList& shapes = s->nMeasureObj->shapesArray;
        shapes.front()->shapeType = ShapeTypeLine;
        std::vector<std::shared_ptr<MeasurementObj>> made;
        for (size_t k = 0; k < c.points.size(); ++k) {
            auto shape =
                k == 0 ? shapes.front() : appendShape(ShapeTypeLine, static_cast<int64_t>(k));
            const std::vector<Coordinate> all{kA, kB, kC, d};
            placeAt(shape, {all.begin(), all.begin() + static_cast<long>(c.points[k])});
            made.push_back(shape);
        }
        s->shapeSelectedIdx = c.selected;
        const auto selectedShape = c.selected > 0 ? shapes[c.selected - 1] : nullptr;
        const auto point = made[c.shape]->pointsArray->at(c.point);
        if (c.fromEditor) {
            s->deleteMarker(point);
        } else {
            s->deleteMarkerBtn->setTag(point->mId);
            s->deleteMarkerPressed(s->deleteMarkerBtn);
        }

        std::vector<size_t> after;
        for (const auto& shape : shapes) {
            after.push_back(shape->pointsArray->size());
            std::vector<int64_t> expected;
            std::vector<int64_t> ends;
            for (size_t k = 1; k <= shape->pointsArray->size(); ++k) {
                expected.push_back(static_cast<int64_t>(k));
                ends.push_back(k == shape->pointsArray->size() ? 1 : 0);
            }
            EXPECT_EQ(numbers(*shape), expected);
            // Each shape ends at its last point and nowhere else.
            std::vector<int64_t> flags;
            for (const auto& p : *shape->pointsArray)
                flags.push_back(p->isend);
            EXPECT_EQ(flags, ends);
        }
        EXPECT_EQ(after, c.pointsAfter);
        EXPECT_EQ(s->shapeSelectedIdx, c.selectedAfter);
        EXPECT_EQ(std::count(s->pointsArray->begin(), s->pointsArray->end(), point), 0);
        EXPECT_FALSE(s->mapView->viewForAnnotation(point));
        if (selectedShape && std::count(shapes.begin(), shapes.end(), selectedShape)) {
            EXPECT_EQ(shapes[s->shapeSelectedIdx - 1]->shapeId, selectedShape->shapeId);
        }
    }
}

TEST_F(VelmorantViewControllerPointActionsTest,
       TheEditorOpensForTheChosenPointAndStaleTagsDoNothing) {
    auto s = screen();
    auto line = only(ShapeTypeLine, {kA, kB});
    const auto chosen = line->pointsArray->at(1);
    pressFor(chosen, s->editMarkerBtn);
    settle();
    auto editor =
        std::dynamic_pointer_cast<MarkerViewController>(navigation()->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->layoutName(), "MarkerViewController");
    EXPECT_EQ(editor->marker, chosen);
    EXPECT_EQ(editor->delegate.lock(), s);
    navigation()->popViewController(false);
    settle();

    // With no point chosen the buttons carry -1; a tag of a point that is
    // gone names nothing either.
    s->resetMarkerSelected();
    for (const auto& button :
         {s->leftInsertMarkerBtn, s->rightInsertMarkerBtn, s->deleteMarkerBtn, s->editMarkerBtn}) {
        s->leftMarkerPressed(button);
        s->rightMarkerPressed(button);
        s->deleteMarkerPressed(button);
        s->editMarkerPressed(button);
    }
    s->deleteMarkerBtn->setTag(999);
    s->deleteMarkerPressed(s->deleteMarkerBtn);
    EXPECT_EQ(line->pointsArray->size(), 2u);
    EXPECT_EQ(s->pointsArray->size(), 2u);
    EXPECT_EQ(navigation()->viewControllers().size(), 1u);

    // A mark set in the editor shows on the point's view.
    chosen->mark = 2;
    s->markUpdate(chosen);
    auto view = std::dynamic_pointer_cast<VEPointView>(s->mapView->viewForAnnotation(chosen));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->mark(), 2);
}

TEST_F(VelmorantViewControllerPointActionsTest,
       AnInsertedPointTakesBothDatumsAsTheEngineShowsThem) {
    // Inside China each engine's centre is in its own datum: the platform
    // map and the kit's standard map show the shifted one, the tile engine
    // and the kit's imagery WGS-84.
    auto s = screen();
    const VEGeoLimited& geo = VEGeoLimited::sharedInstance();
    struct Case {
        const char* name;
        int64_t engine;
        int64_t layer;
        bool centreIsWgs84;
    } cases[] = {
        {"platform map", MapEngineAppleMapKit, 0, false},
        {"tile engine", MapEngineTileOverlay, 0, true},
        {"kit standard", MapEngineMapViewKit, 0, false},
        {"kit satellite", MapEngineMapViewKit, 1, true},
        {"kit hybrid", MapEngineMapViewKit, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppGlobals::shared().mapEngine = c.engine;
        platform::UserDefaults::standard().setInteger(c.layer, "unitmaplayer");
        s->updateMapUnit();
        settle();
        s->clearPressed();
        auto line = s->nMeasureObj->shapesArray.front();
        line->shapeType = ShapeTypeLine;
        AppGlobals::shared().selectedToolIndex = ShapeTypeLine;
        const Coordinate beijing{39.9152, 116.4011};
        const Coordinate centre{beijing.latitude + 0.003, beijing.longitude};
        if (c.engine == MapEngineMapViewKit) {
            s->gMapView->setCamera({beijing, 16});
            ASSERT_TRUE(s->addMarkerOnMapViewKit(line));
            s->gMapView->setCamera({centre, 16});
        } else {
            showRegion(beijing, 0.01);
            ASSERT_TRUE(s->addMarkerOnAppleMaps(line));
            centerOn(centre);
        }
        const Coordinate shownCentre = c.engine == MapEngineMapViewKit
                                           ? s->gMapView->camera().target
                                           : s->mapView->centerCoordinate();
        const auto first = line->pointsArray->front();
        s->rightInsertMarkerBtn->setTag(first->mId + 20000);
        s->rightMarkerPressed(s->rightInsertMarkerBtn);
        ASSERT_EQ(line->pointsArray->size(), 2u);
        const auto added = line->pointsArray->back();
        const Coordinate wgs84 = c.centreIsWgs84 ? shownCentre : geo.guobiaoToHuoXing(shownCentre);
        EXPECT_LT(platform::distanceBetweenLocations(added->realCoordinate, wgs84), 1);
        // The shift between the two is a few hundred metres here.
        EXPECT_GT(
            platform::distanceBetweenLocations(added->realCoordinate, added->displayedCoordinate()),
            300);
        if (c.centreIsWgs84) {
            EXPECT_EQ(added->realCoordinate, shownCentre);
        } else {
            EXPECT_EQ(added->displayedCoordinate(), shownCentre);
        }
        if (c.engine == MapEngineMapViewKit) {
            // Its marker stands at the camera's target, in the map's datum.
            EXPECT_LT(platform::distanceBetweenLocations(s->kitMarkerOfPoint(*added)->position(),
                                                         shownCentre),
                      0.01);
        }
    }
}

TEST_F(VelmorantViewControllerPointActionsTest, OnTheKitTheMarkersFollowInsertsDeletesAndMarks) {
    auto s = screen();
    AppGlobals::shared().mapEngine = MapEngineMapViewKit;
    s->updateMapUnit();
    settle();
    auto line = s->nMeasureObj->shapesArray.front();
    line->shapeType = ShapeTypeLine;
    AppGlobals::shared().selectedToolIndex = ShapeTypeLine;
    for (const Coordinate& at : {kA, kB}) {
        s->gMapView->setCamera({at, 16});
        ASSERT_TRUE(s->addMarkerOnMapViewKit(line));
    }
    auto numberShown = [&](const std::shared_ptr<MarkerObj>& p) {
        auto marker = s->kitMarkerOfPoint(*p);
        EXPECT_TRUE(marker);
        auto icon = marker ? std::dynamic_pointer_cast<GMapsPoint>(marker->iconView()) : nullptr;
        return icon ? icon->idxLabel()->text() : std::string();
    };

    // Before the first point: a marker at the camera's target numbered 1,
    // the others shown 2 and 3.
    s->gMapView->setCamera({kNew, 16});
    const auto first = line->pointsArray->at(0);
    s->leftInsertMarkerBtn->setTag(first->mId + 10000);
    s->leftMarkerPressed(s->leftInsertMarkerBtn);
    ASSERT_EQ(s->gMarkersArray.size(), 3u);
    const auto added = line->pointsArray->at(0);
    auto addedMarker = s->kitMarkerOfPoint(*added);
    ASSERT_TRUE(addedMarker);
    EXPECT_EQ(addedMarker->map(), s->gMapView);
    EXPECT_EQ(addedMarker->position(), kNew);
    EXPECT_EQ(numberShown(added), "1");
    EXPECT_EQ(numberShown(first), "2");
    EXPECT_EQ(numberShown(line->pointsArray->at(2)), "3");

    // Deleting it takes its marker off the map and renumbers the rest.
    s->deleteMarkerBtn->setTag(added->mId);
    s->deleteMarkerPressed(s->deleteMarkerBtn);
    EXPECT_EQ(s->gMarkersArray.size(), 2u);
    EXPECT_FALSE(addedMarker->map());
    EXPECT_EQ(numberShown(first), "1");

    first->mark = 1;
    s->markUpdate(first);
    EXPECT_EQ(
        std::dynamic_pointer_cast<GMapsPoint>(s->kitMarkerOfPoint(*first)->iconView())->mark(), 1);
}

}  // namespace
