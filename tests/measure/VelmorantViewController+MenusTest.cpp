// The measuring screen's menus as a person uses them: the tool menu and the
// tool button, the new menu and its question, the layer menus' choice, the
// shape detail opened by a tap on a shape, the first-run guide and the
// review prompt.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "library/MeasurementViewController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/FeedbackGenerator.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/sheets/AlertController.hpp"
#include "platform/ui/sheets/StoreReviewController.hpp"
#include "platform/widgets/PopTipView.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "platform/widgets/ScreenTransition.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"

namespace {

using platform::Coordinate;
using platform::ProgressDisplay;
using screen::kZurich;

const std::vector<Coordinate> kField{{47.3760, 8.5400}, {47.3781, 8.5404}, {47.3770, 8.5440}};

class VelmorantViewControllerMenusTest : public screen::MeasuringScreenTest {
  protected:
    // The tip on the screen, if any.
    std::shared_ptr<platform::PopTipView> shownTip() const {
        for (const auto& v : screen()->view()->subviews()) {
            auto tip = std::dynamic_pointer_cast<platform::PopTipView>(v);
            if (tip && tip->isShown())
                return tip;
        }
        return nullptr;
    }

    static bool samePicture(const platform::Image& a, const platform::Image& b) {
        return !a.isEmpty() && a.pngData() == b.pngData();
    }

    static std::string lastShown() {
        const auto& history = ProgressDisplay::shared().shownHistory();
        return history.empty() ? "" : history.back().status;
    }
};

TEST_F(VelmorantViewControllerMenusTest, TheToolMenuRetypesAnEmptyShapeOrStartsTheNextOne) {
    launch();
    showRegion(kZurich, 0.02);
    auto s = screen();
    EXPECT_EQ(s->measureStaticLabel->text(), "POLYGON");

    tapView(s->toolBtn);
    // Tag 0 marks the tool menu, and a selected index of -1 means no row starts out marked.
    ASSERT_TRUE(s->popMenu);
    EXPECT_EQ(s->popMenu->tag(), 0);
    EXPECT_EQ(s->popMenu->titles,
              (std::vector<std::string>{"Polygon", "Line", "Rectangle", "Circle", "Star"}));
    EXPECT_EQ(s->popMenu->selectedIdx, -1);
    ASSERT_EQ(s->popMenu->icons.size(), 5u);
    EXPECT_TRUE(samePicture(s->popMenu->icons[1], platform::imageNamed("menu_line")));
    // Row 1 is "Line" in the titles checked above.
    chooseMenuRow(1);

    // The empty first shape becomes a line; no new shape, no message.
    ASSERT_EQ(s->nMeasureObj->shapesArray.size(), 1u);
    EXPECT_EQ(s->nMeasureObj->shapesArray[0]->shapeType, ShapeTypeLine);
    EXPECT_EQ(s->nMeasureObj->shapesArray[0]->strokeColor, "#1D6DE6");
    EXPECT_TRUE(ProgressDisplay::shared().shownHistory().empty());
    EXPECT_EQ(s->measureStaticLabel->text(), "LINE");
    EXPECT_TRUE(samePicture(s->toolBtn->backgroundImage(platform::ControlState::Normal),
                            platform::imageNamed("toolbar_line")));
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(kKeyToolSelectedIdx), ShapeTypeLine);
    // Choosing closes the menu (a light tap), then acts (a selection tap).
    const auto& played = platform::FeedbackGenerator::played();
    // Choosing a row plays at least two feedbacks, and only the last two are checked, so feedback
    // played earlier in the test does not matter.
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(played[played.size() - 2].kind, platform::PlayedFeedback::Kind::Impact);
    EXPECT_EQ(played.back().kind, platform::PlayedFeedback::Kind::Selection);

