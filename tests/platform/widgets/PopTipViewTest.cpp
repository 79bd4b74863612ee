/*
 * Checks a pointer bubble shown over a target view: which side of the target it takes, how it
 * keeps inside the screen, how taps close it and reach its delegate, and that it dies with a
 * screen removed while it animates. The fixture makes a white key window with a full-size
 * container, adds each target view to that container, and builds every tip with the same look and
 * the same Listener. Each tip carries a tag, and the Listener records that tag when a user
 * dismisses the tip, so tests compare those tag lists.
 */
#include "platform/widgets/PopTipView.hpp"

#include <memory>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/TouchDriver.hpp"
#include "platform/ui/Window.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/FreshServices.hpp"

using namespace platform;

namespace {

// Collects the tag of each tip a user closed, in the order they closed, so one list shows both
// which tips went and how many times.
class Listener : public PopTipViewDelegate {
  public:
    void popTipViewWasDismissedByUser(PopTipView& tip) override { dismissed.push_back(tip.tag()); }
    std::vector<int64_t> dismissed;
};

class PopTipViewTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        window = std::make_shared<Window>();
        window->setBackgroundColor(Color::whiteColor());
        window->makeKeyAndVisible();
        // The container covers the whole window, so its bounds are the screen edges that bubble
        // placement is checked against.
        screen = std::make_shared<View>(window->bounds());
        window->addSubview(screen);
    }
    std::shared_ptr<View> button(const Rect& frame) {
        auto view = std::make_shared<View>(frame);
        screen->addSubview(view);
        return view;
    }
    // As the measuring screen shows its tips.
    std::shared_ptr<PopTipView> tip(const std::string& text, int64_t tag) {
        auto made = std::make_shared<PopTipView>(text);
        made->bubbleColor = Color::whiteColor();
        made->textColor = Color::black();
        made->borderWidth = 0;
        made->animation = PopTipAnimation::Pop;
        made->dismissTapAnywhere = true;
        made->delegate = listener;
        made->setTag(tag);
        return made;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> screen;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

}  // namespace

TEST_F(PopTipViewTest, PointsAtItsTargetFromBelowOrAboveAndStaysOnTheScreen) {
    struct Case {
        const char* name;
        Rect target;
        PopTipPointDirection direction;
    } cases[] = {
        {"room below", Rect(20, 100, 44, 44), PopTipPointDirection::Up},
        {"near the bottom", Rect(300, 780, 44, 44), PopTipPointDirection::Down},
        {"at the right edge", Rect(360, 400, 30, 30), PopTipPointDirection::Up},
    };
    // Up means the bubble sits below the target and its pointer points up; Down means the reverse.
    // A target near the bottom (y 780 to 824) leaves no room below it, so that tip turns Down.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shown = tip("Tap here to choose a tool", 10000);
        shown->presentPointingAtView(button(c.target), screen, false);
        EXPECT_EQ(shown->pointDirection(), c.direction);
        const Rect bubble = shown->bubbleFrame();
        const Point tipAt = shown->pointerTip();
        const bool up = c.direction == PopTipPointDirection::Up;
        // For room below (target y 100 to 144), the pointer tip is at y 144 and the bubble top is
        // at 144 + kPointerSize; for Down it is mirrored from the target's top edge.
        EXPECT_EQ(tipAt.y, up ? c.target.maxY() : c.target.minY());
        EXPECT_DOUBLE_EQ(up ? bubble.minY() : bubble.maxY(),
                         tipAt.y + (up ? 1 : -1) * PopTipView::kPointerSize);
        EXPECT_GE(bubble.minX(), PopTipView::kMargin);
        EXPECT_LE(bubble.maxX(), screen->bounds().maxX() - PopTipView::kMargin);
        EXPECT_GE(tipAt.x, bubble.minX());
        EXPECT_LE(tipAt.x, bubble.maxX());
        // Only targets whose centre is left of x 300 are checked for a pointer exactly at their
        // centre; the right-edge case (midX 375) only needs the pointer to stay within the bubble.
        if (c.target.midX() < 300) {
            EXPECT_DOUBLE_EQ(tipAt.x, c.target.midX());
        }
        // Closed without animation so the next case starts with no tip shown.
        shown->dismissAnimated(false);
    }
}

