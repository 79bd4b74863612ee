// The measuring screen's layout per device and orientation, the centre mark,
// fitting the map to the selection on both engines, the search field and
// back button, and what happens when the screen leaves.

#include <gtest/gtest.h>

#include <cmath>

#include "kit/SFCSBView.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/map/KitCameraUpdate.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "platform/widgets/ScreenTransition.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"

namespace {

using platform::Coordinate;
using platform::InterfaceOrientation;
using screen::kZurich;

constexpr double kPi = 3.141592653589793;

const std::vector<Coordinate> kField{{47.3760, 8.5400}, {47.3781, 8.5404}, {47.3770, 8.5440}};

class VelmorantViewControllerLayoutTest : public screen::MeasuringScreenTest {
  protected:
    // Places a point at each coordinate with the kit's camera there.
    void placeOnKit(const std::shared_ptr<MeasurementObj>& shape,
                    const std::vector<Coordinate>& at) {
        AppGlobals::shared().selectedToolIndex = shape->shapeType;
        for (const auto& c : at) {
            screen()->gMapView->moveCamera(platform::KitCameraUpdate::setTarget(c));
            settle(0.2);
            ASSERT_TRUE(screen()->addMarkerOnMapViewKit(shape));
        }
    }

    void useKit() {
        platform::UserDefaults::standard().setInteger(MapEngineMapViewKit, kKeyUnitMapType);
        ASSERT_TRUE(platform::UserDefaults::standard().synchronize());
        relaunchApp();
    }

    // The four points of a circle's edge on the four axes from its centre,
    // on a sphere of the geodesic radius (the view need not be more exact).
    static std::vector<Coordinate> circleEdge(const Coordinate& center, double radius) {
        const double lat = radius / 6371000 * 180 / kPi;
        const double lng = lat / std::cos(center.latitude * kPi / 180);
        return {{center.latitude + lat, center.longitude},
                {center.latitude - lat, center.longitude},
                {center.latitude, center.longitude + lng},
                {center.latitude, center.longitude - lng}};
    }
};

TEST_F(VelmorantViewControllerLayoutTest, ToolbarInsetAndTableLimitPerDeviceAndOrientation) {
    // Turned: screen height − toolbar − top constant − 48/78 (top bar) −
    // 86/126 (statistics) − 10/20 (gap); the top constants are the app
    // delegate's. Upright, where the table and the map's button column share
    // the right edge, the table ends 10/20 above the column: screen height −
    // toolbar − bottom constant − 180/276 (column) − 10/20 − (top constant +
    // 52/78 (top bar) + 10). The upright limits were the turned rule's, 574,
    // 421, 792 and 1002, and a long table ran down over the column.
    struct Case {
        const char* device;
        InterfaceOrientation orientation;
        double toolbar;
        double trailing;
        double tableMax;
    } cases[] = {
        {"phone", InterfaceOrientation::Portrait, 88, 0 + 15,
         844 - 88 - 24 - 180 - 10 - (38 + 52 + 10)},
        {"phone", InterfaceOrientation::LandscapeLeft, 68, 34 + 80, 390 - 68 - 14 - 48 - 86 - 10},
        {"phone-small", InterfaceOrientation::Portrait, 78, 0 + 15,
         667 - 78 - 5 - 180 - 10 - (24 + 52 + 10)},
        {"phone-small", InterfaceOrientation::LandscapeLeft, 58, 34 + 80,
         375 - 58 - 14 - 48 - 86 - 10},
        {"tablet", InterfaceOrientation::Portrait, 120, 10 + 30,
         1180 - 120 - 15 - 276 - 20 - (44 + 78 + 10)},
        {"tablet", InterfaceOrientation::LandscapeLeft, 100, 44 + 120,
         820 - 100 - 14 - 78 - 126 - 20},
        {"tablet-large", InterfaceOrientation::Portrait, 110, 10 + 30,
         1366 - 110 - 15 - 276 - 20 - (30 + 78 + 10)},
        {"tablet-large", InterfaceOrientation::LandscapeLeft, 90, 44 + 120,
         1024 - 90 - 14 - 78 - 126 - 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.orientation == InterfaceOrientation::Portrait
                                                  ? " portrait"
                                                  : " landscape"));
        launch(c.device, c.orientation);
        auto s = screen();
        EXPECT_EQ(s->mainToolbarHeightLayout->constant(), c.toolbar);
        EXPECT_EQ(s->trailingLayout()->constant(), c.trailing);
        EXPECT_EQ(s->tableViewMaxHeight, c.tableMax);
        // The maps fill the screen; the centre mark is on the map's centre.
        EXPECT_EQ(s->mapView->frame(), s->view()->bounds());
        const platform::Point center =
            s->mapView->pointForCoordinate(s->mapView->centerCoordinate(), s->view().get());
        EXPECT_NEAR(s->centerDisplayBtn->center().x, center.x, 1e-6);
        EXPECT_NEAR(s->centerDisplayBtn->center().y, center.y, 1e-6);
        // Full screen: no toolbar at all.
        s->fullScreen = true;
        s->updateMainToolbarHeight(AppGlobals::shared().landscapeOrientation);
        EXPECT_EQ(s->mainToolbarHeightLayout->constant(), 0);
        relaunch();
    }
}

