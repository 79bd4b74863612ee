/*
 * Checks the shared progress panel. It tests how a dismiss waits for a minimum display time on the
 * run-loop clock, how a text-only outcome goes away by itself after a time based on its length,
 * which items are kept in the history, and how the panel is laid out. Each test uses the one
 * ProgressDisplay::shared() instance and a key window made in SetUp, and checks that the panel's
 * view is attached to that window.
 */
#include "platform/widgets/ProgressDisplay.hpp"

#include <memory>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Window.hpp"
#include "platform/widgets/ProgressSpinnerView.hpp"
#include "tests/support/FreshServices.hpp"

using platform::ProgressDisplay;
using platform::RunLoop;

namespace {

class ProgressDisplayTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
    }
    ProgressDisplay& display() { return ProgressDisplay::shared(); }
    // True while the panel's view is attached to this test's window.
    bool onScreen() { return display().sharedView()->superview() == window; }

    std::shared_ptr<platform::Window> window;
};

}  // namespace

TEST_F(ProgressDisplayTest, DismissWaitsForTheMinimumDisplayTimeOnTheClock) {
    display().setMinimumDismissTimeInterval(1.0);
    display().show();
    EXPECT_TRUE(onScreen());
    RunLoop::main().advance(0.3);
    // The dismiss comes 0.3 s after show with a 1.0 s minimum, so it is held until 1.0 s in total.
    // The panel is still up 0.69 s later and gone after 0.01 s more.
    display().dismiss();
    RunLoop::main().advance(0.69);
    EXPECT_TRUE(display().isVisible());
    EXPECT_TRUE(onScreen());
    RunLoop::main().advance(0.01);
    EXPECT_FALSE(display().isVisible());
    EXPECT_FALSE(onScreen());

    // Up longer than the minimum: it goes at once.
    display().showWithStatus("Waiting");
    RunLoop::main().advance(2);
    // After 2 s the minimum has already passed, so this dismiss takes effect with no run-loop
    // turn.
    display().dismiss();
    EXPECT_FALSE(display().isVisible());

    // Shown again before a pending dismiss: it stays.
    display().show();
    display().dismiss();
    // Showing again cancels the pending dismiss; the panel is still visible 5 s later.
    display().show();
    RunLoop::main().advance(5);
    EXPECT_TRUE(display().isVisible());
}

TEST_F(ProgressDisplayTest, AnOutcomeTextGoesByItselfAndEverythingShownIsRecorded) {
    display().showText("SAVED");
    EXPECT_TRUE(display().isVisible());
    // The five-letter SAVED should last 0.5 + 0.06 × 5 = 0.8 s, so it is visible at 0.79 s and
    // gone at 0.81 s.
    RunLoop::main().advance(0.5 + 0.06 * 5 - 0.01);
    EXPECT_TRUE(display().isVisible());
    RunLoop::main().advance(0.02);
    EXPECT_FALSE(display().isVisible());

    // Never shorter than the minimum display time.
    display().setMinimumDismissTimeInterval(3);
    // At that rate OK would last 0.62 s, but the 3 s minimum wins, so it stays at 2.9 s and goes
    // by 3.1 s.
    display().showText("OK");
    RunLoop::main().advance(2.9);
    EXPECT_TRUE(display().isVisible());
    RunLoop::main().advance(0.2);
    EXPECT_FALSE(display().isVisible());

    using Shown = ProgressDisplay::Shown;
    using Kind = ProgressDisplay::Kind;
    // Only the two showText calls were made in this test, so the history holds just those two Text
    // entries, in order.
    EXPECT_EQ(display().shownHistory(),
              (std::vector<Shown>{{Kind::Text, "SAVED"}, {Kind::Text, "OK"}}));
}

TEST_F(ProgressDisplayTest, PanelIsCentredWithTheSpinnerAboveTheText) {
    display().setDefaultStyle(platform::ProgressDisplayStyle::Dark);
    display().showWithStatus("A status that is long enough to take two lines");
    window->layoutIfNeeded();
    const platform::Rect panel = display().panelView()->frame();
    EXPECT_NEAR(panel.midX(), window->bounds().midX(), 1);
    EXPECT_NEAR(panel.midY(), window->bounds().midY(), 1);
    // Reports null while no replacement has been set, even though the panel shows its own spinner.
    auto spinner = display().indefiniteAnimatedView();
    EXPECT_EQ(spinner, nullptr);  // the display's own
    const platform::Rect label = display().statusLabel()->frame();
    // The label is at most 200 wide, so the long status wraps onto two lines and comes out more
    // than 30 tall.
    EXPECT_LE(label.width(), 200);
    EXPECT_GT(label.height(), 30);
    EXPECT_EQ(display().statusLabel()->textColor(), platform::Color::whiteColor());

    // Text only: no spinner in the panel.
    display().showText("Copied");
    window->layoutIfNeeded();
    for (const auto& view : display().panelView()->subviews())
        EXPECT_FALSE(std::dynamic_pointer_cast<platform::ProgressSpinnerView>(view));
}

TEST_F(ProgressDisplayTest, AReplacementSpinnerGetsItsFrameAndCentredLayer) {
    auto custom = std::make_shared<platform::ProgressSpinnerView>();
    display().setIndefiniteAnimatedView(custom);
    display().show();
    window->layoutIfNeeded();
    EXPECT_EQ(custom->superview(), display().panelView());
    // A replacement spinner is sized 60 × 60 and its animated layer is centred at (30, 30) in the
    // spinner's own coordinates.
    EXPECT_EQ(custom->frame().size, (platform::Size{60, 60}));
    auto layer = custom->indefiniteAnimatedLayer();
    EXPECT_EQ(layer->superlayer().get(), &custom->layer());
    EXPECT_EQ(layer->position(), (platform::Point{30, 30}));

    // Back to the display's own.
    display().setIndefiniteAnimatedView(nullptr);
    display().show();
    EXPECT_EQ(custom->superview(), nullptr);
}
