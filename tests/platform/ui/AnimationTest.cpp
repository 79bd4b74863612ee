/*
 * Tests the layer animation model. A block animation changes a view's model values at once, while
 * the presentation, read from the main run loop's clock, moves between old and new values, and the
 * completion runs when the animation ends. The renderer draws that presentation. A second
 * animation of the same property takes over from the on-screen value and ends the first one
 * unfinished. A repeating keyframe group is sampled at explicit times with presentationAt().
 */
#include "platform/ui/Animation.hpp"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/View.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/FreshServices.hpp"

using namespace platform;

namespace {

class AnimationTest : public testsupport::FreshServices {};

TEST_F(AnimationTest, BlockAnimationChangesModelAtOnceAndShowsThePresentationOnTheClock) {
    auto root = std::make_shared<View>(Rect(0, 0, 200, 100));
    root->setBackgroundColor(Color::whiteColor());
    auto box = std::make_shared<View>(Rect(0, 0, 50, 50));
    box->setBackgroundColor(Color::rgba(1, 0, 0));
    root->addSubview(box);
    int completions = 0;
    bool finished = false;
    // Duration 1 s after a 0.5 s delay on a linear curve, so the move runs from clock 0.5 to 1.5,
    // taking the animate call as clock 0 as the samples do.
    View::animate(
        1.0, 0.5, AnimationOptions::CurveLinear,
        [&] {
            box->setFrame(Rect(100, 0, 50, 50));
            box->setAlpha(0.5);
        },
        [&](bool f) {
            ++completions;
            finished = f;
        });
    EXPECT_EQ(box->frame(), Rect(100, 0, 50, 50)) << "the model changes at once";
    struct Sample {
        double at;  // clock time
        double x;   // left edge on the screen
        double alpha;
    };
    // Worked: at 1.0 the progress is (1.0 - 0.5) / 1 = 0.5, so x = 0 + 0.5 × 100 = 50 and alpha =
    // 1 - 0.5 × 0.5 = 0.75. At 1.4 the progress is 0.9, giving 90 and 0.55. At 1.6 it is past the
    // end and holds 100 and 0.5.
    const Sample samples[] = {
        {0.25, 0, 1}, {0.5, 0, 1}, {1.0, 50, 0.75}, {1.4, 90, 0.55}, {1.6, 100, 0.5}};
    for (const Sample& s : samples) {
        // Advances by the difference so each sample lands on its absolute clock time.
        RunLoop::main().advance(s.at - RunLoop::main().now());
        LayerState p = box->layer().presentation();
        EXPECT_NEAR(p.frame().minX(), s.x, 1e-9) << s.at;
        EXPECT_NEAR(p.opacity, s.alpha, 1e-9) << s.at;
        if (s.at < 1.5) {
            EXPECT_EQ(completions, 0) << s.at;
        }
    }
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(box->layer().hasAnimations());
}

TEST_F(AnimationTest, RendererDrawsThePresentationAndReplacedAnimationsEndUnfinished) {
    auto root = std::make_shared<View>(Rect(0, 0, 200, 100));
    root->setBackgroundColor(Color::whiteColor());
    auto box = std::make_shared<View>(Rect(0, 0, 50, 100));
    box->setBackgroundColor(Color::rgba(0, 0, 1));
    root->addSubview(box);
    std::vector<bool> ends;
    View::animate(
        1.0, 0, AnimationOptions::CurveLinear, [&] { box->setFrame(Rect(150, 0, 50, 100)); },
        [&](bool f) { ends.push_back(f); });
    RunLoop::main().advance(0.5);  // the box stands at x 75..125
    Image frame = renderView(*root, 1);
    // Probes: x 100 lies inside the presented box. x 160 lies inside the model frame at 150..200
    // yet must be white, because the presentation is what gets drawn. x 20 is the vacated start.
    EXPECT_TRUE(colorNear(frame.colorAt({100, 50}), Color::rgba(0, 0, 1)));
    EXPECT_TRUE(colorNear(frame.colorAt({160, 50}), Color::whiteColor()));
    EXPECT_TRUE(colorNear(frame.colorAt({20, 50}), Color::whiteColor()));

    // A new animation of the same property starts from what is on the screen.
    View::animate(
        1.0, 0, AnimationOptions::CurveLinear, [&] { box->setFrame(Rect(0, 0, 50, 100)); },
        [&](bool f) { ends.push_back(f); });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(ends, std::vector<bool>{false});
    // The replaced animation stopped at 75, and the new one starts there rather than from the
    // model's 150.
    EXPECT_NEAR(box->layer().presentation().frame().minX(), 75, 1e-9);
    RunLoop::main().advance(1.0);
    EXPECT_EQ(ends, (std::vector<bool>{false, true}));
}

TEST_F(AnimationTest, KeyframeGroupRepeatsOnTheLayerClock) {
    // Three dots' pulse: scale 0.5 → 1 and opacity 0.25 → 1, autoreversing
    // every 0.5 s, for ever.
    auto layer = Layer::make();
    layer->setBounds(Rect(0, 0, 10, 10));
    auto scale = KeyframeAnimation::make("transform");
    scale->values = {Transform3D::scale(0.5, 0.5, 0), Transform3D::scale(1, 1, 0)};
    auto opacity = KeyframeAnimation::make("opacity");
    opacity->values = {0.25, 1.0};
    auto group = AnimationGroup::make();
    group->animations = {scale, opacity};
    group->duration = 0.5;
    group->autoreverses = true;
    group->repeatCount = kRepeatForever;
    group->removedOnCompletion = false;
    scale->duration = opacity->duration = 0.5;
    layer->addAnimation(group, "animation");
    struct Sample {
        double at, scale, opacity;
    };
    // One cycle is 0.5 s up and 0.5 s back. At 0.25 the scale is 0.5 + 0.5 × 0.5 = 0.75 and the
    // opacity is 0.25 + 0.5 × 0.75 = 0.625. At 0.75 the reverse half is midway and gives the same
    // values. 10.25 is 0.25 into its cycle.
    const Sample samples[] = {{0, 0.5, 0.25},      {0.25, 0.75, 0.625}, {0.5, 1, 1},
                              {0.75, 0.75, 0.625}, {1.0, 0.5, 0.25},    {10.25, 0.75, 0.625}};
    for (const Sample& s : samples) {
        LayerState p = layer->presentationAt(s.at);
        EXPECT_NEAR(p.transform.m11, s.scale, 1e-9) << s.at;
        EXPECT_NEAR(p.opacity, s.opacity, 1e-9) << s.at;
    }
    EXPECT_EQ(layer->model().opacity, 1) << "the model is untouched";
    // A whole turn by key path, a quarter of the way through: a quarter turn
    // over the pulse's scale of 0.75.
    auto spin = KeyframeAnimation::make("transform.rotation.z");
    spin->values = {0.0, M_PI, 2 * M_PI};
    spin->duration = 1;
    layer->addAnimation(spin, "spin");
    // At 0.25 the spin's keyframes, spaced evenly over 1 s, give π/2. With the group's 0.75 scale,
    // a = 0.75 × cos(π/2) = 0 and b = 0.75 × sin(π/2) = 0.75, so the rotation adds to the group's
    // transform.
    AffineTransform quarter = layer->presentationAt(0.25).transform.affine();
    EXPECT_NEAR(quarter.a, 0, 1e-9);
    EXPECT_NEAR(quarter.b, 0.75, 1e-9);
}

}  // namespace
