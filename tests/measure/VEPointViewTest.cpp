/*
 * Tests the map point view on top of the map-marks fixture. The first test covers how the view's
 * number label, image and size follow the mark, the small display mode, the tablet flag and
 * selection. Further tests check that a finger drags only a selected point, and never on the
 * tile-overlay engine, and that a drag in China keeps the displayed coordinate under the finger
 * while storing the converted coordinate. The last checks that a cancelled drag or a tap leaves
 * the point and the delegate untouched. Each case drives simulated fingers, then reads back the
 * marker, its view and the events the delegate recorded.
 */
#include "measure/VEPointView.hpp"

#include <gtest/gtest.h>

#include "core/VEGeoLimited.hpp"
#include "tests/measure/MapMarksFixture.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"

namespace {

using platform::Color;
using platform::Coordinate;
using platform::Point;

// Beijing lies inside China, where the displayed and stored coordinates differ; Zurich lies
// outside, where they agree. The China drag test relies on this pair.
const Coordinate kZurich{47.3769, 8.5417};
const Coordinate kBeijing{39.9152, 116.4011};

class VEPointViewTest : public marks::MapMarksTest {
  protected:
    // The image's middle: white on "point", blue on "point_selected".
    static bool showsSelectedImage(const VEPointView& view) {
        const platform::Image& image = view.image();
        Color middle = image.colorAt({image.size().width / 2, image.size().height / 2});
        // The check needs strong blue and little red, so a white middle fails it on red even
        // though its blue is also high.
        return middle.blue > 0.8 && middle.red < 0.3;
    }

