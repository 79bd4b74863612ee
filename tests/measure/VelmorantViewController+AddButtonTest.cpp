// The add button: which shape receives the point, when a new shape starts,
// when a press is ignored, the feedback a finger feels, and the point guide
// after the first point ever added.

#include <gtest/gtest.h>

#include "kit/SFCSBView.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/FeedbackGenerator.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"

namespace {

using platform::Coordinate;
using platform::PlayedFeedback;
using screen::kBeijing;
using screen::kZurich;

const PlayedFeedback kSelection{PlayedFeedback::Kind::Selection, 0};
const PlayedFeedback kError{PlayedFeedback::Kind::Notification, 2};

class VelmorantViewControllerAddButtonTest : public screen::MeasuringScreenTest {
  protected:
    // A finger on the add button.
    void pressAdd() {
        const auto& button = screen()->addMarkerBtn;
        const platform::Rect b = button->bounds();
        fingers.tap(button->convertPointTo({b.midX(), b.midY()}, nullptr));
        fingers.settle();
    }

    // What was felt since `from` feedbacks had been played.
    static std::vector<PlayedFeedback> feltSince(size_t from) {
        const auto& played = platform::FeedbackGenerator::played();
        return {played.begin() + static_cast<long>(std::min(from, played.size())), played.end()};
    }
};

TEST_F(VelmorantViewControllerAddButtonTest, TheButtonsRulesDecideWhereAPointGoes) {
    launch();
    showRegion(kZurich, 0.01);
    auto s = screen();
    const Coordinate a{47.3760, 8.5400}, b{47.3770, 8.5410}, c{47.3765, 8.5425};
    // 1e-5 degree is about 1.1 m of latitude and 0.75 m of longitude here.
    const Coordinate near{c.latitude + 0.6e-5, c.longitude - 0.6e-5};
    const Coordinate northOnly{c.latitude + 2e-5, c.longitude + 0.5e-5};
    const Coordinate eastOnly{c.latitude - 0.5e-5, c.longitude + 2e-5};

    struct Case {
        const char* name;
        int64_t firstType;       // the measurement: a shape of this type ...
        size_t firstPoints;      // ... with these points (of a, b),
        int64_t secondType;      // then one of this type (-1: none) ...
        size_t secondPoints;     // ... with these points (of c),
        int64_t selected;        // the selection before the press
        bool moving;             // the map is still moving
        Coordinate at;           // the map's centre at the press
        int64_t tool;            // the current tool
        size_t shapesAfter;      // then: the number of shapes,
        int64_t selectedAfter;   // the selection,
        size_t receivingPoints;  // the points of the selected shape,
        std::vector<PlayedFeedback> felt;
    } cases[] = {
        // clang-format off
        {"no selection: the last shape",                   ShapeTypePolygon, 2,  ShapeTypeLine, 1,   0,  false, a,        ShapeTypeLine,     2, 2, 2, {kSelection}},
        {"a selection past the end: the last shape",       ShapeTypePolygon, 2,  ShapeTypeLine, 1,   7,  false, a,        ShapeTypeLine,     2, 2, 2, {kSelection}},
        {"a negative selection: the last shape",           ShapeTypePolygon, 2,  ShapeTypeLine, 1,  -2,  false, a,        ShapeTypeLine,     2, 2, 2, {kSelection}},
        {"the selected shape, not the last",               ShapeTypePolygon, 2,  ShapeTypeLine, 1,   1,  false, c,        ShapeTypeLine,     2, 1, 3, {kSelection}},
        {"a full circle starts a shape of the tool",       ShapeTypeCircle, 2,   -1, 0,              1,  false, c,        ShapeTypeLine,     2, 2, 1, {kSelection}},
        {"a full rectangle starts a shape of the tool",    ShapeTypeRectangle, 2, -1, 0,             0,  false, c,        ShapeTypeAsterisk, 2, 2, 1, {kSelection}},
        {"a circle's centre gets its rim",                 ShapeTypeCircle, 1,   -1, 0,              1,  false, c,        ShapeTypeLine,     1, 1, 2, {kSelection}},
        {"the same spot again: ignored, nothing felt",     ShapeTypeLine, 0,     ShapeTypeLine, 1,   2,  false, near,     ShapeTypeLine,     2, 2, 1, {}},
        {"moved more than 1e-5 north only",                ShapeTypeLine, 0,     ShapeTypeLine, 1,   2,  false, northOnly, ShapeTypeLine,    2, 2, 2, {kSelection}},
        {"moved more than 1e-5 east only",                 ShapeTypeLine, 0,     ShapeTypeLine, 1,   2,  false, eastOnly, ShapeTypeLine,     2, 2, 2, {kSelection}},
        {"the map still moving: refused, an error felt",   ShapeTypePolygon, 2,  -1, 0,              1,  true,  c,        ShapeTypePolygon,  1, 1, 2, {kError}},
        // clang-format on
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        s->initNewMeasureObj();
        s->refreshAppleMaps();
        auto first = s->nMeasureObj->shapesArray.front();
        first->shapeType = k.firstType;
        const std::vector<Coordinate> ab{a, b};
        placeAt(first, {ab.begin(), ab.begin() + static_cast<long>(k.firstPoints)});
        if (k.secondType >= 0) {
            auto second = appendShape(k.secondType, first->shapeId + 1);
            if (k.secondPoints > 0)
                placeAt(second, {c});
        }
        AppGlobals::shared().selectedToolIndex = k.tool;
        centerOn(k.at);
        s->shapeSelectedIdx = k.selected;
        s->continueUndoCount = 3;
        s->draggingMap = k.moving;
        const size_t played = platform::FeedbackGenerator::played().size();
        const size_t pointsBefore = s->pointsArray->size();

        pressAdd();

        const ShapeList& shapes = s->nMeasureObj->shapesArray;
        ASSERT_EQ(shapes.size(), k.shapesAfter);
        ASSERT_EQ(s->shapeSelectedIdx, k.selectedAfter);
        const auto& receiving = shapes[k.selectedAfter - 1];
        EXPECT_EQ(receiving->pointsArray->size(), k.receivingPoints);
        EXPECT_EQ(feltSince(played), k.felt);
        const bool added = k.felt == std::vector<PlayedFeedback>{kSelection};
        EXPECT_EQ(s->pointsArray->size(), pointsBefore + (added ? 1 : 0));
        // An ignored press changes nothing else; any other resets the undo
        // count.
        EXPECT_EQ(s->continueUndoCount, k.felt.empty() ? 3 : 0);
        if (k.shapesAfter == 2 && k.secondType < 0) {
            // The new shape: the next id, the tool's type, no message.
            EXPECT_EQ(receiving->shapeId, first->shapeId + 1);
            EXPECT_EQ(receiving->shapeType, k.tool);
            EXPECT_FALSE(platform::ProgressDisplay::shared().isVisible());
        }
        s->draggingMap = false;
    }
}

TEST_F(VelmorantViewControllerAddButtonTest, TheSameSpotIsRecognisedInTheDatumOfTheMapShown) {
    launch();
    auto s = screen();
    struct Case {
        const char* name;
        int64_t engine;
        platform::KitMapType kitType;
    } cases[] = {
        {"platform map", MapEngineAppleMapKit, platform::KitMapType::Normal},
        {"tile overlays", MapEngineTileOverlay, platform::KitMapType::Normal},
        {"kit, normal", MapEngineMapViewKit, platform::KitMapType::Normal},
        {"kit, satellite", MapEngineMapViewKit, platform::KitMapType::Satellite},
        {"kit, hybrid", MapEngineMapViewKit, platform::KitMapType::Hybrid},
    };
    // Inside China, twice without moving the map: one point.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppGlobals::shared().mapEngine = c.engine;
        s->updateMapUnit();
        s->initNewMeasureObj();
        s->shapeSelectedIdx = 0;
        if (c.engine == MapEngineMapViewKit) {
            s->gMapView->setMapType(c.kitType);
            s->gMapView->setCamera({kBeijing, 16});
        } else {
            centerOn(kBeijing);
        }
        s->addMapMarkerPressed(nullptr);
        const size_t played = platform::FeedbackGenerator::played().size();
        s->addMapMarkerPressed(nullptr);
        EXPECT_EQ(s->pointsArray->size(), 1u);
        EXPECT_TRUE(feltSince(played).empty());
        if (c.kitType != platform::KitMapType::Normal) {
            // The kit's target on its imagery is WGS-84; the point's displayed
            // coordinate, which the press was compared with, lies some 300 m
            // away, so every press added a point.
            const auto& point = s->pointsArray->front();
            EXPECT_EQ(point->realCoordinate, kBeijing);
            EXPECT_GT(platform::distanceBetweenLocations(point->displayedCoordinate(), kBeijing),
                      100);
        }
    }
}