    // After points, the circle tool starts the next shape.
    placeAt(s->nMeasureObj->shapesArray[0], {kField[0], kField[1]});
    tapView(s->toolBtn);
    chooseMenuRow(3);
    ASSERT_EQ(s->nMeasureObj->shapesArray.size(), 2u);
    const auto& circle = s->nMeasureObj->shapesArray[1];
    EXPECT_EQ(circle->shapeType, ShapeTypeCircle);
    // The new shape takes the next id after the first shape's.
    EXPECT_EQ(circle->shapeId, s->nMeasureObj->shapesArray[0]->shapeId + 1);
    EXPECT_EQ(circle->strokeColor, "#FDD737");
    // The selected index is 2 for the second of two shapes, so it counts from 1; after a new
    // measurement it falls back to 1.
    EXPECT_EQ(s->shapeSelectedIdx, 2);
    // The last placed point carries isend 1 once the next shape has started.
    EXPECT_EQ(s->pointsArray->back()->isend, 1);
    EXPECT_EQ(lastShown(), "Next shape: Circle");
    EXPECT_EQ(s->measureStaticLabel->text(), "CIRCLE");
}

// The cases run in order on one screen: points are placed only while the list is empty, so the
// third case reuses the three points the second case placed.
TEST_F(VelmorantViewControllerMenusTest, TheNewMenuOffersWhatTheSituationAllows) {
    launch();
    showRegion(kZurich, 0.02);
    auto s = screen();
    struct Case {
        const char* name;
        size_t points;
        bool edit;
        std::vector<std::string> titles;
    } cases[] = {
        {"no points", 0, false, {"New shape"}},
        {"points, edit mode", 3, true, {"New shape", "Clear all"}},
        {"points", 3, false, {"New measurement", "New shape", "Clear all"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.points && s->pointsArray->empty())
            placeAt(s->nMeasureObj->shapesArray[0], kField);
        s->isEdit = c.edit;
        // The handler is called directly, not through a tap; tag 3 marks the new menu, whose icons
        // match its titles one for one.
        s->newMeasurePressed(s->toolBtn);
        ASSERT_TRUE(s->popMenu);
        EXPECT_EQ(s->popMenu->tag(), 3);
        EXPECT_EQ(s->popMenu->titles, c.titles);
        EXPECT_EQ(s->popMenu->icons.size(), c.titles.size());
        // The menu is dismissed and the screen settled so that each case opens a fresh menu after
        // the last one has closed.
        s->popMenu->dismiss();
        settle(0.5);
    }

    // "New shape" in edit mode is the first row.
    s->isEdit = true;
    s->newMeasurePressed(s->toolBtn);
    settle(0.5);
    // In edit mode with points, row 0 is "New shape", so choosing it adds a second shape at once,
    // with no question first.
    chooseMenuRow(0);
    EXPECT_EQ(s->nMeasureObj->shapesArray.size(), 2u);
    EXPECT_EQ(s->shapeSelectedIdx, 2);
}

TEST_F(VelmorantViewControllerMenusTest, ANewMeasurementIsAskedForFirst) {
    launch();
    showRegion(kZurich, 0.02);
    auto s = screen();
    placeAt(s->nMeasureObj->shapesArray[0], kField);
    auto measure = s->nMeasureObj;
    measure->name = "North field";
    // The list object itself is held so the end of the test can check that the screen empties this
    // same list rather than swapping in another.
    const MarkerListRef points = s->pointsArray;

    // "No" runs first and must leave the measurement and its three points as they were, so "Yes"
    // then acts on the same state.
    for (const char* answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        s->newMeasurePressed(s->toolBtn);
        settle(0.5);
        // With points and outside edit mode, row 0 is "New measurement".
        chooseMenuRow(0);
        auto alert = platform::SystemSheet::presented<platform::AlertController>();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->sheetTitle(), "Velmorant");
        EXPECT_EQ(alert->message(),
                  "Start a new measurement? Points that are not saved will be lost.");
        ASSERT_EQ(alert->actions().size(), 2u);
        EXPECT_EQ(alert->actions()[0]->style(), platform::AlertActionStyle::Default);
        EXPECT_EQ(alert->actions()[1]->style(), platform::AlertActionStyle::Cancel);
        // Each answer picks an action by its title; the assert ends the case if answering fails.
        ASSERT_TRUE(alert->answer(answer));
        settle(0.5);
        if (std::string(answer) == "No") {
            EXPECT_EQ(s->nMeasureObj, measure);
            EXPECT_EQ(s->pointsArray->size(), 3u);
        }
    }
    // The stored measurement is not touched; the screen starts afresh.
    EXPECT_NE(s->nMeasureObj, measure);
    EXPECT_EQ(measure->name, "North field");
    EXPECT_EQ(s->pointsArray, points);
    EXPECT_TRUE(s->pointsArray->empty());
    ASSERT_EQ(s->nMeasureObj->shapesArray.size(), 1u);
    EXPECT_TRUE(s->nMeasureObj->shapesArray[0]->pointsArray->empty());
    EXPECT_EQ(s->shapeSelectedIdx, 1);
}