TEST_F(VelmorantViewControllerLayoutTest, TurningTheDeviceClosesTheOpenMenu) {
    AppGlobals::shared().autoRotate = true;
    platform::UserDefaults::standard().setBool(true, "KEY_APP_AUTO_ROTATE");
    launch();
    auto s = screen();
    tapView(s->toolBtn);
    ASSERT_TRUE(s->popMenu);
    ASSERT_TRUE(platform::Application::shared().rotate(InterfaceOrientation::LandscapeLeft));
    settle(1);
    EXPECT_TRUE(s->popMenu->isDismissing());
    EXPECT_FALSE(s->popMenu->superview());
    EXPECT_EQ(s->mainToolbarHeightLayout->constant(), 68);
}

// Was: the maps kept their portrait frame after a turn, so the landscape
// screen showed the map over its left 390 points only.
TEST_F(VelmorantViewControllerLayoutTest, TheMapsFillTheScreenAfterATurn) {
    AppGlobals::shared().autoRotate = true;
    platform::UserDefaults::standard().setBool(true, "KEY_APP_AUTO_ROTATE");
    for (int64_t engine : {MapEngineAppleMapKit, MapEngineMapViewKit}) {
        SCOPED_TRACE(engine);
        platform::UserDefaults::standard().setInteger(engine, "unitmaptype");
        launch();
        auto s = screen();
        ASSERT_TRUE(platform::Application::shared().rotate(InterfaceOrientation::LandscapeLeft));
        settle(1);
        const platform::Rect map =
            engine == MapEngineMapViewKit ? s->gMapView->frame() : s->mapView->frame();
        EXPECT_EQ(map.size, (platform::Size{844, 390}));
        relaunch();
    }
}

