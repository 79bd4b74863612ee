// The measuring screen's toolbar, pressed with a finger: undo, the eraser
// and its menu, clearing, the centre display, tilting, copying, full screen,
// the pushed screens, locating and the map-display switches.

#include <gtest/gtest.h>

#include <functional>

#include "kit/PopMenu.hpp"
#include "kit/SFCSBView.hpp"
#include "library/NewMesauresListViewController.hpp"
#include "library/SettingViewController.hpp"
#include "measure/OSMTileOverlay.hpp"
#include "measure/VEAnnotationView.hpp"
#include "measure/VELabel.hpp"
#include "measure/VELine.hpp"
#include "measure/VEPointView.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/map/LocationManager.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/FeedbackGenerator.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/sheets/AlertController.hpp"
#include "platform/ui/sheets/Pasteboard.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "platform/widgets/ScreenTransition.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"
#include "tests/support/FileSizeLimit.hpp"

namespace {

using platform::Coordinate;
using platform::ProgressDisplay;
using screen::kZurich;

// Fixture that drives the toolbar with taps at real positions, finds views by outlet name, lays
// out lines of chosen point counts and counts what the map and the shapes hold afterwards.
class VelmorantViewControllerToolbarTest : public screen::MeasuringScreenTest {
  protected:
    void SetUp() override {
        MeasuringScreenTest::SetUp();
        launch();
        showRegion(kZurich, 0.01);
    }

    // The screen's view of that outlet or layout id.
    std::shared_ptr<platform::View> named(const std::string& name) const {
        // Depth-first search over the view tree from the screen's root; it returns the first view
        // whose outlet name matches, or nullptr. std::function lets the lambda call itself.
        std::function<std::shared_ptr<platform::View>(const std::shared_ptr<platform::View>&)>
            find =
                [&](const std::shared_ptr<platform::View>& v) -> std::shared_ptr<platform::View> {
            if (v->outletName() == name)
                return v;
            for (const auto& sub : v->subviews()) {
                if (auto found = find(sub))
                    return found;
            }
            return nullptr;
        };
        return find(screen()->view());
    }

    // A finger on the view's middle.
    void tapOn(const std::shared_ptr<platform::View>& view) {
        ASSERT_TRUE(view);
        const platform::Rect r = view->bounds();
        // Fingers tap in window coordinates, so the view's middle is converted with a nullptr
        // target; settling lets the tap's handlers run.
        fingers.tap(view->convertPointTo({r.midX(), r.midY()}, nullptr));
        fingers.settle();
    }
    // An unknown name reaches tapOn as nullptr and records a failure there instead of tapping.
    void press(const std::string& name) { tapOn(named(name)); }

    // The open popup menu, if any.
    std::shared_ptr<PopMenu> openMenu() const {
        auto menu = screen()->popMenu;
        // popMenu can still point at a menu that was closed or is closing, so only one in a window
        // and not dismissing counts as open.
        return menu && menu->window() && !menu->isDismissing() ? menu : nullptr;
    }
    void chooseRow(int row) {
        auto menu = openMenu();
        ASSERT_TRUE(menu);
        const platform::Rect r = menu->contentView->rectForRow(platform::IndexPath::forRow(row, 0));
        // The row's rect is converted to window coordinates for the finger, and the half-second
        // settle lets the menu's action and animation finish.
        const platform::Rect inWindow = menu->contentView->convertRectTo(r, nullptr);
        fingers.tap({inWindow.midX(), inWindow.midY()});
        fingers.settle();
        settle(0.5);
    }

    // Lines of the given numbers of points, placed across Zurich.
    void measure(const std::vector<size_t>& counts) {
        auto s = screen();
        // Clearing leaves one empty shape, reused as the first line, so every call starts from the
        // same state.
        s->clearPressed();
        ShapeList& shapes = s->nMeasureObj->shapesArray;
        shapes.front()->shapeType = ShapeTypeLine;
        for (size_t k = 0; k < counts.size(); ++k) {
            auto shape =
                k == 0 ? shapes.front() : appendShape(ShapeTypeLine, shapes.back()->shapeId + 1);
            std::vector<Coordinate> at;
            for (size_t p = 0; p < counts[k]; ++p)
                at.push_back({47.3740 + 0.0008 * k, 8.5380 + 0.0009 * p});
            placeAt(shape, at);
        }
        showRegion(kZurich, 0.01);
    }