TEST_F(VelmorantViewControllerAddButtonTest, TheFirstPointEverShowsThePointActionsOnce) {
    launch();
    showRegion(kZurich, 0.01);
    auto s = screen();
    ASSERT_EQ(s->markerActionView->alpha(), 0);
    platform::RunLoop& loop = platform::RunLoop::main();
    const double pressed = loop.now();
    pressAdd();
    ASSERT_EQ(s->pointsArray->size(), 1u);
    loop.advance(pressed + platform::TouchDriver::kTapSeconds + 0.76 - loop.now());
    EXPECT_EQ(s->markerActionView->alpha(), 0);
    loop.advance(0.02);
    EXPECT_EQ(s->markerActionView->alpha(), 1);
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("apppoint"));

    // Later points, on this launch or the next, show nothing.
    s->markerActionView->setAlpha(0);
    centerOn({47.3775, 8.5420});
    pressAdd();
    settle(1);
    EXPECT_EQ(s->markerActionView->alpha(), 0);
    EXPECT_EQ(s->pointsArray->size(), 2u);
    relaunchApp();
    showRegion(kZurich, 0.01);
    pressAdd();
    settle(1);
    EXPECT_EQ(screen()->pointsArray->size(), 1u);
    EXPECT_EQ(screen()->markerActionView->alpha(), 0);
}

}  // namespace
