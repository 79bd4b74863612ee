/*
 * Tests the Toolbox helpers through the platform layer: image centring and snapshots, star images,
 * layer animations, dimmed overlays, text measurement and highlighting, device queries, dates,
 * fonts and the store page. No test waits on real time; each moves the main run loop forward by
 * hand, so animations and delayed callbacks finish at known moments, and then reads layer
 * presentation values, model frames and subview lists. The FreshServices fixtures start each test
 * with fresh services. useProfile swaps between phone and tablet behaviour mid-test. The store
 * tests run on a sheet fixture whose window has a delegate-implementing host as its root.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/TrackingAuthorization.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/TextLayout.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/DeviceProfile.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/sheets/StoreProductViewController.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/platform/ui/sheets/SheetFixture.hpp"
#include "tests/support/FreshServices.hpp"

using platform::Color;
using platform::Font;
using platform::Image;
using platform::Point;
using platform::Rect;
using platform::View;

namespace {

// Reference colours for pixel probes; kClear is what a probe should read in transparent margins.
const Color kRed = Color::rgba(1, 0, 0);
const Color kBlue = Color::rgba(0, 0, 1);
const Color kClear = Color::clear();

// 100 × 50 points: the left half red, the right half blue.
Image twoColourImage() {
    // Scale 1 and a transparent canvas; the two fills together cover all 100 × 50 points, so only
    // margins added later can be transparent.
    return Image::draw({100, 50}, 1, Image::Opacity::Transparent, [](platform::Canvas& c) {
        c.fillRect({0, 0, 50, 50}, kRed);
        c.fillRect({50, 0, 50, 50}, kBlue);
    });
}

// Moves the main run loop's clock forward by the given seconds, running every animation step and
// timer that falls due in that span.
void advance(double seconds) {
    platform::RunLoop::main().advance(seconds);
}

// ASSERT_TRUE in a void helper returns from this helper only, so a missing profile is reported but
// the calling test carries on with the previous device.
void useProfile(const std::string& name) {
    auto profile = platform::DeviceProfile::named(name);
    ASSERT_TRUE(profile) << name;
    platform::Device::current().install(*profile);
    // Keeps the app-wide tablet flag in step with the installed profile, so the device and the
    // flag never disagree within a test.
    AppGlobals::shared().isPad = profile->isTablet();
}

// Counts direct subviews only; views nested deeper are not searched.
int countTagged(const View& parent, int64_t tag) {
    int n = 0;
    for (const auto& v : parent.subviews())
        n += v->tag() == tag ? 1 : 0;
    return n;
}

// Compares pointers, so it checks that this very object is a direct subview, not just an equal
// one.
bool contains(const View& parent, const std::shared_ptr<View>& view) {
    for (const auto& v : parent.subviews())
        if (v == view)
            return true;
    return false;
}

// The phone's screen is 390 × 844; the parent is shorter, so that what
// follows the parent and what follows the screen can be told apart.
struct OverlayScene {
    // The parent is 390 wide like the screen but 600 tall, so a centre of y 300 points to the
    // parent and y 422 to the screen.
    std::shared_ptr<View> parent = std::make_shared<View>(Rect(0, 0, 390, 600));
    std::shared_ptr<View> card = std::make_shared<View>(Rect(0, 0, 200, 100));
};

// 844 × 2 / 3 ≈ 562.67: the top edge from which overlays start on the phone screen.
const double kTwoThirds = 844.0 * 2 / 3;

}  // namespace

// ---- Pictures ----

TEST(ToolboxInterface, CenteredImageOnLargerCanvasLeavesEvenTransparentMargins) {
    // A 100 × 50 image on a 120 × 60 canvas leaves 10-point margins left and right and 5-point
    // margins top and bottom; scale 2 doubles the pixel size to 240 × 120.
    Image out = Toolbox::centeredImage(twoColourImage(), {120, 60}, 2);
    EXPECT_EQ(out.size(), (platform::Size{120, 60}));
    EXPECT_EQ(out.pixelWidth(), 240);
    EXPECT_EQ(out.pixelHeight(), 120);
    // The image sits at x 10…110, y 5…55 with the red/blue seam at x 60. The first four probes
    // fall in each margin, (11, 6) just inside the red corner, (59, 30) and (61, 30) on either
    // side of the seam, and (109, 54) just inside the blue corner.
    struct Probe {
        platform::Point at;
        Color want;
    } probes[] = {
        {{5, 30}, kClear}, {{115, 30}, kClear}, {{60, 2}, kClear}, {{60, 58}, kClear},
        {{11, 6}, kRed},   {{59, 30}, kRed},    {{61, 30}, kBlue}, {{109, 54}, kBlue},
    };
    for (const auto& p : probes) {
        EXPECT_TRUE(colorNear(out.colorAt(p.at), p.want)) << p.at.x << ", " << p.at.y;
    }
}

// Cropping 100 points to 50 keeps x 25…75 of the source, so the seam at source x 50 lands at x 25
// of the output.
TEST(ToolboxInterface, CenteredImageOnSmallerCanvasCropsEvenly) {
    // Origin (-25, 0): the middle 50 points of the image remain.
    Image out = Toolbox::centeredImage(twoColourImage(), {50, 50}, 1);
    EXPECT_EQ(out.size(), (platform::Size{50, 50}));
    // Probes sit at half-point offsets, the pixel centres at scale 1, so that edge sampling cannot
    // blend the two colours.
    EXPECT_TRUE(colorNear(out.colorAt({0.5, 0.5}), kRed));
    EXPECT_TRUE(colorNear(out.colorAt({24.5, 49.5}), kRed));
    EXPECT_TRUE(colorNear(out.colorAt({25.5, 0.5}), kBlue));
    EXPECT_TRUE(colorNear(out.colorAt({49.5, 49.5}), kBlue));
}

// An empty source and a zero-width target each give an empty image rather than a transparent one.
TEST(ToolboxInterface, CenteredImageOfNothingIsNothing) {
    EXPECT_TRUE(Toolbox::centeredImage(Image(), {10, 10}, 1).isEmpty());
    EXPECT_TRUE(Toolbox::centeredImage(twoColourImage(), {0, 10}, 1).isEmpty());
}

class ToolboxPictures : public testsupport::FreshServices {};

// snapshot drops a band from the bottom of the height but keeps the whole view squeezed into what
// is left: 300 − 100 = 200 on the phone and 150 on the tablet. The red/blue seam therefore moves
// to half that height rather than being cut off.
TEST_F(ToolboxPictures, SnapshotSqueezesTheViewAboveTheBottomBandAndScreenshotKeepsIt) {
    // 100 × 300: red above y = 150, blue below.
    auto view = std::make_shared<View>(Rect(0, 0, 100, 300));
    auto top = std::make_shared<View>(Rect(0, 0, 100, 150));
    top->setBackgroundColor(kRed);
    auto bottom = std::make_shared<View>(Rect(0, 150, 100, 150));
    bottom->setBackgroundColor(kBlue);
    view->addSubview(top);
    view->addSubview(bottom);
    // Checked before any useProfile call, so it reads the default phone profile that FreshServices
    // installs.
    EXPECT_EQ(Toolbox::mainScreenScale(), 3);  // the default phone

    // A non-retina snapshot is drawn at scale 1; a retina one uses the device scale, 3 on the
    // phone and 2 on the tablet.
    struct Row {
        const char* profile;
        bool retina;
        double height, scale;
    } rows[] = {
        {"phone", false, 200, 1},
        {"phone", true, 200, 3},
        {"tablet", true, 150, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.profile) + (r.retina ? " retina" : ""));
        useProfile(r.profile);
        Image shot = Toolbox::snapshot(view, r.retina);
        EXPECT_EQ(shot.size(), (platform::Size{100, r.height}));
        EXPECT_EQ(shot.scale(), r.scale);
        // The red half ends halfway down the shorter picture.
        EXPECT_TRUE(colorNear(shot.colorAt({50, r.height / 2 - 5}), kRed));
        EXPECT_TRUE(colorNear(shot.colorAt({50, r.height / 2 + 5}), kBlue));
        // Blue on the last row shows the bottom of the view survives the squeeze instead of being
        // cropped.
        EXPECT_TRUE(colorNear(shot.colorAt({50, r.height - 1}), kBlue));
    }

    useProfile("phone");
    // The screenshot has no bottom band: the full 300 points at the screen's scale of 3, seam
    // still at y 150.
    Image screenshot = Toolbox::takeScreenshotOfView(view);
    EXPECT_EQ(screenshot.size(), (platform::Size{100, 300}));
    EXPECT_EQ(screenshot.scale(), 3);
    EXPECT_TRUE(colorNear(screenshot.colorAt({50, 145}), kRed));
    EXPECT_TRUE(colorNear(screenshot.colorAt({50, 155}), kBlue));

    // Nothing is left of a view no taller than the bottom band.
    EXPECT_TRUE(Toolbox::snapshot(std::make_shared<View>(Rect(0, 0, 100, 100)), true).isEmpty());
    EXPECT_TRUE(Toolbox::snapshot(nullptr, true).isEmpty());
    EXPECT_TRUE(Toolbox::takeScreenshotOfView(nullptr).isEmpty());
}

// Ratings map by threshold: 5 and above (7 included) give the five-star picture, 4.5 up to below 5
// the four-and-a-half picture, 4 up to below 4.5 the four-star picture, and 3.5 its own picture.
// 3.49, 0 and no rating give no image.
TEST_F(ToolboxPictures, StarImagesByRating) {
    struct Row {
        std::optional<double> stars;
        const char* name;  // nullptr: no image
    } rows[] = {
        {7, "rateus5"},    {5, "rateus5"},          {4.99, "rateus45"}, {4.5, "rateus45"},
        {4.49, "rateus4"}, {4, "rateus4"},          {3.5, "rateus35"},  {3.49, nullptr},
        {0, nullptr},      {std::nullopt, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stars ? std::to_string(*r.stars) : "no number");
        Image image = Toolbox::imageForStars(r.stars);
        if (!r.name) {
            EXPECT_TRUE(image.isEmpty());
            continue;
        }
        Image want = platform::imageNamed(r.name);
        ASSERT_FALSE(want.isEmpty()) << "missing resource " << r.name;
        // PNG bytes are compared, so the result must be the resource image unchanged, not a
        // redrawn copy.
        EXPECT_EQ(image.pngData(), want.pngData());
    }
    // The pictures differ where the last star is half or wholly grey.
    Image five = Toolbox::imageForStars(5), half = Toolbox::imageForStars(4.5);
    Image four = Toolbox::imageForStars(4);
    EXPECT_EQ(five.size(), (platform::Size{100, 20}));
    // Points in the left and right halves of the fifth star in the 100 × 20 picture.
    Point lastStarLeft{87, 12}, lastStarRight{93, 12};
    // (13, 12) lies in the first star, which is full in every picture, so this reads the colour of
    // a full star.
    EXPECT_TRUE(colorNear(five.colorAt(lastStarRight), half.colorAt({13, 12})));
    EXPECT_TRUE(colorNear(half.colorAt(lastStarLeft), five.colorAt(lastStarLeft)));
    // The half-star picture differs from the five-star picture only in the right half of the last
    // star, and the four-star picture differs in its left half too.
    EXPECT_FALSE(colorNear(half.colorAt(lastStarRight), five.colorAt(lastStarRight)));
    EXPECT_FALSE(colorNear(four.colorAt(lastStarLeft), five.colorAt(lastStarLeft)));
}

// ---- Animations ----

class ToolboxAnimations : public testsupport::FreshServices {};

TEST_F(ToolboxAnimations, PulseBounceAndShakeAddTheirLayerAnimations) {
    auto view = std::make_shared<View>(Rect(0, 0, 40, 40));
    Toolbox::pulseView(view);
    auto pulse =
        std::dynamic_pointer_cast<const platform::BasicAnimation>(view->layer().animation("pulse"));
    ASSERT_TRUE(pulse);
    EXPECT_EQ(pulse->keyPath, "transform.scale");
    EXPECT_FALSE(pulse->fromValue);
    EXPECT_EQ(std::get<double>(*pulse->toValue), 1.15);
    EXPECT_EQ(pulse->duration, 0.1);
    EXPECT_TRUE(pulse->autoreverses);
    EXPECT_EQ(pulse->repeatCount, 1);
    // At the turn the view is drawn 15 % larger; afterwards it is as it was.
    advance(0.1);
    EXPECT_NEAR(view->layer().presentation().transform.m11, 1.15, 1e-9);
    // 0.1 + 0.2 = 0.3 s, past the 0.2 s round trip, so the finished animation has been removed.
    advance(0.2);
    EXPECT_FALSE(view->layer().hasAnimations());
    EXPECT_TRUE(view->layer().presentation().transform.isIdentity());

    // A bounce replaces a pulse under the same key, with values rounded to
    // single precision.
    Toolbox::pulseView(view);
    Toolbox::bounceView(view, 3, 0.1, 1.3, false, 0.4);
    EXPECT_EQ(view->layer().animationKeys(), std::vector<std::string>{"pulse"});
    auto bounce =
        std::dynamic_pointer_cast<const platform::BasicAnimation>(view->layer().animation("pulse"));
    ASSERT_TRUE(bounce);
    EXPECT_EQ(std::get<double>(*bounce->fromValue), static_cast<double>(0.1f));
    EXPECT_EQ(std::get<double>(*bounce->toValue), static_cast<double>(1.3f));
    EXPECT_NE(std::get<double>(*bounce->fromValue), 0.1);
    EXPECT_FALSE(bounce->autoreverses);
    EXPECT_EQ(bounce->repeatCount, 3);
    EXPECT_EQ(bounce->duration, 0.4);

    // The shake rocks about the z axis between +angle and −angle: 0.2 on the phone and 0.3 on the
    // tablet.
    struct Row {
        const char* profile;
        double angle;
    } rows[] = {{"phone", 0.2}, {"tablet", 0.3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.profile);
        useProfile(r.profile);
        auto shaken = std::make_shared<View>(Rect(0, 0, 40, 40));
        Toolbox::shakeView(shaken, 4);
        auto keys = shaken->layer().animationKeys();
        // Only one animation is added; its key is not fixed by the test beyond being non-empty.
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_FALSE(keys[0].empty());
        auto shake = std::dynamic_pointer_cast<const platform::KeyframeAnimation>(
            shaken->layer().animation(keys[0]));
        ASSERT_TRUE(shake);
        EXPECT_EQ(shake->keyPath, "transform");
        ASSERT_EQ(shake->values.size(), 2u);
        EXPECT_EQ(std::get<platform::Transform3D>(shake->values[0]),
                  platform::Transform3D::rotation(r.angle, 0, 0, 1));
        EXPECT_EQ(std::get<platform::Transform3D>(shake->values[1]),
                  platform::Transform3D::rotation(-r.angle, 0, 0, 1));
        EXPECT_TRUE(shake->autoreverses);
        EXPECT_EQ(shake->duration, 0.1);
        // The repeat count is the count passed to shakeView, here 4.
        EXPECT_EQ(shake->repeatCount, 4);
    }

    // Null views must be ignored; the test passes as long as these calls return without effect or
    // crash.
    Toolbox::pulseView(nullptr);
    Toolbox::shakeView(nullptr, 1);
}

// A count of 0 or below still gives one sweep; positive counts give that many.
TEST_F(ToolboxAnimations, ShineSweepsCountAndCrossTheView) {
    struct Row {
        int64_t times;
        int sweeps;
    } rows[] = {{3, 3}, {1, 1}, {0, 1}, {-2, 1}};
    const Image shine = twoColourImage();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.times);
        auto view = std::make_shared<View>(Rect(10, 10, 200, 40));
        Toolbox::flashView(view, shine, r.times, 0.5);
        EXPECT_TRUE(view->clipsToBounds());
        ASSERT_EQ(view->subviews().size(), 1u);
        auto first = std::dynamic_pointer_cast<platform::ImageView>(view->subviews()[0]);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->contentMode(), platform::ContentMode::ScaleToFill);
        EXPECT_EQ(first->image().pngData(), shine.pngData());
        // A square of the view's height, from half outside on the left to
        // wholly outside on the right.
        EXPECT_EQ(first->frame(), Rect(200, 0, 40, 40));
        EXPECT_NEAR(first->layer().presentation().frame().minX(), -20, 1e-9);

        // A sweep is counted each time the first subview becomes a different object. The weak_ptr
        // holds no reference to a removed image view, so a new one can never compare equal to it.
        int sweeps = 0;
        std::weak_ptr<View> current;
        // 60 steps of 0.05 s cover 3 s, enough for three 0.5 s sweeps and whatever pause separates
        // them.
        for (int step = 0; step < 60; ++step) {
            if (!view->subviews().empty() && view->subviews()[0] != current.lock()) {
                current = view->subviews()[0];
                ++sweeps;
            }
            // Sweeps follow one another; two image views are never present at once.
            EXPECT_LE(view->subviews().size(), 1u);
            advance(0.05);
        }
        EXPECT_EQ(sweeps, r.sweeps);
        // After the last sweep the image view is removed, leaving the view empty.
        EXPECT_TRUE(view->subviews().empty());
    }
    Toolbox::flashView(nullptr, shine, 2, 0.5);
}

// Shadow colour, offset (1, 1), opacity 0.7 and radius 4 are the same on both devices; only the
// corner radius follows the device, 16 on the phone and 32 on the tablet.
TEST_F(ToolboxAnimations, CardShadowByDevice) {
    struct Row {
        const char* profile;
        double corner;
    } rows[] = {{"phone", 16}, {"tablet", 32}};
    const Color tint = Color::rgba8(10, 20, 30);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.profile);
        useProfile(r.profile);
        auto card = std::make_shared<View>(Rect(0, 0, 100, 100));
        Toolbox::addShadow(card, tint);
        const platform::Layer& layer = card->layer();
        EXPECT_EQ(layer.shadowColor(), tint);
        EXPECT_EQ(layer.shadowOffset(), (platform::Size{1, 1}));
        EXPECT_EQ(layer.shadowOpacity(), 0.7);
        EXPECT_EQ(layer.shadowRadius(), 4);
        EXPECT_EQ(layer.cornerRadius(), r.corner);
    }
    Toolbox::addShadow(nullptr, tint);
}

// ---- Overlays ----

class ToolboxOverlays : public testsupport::FreshServices {};

TEST_F(ToolboxOverlays, ShowViewSpringsFromTwoThirdsToItsPosition) {
    // Each overlay's dim view is tagged with the base plus the caller's tag, 7 here, so different
    // tags give separate overlays.
    const int64_t dimTag = Toolbox::kOverlayDimTagBase + 7;
    struct Row {
        int64_t position;
        Point center;  // once the spring has settled
    } rows[] = {
        {0, {195, 422}},              // the screen's centre, not the parent's
        {1, {195, 550}},              // on the parent's bottom edge
        {2, {195, kTwoThirds + 50}},  // stays where it started
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.position);
        OverlayScene s;
        const Color dimColor = Color::rgba(0, 0, 0, 0.4);
        Toolbox::showView(s.card, s.parent, dimColor, 7, r.position);
        ASSERT_EQ(s.parent->subviews().size(), 2u);
        auto dim = s.parent->subviews()[0];
        EXPECT_EQ(dim->tag(), dimTag);
        // The dim view covers the whole 390 × 844 screen, though the parent is only 600 tall.
        EXPECT_EQ(dim->frame(), Rect(0, 0, 390, 844));
        EXPECT_EQ(dim->backgroundColor(), dimColor);
        EXPECT_EQ(s.parent->subviews()[1], s.card);
        EXPECT_EQ(s.card->alpha(), 1);
        EXPECT_NEAR(s.card->layer().presentation().frame().minY(), kTwoThirds, 1e-9);
        // 0.6 s is enough for the spring to settle and its animation to be removed.
        advance(0.6);
        EXPECT_FALSE(s.card->layer().hasAnimations());
        EXPECT_NEAR(s.card->center().x, r.center.x, 1e-9);
        EXPECT_NEAR(s.card->center().y, r.center.y, 1e-9);
        EXPECT_EQ(s.card->frame().size, (platform::Size{200, 100}));
    }

    // Twice with the same tag: still one overlay. Another tag is another one.
    OverlayScene s;
    auto other = std::make_shared<View>(Rect(0, 0, 50, 50));
    Toolbox::showView(s.card, s.parent, kRed, 7, 0);
    Toolbox::showView(other, s.parent, kRed, 7, 0);
    EXPECT_EQ(countTagged(*s.parent, dimTag), 1);
    EXPECT_FALSE(contains(*s.parent, other));
    Toolbox::showView(other, s.parent, kRed, 8, 0);
    EXPECT_EQ(countTagged(*s.parent, dimTag + 1), 1);
    EXPECT_TRUE(contains(*s.parent, other));
}

// closeView is called here with the view, its parent, a 0.3 s duration and the overlay tag 3,
// which selects the dim view tagged base + 3.
TEST_F(ToolboxOverlays, CloseViewSlidesOffAndRemovesOnlyItsOwnOverlay) {
    OverlayScene s;
    Toolbox::showView(s.card, s.parent, kRed, 3, 0);
    advance(1);
    auto dim = s.parent->viewWithTag(Toolbox::kOverlayDimTagBase + 3);
    ASSERT_TRUE(dim);

    // A view that is not in the parent: nothing happens, the overlay stays.
    auto stranger = std::make_shared<View>(Rect(0, 0, 10, 10));
    // A view that is not a subview of the parent leaves everything as it was, even with the right
    // tag.
    Toolbox::closeView(stranger, s.parent, 0.3, 3);
    advance(1);
    EXPECT_EQ(s.parent->subviews().size(), 2u);
    EXPECT_EQ(dim->alpha(), 1);
    EXPECT_FALSE(dim->layer().hasAnimations());

    Toolbox::closeView(s.card, s.parent, 0.3, 3);
    // The model frame jumps at once to the end point: x 95 = (390 − 200) / 2, y 844 = the screen's
    // bottom edge, off screen; only the presentation animates.
    EXPECT_EQ(s.card->frame(), Rect(95, 844, 200, 100));
    EXPECT_EQ(dim->alpha(), 0);
    advance(0.15);
    // Halfway through the 0.3 s fade the dim view's presented opacity lies strictly between its
    // ends, and both views are still present.
    double midAlpha = dim->layer().presentation().opacity;
    EXPECT_GT(midAlpha, 0.05);
    EXPECT_LT(midAlpha, 0.95);
    EXPECT_EQ(s.parent->subviews().size(), 2u);
    // 0.15 + 0.2 = 0.35 s, past the duration, so the card and its dim view are both removed.
    advance(0.2);
    EXPECT_TRUE(s.parent->subviews().empty());

    // Without its dim view the view still slides off and goes.
    auto lone = std::make_shared<View>(Rect(0, 0, 20, 20));
    s.parent->addSubview(lone);
    // No dim view carries tag base + 9; the close still runs, and after 0.2 s (more than 0.1) the
    // view is gone.
    Toolbox::closeView(lone, s.parent, 0.1, 9);
    advance(0.2);
    EXPECT_TRUE(s.parent->subviews().empty());
}

// Layout 0 centres on the parent at (195, 300). Layout 2 puts the centre at parent height − card
// height − margin: 600 − 100 − 60 = 440 on the phone and 380 on the tablet. Layout 1 leaves the
// card at its start.
TEST_F(ToolboxOverlays, PopViewFadesInByLayout) {
    struct Row {
        const char* profile;
        int64_t layout;
        Point center;
    } rows[] = {
        {"phone", 0, {195, 300}},             // the parent's centre
        {"phone", 2, {195, 600 - 100 - 60}},  // above the parent's bottom
        {"tablet", 2, {195, 600 - 100 - 120}},
        {"phone", 1, {195, kTwoThirds + 50}},  // fades in where it started
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.profile) + " " + std::to_string(r.layout));
        useProfile(r.profile);
        OverlayScene s;
        Toolbox::popView(s.card, s.parent, r.layout);
        ASSERT_EQ(s.parent->subviews().size(), 2u);
        auto dim = s.parent->subviews()[0];
        EXPECT_EQ(dim->tag(), Toolbox::kPopDimTag);
        EXPECT_EQ(dim->frame(),
                  Rect(platform::Point{0, 0}, platform::Screen::main().bounds().size));
        EXPECT_EQ(dim->backgroundColor(), Color::rgba(0, 0, 0, 0.75));
        EXPECT_EQ(s.parent->subviews()[1], s.card);
        EXPECT_EQ(s.card->layer().presentation().opacity, 0);
        // The start top is two thirds of the current screen's height, so it differs between phone
        // and tablet.
        double startTop = platform::Screen::main().bounds().height() * 2 / 3;
        EXPECT_NEAR(s.card->layer().presentation().frame().minY(), startTop, 1e-9);
        // By 0.25 s the fade-in has finished at full opacity and the card is at its final centre.
        advance(0.25);
        EXPECT_EQ(s.card->layer().presentation().opacity, 1);
        Point want = r.center;
        // The table's layout-1 centre is the phone figure, so it is recomputed from this profile's
        // start top.
        if (r.layout == 1)
            want.y = startTop + 50;
        EXPECT_NEAR(s.card->center().x, want.x, 1e-9);
        EXPECT_NEAR(s.card->center().y, want.y, 1e-9);
    }
}

// A second popView reuses the existing dim view instead of adding another.
TEST_F(ToolboxOverlays, PopViewSharesOneDimViewAndClosePopViewRemovesIt) {
    OverlayScene s;
    auto second = std::make_shared<View>(Rect(0, 0, 80, 40));
    Toolbox::popView(s.card, s.parent, 0);
    Toolbox::popView(second, s.parent, 0);
    // Two dim views were stacked here before, and the close left one behind.
    EXPECT_EQ(countTagged(*s.parent, Toolbox::kPopDimTag), 1);
    EXPECT_TRUE(contains(*s.parent, s.card));
    EXPECT_TRUE(contains(*s.parent, second));
    advance(0.3);

    auto dim = s.parent->viewWithTag(Toolbox::kPopDimTag);
    // closePopView sets the model alpha to 0 at once and lets the presentation fade, while the
    // shared dim view stays fully opaque.
    Toolbox::closePopView(second, s.parent);
    EXPECT_EQ(second->alpha(), 0);
    advance(0.1);
    // The view fades; the dim view does not.
    EXPECT_GT(second->layer().presentation().opacity, 0.05);
    EXPECT_EQ(dim->layer().presentation().opacity, 1);
    // 0.1 + 0.15 = 0.25 s: the closed view and the dim view are both gone, although the first card
    // is still in the parent.
    advance(0.15);
    EXPECT_FALSE(contains(*s.parent, second));
    EXPECT_EQ(countTagged(*s.parent, Toolbox::kPopDimTag), 0);
    EXPECT_TRUE(contains(*s.parent, s.card));
}

// ---- Texts ----

class ToolboxTexts : public testsupport::FreshServices {};

// widthOfText is the measured single-line width rounded up to a whole point, plus the extra. With
// a 999 fourth argument the result is unchanged, and widthOfLabel gives the same figure from the
// label's own text and font.
TEST_F(ToolboxTexts, WidthsAreTheRoundedUpLineWidthPlusTheExtra) {
    const Font font = Toolbox::manropeFont(ManropeWeightMedium, 15);
    struct Row {
        std::string text;
        double wider;
    } rows[] = {{"", 0}, {"", 12.5}, {"Area", 0}, {"Perimeter 1,234.56 m", 20}, {"Ω ∑ 面积", 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        double line = platform::measureText(r.text, font).width;
        double width = Toolbox::widthOfText(r.text, font, r.wider);
        EXPECT_EQ(width - r.wider, std::ceil(line));
        EXPECT_EQ(Toolbox::widthOfText(r.text, font, r.wider, 999), width);
        platform::Label label;
        label.setText(r.text);
        label.setFont(font);
        EXPECT_EQ(Toolbox::widthOfLabel(label, r.wider), width);
    }
    // Empty text measures 0 wide, so the result is the extra alone, 12.5.
    EXPECT_EQ(Toolbox::widthOfText("", font, 12.5), 12.5);
}

TEST_F(ToolboxTexts, TextRenderedInManropeFitsTheReportedWidthExactly) {
    const Font font = Toolbox::manropeFont(ManropeWeightSemiBold, 17);
    ASSERT_EQ(font.familyName(), "Manrope");
    const std::string text = "Perimeter 1,234.56 m";
    double width = Toolbox::widthOfText(text, font, 0);
    auto render = [&](double w) {
        platform::Label label(Rect(0, 0, w, 30));
        label.setFont(font);
        label.setText(text);
        // Labels are rendered at scale 2, so one point is two pixel columns.
        return platform::renderView(label, 2);
    };
    // Compares only the first given number of pixel columns of both images, so images of different
    // widths can be compared over the narrower one.
    auto samePixels = [](const Image& a, const Image& b, int columns) {
        for (int y = 0; y < a.pixelHeight(); ++y)
            for (int x = 0; x < columns; ++x)
                if (a.pixelColor(x, y) != b.pixelColor(x, y))
                    return false;
        return true;
    };
    // A label of the reported width draws the text exactly as a much wider
    // one does, and the ink ends within that width; a point less cuts it.
    Image fitted = render(width), wide = render(width + 60), tight = render(width - 1);
    int columns = fitted.pixelWidth();
    EXPECT_TRUE(samePixels(fitted, wide, columns));
    int lastInk = -1;
    for (int x = 0; x < wide.pixelWidth(); ++x)
        for (int y = 0; y < wide.pixelHeight(); ++y)
            if (wide.pixelColor(x, y).alpha > 0.02)
                lastInk = x;
    // The last inked column must fall inside the fitted label and within 6 columns, that is 3
    // points at scale 2, of its edge.
    EXPECT_LT(lastInk, columns);
    EXPECT_GT(lastInk, columns - 2 * 3);  // the ink reaches within 3 points of it
    // One point narrower, the label draws the text differently from the wide one.
    EXPECT_FALSE(samePixels(tight, wide, tight.pixelWidth()));
}

TEST_F(ToolboxTexts, HighlightSetsExactlyTheInsertedText) {
    const Font font = Toolbox::manropeFont(ManropeWeightBold, 20);
    struct Row {
        std::string templateText, inserted, want;
        size_t start;  // npos: nothing highlighted
    } rows[] = {
        {"You measured %@ shapes", "12", "You measured 12 shapes", 13},
        {"%@", "3.5", "3.5", 0},
        {"面积 %@ m²", "42", "面积 42 m²", 7},
        {"Save 50%% with %@ now", "PRO", "Save 50% with PRO now", 14},
        // Used to fail with a range out of bounds; now nothing is set apart.
        {"No marker here", "12", "No marker here", std::string::npos},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.templateText);
        platform::AttributedText out =
            Toolbox::highlightNumberInString(r.templateText, r.inserted, font, kRed);
        EXPECT_EQ(out.string(), r.want);
        // A template without the marker comes back unchanged and with no spans.
        if (r.start == std::string::npos) {
            EXPECT_TRUE(out.spans().empty());
            continue;
        }
        // Two spans are expected, one for the font and one for the colour, each covering exactly
        // the inserted text.
        ASSERT_EQ(out.spans().size(), 2u);
        for (const auto& span : out.spans()) {
            EXPECT_EQ(span.start, r.start);
            EXPECT_EQ(span.length, r.inserted.size());
            EXPECT_EQ(out.string().substr(span.start, span.length), r.inserted);
            if (span.font) {
                EXPECT_EQ(*span.font, font);
            }
            if (span.color) {
                EXPECT_EQ(*span.color, kRed);
            }
        }
        // The string's base font differs from the highlight font, so only the inserted text uses
        // the given face.
        EXPECT_NE(out.font(), font);
    }
}

// ---- Device, dates and fonts ----

class ToolboxDevice : public testsupport::FreshServices {};

TEST_F(ToolboxDevice, DynamicIslandLandscapeAndTracking) {
    struct Machine {
        std::string name;
        bool island;
    } machines[] = {
        {"iPhone15,2", true},   {"iPhone15,5", true},  {"iPhone16,1", true},
        {"iPhone17,2", true},   {"iPhone15,1", false}, {"iPhone17,3", false},
        {"iPhone15,2 ", false}, {"", false},           {"iPad31,2", false},
    };
    // Machine names must match exactly: a trailing space, an empty name or a near identifier gives
    // false.
    for (const Machine& m : machines) {
        platform::DeviceProfile profile = platform::DeviceProfile::defaultPhone();
        profile.machineName = m.name;
        platform::Device::current().install(profile);
        EXPECT_EQ(Toolbox::checkDynamicIsland(), m.island) << "'" << m.name << "'";
    }
    useProfile("phone-island");
    EXPECT_TRUE(Toolbox::checkDynamicIsland());
    useProfile("phone");
    EXPECT_FALSE(Toolbox::checkDynamicIsland());

    using platform::InterfaceOrientation;
    struct Turn {
        InterfaceOrientation orientation;
        bool landscape;
    } turns[] = {
        {InterfaceOrientation::Portrait, false},
        {InterfaceOrientation::LandscapeLeft, true},
        {InterfaceOrientation::LandscapeRight, true},
        {InterfaceOrientation::PortraitUpsideDown, false},
        {InterfaceOrientation::Unknown, false},
    };
    // Only the two landscape orientations count; upside-down portrait and an unknown orientation
    // do not.
    for (const Turn& t : turns) {
        platform::Device::current().setOrientation(t.orientation);
        EXPECT_EQ(Toolbox::isLandscape(), t.landscape) << static_cast<int>(t.orientation);
    }

    using platform::TrackingAuthorizationStatus;
    struct Answer {
        TrackingAuthorizationStatus status;
        bool ask;
    } answers[] = {
        {TrackingAuthorizationStatus::NotDetermined, true},
        {TrackingAuthorizationStatus::Restricted, false},
        {TrackingAuthorizationStatus::Denied, false},
        {TrackingAuthorizationStatus::Authorized, false},
    };
    // Only a status that is not yet determined asks for tracking, and only then is exactly the one
    // line shown logged; every other status logs nothing.
    for (const Answer& a : answers) {
        SCOPED_TRACE(static_cast<int>(a.status));
        platform::setTrackingAuthorizationStatus(a.status);
        platform::LogCapture log;
        EXPECT_EQ(Toolbox::needRequestTracking(), a.ask);
        EXPECT_EQ(log.lines(), a.ask ? std::vector<std::string>{"用户为做选择或未弹窗"}
                                     : std::vector<std::string>{});
    }
}

TEST_F(ToolboxDevice, MonthAndWeekdayNamesAndDayText) {
    struct Month {
        int64_t month;
        std::string want;
    } months[] = {
        {1, "January"},
        {3, "March"},
        {11, "November"},
        {12, "December"},
        // These gave "December" before.
        {0, ""},
        {13, ""},
        {-1, ""},
    };
    // Months 1–12 map to English names; anything outside that range gives an empty string.
    for (const Month& m : months)
        EXPECT_EQ(Toolbox::monthName(m.month), m.want) << m.month;
    EXPECT_EQ(Toolbox::monthName(3), platform::localizedString("MATCH"));

    // The timestamps test the day boundary: 1710633599 is the last second of Saturday and one
    // second later is Sunday. Zero is the epoch, a Thursday.
    struct Day {
        double since1970;  // UTC; the tests run without a time zone
        std::string weekday, day;
    } days[] = {
        {1710495000, "Friday", "2024.03.15"},    // 2024-03-15 09:30
        {1710633599, "Saturday", "2024.03.16"},  // 23:59:59
        {1710633600, "Sunday", "2024.03.17"},    // the next midnight
        {0, "Thursday", "1970.01.01"},
    };
    for (const Day& d : days) {
        SCOPED_TRACE(d.day);
        platform::Date date = platform::Date::fromTimeIntervalSince1970(d.since1970);
        EXPECT_EQ(Toolbox::weekdayStringWithDate(date), d.weekday);
        // The day text has the form year.month.day, zero-padded to two digits.
        EXPECT_EQ(Toolbox::dayStringWithDate(date), d.day);
    }
}

// The five named weights select the matching face; any other number, such as 5 or −1, gives the
// system font at regular weight and the requested size.
TEST_F(ToolboxDevice, ManropeFacesByWeightElseTheSystemFont) {
    const std::string system = Font::system(10).familyName();
    struct Row {
        int64_t weight;
        const char* family;  // nullptr: the system font
        platform::FontWeight face;
    } rows[] = {
        {ManropeWeightRegular, "Manrope", platform::FontWeight::Regular},
        {ManropeWeightMedium, "Manrope", platform::FontWeight::Medium},
        {ManropeWeightSemiBold, "Manrope", platform::FontWeight::SemiBold},
        {ManropeWeightBold, "Manrope", platform::FontWeight::Bold},
        {ManropeWeightExtraBold, "Manrope", platform::FontWeight::ExtraBold},
        {5, nullptr, platform::FontWeight::Regular},
        {-1, nullptr, platform::FontWeight::Regular},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.weight);
        Font f = Toolbox::manropeFont(r.weight, 14);
        EXPECT_EQ(f.familyName(), r.family ? std::string(r.family) : system);
        EXPECT_EQ(f.weight(), r.face);
        EXPECT_EQ(f.pointSize(), 14);
        EXPECT_FALSE(f.isFallback());
    }
    EXPECT_EQ(Toolbox::manropeFont(5, 14), Font::system(14));
}

TEST(ToolboxFonts, MissingManropeFaceGivesTheSystemFont) {
    // A device without the app's font files: a child process whose
    // fontconfig sees only DejaVu. This used to give no font at all. The
    // child runs this test again and finds the configuration made here.
    const char* kConfigVariable = "VELMORANT_TEST_FONTS_CONF";
    std::string folder;
    if (!std::getenv(kConfigVariable)) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmorant-fonts-XXXXXX").string();
        // mkdtemp replaces the trailing Xs in place, which is why the string's own buffer is
        // passed.
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        folder = pattern;
        std::string config = folder + "/fonts.conf";
        std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                 "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                                 "  <cachedir>"
                              << folder << "/cache</cachedir>\n</fontconfig>\n";
        ::setenv(kConfigVariable, config.c_str(), 1);
    }
    // The threadsafe style re-executes the test binary for the child instead of forking, so the
    // child starts with no font state left from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("FONTCONFIG_FILE", std::getenv(kConfigVariable), 1);
            Font f = Toolbox::manropeFont(ManropeWeightBold, 14);
            bool ok = f == Font::system(14) && f.familyName() != "Manrope" && !f.isFallback();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ::unsetenv(kConfigVariable);
    // The error_code overload keeps remove_all from throwing if the folder cannot be removed.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// ---- Store page ----

namespace {

// A screen that closes the store pages it shows, as the settings screen does.
class StoreHost : public platform::ViewController,
                  public platform::StoreProductViewControllerDelegate {
  public:
    // Forwards the store page's finish to a Toolbox instance, so the close tested below runs
    // through Toolbox code.
    void productViewControllerDidFinish(platform::StoreProductViewController& c) override {
        closer.productViewControllerDidFinish(c);
    }
    Toolbox closer;
};

class ToolboxStorePage : public sheettest::SheetTest {
  protected:
    // The host becomes the window's root so it is on screen and able to present the store page.
    void SetUp() override {
        SheetTest::SetUp();
        host = std::make_shared<StoreHost>();
        window->setRootViewController(host);
    }
    std::shared_ptr<StoreHost> host;
};

// The fallback URL the test expects to be opened when the store page fails to load.
const std::string kStoreURL = "https://store.example/app/id1234567?ls=1&mt=8";

}  // namespace

TEST_F(ToolboxStorePage, LoadedPageIsPresentedElseTheURLIsOpened) {
    using platform::StoreLoadOutcome;
    using platform::StoreProductViewController;
    for (StoreLoadOutcome outcome : {StoreLoadOutcome::Succeed, StoreLoadOutcome::Fail}) {
        bool loads = outcome == StoreLoadOutcome::Succeed;
        SCOPED_TRACE(loads ? "loads" : "fails");
        platform::ProgressDisplay::reset();
        StoreProductViewController::setLoadOutcome(outcome);
        // openedURLs accumulates across both outcomes, so each pass compares against the count
        // from its start.
        size_t openedBefore = platform::Application::shared().openedURLs().size();

        // openAppStore shows a spinner with no text at once, and it is gone by 0.5 s whether the
        // load succeeds or fails.
        Toolbox::openAppStore(1234567, kStoreURL, host);
        EXPECT_TRUE(platform::ProgressDisplay::shared().isVisible());
        EXPECT_EQ(platform::ProgressDisplay::shared().current(),
                  (platform::ProgressDisplay::Shown{platform::ProgressDisplay::Kind::Spinner, ""}));
        advance(0.5);
        EXPECT_FALSE(platform::ProgressDisplay::shared().isVisible());

        auto store = platform::SystemSheet::presented<StoreProductViewController>();
        const auto& opened = platform::Application::shared().openedURLs();
        // On failure nothing is presented and the URL is opened exactly once.
        if (!loads) {
            EXPECT_FALSE(store);
            ASSERT_EQ(opened.size(), openedBefore + 1);
            EXPECT_EQ(opened.back(), kStoreURL);
            continue;
        }
        ASSERT_TRUE(store);
        EXPECT_EQ(opened.size(), openedBefore);
        EXPECT_EQ(store->itemIdentifier(), 1234567);
        // On success the page is presented full screen by the host, with the host as delegate, and
        // no URL is opened.
        EXPECT_EQ(store->modalPresentationStyle(), platform::ModalPresentationStyle::FullScreen);
        EXPECT_EQ(store->delegate(), host);
        EXPECT_EQ(host->presentedViewController(), store);

        // "Done" reaches the host, whose Toolbox closes the page.
        EXPECT_TRUE(store->answer(StoreProductViewController::kDoneTitle));
        advance(0.5);
        EXPECT_FALSE(host->presentedViewController());
        EXPECT_FALSE(store->isPresented());
    }
}

// The test drops its only reference to the presenting controller before the load completes;
// afterwards nothing is presented, no URL is opened and the spinner is hidden.
TEST_F(ToolboxStorePage, ScreenGoneWhileLoadingPresentsNothing) {
    auto passing = std::make_shared<platform::ViewController>();
    Toolbox::openAppStore(99, kStoreURL, passing);
    passing.reset();
    advance(0.5);
    EXPECT_FALSE(platform::ProgressDisplay::shared().isVisible());
    EXPECT_FALSE(platform::SystemSheet::presented());
    EXPECT_TRUE(platform::Application::shared().openedURLs().empty());
}