    std::vector<size_t> pointCounts() const {
        std::vector<size_t> out;
        for (const auto& shape : screen()->nMeasureObj->shapesArray)
            out.push_back(shape->pointsArray->size());
        return out;
    }

    // The points marked on the platform map.
    size_t marksOnMap() const {
        size_t n = 0;
        for (const auto& a : screen()->mapView->annotations())
            n += std::dynamic_pointer_cast<MarkerObj>(a) ? 1 : 0;
        return n;
    }
};

TEST_F(VelmorantViewControllerToolbarTest, UndoEraserAndClearInSequence) {
    auto s = screen();
    struct Case {
        const char* name;
        // Each line is given these many points, in order.
        std::vector<size_t> points;  // lines of these many points
        int64_t selected;
        int64_t undoCount;  // eraser presses that undid since the last point
        std::string steps;  // E the eraser button, U undo, 0 or 1 a row of the open menu
        // Expected points per shape, in shape order.
        std::vector<size_t> pointsAfter;
        int64_t selectedAfter;
        bool menuOpen;
    } cases[] = {
        // clang-format off
        {"three eraser presses after a point: two undo, the third asks", {3}, 0, 0, "EEE", {1}, 0, true},
        {"the menu's undo",                           {3},       0, 2, "E0", {2},    0, false},
        {"the menu's clear keeps one empty shape",    {3, 2},    2, 2, "E1", {0},    1, false},
        {"undo takes the selected shape's last point", {2, 2},   1, 0, "U",  {1, 2}, 1, false},
        {"without a selection, the last point placed", {2, 2},   0, 0, "U",  {2, 1}, 0, false},
        {"an empty selected shape goes, the last is selected", {2, 2, 0}, 3, 0, "U", {2, 2}, 2, false},
        {"a shape undone to nothing stays until undone again", {2, 1}, 2, 0, "UU", {2}, 1, false},
        {"nothing to undo",                           {0},       1, 0, "UE", {0},    1, false},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        measure(c.points);
        s->shapeSelectedIdx = c.selected;
        s->continueUndoCount = c.undoCount;
        for (char step : c.steps) {
            if (step == 'E') {
                // E is a real tap on the eraser button, while U calls revertPressed directly.
                press("undoBtn");
            } else if (step == 'U') {
                s->revertPressed(nullptr);
            } else {
                // A digit taps that row of the open menu: '0' gives row 0.
                chooseRow(step - '0');
            }
        }
        EXPECT_EQ(pointCounts(), c.pointsAfter);
        EXPECT_EQ(s->shapeSelectedIdx, c.selectedAfter);
        size_t total = 0;
        for (size_t n : c.pointsAfter)
            total += n;
        // The screen's flat point list and the map marks must both match the sum of the shapes'
        // counts.
        EXPECT_EQ(s->pointsArray->size(), total);
        EXPECT_EQ(marksOnMap(), total);
        auto menu = openMenu();
        EXPECT_EQ(static_cast<bool>(menu), c.menuOpen);
        if (menu) {
            // When the menu is open it must be the eraser's menu, tag 2, with undo and clear-all
            // in that order.
            EXPECT_EQ(menu->tag(), 2);
            EXPECT_EQ(menu->titles,
                      (std::vector<std::string>{platform::localizedString("UNDO"),
                                                platform::localizedString("RESETALLMEASURES")}));
            // Closed here so the next case does not start with a menu already up.
            menu->dismiss();
            settle(0.5);
        }
    }
}

TEST_F(VelmorantViewControllerToolbarTest, TheEraserWithoutPointsSaysSoAndClearKeepsTheFirstShape) {
    auto s = screen();
    // The played-feedback record grows across the run, so only what comes after this count belongs
    // to the press below.
    const size_t felt = platform::FeedbackGenerator::played().size();
    press("undoBtn");
    EXPECT_EQ(ProgressDisplay::shared().shownHistory().back(),
              (ProgressDisplay::Shown{ProgressDisplay::Kind::Text,
                                      platform::localizedString("NONEERROR")}));
    const auto& played = platform::FeedbackGenerator::played();
    // A single press with no points gives two feedbacks, the last a notification of kind 2.
    ASSERT_EQ(played.size(), felt + 2);
    EXPECT_EQ(played.back(),
              (platform::PlayedFeedback{platform::PlayedFeedback::Kind::Notification, 2}));

    // Clear: the first shape keeps its id, name and colour and takes the
    // current tool; the others, every point and drawing go.
    measure({3, 2});
    auto first = s->nMeasureObj->shapesArray.front();
    first->name = "North field";
    first->strokeColor = "#112233";
    // The tool is chosen before clearing, because the kept shape takes whatever tool is current.
    AppGlobals::shared().selectedToolIndex = ShapeTypeCircle;
    s->clearPressed();
    ASSERT_EQ(s->nMeasureObj->shapesArray.size(), 1u);
    // The same object survives, not a new shape holding copied fields.
    EXPECT_EQ(s->nMeasureObj->shapesArray.front(), first);
    EXPECT_EQ(first->name, "North field");
    EXPECT_EQ(first->strokeColor, "#112233");
    EXPECT_EQ(first->shapeType, ShapeTypeCircle);
    EXPECT_TRUE(first->pointsArray->empty());
    EXPECT_TRUE(s->mapView->annotations().empty());
    EXPECT_TRUE(s->mapView->overlays().empty());
    EXPECT_TRUE(s->statisticView->isHidden());

    // On the tile engine the tiles stay under the cleared map.
    AppGlobals::shared().mapEngine = MapEngineTileOverlay;
    // Switching engine needs updateMapUnit and a settle before the tiles are in place.
    s->updateMapUnit();
    settle();
    measure({3});
    s->clearPressed();
    // After clearing, the only overlay left is the tile layer.
    ASSERT_EQ(s->mapView->overlays().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<OSMTileOverlay>(s->mapView->overlays().front()));
}

TEST_F(VelmorantViewControllerToolbarTest,
       TheCentreButtonStepsThroughFourDisplaysAndKeepsTheChoice) {
    auto s = screen();
    measure({2});
    centerOn({47.3760, 8.5420});
    struct Step {
        int64_t mode;
        const char* image;
        bool redLine;
    } steps[] = {{1, "tt2", true}, {2, "tt2", false}, {3, "tt1", false}, {0, "tt1", true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mode);
        press("centerDisplayBtn");
        EXPECT_EQ(s->targetDisplayMode, step.mode);
        // Every press stores the new mode under "centerdisplay", not only the last.
        EXPECT_EQ(platform::UserDefaults::standard().integerForKey("centerdisplay"), step.mode);
        // Button images are compared by their PNG bytes.
        EXPECT_EQ(s->centerDisplayBtn->backgroundImage(platform::ControlState::Normal).pngData(),
                  platform::imageNamed(step.image).pngData());
        EXPECT_EQ(static_cast<bool>(s->centerLine), step.redLine);
    }
}

// The measuring screen's own choices when the settings file cannot be written
// (a full disk): each says that it was not kept and holds for this run, and
// the file keeps what it held. Before, each was lost at the next launch with
// only a log line to tell.
TEST_F(VelmorantViewControllerToolbarTest, AChoiceTheSettingsFileCannotKeepIsSaid) {
    auto s = screen();
    measure({2});
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    struct Case {
        const char* name;
        // Each case makes one choice through the toolbar, checks it holds in memory and names the
        // settings key it is stored under.
        std::function<void()> choose;
        std::function<bool()> holdsNow;
        const char* key;
    } cases[] = {
        {"tool",
         [&] {
             press("toolBtn");
             chooseRow(ShapeTypeCircle);
         },
         [&] { return AppGlobals::shared().selectedToolIndex == ShapeTypeCircle; },
         "KEY_TOOL_SELECTED_IDX"},
        {"map layer",
         [&] {
             press("layerBtn");
             chooseRow(1);
         },
         [&] { return s->mapView->mapType() == platform::MapType::Satellite; }, "unitmaplayer"},
        {"centre display", [&] { press("centerDisplayBtn"); },
         [&] { return s->targetDisplayMode == 1; }, "centerdisplay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The key's stored value before the choice, which the file must still hold afterwards.
        const int64_t before = defaults.integerForKey(c.key);
        const size_t mark = ProgressDisplay::shared().shownHistory().size();
        {
            // The size limit lasts only for this block, so the reads after it can use the disk
            // again.
            testsupport::FileSizeLimit fullDisk(16);  // room for no settings file at all
            ASSERT_TRUE(fullDisk.active());
            c.choose();
        }
        const auto& shown = ProgressDisplay::shared().shownHistory();
        ASSERT_GT(shown.size(), mark);
        // The last status shown must be the save-error message, and it must have appeared after
        // the choice was made.
        EXPECT_EQ(shown.back().status, platform::localizedString("SETTINGSAVEERROR"));
        EXPECT_TRUE(c.holdsNow());
        // What the file holds: read it afresh, as the next launch does.
        platform::UserDefaults file(platform::UserDefaults::standardFilePath());
        EXPECT_EQ(file.integerForKey(c.key), before);
    }
}

TEST_F(VelmorantViewControllerToolbarTest, TiltTwiceReturnsToAFlatMapOnEitherEngine) {
    auto s = screen();
    // The platform map: 30 degrees from 500 m, then flat again.
    press("pitchBtn");
    EXPECT_EQ(s->pitch, 30);
    EXPECT_EQ(s->mapView->camera().pitch, 30);
    EXPECT_NEAR(s->mapView->camera().altitude, 500, 1e-6);
    press("pitchBtn");
    EXPECT_EQ(s->pitch, 0);
    EXPECT_EQ(s->mapView->camera().pitch, 0);

    // The kit: 45 degrees at zoom 18 over a second, then flat, still at 18.
    AppGlobals::shared().mapEngine = MapEngineMapViewKit;
    s->updateMapUnit();
    settle();
    // Starting at zoom 12 shows that the tilt sets zoom 18 rather than keeping the zoom it finds.
    s->gMapView->setCamera({kZurich, 12});
    for (double expected : {45.0, 0.0}) {
        SCOPED_TRACE(expected);
        press("pitchBtn");
        // Longer than the one-second camera animation, so the final camera is read.
        settle(1.2);
        EXPECT_EQ(s->pitch, expected);
        EXPECT_DOUBLE_EQ(s->gMapView->camera().viewingAngle, expected);
        EXPECT_FLOAT_EQ(s->gMapView->camera().zoom, 18);
    }
}

TEST_F(VelmorantViewControllerToolbarTest, CopyFullScreenAndTheLocateButton) {
    auto s = screen();
    measure({2});
    settle();
    // After measuring, the panel's text is what copying puts on the pasteboard.
    const std::string text = s->statisticValueLabel->text();
    ASSERT_FALSE(text.empty());
    for (const std::string name : {"", "North field"}) {
        SCOPED_TRACE(name);
        s->nMeasureObj->name = name;
        press("copyBtn");
        // A named measurement is copied as the name, a newline, then the panel text; an empty name
        // gives the panel text alone.
        EXPECT_EQ(platform::Pasteboard::general().string(),
                  name.empty() ? text : name + "\n" + text);
        EXPECT_EQ(ProgressDisplay::shared().shownHistory().back(),
                  (ProgressDisplay::Shown{ProgressDisplay::Kind::Text,
                                          platform::localizedString("COPIED")}));
    }

    // Full screen hides the bars and the red line; out of it they return.
    centerOn({47.3760, 8.5420});
    ASSERT_TRUE(s->centerLine);
    press("fullScreenBtn");
    settle(0.5);
    EXPECT_TRUE(s->fullScreen);
    EXPECT_EQ(s->fullScreenBtn->backgroundImage(platform::ControlState::Normal).pngData(),
              platform::imageNamed("sidebar_zoom_in").pngData());
    EXPECT_EQ(s->topbarView->alpha(), 0);
    // The toolbar's height goes to 0 and the top bar fades out fully.
    EXPECT_EQ(s->mainToolbarHeightLayout->constant(), 0);
    EXPECT_FALSE(s->centerLine);
    press("fullScreenBtn");
    settle(0.5);
    EXPECT_EQ(s->topbarView->alpha(), 1);
    EXPECT_EQ(s->mainToolbarHeightLayout->constant(), 88);  // 78 and the home indicator's 10
    EXPECT_TRUE(s->centerLine);

    // Locating without permission asks to open the settings.
    platform::LocationSource::shared().setAuthorizationStatus(
        platform::AuthorizationStatus::Denied);
    press("locateBtn");
    auto alert = platform::SystemSheet::presented<platform::AlertController>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), platform::localizedString("GPS_AUTHOR_REQUEST"));
    // While permission is denied no location manager is made; only the alert appears.
    EXPECT_FALSE(s->locationManager);
    ASSERT_TRUE(alert->answer(platform::localizedString("YES")));
    settle();
    // Answering yes opens the app's settings page and nothing else.
    EXPECT_EQ(platform::Application::shared().openedURLs(),
              std::vector<std::string>{"app-settings:"});
    // With permission the updates start, once.
    platform::LocationSource::shared().setAuthorizationStatus(
        platform::AuthorizationStatus::AuthorizedWhenInUse);
    press("locateBtn");
    // A second press leaves the updates running and shows no alert.
    press("locateBtn");
    ASSERT_TRUE(s->locationManager);
    EXPECT_TRUE(s->locating);
    EXPECT_TRUE(s->locationManager->isUpdatingLocation());
    EXPECT_FALSE(platform::SystemSheet::presented<platform::AlertController>());
}

