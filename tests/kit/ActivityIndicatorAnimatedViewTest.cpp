/*
 * Tests the activity indicator as the shared progress display shows it and as a standalone view.
 * The fixture installs a device profile, opens a white key window and styles the shared display
 * before choosing the three-dots type. Tests then read the spinner back from the display to check
 * its dot geometry, its pulse sampled on the run loop clock, its tint against the display style,
 * and pixels of the rendered window on a phone and a tablet. The display and the indicator
 * settings are shared statics, so cases that launch again call ProgressDisplay::reset() between
 * runs.
 */
#include "kit/ActivityIndicatorAnimatedView.hpp"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kit/ProgressDisplay+DDActivityIndicatorView.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Window.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "tests/kit/KitFixture.hpp"

using platform::Color;
using platform::Font;
using platform::Image;
using platform::Layer;
using platform::ProgressDisplay;
using platform::ProgressDisplayStyle;
using platform::Rect;
using platform::RunLoop;
using namespace kittest;

namespace {

class SpinnerTest : public testsupport::FreshServices {
  protected:
    // The display as the app styles it, on a white screen of the device.
    void launch(const std::string& profile) {
        // The profile has to be installed first: isTablet() below reads it to pick a font of 30 or
        // 15 points.
        platform::Device::current().install(*platform::DeviceProfile::named(profile));
        window = std::make_shared<platform::Window>();
        window->setBackgroundColor(kWhite);
        window->makeKeyAndVisible();
        ProgressDisplay& display = ProgressDisplay::shared();
        const bool tablet = platform::Device::current().isTablet();
        display.setMinimumDismissTimeInterval(1.0);
        display.setDefaultStyle(ProgressDisplayStyle::Dark);
        display.setFont(Font::named("Manrope-Medium", tablet ? 30 : 15));
        // Choosing a type is what puts the spinner into the display, which the tint test reads
        // right after launch. Coming after the dark style, it starts with a white tint.
        DDActivityIndicatorView::setActivityIndicatorType(ActivityIndicatorTypeThreeDots);
    }

    // Null when the display holds no view of this class, so callers assert on it before use.
    std::shared_ptr<ActivityIndicatorAnimatedView> spinner() const {
        return std::dynamic_pointer_cast<ActivityIndicatorAnimatedView>(
            ProgressDisplay::shared().indefiniteAnimatedView());
    }

    // Builds a view outside the display, tinted red and side × side at the origin, and hands back
    // its indicator layer for inspection.
    std::shared_ptr<Layer> builtLayer(unsigned long type, double side = 60) {
        auto view = std::make_shared<ActivityIndicatorAnimatedView>(type, kRed);
        view->setFrame(Rect(0, 0, side, side));
        return view->indefiniteAnimatedLayer();
    }

    std::shared_ptr<platform::Window> window;
};

}  // namespace