TEST_F(VelmorantViewControllerLayoutTest, ThePlatformMapFitsTheSelection) {
    launch();
    showRegion(kZurich, 0.05);
    auto s = screen();
    auto field = s->nMeasureObj->shapesArray[0];
    placeAt(field, kField);
    // Box of the field: 47.3760-47.3781, 8.5400-8.5440.
    const Coordinate fieldMiddle{47.37705, 8.5420};
    struct Case {
        const char* name;
        int64_t selected;
        double ratio;
    } cases[] = {{"the field", 1, 1.399999976158142}, {"the totals", 0, 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s->shapeSelectedIdx = c.selected;
        s->animateShape();
        settle(1);
        const platform::CoordinateRegion expected = s->mapView->regionThatFits(
            platform::makeCoordinateRegion(fieldMiddle, 0.0021 * c.ratio, 0.0040 * c.ratio));
        EXPECT_NEAR(s->mapView->centerCoordinate().latitude, fieldMiddle.latitude, 1e-7);
        EXPECT_NEAR(s->mapView->centerCoordinate().longitude, fieldMiddle.longitude, 1e-7);
        EXPECT_NEAR(s->mapView->region().span.longitudeDelta, expected.span.longitudeDelta, 1e-7);
    }
    // A selection beyond the shapes falls back to the last shape.
    s->shapeSelectedIdx = 5;
    s->animateShape();
    EXPECT_EQ(s->shapeSelectedIdx, 1);
}

// A circle used to be fitted by its centre and rim point only. With the rim
// due north the two points have no width: the platform map zoomed in until
// the circle was 2.9 view widths across, and on the map view kit the margin
// of 200 points left no room across the 390-point view, so the circle came
// out 1298 points wide.
TEST_F(VelmorantViewControllerLayoutTest, ACircleIsFittedWholePerDeviceOrientationAndEngine) {
    const Coordinate center{47.3720, 8.5500}, rim{47.3760, 8.5500};
    const double radius = platform::distanceBetweenLocations(center, rim);
    // The circle's width in points: on the platform map two thirds of the
    // view's shorter side (three radii across it); on the kit that side less
    // a margin of a quarter of it on each side, or of 200 points where a
    // quarter is more.
    struct Case {
        const char* device;
        InterfaceOrientation orientation;
        bool kit;
        double diameter;
    } cases[] = {
        {"phone", InterfaceOrientation::Portrait, false, 390 * 2.0 / 3},
        {"phone", InterfaceOrientation::LandscapeLeft, false, 390 * 2.0 / 3},
        {"tablet", InterfaceOrientation::Portrait, false, 820 * 2.0 / 3},
        {"tablet", InterfaceOrientation::LandscapeLeft, false, 820 * 2.0 / 3},
        {"phone", InterfaceOrientation::Portrait, true, 390 - 2 * 97.5},
        {"phone", InterfaceOrientation::LandscapeLeft, true, 390 - 2 * 97.5},
        {"tablet", InterfaceOrientation::Portrait, true, 820 - 2 * 200},
        {"tablet", InterfaceOrientation::LandscapeLeft, true, 820 - 2 * 200},
    };
    for (const Case& c : cases) {
        const bool portrait = c.orientation == InterfaceOrientation::Portrait;
        SCOPED_TRACE(std::string(c.device) + (portrait ? " portrait" : " landscape") +
                     (c.kit ? ", map view kit" : ", platform map"));
        platform::UserDefaults::standard().setInteger(
            c.kit ? MapEngineMapViewKit : MapEngineAppleMapKit, kKeyUnitMapType);
        ASSERT_TRUE(platform::UserDefaults::standard().synchronize());
        relaunch();
        launch(c.device, c.orientation);
        auto s = screen();
        auto circle = s->nMeasureObj->shapesArray[0];
        circle->shapeType = ShapeTypeCircle;
        if (c.kit) {
            placeOnKit(circle, {center, rim});
        } else {
            showRegion(kZurich, 0.05);
            placeAt(circle, {center, rim});
        }
        s->shapeSelectedIdx = 1;
        s->animateShape();
        settle(1);

        const platform::Size view = s->view()->bounds().size;
        double left = view.width, right = 0;
        for (const auto& edge : circleEdge(center, radius)) {
            const platform::Point p = c.kit ? s->gMapView->projection().pointForCoordinate(edge)
                                            : s->mapView->pointForCoordinate(edge, s->view().get());
            EXPECT_GT(p.x, 0);
            EXPECT_LT(p.x, view.width);
            EXPECT_GT(p.y, 0);
            EXPECT_LT(p.y, view.height);
            left = std::min(left, p.x);
            right = std::max(right, p.x);
        }
        EXPECT_NEAR(right - left, c.diameter, c.diameter * 0.01);
    }
}

TEST_F(VelmorantViewControllerLayoutTest, TheKitFitsAShapeOrEverythingWithAMargin) {
    useKit();
    auto s = screen();
    auto field = s->nMeasureObj->shapesArray[0];
    placeOnKit(field, kField);
    for (int64_t selected : {1, 0}) {
        SCOPED_TRACE(selected);
        s->shapeSelectedIdx = selected;
        s->animateShape();
        settle(0.5);
        // The field's widest extent meets the 66-point margin.
        const auto projection = s->gMapView->projection();
        double left = 1e9, right = -1e9;
        for (const auto& c : kField) {
            left = std::min(left, projection.pointForCoordinate(c).x);
            right = std::max(right, projection.pointForCoordinate(c).x);
        }
        EXPECT_NEAR(left, 66, 1);
        EXPECT_NEAR(right, s->gMapView->bounds().width() - 66, 1);
    }
}

TEST_F(VelmorantViewControllerLayoutTest, TheBackButtonSearchesOrLeavesAnEditScreen) {
    launch();
    auto s = screen();
    // Outside edit mode it is the search button: "latitude, longitude" moves the map.
    s->topbarSearchField->setText("47.5, 8.7");
    tapView(s->backImgView);
    settle(1);
    EXPECT_EQ(navigation()->viewControllers().size(), 1u);
    EXPECT_NEAR(s->mapView->centerCoordinate().latitude, 47.5, 1e-6);

    // An edit screen on top goes back.
    auto edit = std::make_shared<VelmorantViewController>("VelmorantViewController");
    edit->isEdit = true;
    edit->nMeasureObj = s->nMeasureObj;
    edit->pointsArray = s->pointsArray;
    navigation()->pushViewController(edit, false);
    settle(1);
    tapView(edit->backImgView);
    settle(1);
    EXPECT_EQ(navigation()->viewControllers().size(), 1u);
}

TEST_F(VelmorantViewControllerLayoutTest, SearchEditingAndLeavingTheScreen) {
    launch();
    auto s = screen();
    platform::TextField& field = *s->topbarSearchField;
    s->searchArray = {"Zurich"};
    field.setText("Zu");
    EXPECT_TRUE(s->shouldChangeCharacters(field, {0, 0}, "r"));
    EXPECT_EQ(s->searchArray.size(), 1u);
    field.setText("");
    EXPECT_TRUE(s->shouldChangeCharacters(field, {0, 0}, "Z"));
    EXPECT_TRUE(s->searchArray.empty());
    s->searchArray = {"Zurich"};
    field.setText("Zurich");
    EXPECT_TRUE(s->textFieldShouldClear(field));
    EXPECT_EQ(field.text(), "");
    EXPECT_TRUE(s->searchArray.empty());

    // Leaving: the progress display goes, the keyboard too.
    tapView(s->topbarSearchField);
    ASSERT_TRUE(field.isFirstResponder());
    platform::ProgressDisplay::shared().show();
    navigation()->pushViewController(
        std::make_shared<VelmorantViewController>("VelmorantViewController"), false);
    settle(1);
    EXPECT_FALSE(platform::ProgressDisplay::shared().isVisible());
    EXPECT_FALSE(field.isFirstResponder());
}

TEST_F(VelmorantViewControllerLayoutTest, OnlyATransitionSetsTheTransitioningDelegate) {
    launch();
    auto s = screen();
    auto fade = std::make_shared<platform::FadeTransition>(0.3);
    s->setTransition(fade);
    EXPECT_EQ(s->transition, fade);
    auto installed = std::dynamic_pointer_cast<platform::ScreenTransitioningDelegate>(
        s->transitioningDelegate());
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->transition(), fade);
    auto other = std::make_shared<platform::ScreenTransitioningDelegate>(
        std::make_shared<platform::GhostTransition>(0.3));
    s->setTransitioningDelegate(other);
    EXPECT_EQ(s->transitioningDelegate(), installed);
}

}  // namespace