TEST_F(VelmorantViewControllerMenusTest, ALayerChoiceIsKeptForTheNextLaunch) {
    launch();
    auto s = screen();
    // Each of the tags 5, 6 and 7 takes the layer path: tag 5 chooses index 1 and stores 1, and
    // tag 7 chooses 3 and stores 3.
    for (int64_t tag : {5, 6, 7}) {
        SCOPED_TRACE(tag);
        // The menu is built only to carry a tag; its titles and image play no part in the check.
        auto menu = PopMenu::initWithTitles({"a", "b", "c"}, {}, -1, -1, std::nullopt,
                                            platform::Image(), nullptr);
        menu->setTag(tag);
        s->popMenuDidSelectedAtIndex(tag - 4, *menu);
        EXPECT_EQ(platform::UserDefaults::standard().integerForKey(kKeyMapLayer), tag - 4);
    }
}

TEST_F(VelmorantViewControllerMenusTest, ATappedShapeOpensItsDetailWithAGhostTransition) {
    launch();
    showRegion(kZurich, 0.02);
    auto s = screen();
    auto field = s->nMeasureObj->shapesArray[0];
    placeAt(field, kField);
    // Inside the field, away from its points and labels.
    const platform::Point a = onScreen(kField[0]), b = onScreen(kField[1]), c = onScreen(kField[2]);
    // The weights 2, 1 and 1 put the tap halfway between a and the middle of side bc, which is
    // strictly inside the triangle.
    tapMap({(2 * a.x + b.x + c.x) / 4, (2 * a.y + b.y + c.y) / 4});
    settle(1);

    auto detail =
        std::dynamic_pointer_cast<MeasurementViewController>(navigation()->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->layoutName(), "MeasurementViewController");
    // The detail gets the tapped shape together with the screen's own measurement and point list,
    // and keeps this screen only as a weak delegate.
    EXPECT_EQ(detail->measurement, field);
    EXPECT_EQ(detail->nMeasureObj, s->nMeasureObj);
    EXPECT_EQ(detail->pointsArray, s->pointsArray);
    EXPECT_EQ(detail->delegate.lock().get(),
              static_cast<MeasurementViewControllerDelegate*>(s.get()));
    ASSERT_TRUE(detail->transition);
    EXPECT_EQ(detail->transition->kind(), platform::TransitionKind::Ghost);
    // The ghost transition lasts 0.3 seconds and is also recorded on the navigation's list of
    // transitions.
    EXPECT_EQ(detail->transition->durationSeconds, 0.3);
    EXPECT_EQ(navigation()->transitions().back().kind, platform::TransitionKind::Ghost);
    // Opening a shape's detail leaves the selected shape index where it was.
    EXPECT_EQ(s->shapeSelectedIdx, 1);
}

TEST_F(VelmorantViewControllerMenusTest, TheFirstRunGuideShowsItsThreeTipsInTurn) {
    // The guide runs only when it has not been seen, so the flag is cleared before launch.
    guideSeen = false;
    launch();
    auto s = screen();
    struct Step {
        std::shared_ptr<platform::View> target;
        const char* message;
        int64_t tag;
    } steps[] = {
        {s->toolBtn, "Choose the shape to draw here.", 10000},
        {s->addMarkerBtn, "Move the map, then tap here to drop a point at the centre.", 10001},
        {s->topbarSearchField, "Search for a place to jump there.", 10002},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tag);
        auto tip = shownTip();
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->message, step.message);
        EXPECT_EQ(tip->tag(), step.tag);
        // It points at its view's edge, from above or below.
        const platform::Rect target =
            step.target->convertRectTo(step.target->bounds(), s->view().get());
        EXPECT_NEAR(tip->pointerTip().x, target.midX(), 1);
        // A tap anywhere, here on the open map, closes it.
        fingers.tap({40, 500});
        fingers.settle();
    }
    EXPECT_FALSE(shownTip());

    // An altitude tip is followed by nothing.
    s->showPopTip(s->addMarkerBtn, "432 m", 5000);
    ASSERT_TRUE(shownTip());
    fingers.tap({40, 500});
    fingers.settle();
    EXPECT_FALSE(shownTip());

    // The guide comes once per installation.
    relaunchApp();
    settle(1);
    EXPECT_FALSE(shownTip());
}