TEST_F(SpinnerTest, ThreeDotsPulseTogetherOnTheClock) {
    launch("phone");
    ProgressDisplay::shared().show();
    window->layoutIfNeeded();
    const double built = RunLoop::main().now();
    auto view = spinner();
    ASSERT_TRUE(view);
    // The spinner the display lays out is 60 × 60 points.
    EXPECT_EQ(view->frame().size, (platform::Size{60, 60}));
    std::shared_ptr<Layer> indicator = view->indefiniteAnimatedLayer();
    // A second call yields the same layer, so the layer is built once and kept.
    EXPECT_EQ(indicator, view->indefiniteAnimatedLayer());
    EXPECT_EQ(indicator->superlayer().get(), &view->layer());
    // Centred in the 60-point view: position (30, 30).
    EXPECT_EQ(indicator->position(), (platform::Point{30, 30}));

    // S = 40: dots of 10 with gaps of 5, a row 40 wide centred on the layer.
    ASSERT_EQ(indicator->sublayers().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& dot = indicator->sublayers()[i];
        // Dots 10 wide on a pitch of 15 (10 plus a gap of 5) start at x = -20, -5 and 10. The row
        // spans -20 to 20, and y = -5 centres each dot vertically on the layer's position.
        EXPECT_EQ(dot->frame(), Rect(-20 + 15 * i, -5, 10, 10));
        EXPECT_EQ(dot->backgroundColor(), kWhite);
        EXPECT_EQ(dot->cornerRadius(), 5);
        ASSERT_TRUE(dot->animation("animation"));
    }

    // A one-second cycle: scale goes 0.5, 1, 0.5 at 0, 0.5 and 1 s, and opacity goes 0.25, 1,
    // 0.25. The quarter points sit midway (0.75 and 0.625). The 60.5 s sample shows the pulse
    // still repeating after a minute.
    struct Sample {
        double seconds, scale, opacity;
    } samples[] = {{0, 0.5, 0.25},   {0.25, 0.75, 0.625}, {0.5, 1, 1}, {0.75, 0.75, 0.625},
                   {1.0, 0.5, 0.25}, {1.25, 0.75, 0.625}, {60.5, 1, 1}};
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.seconds);
        for (const auto& dot : indicator->sublayers()) {
            // Sampled on the absolute clock from the moment of layout. Every dot gets the same
            // expected values, so the three pulse in step.
            platform::LayerState shown = dot->presentationAt(built + s.seconds);
            EXPECT_NEAR(shown.transform.affine().a, s.scale, 1e-9);
            EXPECT_NEAR(shown.transform.affine().d, s.scale, 1e-9);
            EXPECT_NEAR(shown.opacity, s.opacity, 1e-9);
        }
    }
}

TEST_F(SpinnerTest, TintFollowsTheStyleUnlessOneIsKept) {
    launch("phone");
    EXPECT_EQ(spinner()->tintColor, kWhite);

    // A light style turns the tint black, but only once updateActivityIndicator() rebuilds the
    // spinner.
    ProgressDisplay::shared().setDefaultStyle(ProgressDisplayStyle::Light);
    DDActivityIndicatorView::updateActivityIndicator();
    EXPECT_EQ(spinner()->tintColor, Color::black());

    // A kept tint replaces the style's colour and leaves the chosen type in place.
    DDActivityIndicatorView::setActivityIndicatorTintColor(kRed);
    EXPECT_EQ(spinner()->tintColor, kRed);
    EXPECT_EQ(spinner()->indicatorAnimationType, ActivityIndicatorTypeThreeDots);

    // Without a type nothing is rebuilt, and the display's own spinner is back.
    DDActivityIndicatorView::unsetActivityIndicator();
    // With no type left, the update builds nothing and the display has no custom indefinite view.
    DDActivityIndicatorView::updateActivityIndicator();
    EXPECT_FALSE(DDActivityIndicatorView::activityIndicatorType().has_value());
    EXPECT_EQ(ProgressDisplay::shared().indefiniteAnimatedView(), nullptr);

    // A tint kept before any type is used by the next type.
    ProgressDisplay::reset();
    // After a reset, setting a tint alone builds no spinner. The next type chosen, here 3, picks
    // the tint up.
    DDActivityIndicatorView::setActivityIndicatorTintColor(kGreen);
    EXPECT_EQ(ProgressDisplay::shared().indefiniteAnimatedView(), nullptr);
    DDActivityIndicatorView::setActivityIndicatorType(3);
    EXPECT_EQ(spinner()->tintColor, kGreen);
}