    // Drags the point's view from a little off its centre by (dx, dy), in
    // steps, as a finger would.
    void dragPoint(const std::shared_ptr<MarkerObj>& marker, double dx, double dy) {
        Point from = onScreen(marker->displayedCoordinate());
        // The touch starts 4 to the right of the centre and 3 above it, so it lands inside the
        // view but off its exact centre.
        from = {from.x + 4, from.y - 3};
        std::vector<Point> path;
        // With k from 0 to 8 this gives nine points and eight equal steps. For dx 60 each step is
        // 7.5, and the last point is exactly from plus (dx, dy).
        for (int k = 0; k <= 8; ++k)
            path.push_back({from.x + dx * k / 8, from.y + dy * k / 8});
        fingers.drag(path);
    }
};

TEST_F(VEPointViewTest, TheNumberShowsUnlessMarkedOrSmallExceptWhileSelected) {
    showRegion(kZurich, 0.01);
    // side is the expected edge of the square view: 35 normal and 15 small on a phone, 55 and 22
    // on a tablet. A non-zero mark or the small form hides the number unless the point is
    // selected.
    struct Case {
        const char* name;
        bool pad;
        int64_t mark;
        bool small;
        bool selected;
        bool numberShown;
        double side;
    } cases[] = {
        {"plain", false, 0, false, false, true, 35},
        {"marked", false, 3, false, false, false, 35},
        {"marked, selected", false, 3, false, true, true, 35},
        {"small", false, 0, true, false, false, 15},
        {"small, selected", false, 0, true, true, true, 15},
        {"small marked, selected", false, 2, true, true, true, 15},
        {"tablet", true, 0, false, false, true, 55},
        {"tablet small, selected", true, 0, true, true, true, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings are made before the point is added, so its view is created with them;
        // pointDisplayMode 1 is the small form.
        AppGlobals::shared().isPad = c.pad;
        delegate->pointDisplayMode = c.small ? 1 : 0;
        auto marker = addPoint(kZurich, 7, c.mark);
        auto view = viewOf(marker);
        ASSERT_TRUE(view);
        if (c.selected)
            map->selectAnnotation(marker, false);
        view->layoutIfNeeded();
        // The label always reads the 7 passed to addPoint, whatever the mark or size; only its
        // visibility and colour vary.
        EXPECT_EQ(view->numValueLabel()->text(), "7");
        EXPECT_EQ(!view->numValueLabel()->isHidden(), c.numberShown);
        EXPECT_EQ(view->numValueLabel()->textColor(),
                  c.selected ? Color::whiteColor() : Color::black());
        EXPECT_EQ(showsSelectedImage(*view), c.selected);
        EXPECT_EQ(view->bounds().size, (platform::Size{c.side, c.side}));
        // The view stays centred on the point's screen position in every size, so a size change
        // resizes it around that centre.
        EXPECT_EQ(view->center(), map->pointForCoordinate(kZurich, map.get()));
        // The number sits over the point in both forms.
        EXPECT_EQ(view->numValueLabel()->center(), (Point{c.side / 2, c.side / 2}));

        if (c.selected) {
            map->deselectAnnotation(marker, false);
            // After deselection, visibility falls back to the unselected rule: the number shows
            // only when the point is unmarked and not small.
            EXPECT_EQ(!view->numValueLabel()->isHidden(), c.mark == 0 && !c.small)
                << "deselected again";
            EXPECT_FALSE(showsSelectedImage(*view));
        }
        // Back to full size: the mark alone decides.
        view->hideView(false);
        EXPECT_EQ(!view->numValueLabel()->isHidden(), c.mark == 0);
        // After hideView(false) the width is 35 on a phone and 55 on a tablet, even for cases that
        // started small.
        EXPECT_EQ(view->bounds().size.width, c.pad ? 55 : 35);
        // Each case removes its point, so the next addPoint at the same coordinate starts without
        // a leftover view.
        map->removeAnnotation(marker);
    }
}

TEST_F(VEPointViewTest, OnlyTheSelectedPointIsDraggedAndNotOnTheTileEngine) {
    showRegion(kZurich, 0.01);
    // An unselected point lets the drag pan the map. A selected one follows the finger on the
    // platform and kit engines, but not on the tile-overlay engine.
    struct Case {
        const char* name;
        bool selected;
        int64_t engine;
        bool drags;  // else the map pans
    } cases[] = {
        {"unselected", false, MapEngineAppleMapKit, false},
        {"selected", true, MapEngineAppleMapKit, true},
        {"selected, kit engine", true, MapEngineMapViewKit, true},
        {"selected, tile engine", true, MapEngineTileOverlay, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppGlobals::shared().mapEngine = c.engine;
        // The region is shown again after the engine changes, so every case starts from the same
        // view.
        showRegion(kZurich, 0.01);
        auto marker = addPoint({47.3781, 8.5409}, 1);
        if (c.selected)
            map->selectAnnotation(marker, false);
        const Coordinate start = marker->displayedCoordinate();
        const Point startOnScreen = onScreen(start);
        // Clearing first means the size check counts only the move reported for this drag.
        delegate->moved.clear();

        dragPoint(marker, 60, 90);
        if (c.drags) {
            // The view's centre went where the finger took it.
            Point now = onScreen(marker->displayedCoordinate());
            // A drag of (60, 90) moves the point by exactly that much on screen, to within 1e-3.
            EXPECT_NEAR(now.x, startOnScreen.x + 60, 1e-3);
            EXPECT_NEAR(now.y, startOnScreen.y + 90, 1e-3);
            EXPECT_EQ(viewOf(marker)->center(),
                      map->pointForCoordinate(marker->displayedCoordinate(), map.get()));
            ASSERT_EQ(delegate->moved.size(), 1u);
            EXPECT_EQ(delegate->moved.front(), marker);
            EXPECT_TRUE(delegate->regionEvents.empty()) << "the map stays";
        } else {
            EXPECT_EQ(marker->displayedCoordinate(), start);
            EXPECT_TRUE(delegate->moved.empty());
            // A pan reports exactly one "will" and one "did" region event, in that order.
            EXPECT_EQ(delegate->regionEvents, (std::vector<std::string>{"will", "did"}))
                << "the map pans";
        }
        map->removeAnnotation(marker);
    }
}

TEST_F(VEPointViewTest, ADragInChinaKeepsTheDisplayedCoordinateAndStoresItsWgs84) {
    const auto& geo = VEGeoLimited::sharedInstance();
    for (const Coordinate& place : {kBeijing, kZurich}) {
        const bool inChina = place == kBeijing;
        SCOPED_TRACE(inChina ? "Beijing" : "Zurich");
        showRegion(place, 0.01);
        auto marker = addPoint(place, 1);
        map->selectAnnotation(marker, false);
        const Point from = onScreen(place);
        dragPoint(marker, -50, 40);
        Coordinate displayed = marker->displayedCoordinate();
        // This is the map coordinate under the finger's final position, from plus (-50, 40); the
        // displayed coordinate must match it to 1e-9 degrees.
        Coordinate underFinger = map->coordinateForPoint({from.x - 50, from.y + 40}, nullptr);
        EXPECT_NEAR(displayed.latitude, underFinger.latitude, 1e-9);
        EXPECT_NEAR(displayed.longitude, underFinger.longitude, 1e-9);
        Coordinate wgs84 = geo.guobiaoToHuoXing(displayed);
        // The stored realCoordinate must equal exactly what guobiaoToHuoXing returns for the
        // displayed coordinate.
        EXPECT_EQ(marker->realCoordinate, wgs84);
        // Inside China the datums differ by a few hundred metres; outside they agree.
        double shift = platform::distanceBetweenLocations(marker->realCoordinate, displayed);
        if (inChina)
            EXPECT_GT(shift, 100);
        else
            EXPECT_EQ(shift, 0);
        map->removeAnnotation(marker);
    }
}

TEST_F(VEPointViewTest, ACancelledDragPutsThePointBackAndATapMovesNothing) {
    showRegion(kBeijing, 0.01);
    auto marker = addPoint({39.9163, 116.4024}, 1);
    marker->alt = 43.5;
    map->selectAnnotation(marker, false);
    const Coordinate displayed = marker->displayedCoordinate();
    // Both coordinates are saved before the gesture, so the state after the cancel can be compared
    // with them.
    const Coordinate real = marker->realCoordinate;
    auto view = viewOf(marker);

    Point from = onScreen(displayed);
    fingers.down(from);
    fingers.move({from.x + 30, from.y + 30});
    // A finger goes down and makes two moves without lifting, so the drag is still in progress
    // when it is cancelled.
    fingers.move({from.x + 70, from.y + 20});
    ASSERT_NE(marker->displayedCoordinate(), displayed) << "the point follows the finger";
    fingers.cancel();
    // It used to stay where the finger left it, with its shape drawn for the
    // old place and nobody told.
    EXPECT_EQ(marker->displayedCoordinate(), displayed);
    EXPECT_EQ(marker->realCoordinate, real);
    EXPECT_EQ(view->center(), map->pointForCoordinate(displayed, map.get()));
    EXPECT_FALSE(view->isMoving());
    EXPECT_TRUE(delegate->moved.empty());

    // A tap on the selected point is no drag: the delegate, which would
    // forget the altitude, is not told.
    fingers.tap(from);
    // settle lets any delayed tap handling finish before the checks that nothing moved.
    fingers.settle();
    EXPECT_TRUE(delegate->moved.empty());
    EXPECT_EQ(marker->displayedCoordinate(), displayed);
    EXPECT_TRUE(view->tapped());
}

}  // namespace