TEST_F(VelmorantViewControllerToolbarTest, TheListAndSettingsArePushedAndTheSwitchesApplyOnReturn) {
    auto s = screen();
    press("measuresListBtn");
    settle();
    auto list =
        std::dynamic_pointer_cast<NewMesauresListViewController>(navigation()->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->layoutName(), "NewMesauresListViewController");
    // The list arrives with a 0.3 s flip whose source is the screen's frame.
    auto flip = std::dynamic_pointer_cast<platform::FlipTransition>(list->transition);
    ASSERT_TRUE(flip);
    EXPECT_EQ(flip->durationSeconds, 0.3);
    EXPECT_EQ(flip->orientation, 0);
    EXPECT_EQ(flip->sourceRect, s->view()->frame());
    // Popped without animation so the next push starts at once.
    navigation()->popViewController(false);
    settle();

    // Settings changed while the settings screen is up apply when the
    // measuring screen shows again.
    measure({3});
    press("settingBtn");
    settle();
    auto settings =
        std::dynamic_pointer_cast<SettingViewController>(navigation()->topViewController());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->layoutName(), "SettingViewController");
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    // The settings are written while the settings screen is on top; the measuring screen only
    // picks them up when it shows again.
    defaults.setInteger(PointDisplayModeSmall, "pointdisplay");
    defaults.setBool(!s->distanceDisplay, "distancedisplay");
    defaults.setBool(!s->areaDisplay, "areadisplay");
    // Kept so the bubbles' visibility can be checked after the pop and flipped back below.
    const bool distance = !s->distanceDisplay;
    navigation()->popViewController(false);
    settle();
    size_t points = 0, bubbles = 0;
    for (const auto& a : s->mapView->annotations()) {
        auto view = s->mapView->viewForAnnotation(a);
        if (auto point = std::dynamic_pointer_cast<VEPointView>(view)) {
            EXPECT_TRUE(point->isSmaller());
            ++points;
        } else if (auto bubble = std::dynamic_pointer_cast<VEAnnotationView>(view)) {
            // A line's bubbles are all the mini kind, since they carry only side lengths.
            ASSERT_TRUE(bubble->mini());  // a line has only side lengths
            EXPECT_EQ(bubble->isHidden(), !distance);
            ++bubbles;
        }
    }
    EXPECT_EQ(points, 3u);
    EXPECT_EQ(bubbles, 2u);

    // The switches on what is drawn, without a redraw.
    s->pointDisplayMode = PointDisplayModeFull;
    s->distanceDisplay = !distance;
    s->updatePointVisible();
    s->updateLineVisible();
    for (const auto& a : s->mapView->annotations()) {
        auto view = s->mapView->viewForAnnotation(a);
        if (auto point = std::dynamic_pointer_cast<VEPointView>(view)) {
            EXPECT_FALSE(point->isSmaller());
        }
        if (auto bubble = std::dynamic_pointer_cast<VEAnnotationView>(view)) {
            // distanceDisplay is now !distance, so a bubble is hidden exactly when distance is
            // true.
            EXPECT_EQ(bubble->isHidden(), distance);
        }
    }
}

}  // namespace