TEST_F(SpinnerTest, EveryRecipeAnimatesForEverAndNonePast31) {
    platform::Device::current().install(*platform::DeviceProfile::named("phone"));
    // Every recipe must build at least one element, and each element's "animation" must never end
    // (an infinite end time).
    for (unsigned long type = 0; type < kActivityIndicatorTypeCount; ++type) {
        SCOPED_TRACE(type);
        std::shared_ptr<Layer> layer = builtLayer(type);
        ASSERT_FALSE(layer->sublayers().empty());
        for (const auto& element : layer->sublayers()) {
            auto animation = element->animation("animation");
            ASSERT_TRUE(animation);
            EXPECT_TRUE(std::isinf(animation->endTime()));
        }
        // Something red is drawn around the centre, now or a moment later
        // (some recipes start from nothing).
        auto ink = [&] {
            // Drawn at scale 1 on a transparent 60 × 60 canvas. The elements are laid out around
            // the layer's origin (the dots run from -20 to 20), so the canvas is moved to its
            // centre first.
            Image drawn = platform::Image::draw({60, 60}, 1, Image::Opacity::Transparent,
                                                [&](platform::Canvas& c) {
                                                    c.translateBy(30, 30);
                                                    platform::drawLayerTree(c, *layer);
                                                });
            // Adds up alpha over all 3600 pixels. A sum above 1 means something visible was drawn.
            double sum = 0;
            for (int y = 0; y < 60; ++y) {
                for (int x = 0; x < 60; ++x)
                    sum += drawn.pixelColor(x, y).alpha;
            }
            return sum;
        };
        const double first = ink();
        // Some recipes start at zero size or opacity, so a frame 0.3 s later is also tried and the
        // larger sum counts.
        RunLoop::main().advance(0.3);
        EXPECT_GT(std::max(first, ink()), 1.0);
    }
    // Type 32 lies past the table of recipes and builds no elements.
    EXPECT_TRUE(builtLayer(32)->sublayers().empty());
    // Each placeholder is replaced by a number printed with six decimals, keeping the sign written
    // before it.
    EXPECT_EQ(ActivityIndicatorAnimatedView::translate("{hx,-fy}", 1.5, 2), "{1.500000,-4.000000}");
}

TEST_F(SpinnerTest, ProgressDisplayDrawnOnAPhoneAndATablet) {
    struct Case {
        const char* profile;
        // Used to scale the test's probe offsets: 6 points into the panel and 7.5 points left of
        // centre become 12 and 15 on the tablet.
        double unit;  // the tablet's text and panel are twice the phone's
    } cases[] = {{"phone", 1}, {"tablet", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        launch(c.profile);
        ProgressDisplay::shared().showWithStatus("Measuring");
        window->layoutIfNeeded();
        // Half a second in, the dots are at full size.
        RunLoop::main().advance(0.5);
        Image screen = platform::renderWindow(*window);
        const std::string path =
            std::string(VELMORANT_BINARY_DIR) + "/kit-progress-" + c.profile + ".png";
        // Saved under the build directory so the drawing can be looked at.
        EXPECT_TRUE(screen.writePNG(path));

        const Rect panel = ProgressDisplay::shared().panelView()->frame();
        const Rect bounds = window->bounds();
        // The panel is centred on the window to within one point.
        EXPECT_NEAR(panel.midX(), bounds.midX(), 1);
        EXPECT_NEAR(panel.midY(), bounds.midY(), 1);
        // A point 20 down from the top centre lies outside the panel and shows the white window.
        EXPECT_TRUE(colorNear(screen.colorAt({bounds.midX(), 20}), kWhite));
        // Just inside the panel's left edge the dark panel colour shows, white at 0.15, within
        // 0.02.
        EXPECT_TRUE(colorNear(screen.colorAt({panel.minX() + 6 * c.unit, panel.midY()}),
                              Color::white(0.15), 0.02));
        // The middle dot, white, at the spinner's centre.
        auto view = spinner();
        // Converted to window coordinates, in which the rendered screen is sampled.
        platform::Point centre = view->convertPointTo(view->bounds().center(), nullptr);
        EXPECT_TRUE(colorNear(screen.colorAt(centre), kWhite, 0.05));
        // Between two dots the panel shows.
        EXPECT_TRUE(colorNear(screen.colorAt({centre.x - 7.5 * c.unit, centre.y}),
                              Color::white(0.15), 0.05));
        ProgressDisplay::shared().dismiss();
        // Waits one second, the minimum dismiss interval set in launch, so the dismissal completes
        // before the display is reset for the next profile.
        RunLoop::main().advance(1);
        ProgressDisplay::reset();
    }
}
