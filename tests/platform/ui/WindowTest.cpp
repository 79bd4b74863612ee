/*
 * Checks how a window routes touches made by TouchDriver: which view a tap ends in, how a single
 * tap waits for a double tap to fail, and how a button, a tap recogniser and a pan recogniser on
 * its superview share one touch. Spot views push their name into the fixture's hits vector when a
 * touch ends in them. The tests read that vector, or counters captured by the recognisers'
 * callbacks.
 */
#include "platform/ui/Window.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/TouchDriver.hpp"
#include "tests/support/FreshServices.hpp"

using namespace platform;

namespace {

// Notes the name of the view that a touch ended in.
class Spot : public View {
  public:
    Spot(std::string name, Rect frame, std::vector<std::string>& hits)
        : View(frame), name_(std::move(name)), hits_(hits) {}
    // The base touchesEnded is not called, so each tap adds exactly one name: the name of the view
    // that took the touch.
    void touchesEnded(const Touches&) override { hits_.push_back(name_); }

  private:
    std::string name_;
    // This refers to the fixture's vector, so every Spot made by spot() writes to the same list.
    std::vector<std::string>& hits_;
};

class WindowTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        window = std::make_shared<Window>(Rect(0, 0, 390, 844));
        window->makeKeyAndVisible();
    }
    std::shared_ptr<Spot> spot(const std::string& name, Rect frame,
                               const std::shared_ptr<View>& in) {
        auto v = std::make_shared<Spot>(name, frame, hits);
        in->addSubview(v);
        return v;
    }
    std::shared_ptr<Window> window;
    std::vector<std::string> hits;
    TouchDriver fingers;
};

TEST_F(WindowTest, TapReachesTopmostTouchableView) {
    auto back = spot("back", Rect(0, 0, 390, 844), window);
    auto card = spot("card", Rect(20, 100, 200, 200), back);
    // The inner view ends at (80, 160) in the window, so the probe (40, 120) falls in it.
    auto inner = spot("inner", Rect(10, 10, 50, 50), card);    // (30, 110) in the window
    // It is added after the card, so it lies above the card over y 100 to 200. Being alpha 0, it
    // must be passed over for (40, 120) to reach the inner view.
    auto clear = spot("clear", Rect(0, 100, 390, 100), back);  // above the card, alpha 0
    clear->setAlpha(0);
    auto hidden = spot("hidden", Rect(0, 250, 390, 40), back);
    hidden->setHidden(true);
    auto inert = spot("inert", Rect(100, 400, 100, 100), back);
    inert->setUserInteractionEnabled(false);
    spot("inside-inert", Rect(0, 0, 100, 100), inert);
    auto turned = spot("turned", Rect(200, 600, 100, 20), back);
    // Turned about (250, 610), the view covers x 240 to 260 and y 560 to 660. So (250, 650) hits
    // it, while (280, 610), inside the old frame only, falls through to back.
    turned->setTransform(
        AffineTransform::rotation(M_PI / 2));  // now 20 wide, 100 tall about (250, 610)
    // In window coordinates this view spans (170, 250) to (270, 350). So (230, 310) lies in it but
    // below the card's bottom at 300, and hit testing does not look past the card's bounds.
    auto outside =
        spot("outside", Rect(150, 150, 100, 100), card);  // spills past the card's bounds

    struct Row {
        Point at;
        const char* want;
    };
    const Row rows[] = {
        {{40, 120}, "inner"},                          // through the alpha-0 view above it
        {{100, 150}, "card"},   {{100, 260}, "card"},  // the hidden view is skipped
        {{150, 450}, "back"},    // interaction off: it and its subviews are skipped
        {{250, 650}, "turned"},  // inside the rotated view, outside its frame before rotation
        {{280, 610}, "back"},    // inside the unrotated frame only
        {{230, 310}, "back"},    // the card's subview outside the card is not reached
    };
    for (const Row& r : rows) {
        hits.clear();
        fingers.tap(r.at);
        ASSERT_EQ(hits.size(), 1u) << r.want;
        EXPECT_EQ(hits[0], r.want) << r.at.x << ", " << r.at.y;
    }
    (void)outside;
}

TEST_F(WindowTest, DoubleTapDoesNotFireTheSingleTapThatWaitsForIt) {
    auto map = std::make_shared<View>(Rect(0, 0, 390, 844));
    window->addSubview(map);
    int singles = 0, doubles = 0;
    auto doubleTap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++doubles; });
    doubleTap->setNumberOfTapsRequired(2);
    doubleTap->setCancelsTouchesInView(false);
    auto singleTap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++singles; });
    singleTap->setCancelsTouchesInView(false);
    // The single tap may fire only once the double tap has failed.
    singleTap->requireGestureRecognizerToFail(doubleTap);
    map->addGestureRecognizer(doubleTap);
    map->addGestureRecognizer(singleTap);

    fingers.doubleTap({100, 100});
    fingers.settle();
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(singles, 0);

    // One tap alone leaves the double tap waiting, and the single count moves only after settle
    // ends that wait.
    fingers.tap({100, 100});
    EXPECT_EQ(singles, 0) << "the single tap waits for the double tap to fail";
    fingers.settle();
    EXPECT_EQ(singles, 1);
    EXPECT_EQ(doubles, 1);

    // Two taps too far apart in time are two single taps.
    fingers.tap({100, 100});
    fingers.settle();
    fingers.tap({100, 100});
    fingers.settle();
    EXPECT_EQ(singles, 3);
    EXPECT_EQ(doubles, 1);
}

TEST_F(WindowTest, ButtonsTakeTheirTapsAndDragsReportEveryState) {
    auto panel = std::make_shared<View>(Rect(0, 0, 390, 844));
    window->addSubview(panel);
    int panelTaps = 0;
    panel->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++panelTaps; }));
    auto button = std::make_shared<Button>(Rect(100, 100, 120, 44));
    panel->addSubview(button);
    int pressed = 0;
    button->addTarget(ControlEvent::TouchUpInside,
                      [&](const std::shared_ptr<Control>&) { ++pressed; });

    fingers.tap({160, 120});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(panelTaps, 0) << "a control keeps its tap from its superview's recogniser";
    button->setEnabled(false);
    fingers.tap({160, 120});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(panelTaps, 1) << "a disabled control lets the tap through";

    std::vector<GestureState> states;
    Point translation;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& r) {
        states.push_back(r.state());
        translation = static_cast<PanGestureRecognizer&>(r).translation(panel.get());
    });
    panel->addGestureRecognizer(pan);
    button->setEnabled(true);
    // A drag that starts on the button is taken by the pan, which cancels the
    // button's touch: no press.
    fingers.drag({{160, 120}, {165, 120}, {180, 130}, {200, 150}});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Changed,
                                                 GestureState::Ended}));
    // Translation is the last point less the first: (200 - 160, 150 - 120) = (40, 30).
    EXPECT_EQ(translation, (Point{40, 30}));
    // A drag is not a tap, so the panel's count stays at the one tap that came through the
    // disabled button.
    EXPECT_EQ(panelTaps, 1);
}

}  // namespace
