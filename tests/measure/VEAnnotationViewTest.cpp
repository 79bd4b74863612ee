/*
 * Tests the measurement label bubble: how it looks when first made on phone and tablet, how its
 * size follows the measured text plus a margin, whether the drawn text fits inside it at device
 * scale, and whether a turned bubble stays centred on its map point when its text changes. Each
 * case sets AppGlobals::shared().isPad before it builds a view, because the expected sizes,
 * margins and corner radii depend on it. The map test uses the MapMarksTest fixture's map and its
 * showRegion helper to place a real annotation.
 */
#include "measure/VEAnnotationView.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/graphics/TextLayout.hpp"
#include "tests/measure/BubbleInk.hpp"
#include "tests/measure/MapMarksFixture.hpp"

namespace {

using platform::Coordinate;
using platform::Point;
using platform::Rect;
using platform::Size;

// Serves both as the centre of the shown region and as the annotation's coordinate, so the bubble
// starts at a known screen point.
const Coordinate kSydney{-33.8568, 151.2153};

class VEAnnotationViewTest : public marks::MapMarksTest {};

TEST_F(VEAnnotationViewTest, TheBubbleStartsAsADarkRoundedStrip) {
    for (bool pad : {false, true}) {
        AppGlobals::shared().isPad = pad;
        VEAnnotationView view(nullptr, "NoteAnnotationView");
        // Each corner radius below is half the strip's height (24 / 2 = 12 on tablet, 14 / 2 = 7
        // on phone), so the strip's ends are fully round.
        EXPECT_EQ(view.frame(), pad ? Rect(0, 0, 210, 24) : Rect(0, 0, 140, 14));
        EXPECT_EQ(view.idxLabel()->frame(), view.frame());
        EXPECT_EQ(view.layer().cornerRadius(), pad ? 12 : 7);
        EXPECT_TRUE(view.clipsToBounds());
        EXPECT_EQ(view.backgroundColor(), platform::Color::rgba(0, 0, 0, 0.8));
        EXPECT_EQ(view.idxLabel()->textColor(), platform::Color::whiteColor());
        // Zero lines lets the label wrap to as many lines as the text holds, which the two-line
        // results below depend on.
        EXPECT_EQ(view.idxLabel()->numberOfLines(), 0);
    }
}

TEST_F(VEAnnotationViewTest, TheBubbleIsTheTextPlusItsMargin) {
    // The margin is the total width added to the text, and the inset is the label's left offset;
    // each inset is half its margin, so the text sits centred (8/4, 16/8, 12/6).
    struct Case {
        bool pad;
        bool mini;
        const char* text;
        double margin, inset;
    } cases[] = {
        {false, true, "12.5 m", 8, 4},
        {true, true, "12.5 m", 16, 8},
        {false, false, "🅓 1.2 km\n🅐 3.4 ha", 12, 6},
        {true, false, "🅓 1.2 km\n🅐 3.4 ha", 12, 6},
        {false, true, "", 8, 4},
        {false, false, "", 12, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.text << (c.pad ? " tablet" : " phone") << (c.mini ? " mini" : ""));
        AppGlobals::shared().isPad = c.pad;
        VEAnnotationView view(nullptr, "NoteAnnotationView");
        view.setMini(c.mini);
        view.setValue(c.text);
        Size text = platform::measureText(c.text, view.idxLabel()->font());
        // Sizes are rounded up to whole points: a phone mini text 41.3 wide gives a label 42 wide
        // at x 4 and a bubble 42 + 8 = 50 wide.
        const double w = std::ceil(text.width), h = std::ceil(text.height);
        EXPECT_EQ(view.value(), c.text);
        EXPECT_EQ(view.bounds(), Rect(0, 0, w + c.margin, h));
        EXPECT_EQ(view.idxLabel()->frame(), Rect(c.inset, 0, w, h));
        EXPECT_EQ(view.idxLabel()->text(), c.text);
        // With empty text the measured width rounds to 0, so the bubble is exactly its margin
        // wide.
        if (c.text[0] == '\0') {
            EXPECT_EQ(view.bounds().width(), c.margin) << "as wide as its margin";
        }
    }
}

TEST_F(VEAnnotationViewTest, EveryBubbleHoldsItsDrawnTextAndItsMargin) {
    // Drawn at the device's scale, the text's ink plus the margin fits in the
    // bubble, and no text pixel lies off its rounded ends.
    const char* texts[] = {"1617 m", "964 m", "1226 m", "12,345.678 km", "🅓 6 km\n🅐 242.179 ha"};
    struct Device {
        bool pad;
        double scale;
    } devices[] = {{false, 3}, {true, 2}};
    for (const Device& d : devices) {
        for (bool mini : {true, false}) {
            for (const char* text : texts) {
                SCOPED_TRACE(::testing::Message()
                             << text << (d.pad ? " tablet" : " phone") << (mini ? " mini" : ""));
                AppGlobals::shared().isPad = d.pad;
                // The margins: side lengths 8 (phone) or 16 (tablet), results 12.
                const double margin = mini ? (d.pad ? 16 : 8) : 12;
                auto view = std::make_shared<VEAnnotationView>(nullptr, "NoteAnnotationView");
                view->setMini(mini);
                view->setValue(text);
                // The ASSERT_GT makes sure some ink was drawn, so the zero count of pixels off the
                // rounded ends cannot pass on a blank image.
                const bubbles::Ink ink = bubbles::measureInk(view, *view->idxLabel(), d.scale);
                ASSERT_GT(ink.inkWidth, 0);
                EXPECT_EQ(ink.inkOutside, 0);
                EXPECT_GE(ink.bubbleWidth, ink.inkWidth + margin);
                EXPECT_GE(ink.bubbleHeight, ink.inkHeight);
                const Size line = platform::measureText(text, view->idxLabel()->font());
                EXPECT_GE(view->bounds().width(), line.width + margin);
                EXPECT_GE(view->bounds().height(), line.height);
            }
        }
    }
}

TEST_F(VEAnnotationViewTest, ATurnedBubbleIsSizedByItsBoundsAndStaysOnItsPoint) {
    showRegion(kSydney, 0.01);
    auto label = std::make_shared<VEAnnotation>();
    label->setCoordinate(kSydney);
    label->angle = 35;
    map->addAnnotation(label);
    // The map builds the view for the annotation; the cast checks that it produced this bubble
    // type.
    auto view = std::dynamic_pointer_cast<VEAnnotationView>(map->viewForAnnotation(label));
    ASSERT_TRUE(view);
    const Point at = map->pointForCoordinate(kSydney, map.get());
    EXPECT_EQ(view->center(), at);
    const Size sized = view->bounds().size;

    // A new text while turned: the bubble's own size, on the same point.
    view->setAngle(-50);
    view->setValue("1,234.5 m");
    Size text = platform::measureText("1,234.5 m", view->idxLabel()->font());
    // The 8 matches the phone mini margin from the sizing cases.
    const Size wanted{std::ceil(text.width) + 8, std::ceil(text.height)};
    EXPECT_EQ(view->bounds().size, wanted);
    EXPECT_NEAR(view->center().x, at.x, 1e-9);
    EXPECT_NEAR(view->center().y, at.y, 1e-9);
    // Checks that the new text really changed the size, so the centre checks above cover an actual
    // resize.
    EXPECT_NE(sized, wanted);

    // The frame of a turned view is its bounding box: a new frame at the old
    // frame's origin, as the bubble used to be sized, moves it off its point.
    platform::View byFrame(Rect(Point{0, 0}, sized));
    byFrame.setCenter(at);
    byFrame.setTransform(platform::AffineTransform::rotation(-50 * 3.14159265358979323846 / 180));
    // On a turned view the frame is the rotated bounding box, so resizing it from its origin
    // shifts the centre by more than 5 points.
    byFrame.setFrame(Rect(byFrame.frame().origin, wanted));
    EXPECT_GT(std::hypot(byFrame.center().x - at.x, byFrame.center().y - at.y), 5.0);

    // Moving the map keeps it on its point.
    map->setCenterCoordinate({-33.8575, 151.2163}, false);
    // An exact match after the map moves shows the bubble is repositioned from its coordinate, not
    // left at its old screen point.
    EXPECT_EQ(view->center(), map->pointForCoordinate(kSydney, map.get()));
}

}  // namespace