TEST_F(PopTipViewTest, ATapAnywhereClosesItOnceAndTellsTheDelegate) {
    TouchDriver finger(window);
    auto shown = tip("Add a point", 10001);
    shown->presentPointingAtView(button(Rect(170, 700, 50, 50)), screen, true);
    // Lets the Pop animation finish, so the picture shows the bubble at its full size.
    RunLoop::main().advance(0.3);

    // Drawn: a white bubble with dark text, pointing down at the button.
    Image picture = renderWindow(*window);
    const Rect bubble = shown->bubbleFrame();
    EXPECT_TRUE(
        colorNear(picture.colorAt({bubble.minX() + 4, bubble.midY()}), Color::whiteColor()));
    double darkest = 1;
    // Scans the bubble's middle row in half-point steps; the black text pulls the darkest red
    // below 0.5, which the white fill alone could not do.
    for (double x = bubble.minX(); x < bubble.maxX(); x += 0.5)
        darkest = std::min(darkest, picture.colorAt({x, bubble.midY()}).red);
    EXPECT_LT(darkest, 0.5);

    // This point is far from the bubble, so only tap-anywhere closes the tip. The dismissAnimated
    // call after it must not add a second report: the list still holds 10001 once.
    finger.tap({30, 60});
    finger.settle();
    shown->dismissAnimated(true);
    RunLoop::main().advance(0.3);
    EXPECT_EQ(listener->dismissed, (std::vector<int64_t>{10001}));
    EXPECT_EQ(shown->superview(), nullptr);
    // One subview means the tip has left the container and only the target view is still there.
    EXPECT_EQ(screen->subviews().size(), 1u);  // only the button is left

    // Without tap-anywhere, a tap elsewhere leaves it; a tap on it closes it.
    auto plain = tip("Search here", 10002);
    plain->dismissTapAnywhere = false;
    plain->presentPointingAtView(button(Rect(20, 100, 44, 44)), screen, false);
    // Without tap-anywhere, a tap away from the bubble leaves it open; only a tap at the bubble's
    // centre closes it and adds 10002.
    finger.tap({300, 600});
    finger.settle();
    EXPECT_TRUE(plain->isShown());
    const Rect bubble2 = plain->bubbleFrame();
    finger.tap({bubble2.midX(), bubble2.midY()});
    finger.settle();
    EXPECT_FALSE(plain->isShown());
    EXPECT_EQ(listener->dismissed, (std::vector<int64_t>{10001, 10002}));
}

// Was: the tip's own animations held it, so a screen closed while its tip
// was still appearing or going stayed alive until they ran out, and an app
// that ended then left the tip and its screen for the leak check.
TEST_F(PopTipViewTest, AScreenDroppedWhileItsTipAnimatesTakesTheTipAlong) {
    // Runs twice, once removing the screen while the tip is still appearing and once while it is
    // going away.
    for (const bool appearing : {true, false}) {
        SCOPED_TRACE(appearing ? "appearing" : "going");
        std::weak_ptr<PopTipView> left;
        std::weak_ptr<View> leftScreen;
        {
            auto own = std::make_shared<View>(window->bounds());
            window->addSubview(own);
            auto target = std::make_shared<View>(Rect(170, 700, 50, 50));
            own->addSubview(target);
            auto shown = tip("Add a point", 10003);
            shown->presentPointingAtView(target, own, appearing);
            if (!appearing)
                shown->dismissAnimated(true);
            left = shown;
            leftScreen = own;
            // Once the block ends, only the weak pointers remain in the test. Both must expire at
            // once, so running animations may not keep the tip or its screen alive.
            own->removeFromSuperview();
        }
        EXPECT_TRUE(leftScreen.expired());
        EXPECT_TRUE(left.expired());
        // The animations that were left run out without it.
        RunLoop::main().advance(0.5);
    }
}