TEST_F(VelmorantViewControllerMenusTest, TheReviewPromptIsAskedOnlyInTheForeground) {
    launch();
    auto s = screen();
    // Requests are counted from their number at the start, so requests already in the shared
    // record do not matter.
    const size_t before = platform::StoreReviewController::requests().size();
    s->requestReview();
    EXPECT_EQ(platform::StoreReviewController::requests().size(), before + 1);
    platform::Application::shared().enterBackground();
    s->requestReview();
    EXPECT_EQ(platform::StoreReviewController::requests().size(), before + 1);
}

}  // namespace

// Was: a menu's closing animation held the menu, and the slide of a sheet
// that a choice opened held the sheet and the screens under it, so an app
// that ended right after a choice or a tap outside a menu left the menu, its
// cells and the measuring screen for the leak check.
TEST_F(VelmorantViewControllerMenusTest, AnAppEndedAsAMenuClosesLeavesNothingBehind) {
    // Seven menus, each closed in two ways, give fourteen runs; each run launches afresh with its
    // engine set beforehand.
    struct MenuCase {
        const char* name;
        int64_t engine;
        int row;  // a row whose choice acts: a sheet, a question, a change
    } menus[] = {
        {"tool", MapEngineAppleMapKit, 1},           {"new", MapEngineAppleMapKit, 0},
        {"save and share", MapEngineAppleMapKit, 0}, {"eraser", MapEngineAppleMapKit, 0},
        {"layers", MapEngineAppleMapKit, 1},         {"layers", MapEngineMapViewKit, 6},
        {"layers", MapEngineTileOverlay, 2},
    };
    for (const MenuCase& m : menus) {
        for (const bool chosen : {true, false}) {
            SCOPED_TRACE(std::string(m.name) + " menu of engine " + std::to_string(m.engine) +
                         (chosen ? ", a row chosen" : ", a tap outside"));
            // The engine is set before launch so the screen is built with it.
            AppGlobals::shared().mapEngine = m.engine;
            launch();
            // Weak pointers let the test watch the screen and the menu without keeping them alive.
            std::weak_ptr<VelmorantViewController> leftScreen;
            std::weak_ptr<PopMenu> leftMenu;
            {
                auto s = screen();
                showRegion(kZurich, 0.02);
                placeAt(s->nMeasureObj->shapesArray.front(), kField);
                s->continueUndoCount = 2;
                const std::map<std::string, std::shared_ptr<platform::View>> buttons = {
                    {"tool", s->toolBtn},
                    {"new", toolbarButton(1)},
                    {"save and share", s->saveBtn},
                    {"eraser", toolbarButton(0)},
                    {"layers", columnButton("layerBtn")}};
                tapView(buttons.at(m.name));
                auto menu = s->popMenu;
                ASSERT_TRUE(menu);
                // Both rects are converted into window coordinates, which is the space the finger
                // taps in.
                const platform::Rect row = menu->contentView->convertRectTo(
                    menu->contentView->rectForRow(platform::IndexPath::forRow(m.row, 0)), nullptr);
                const platform::Rect card = menu->convertRectTo(menu->bounds(), nullptr);
                // The outside tap lands 40 points above the menu card's top edge, at its
                // horizontal middle.
                fingers.tap(chosen ? platform::Point{row.midX(), row.midY()}
                                   : platform::Point{card.midX(), card.minY() - 40});
                // These asserts prove the tap left the menu in the middle of closing, so the
                // relaunch below ends the app while the animation is still running.
                ASSERT_TRUE(menu->isDismissing());
                ASSERT_TRUE(menu->superview()) << "the closing animation has run out";
                leftScreen = s;
                leftMenu = menu;
            }
            // Once the delegate and the app are gone, nothing else may hold the menu or the
            // screen, so both weak pointers must have expired.
            delegate.reset();
            relaunch();
            EXPECT_TRUE(leftMenu.expired());
            EXPECT_TRUE(leftScreen.expired());
        }
    }
}
