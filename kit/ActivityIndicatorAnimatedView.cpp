/*
 * Builds the animated layer of an activity indicator in one of 32 styles (cases 0 to 31), chosen
 * by indicatorAnimationType. File-local helpers make keyframe animations, animation groups, dots
 * and shape layers, and compute element frames for rows, 3 by 3 grids and bars centred on the
 * origin. Recipe carries what every style shares: the container layer, the drawing size S by Sh
 * (two thirds of the view's frame), the start time T and the colour. Each style method adds
 * sublayers, each with an animation that repeats for ever. indefiniteAnimatedLayer builds this
 * layer on its first call and caches it. The static helpers supply the spin-and-pulse group,
 * circle layers and translation paths written as "{x,y}" text with hx, fx, hy and fy placeholders.
 */
#include "kit/ActivityIndicatorAnimatedView.hpp"

#include <cmath>
#include <cstdio>
#include <functional>

#include "platform/foundation/Format.hpp"

using platform::AnimationGroup;
using platform::AnimationValue;
using platform::Color;
using platform::KeyframeAnimation;
using platform::Layer;
using platform::Path;
using platform::Point;
using platform::Rect;
using platform::ShapeLayer;
using platform::Size;
using platform::TimingFunction;
using platform::Transform3D;

namespace {

constexpr double kPi = M_PI;

// Gives every segment between two neighbouring values the same timing function. With fewer than
// two values it assigns none, so a caller that fills the values later must set timingFunctions
// itself.
std::shared_ptr<KeyframeAnimation> keyframes(const std::string& keyPath,
                                             std::vector<AnimationValue> values,
                                             std::vector<double> keyTimes, double duration,
                                             const TimingFunction& timing = {}) {
    auto animation = KeyframeAnimation::make(keyPath);
    animation->values = std::move(values);
    animation->keyTimes = std::move(keyTimes);
    animation->duration = duration;
    if (animation->values.size() > 1)
        animation->timingFunctions.assign(animation->values.size() - 1, timing);
    return animation;
}

// beginTime defaults to 0. Recipes that want to start from the build time pass T instead.
std::shared_ptr<AnimationGroup> group(std::vector<std::shared_ptr<platform::Animation>> children,
                                      double duration, double beginTime = 0) {
    auto made = AnimationGroup::make();
    made->animations = std::move(children);
    made->duration = duration;
    made->beginTime = beginTime;
    return made;
}

// Every element animation repeats for ever and stays when it ends.
void attach(const std::shared_ptr<Layer>& layer,
            const std::shared_ptr<platform::Animation>& animation) {
    animation->repeatCount = platform::kRepeatForever;
    animation->removedOnCompletion = false;
    layer->addAnimation(animation, "animation");
}

// The corner radius of half the width makes the dot round when the frame is square.
std::shared_ptr<Layer> dot(const Rect& frame, const Color& color) {
    auto layer = Layer::make();
    layer->setFrame(frame);
    layer->setBackgroundColor(color);
    layer->setCornerRadius(frame.width() / 2);
    return layer;
}

std::shared_ptr<ShapeLayer> shape(const Rect& frame, Path path, const Color& fill,
                                  const Color& stroke, double lineWidth) {
    auto layer = ShapeLayer::make();
    layer->setFrame(frame);
    layer->path = std::move(path);
    layer->fillColor = fill;
    layer->strokeColor = stroke;
    layer->lineWidth = lineWidth;
    return layer;
}

// A ring of radius r about the centre of a 2r square, through the angles
// (clockwise on the screen).
std::shared_ptr<ShapeLayer> arc(double r, double from, double to, const Color& color) {
    Path path;
    path.addArc({r, r}, r, from, to, platform::ArcDirection::Clockwise);
    return shape(Rect(-r, -r, 2 * r, 2 * r), path, Color::clear(), color, 2);
}

// Used as a "transform" keyframe value, scaling all three axes equally.
AnimationValue scale(double s) {
    return Transform3D::scale(s, s, s);
}

// A translation offset for "transform.translation" keyframes, carried as a Size of x and y.
AnimationValue shift(double x, double y) {
    return Size{x, y};
}

// A row of n elements of the size with the gap between them, centred on the
// origin; answers the frame of element i.
Rect inRow(int n, int i, double size, double gap) {
    // The row's total width is n sizes plus n - 1 gaps. For n = 3, size 10 and gap 5 the width is
    // 40, so x0 = -20 and the frames start at -20, -5 and 10. The last one ends at 20.
    const double x0 = -(n * size + (n - 1) * gap) / 2;
    return Rect(x0 + i * (size + gap), -size / 2, size, size);
}

// Places element k in column k % 3 and row k / 3 of a square grid centred on the origin, so one x0
// serves both axes. For size 10 and gap 5, x0 = -20, and k = 4 lands at (-5, -5), the centre cell.
Rect inGrid(int k, double size, double gap) {
    const double x0 = -(3 * size + 2 * gap) / 2;
    return Rect(x0 + (k % 3) * (size + gap), x0 + (k / 3) * (size + gap), size, size);
}

// Bars are separated by gaps as wide as a bar, so n bars span (2n - 1) widths. For n = 5 and width
// 2, x0 = -9 and bar 4 runs from 7 to 9.
Rect bar(int n, int i, double width, double height) {
    const double x0 = -(2 * n - 1) * width / 2;
    return Rect(x0 + 2 * i * width, -height / 2, width, height);
}

// S and Sh are the drawing width and height, T is the media time when the layer was built, and
// color is the tint, or clear when there is none. Element frames are given about the container's
// origin.
struct Recipe {
    std::shared_ptr<Layer> layer;
    double S, Sh, T;
    Color color;

    // Adds the element before attaching, so the element is already in the container when its
    // animation is added.
    void add(const std::shared_ptr<Layer>& element,
             const std::shared_ptr<platform::Animation>& animation) const {
        layer->addSublayer(element);
        attach(element, animation);
    }

    // Full size: a disc or a ring of S by Sh centred on the origin.
    std::shared_ptr<ShapeLayer> disc(double opacity) const {
        auto made = shape(Rect(-S / 2, -Sh / 2, S, Sh), Path::ellipse(Rect(0, 0, S, Sh)), color,
                          Color::clear(), 0);
        made->setOpacity(opacity);
        return made;
    }
    std::shared_ptr<ShapeLayer> ring(double size, double lineWidth) const {
        return shape(Rect(-size / 2, -size / 2, size, size), Path::ellipse(Rect(0, 0, size, size)),
                     Color::clear(), color, lineWidth);
    }

    // With dots of S/4 and gaps of S/8 the grid is exactly S wide. Each dot pulses with its own
    // period and phase, so the grid shimmers unevenly.
    void type0() const {
        static const double durations[] = {0.72, 1.02, 1.28, 1.42, 1.45, 1.18, 0.87, 1.45, 1.06};
        static const double offsets[] = {0.11, 0.42, 0, 0.65, 0.48, 0.2, 0.63, 0.95, 0.62};
        for (int k = 0; k < 9; ++k) {
            const double d = durations[k];
            auto pulse = group({keyframes("transform.scale", {0.5, 1.0, 0.5}, {0, 0.5, 1}, d),
                                keyframes("opacity", {0.5, 1.0, 0.5}, {0, 0.5, 1}, d)},
                               d, T);
            // Shifts each dot's place in its cycle by a fixed amount, so the dots do not pulse
            // together.
            pulse->timeOffset = offsets[k];
            add(dot(inGrid(k, S / 4, S / 8), color), pulse);
        }
    }

    // Four discs grow from nothing while fading from 0.8 to 0, each starting 0.2 s after the one
    // before, so the pulses overlap.
    void type1() const {
        for (int i = 0; i < 4; ++i) {
            add(disc(0.8), group({keyframes("transform.scale", {0.0, 1.0}, {}, 1.2),
                                  keyframes("opacity", {0.8, 0.0}, {}, 1.2)},
                                 1.2, T + 0.2 * i));
        }
    }

    // Five dots of S/5 with no gap fill a row S wide. They wave up and down over a 1 s cycle.
    void type2() const {
        const double d = S / 5;
        for (int i = 0; i < 5; ++i) {
            std::shared_ptr<KeyframeAnimation> path;
            // Even-numbered dots go up, back, down and back. Odd-numbered dots go down first, then
            // up, so neighbouring dots move against each other.
            if (i % 2 == 0) {
                path = keyframes("transform.translation",
                                 {shift(0, 0), shift(0, -d), shift(0, 0), shift(0, d), shift(0, 0)},
                                 {}, 1);
            } else {
                path = keyframes("transform.translation",
                                 {shift(0, 0), shift(0, d), shift(0, -d), shift(0, 0)},
                                 {0, 0.25, 0.75, 1}, 1);
            }
            path->beginTime = T;
            add(dot(inRow(5, i, d, 0), color), path);
        }
    }

    // Two squares of S/4 start at the top-left corner. run = S - side keeps them inside the S
    // square as they travel its corners.
    void type3() const {
        const double side = S / 4, run = S - side;
        // One keyframe: shrink by s, turn by a quarter turn per corner reached, and move by (x,
        // y). Over the five keyframes the square makes one full turn and is at half size on the
        // two side corners.
        auto corner = [&](double x, double y, double turns, double s) -> AnimationValue {
            return Transform3D::scale(s, s).rotatedBy(-turns * kPi / 2, 0, 0, 1).translatedBy(x, y);
        };
        for (int i = 0; i < 2; ++i) {
            auto travel =
                keyframes("transform",
                          {corner(0, 0, 0, 1), corner(run, 0, 1, 0.5), corner(run, run, 2, 1),
                           corner(0, run, 3, 0.5), corner(0, 0, 4, 1)},
                          {0, 0.25, 0.5, 0.75, 1}, 1.6, TimingFunction::easeInEaseOut());
            // The second square starts 0.8 s early, half of the 1.6 s cycle, so it is always at
            // the opposite corner.
            travel->beginTime = T - 0.8 * i;
            auto square = Layer::make();
            square->setFrame(Rect(-S / 2, -S / 2, side, side));
            square->setBackgroundColor(color);
            add(square, travel);
        }
    }

    // A filled disc of the given size, its left edge at x and centred vertically, grows from scale
    // 0 to 1 and back over the duration.
    void growAndShrink(double size, double x, double duration, double begin, double opacity) const {
        auto made = shape(Rect(x, -size / 2, size, size), Path::ellipse(Rect(0, 0, size, size)),
                          color, Color::clear(), 0);
        made->setOpacity(opacity);
        auto pulse = keyframes("transform.scale", {0.0, 1.0, 0.0}, {0, 0.5, 1}, duration,
                               TimingFunction::easeInEaseOut());
        pulse->beginTime = begin;
        add(made, pulse);
    }

    void type4() const {
        // Both discs are full size and overlaid. The second starts 1 s early, half its 2 s cycle,
        // so one grows while the other shrinks.
        growAndShrink(S, -S / 2, 2, T, 0.5);
        growAndShrink(S, -S / 2, 2, T - 1, 0.5);
    }

    void type5() const {
        // The two discs are 0.54 S apart, and x0 centres the pair. For S = 100 the size is 92, x0
        // = -73, and the pair spans -73 to 73. The second disc starts 0.9 s early, half of its 1.8
        // s cycle.
        const double size = 0.92 * S, x0 = -(size + 0.54 * S) / 2;
        growAndShrink(size, x0, 1.8, T, 1);
        growAndShrink(size, x0 + 0.54 * S, 1.8, T - 0.9, 1);
    }

    // Three dots pulsing together: from half size and a quarter opacity to
    // full in 0.5 s and back in 0.5 s.
    void type6() const {
        // With W and H at 0, x and y centre the row on the origin. For S = 60: d = 15, g = 7.5, x
        // = -30 and y = -7.5.
        const double d = S / 4, g = d / 2, W = 0, H = 0;
        const double x = (W - 3 * d - 2 * g) / 2, y = (H - d) / 2;
        for (int i = 0; i < 3; ++i) {
            auto pulse = group(
                {keyframes("transform",
                           {Transform3D::scale(0.5, 0.5, 0), Transform3D::scale(1, 1, 0)}, {}, 0.5),
                 keyframes("opacity", {0.25, 1.0}, {}, 0.5)},
                0.5, T);
            pulse->autoreverses = true;
            pulse->timingFunction = TimingFunction::linear();
            auto element = dot(Rect(x + i * (d + g), y, d, d), color);
            element->setAnchorPoint({0.5, 0.5});
            element->setOpacity(1);
            add(element, pulse);
        }
    }

    void type7() const {
        // Three dots with gaps of 5 fill the width S, since 3d + 10 = S.
        const double d = (S - 10) / 3;
        const TimingFunction curve(0.2, 0.68, 0.18, 1.08);
        for (int i = 0; i < 3; ++i) {
            auto pulse = keyframes("transform.scale", {1.0, 0.3, 1.0}, {0, 0.3, 1}, 0.75, curve);
            // Start times of 0.12, 0.24 and 0.36 s make the dots dip one after another from left
            // to right.
            pulse->beginTime = 0.12 * (i + 1);
            add(dot(inRow(3, i, d, 5), color), pulse);
        }
    }

    // One arc of radius S/2 spins a full turn each 0.75 s while pulsing in size.
    void type8() const {
        add(arc(S / 2, 3 * kPi / 2, kPi, color),
            ActivityIndicatorAnimatedView::createAnimationInDuration(0.75, TimingFunction::linear(),
                                                                     false));
    }

    // A centre dot of S/2 pulses while a pair of quarter arcs on opposite sides spins around it.
    // The arcs share one container layer, so they turn and pulse as one.
    void type9() const {
        const TimingFunction curve(0.09, 0.57, 0.49, 0.9);
        auto pulse = keyframes("transform.scale", {1.0, 0.3, 1.0}, {0, 0.3, 1}, 1, curve);
        add(dot(Rect(-S / 4, -S / 4, S / 2, S / 2), color), pulse);
        auto arcs = Layer::make();
        arcs->addSublayer(arc(S / 2, 5 * kPi / 4, 7 * kPi / 4, color));
        arcs->addSublayer(arc(S / 2, kPi / 4, 3 * kPi / 4, color));
        add(arcs, ActivityIndicatorAnimatedView::createAnimationInDuration(1, curve, false));
    }

    // The outer pair of arcs sits at the top and bottom and turns once a second. The inner pair,
    // at half the radius, sits at the sides and turns the other way twice as fast.
    void type10() const {
        const TimingFunction ease = TimingFunction::easeInEaseOut();
        auto outer = Layer::make();
        outer->addSublayer(arc(S / 2, 5 * kPi / 4, 7 * kPi / 4, color));
        outer->addSublayer(arc(S / 2, kPi / 4, 3 * kPi / 4, color));
        add(outer, ActivityIndicatorAnimatedView::createAnimationInDuration(1, ease, false));
        auto inner = Layer::make();
        inner->addSublayer(arc(S / 4, 3 * kPi / 4, 5 * kPi / 4, color));
        inner->addSublayer(arc(S / 4, -kPi / 4, kPi / 4, color));
        add(inner, ActivityIndicatorAnimatedView::createAnimationInDuration(0.5, ease, true));
    }

    // Three dots of S/5 with gaps of S/5 fill a line S wide; the middle dot is fully opaque. The
    // whole line shrinks to 0.6 and turns by -2π in each 1 s cycle.
    void type11() const {
        const double d = S / 5;
        auto line = Layer::make();
        for (int i = 0; i < 3; ++i) {
            auto element = dot(inRow(3, i, d, d), color);
            element->setOpacity(i == 1 ? 1 : 0.8);
            line->addSublayer(element);
        }
        const TimingFunction curve(0.7, -0.13, 0.22, 0.86);
        add(line,
            group({keyframes("transform.scale", {1.0, 0.6, 1.0}, {0, 0.5, 1}, 1, curve),
                   keyframes("transform.rotation.z", {0.0, -kPi, -2 * kPi}, {0, 0.5, 1}, 1, curve)},
                  1));
    }

    // Two dots start at the centre and run to opposite corners and along an edge before returning;
    // r lets a dot reach the edge of the S square. For S = 40, d = 10 and r = 15, the sign 1
    // visits (15, 15) and then (-15, 15). Case 12 uses 0.7 s; case 13 uses 0.75 s and plays each
    // path back.
    void zigZag(double duration, bool autoreverses) const {
        const double d = S / 4, r = (S - d) / 2;
        const double signs[2] = {-1, 1};
        for (double s : signs) {
            auto path =
                keyframes("transform.translation",
                          {shift(0, 0), shift(s * r, s * r), shift(-s * r, s * r), shift(0, 0)},
                          {0, 0.33, 0.66, 1}, duration);
            path->autoreverses = autoreverses;
            add(dot(Rect(-d / 2, -d / 2, d, d), color), path);
        }
    }

    // Three outlined circles of S/5 start at the top centre, bottom left and bottom right of a
    // triangle. hx and hy keep them inside the S square.
    void type14() const {
        const double size = S / 5, hx = (S - size) / 2, hy = (S - size) / 2;
        const Point starts[3] = {{0, -hy}, {-hx, hy}, {hx, hy}};
        // Offsets from each start point. The top circle goes to the bottom right, (hx, hy), then
        // the bottom left, (-hx, hy). The others take the same circuit from their own corners, so
        // all three keep the triangle filled.
        const std::vector<std::string> paths[3] = {{"{0,0}", "{hx,fy}", "{-hx,fy}", "{0,0}"},
                                                   {"{0,0}", "{hx,-fy}", "{fx,0}", "{0,0}"},
                                                   {"{0,0}", "{-fx,0}", "{-hx,-fy}", "{0,0}"}};
        for (int i = 0; i < 3; ++i) {
            auto travel = keyframes("transform.translation", {}, {0, 0.33, 0.66, 1}, 2);
            ActivityIndicatorAnimatedView::changeAnimation(travel, paths[i], hx, hy);
            // keyframes was given no values, so it set no timing functions, and changeAnimation
            // adds none. The three segments need them set here.
            travel->timingFunctions.assign(3, TimingFunction::easeInEaseOut());
            auto circle = ActivityIndicatorAnimatedView::createCircleWithSize(size, color);
            circle->setFrame(Rect(starts[i].x - size / 2, starts[i].y - size / 2, size, size));
            add(circle, travel);
        }
    }

    // One disc grows from nothing to full size while fading out, once a second.
    void type15() const {
        const TimingFunction ease = TimingFunction::easeInEaseOut();
        add(disc(1), group({keyframes("transform.scale", {0.0, 1.0}, {}, 1, ease),
                            keyframes("opacity", {1.0, 0.0}, {}, 1, ease)},
                           1));
    }

    // Bars are S × widthShare wide and Sh tall, and each stretches vertically with its own start
    // and duration. A widthShare of 1/(2n - 1) makes the row exactly S wide: 5 bars at 1/9, 4 bars
    // at 1/7. begins and durations need at least n entries.
    void bars(int n, double widthShare, const std::vector<double>& begins,
              const std::vector<double>& durations, std::vector<AnimationValue> values,
              std::vector<double> keyTimes, const TimingFunction& timing) const {
        for (int i = 0; i < n; ++i) {
            auto stretch = keyframes("transform.scale.y", values, keyTimes, durations[i], timing);
            stretch->beginTime = begins[i];
            auto element = Layer::make();
            element->setFrame(bar(n, i, S * widthShare, Sh));
            element->setBackgroundColor(color);
            element->setCornerRadius(S * widthShare / 2);
            add(element, stretch);
        }
    }

    // Three discs start hidden, flash to full opacity in the first 5% of each second and fade
    // while growing. Each starts 0.2 s after the one before.
    void type18() const {
        for (int i = 0; i < 3; ++i) {
            add(disc(0), group({keyframes("transform.scale", {0.0, 1.0}, {}, 1),
                                keyframes("opacity", {0.0, 1.0, 0.0}, {0, 0.05, 1}, 1)},
                               1, 0.2 * i));
        }
    }

    // Three dots of (S - 4)/3 with gaps of 2 fill S. Each drops by half its size, rises by as much
    // above the line and settles, 0.07 s after its left neighbour.
    void type19() const {
        const double d = (S - 4) / 3;
        for (int i = 0; i < 3; ++i) {
            auto bounce = keyframes("transform.translation.y", {0.0, d / 2, -d / 2, 0.0},
                                    {0, 0.33, 0.66, 1}, 0.6, TimingFunction::easeInEaseOut());
            bounce->beginTime = 0.07 * (i + 1);
            add(dot(inRow(3, i, d, 2), color), bounce);
        }
    }

    // The outer two dots start 0.35 s late, half of the 0.7 s cycle, so they dim while the middle
    // one brightens.
    void type20() const {
        const double d = (S - 4) / 3;
        const double begins[3] = {0.35, 0, 0.35};
        for (int i = 0; i < 3; ++i) {
            add(dot(inRow(3, i, d, 2), color),
                group({keyframes("transform.scale", {1.0, 0.75, 1.0}, {0, 0.5, 1}, 0.7),
                       keyframes("opacity", {1.0, 0.2, 1.0}, {0, 0.5, 1}, 0.7)},
                      0.7, begins[i]));
        }
    }

    // A ring of size S grows from 0.1 to full size in the first 70% of the duration. It is at 0.7
    // opacity by then and fades to 0 by the end. offset moves the ring's phase within the cycle.
    void ripple(double duration, double begin, double offset) const {
        const TimingFunction curve(0.21, 0.53, 0.56, 0.8);
        auto wave = group({keyframes("transform.scale", {0.1, 1.0}, {0, 0.7}, duration, curve),
                           keyframes("opacity", {1.0, 0.7, 0.0}, {0, 0.7, 1}, duration, curve)},
                          duration, begin);
        wave->timeOffset = offset;
        add(ring(S, 2), wave);
    }

    // A filled triangle, apex at top centre, flips over a 3 s cycle in four quarters. It turns π
    // about x, then π about y, then back about x, then back about y.
    void type25() const {
        Path triangle;
        triangle.moveTo({S / 2, 0});
        triangle.lineTo({S, Sh});
        triangle.lineTo({0, Sh});
        triangle.close();
        const TimingFunction curve(0.09, 0.57, 0.49, 0.9);
        const std::vector<double> keys{0, 0.25, 0.5, 0.75, 1};
        add(shape(Rect(-S / 2, -Sh / 2, S, Sh), triangle, color, Color::clear(), 0),
            group({keyframes("transform.rotation.x", {0.0, kPi, kPi, 0.0, 0.0}, keys, 3, curve),
                   keyframes("transform.rotation.y", {0.0, 0.0, kPi, kPi, 0.0}, keys, 3, curve)},
                  3));
    }

    // Nine filled circles of (S - 4)/3 with gaps of 2 fill an S grid. Each dips to 0.7 opacity,
    // and to half size when scales is set, with its own period and phase. durations and offsets
    // need nine entries each.
    void grid(const double* durations, const double* offsets, bool scales) const {
        const double d = (S - 4) / 3;
        for (int k = 0; k < 9; ++k) {
            auto fade = keyframes("opacity", {1.0, 0.7, 1.0}, {0, 0.5, 1}, durations[k],
                                  TimingFunction::defaultTiming());
            auto shrink = keyframes("transform.scale", {1.0, scales ? 0.5 : 1.0, 1.0}, {0, 0.5, 1},
                                    durations[k], TimingFunction::defaultTiming());
            auto beat = group({fade, shrink}, durations[k], T);
            beat->timeOffset = offsets[k];
            auto element = ActivityIndicatorAnimatedView::createCirleWith(d, color);
            element->setFrame(inGrid(k, d, 2));
            add(element, beat);
        }
    }

    // The dots start at opposite corners, (-r, -r) and (r, r). The dot at (r, r) moves by (-2r, 0)
    // to (-r, r), then by (-r, -r) to the centre, and back. Its partner mirrors it.
    void type28() const {
        const double d = S / 4, r = (S - d) / 2;
        const double signs[2] = {-1, 1};
        for (double s : signs) {
            auto run =
                keyframes("transform.translation",
                          {shift(0, 0), shift(-s * 2 * r, 0), shift(-s * r, -s * r), shift(0, 0)},
                          {0, 1.0 / 3, 2.0 / 3, 1}, 0.8);
            run->beginTime = T;
            add(dot(Rect(s * r - d / 2, s * r - d / 2, d, d), color), run);
        }
    }

    // Three rings of S/4 all start at top centre and follow one circuit: bottom right at (hx, hy),
    // then bottom left at (-hx, hy), then home.
    void type29() const {
        const double size = S / 4, hx = (S - size) / 2, hy = (S - size) / 2;
        for (int i = 0; i < 3; ++i) {
            auto travel = keyframes("transform.translation", {}, {0, 1.0 / 3, 2.0 / 3, 1}, 2);
            ActivityIndicatorAnimatedView::changeAnimation(
                travel, {"{0,0}", "{hx,fy}", "{-hx,fy}", "{0,0}"}, hx, hy);
            travel->timingFunctions.assign(3, TimingFunction::easeInEaseOut());
            // The starts are a third of the 2 s circuit apart, so after the first two thirds of a
            // second each corner is held by one ring.
            travel->beginTime = T + 2.0 * i / 3;
            auto circle = ring(size, 1);
            circle->setFrame(Rect(-size / 2, -hy - size / 2, size, size));
            add(circle, travel);
        }
    }

    // Each ring's growth lasts its own 2, 1.6 or 1.2 s, but every group repeats every 2 s. The
    // shorter rings finish early and wait out the rest of the cycle.
    void type30() const {
        const double durations[3] = {2, 1.6, 1.2};
        for (double d : durations) {
            auto circle = ring(S, 2);
            // At scale 0, hidden, for the part of each cycle its ring is not
            // growing.
            circle->setTransform(Transform3D::scale(0, 0, 0));
            add(circle, group({keyframes("transform", {scale(0.1), scale(1)}, {}, d,
                                         TimingFunction::easeOut()),
                               keyframes("opacity", {1.0, 0.8}, {}, d, TimingFunction::easeOut())},
                              2, T));
        }
    }

    // Two half discs of radius S/2 turn a quarter turn apart and back every 0.3 s, opening and
    // closing a gap on the left of the shape. Small dots start at the right edge, x = r, slide
    // left to the centre while fading, and follow one another a third of a second apart.
    void type31() const {
        const double r = S / 2;
        Path upper, lower;
        upper.addArc({r, r}, r, kPi, 2 * kPi, platform::ArcDirection::Clockwise);
        upper.close();
        lower.addArc({r, r}, r, 0, kPi, platform::ArcDirection::Clockwise);
        lower.close();
        const double opens[2] = {-kPi / 4, kPi / 4};
        const Path* halves[2] = {&upper, &lower};
        for (int i = 0; i < 2; ++i) {
            auto chew = keyframes("transform.rotation.z", {0.0, opens[i]}, {}, 0.3);
            chew->autoreverses = true;
            add(shape(Rect(-r, -r, 2 * r, 2 * r), *halves[i], color, Color::clear(), 0), chew);
        }
        const double d = S / 8;
        for (int i = 0; i < 3; ++i) {
            auto travel = group({keyframes("transform.translation.x", {0.0, -r}, {}, 1),
                                 keyframes("opacity", {1.0, 0.0}, {0, 1}, 1)},
                                1, T + i / 3.0);
            add(dot(Rect(r - d / 2, -d / 2, d, d), color), travel);
        }
    }
};

}  // namespace

// Keeps the style number and tint. Nothing is built until indefiniteAnimatedLayer is called.
ActivityIndicatorAnimatedView::ActivityIndicatorAnimatedView(unsigned long type,
                                                             std::optional<platform::Color> tint)
    : indicatorAnimationType(type), tintColor(std::move(tint)) {}

// Builds the layer only on the first call and hands back the same layer afterwards. The frame and
// tint in place at that first call fix its size and colour, and later changes to them do not
// rebuild it.
std::shared_ptr<Layer> ActivityIndicatorAnimatedView::indefiniteAnimatedLayer() {
    if (!animatedLayer_)
        animatedLayer_ = generateActivityIndicatorLayer();
    return animatedLayer_;
}

std::shared_ptr<Layer> ActivityIndicatorAnimatedView::generateActivityIndicatorLayer() const {
    // The drawing area is two thirds of the view's frame in each direction. With no tint every
    // element is drawn clear.
    Recipe r{Layer::make(), frame().width() * 2 / 3, frame().height() * 2 / 3,
             platform::currentMediaTime(), tintColor.value_or(Color::clear())};
    // Case 27 reuses these periods with its own phases, while case 26 has its own periods and
    // phases.
    static const double durations0[] = {0.72, 1.02, 1.28, 1.42, 1.45, 1.18, 0.87, 1.45, 1.06};
    static const double durations26[] = {0.96, 0.93, 1.19, 1.13, 1.34, 0.94, 1.2, 0.82, 1.19};
    static const double offsets26[] = {0.36, 0.4, 0.68, 0.41, 0.71, -0.15, -0.12, 0.01, 0.32};
    static const double offsets27[] = {-0.06, 0.25, -0.17, 0.48, 0.31, 0.03, 0.46, 0.78, 0.45};
    const TimingFunction lineCurve(0.2, 0.68, 0.18, 1.08);
    switch (indicatorAnimationType) {
        case 0:
            r.type0();
            break;
        case 1:
            r.type1();
            break;
        case 2:
            r.type2();
            break;
        case 3:
            r.type3();
            break;
        case 4:
            r.type4();
            break;
        case 5:
            r.type5();
            break;
        case 6:
            r.type6();
            break;
        case 7:
            r.type7();
            break;
        case 8:
            r.type8();
            break;
        case 9:
            r.type9();
            break;
        case 10:
            r.type10();
            break;
        case 11:
            r.type11();
            break;
        case 12:
            r.zigZag(0.7, false);
            break;
        case 13:
            r.zigZag(0.75, true);
            break;
        case 14:
            r.type14();
            break;
        case 15:
            r.type15();
            break;
        case 16:
            // Five bars dip to 0.4 height one after another from left to right, 0.1 s apart, each
            // over 1 s.
            r.bars(5, 1.0 / 9, {0.1, 0.2, 0.3, 0.4, 0.5}, std::vector<double>(5, 1),
                   {1.0, 0.4, 1.0}, {0, 0.5, 1}, lineCurve);
            break;
        case 17:
            // Four bars, each with its own start and period, dip to half height.
            r.bars(4, 1.0 / 7, {0.77, 0.29, 0.28, 0.74}, {1.26, 0.43, 1.01, 0.73}, {1.0, 0.5, 1.0},
                   {0, 0.5, 1}, TimingFunction::defaultTiming());
            break;
        case 18:
            r.type18();
            break;
        case 19:
            r.type19();
            break;
        case 20:
            r.type20();
            break;
        case 21:
            // The starts mirror about the middle bar, so each dip starts at the centre and spreads
            // outwards.
            r.bars(5, 1.0 / 9, {0.4, 0.2, 0, 0.2, 0.4}, std::vector<double>(5, 1), {1.0, 0.4, 1.0},
                   {0, 0.5, 1}, TimingFunction(0.85, 0.25, 0.37, 0.85));
            break;
        case 22:
            // The bars reach their lowest point at key time 0.8 and are back to full height at
            // 0.9.
            r.bars(5, 1.0 / 9, {0.5, 0.25, 0, 0.25, 0.5}, std::vector<double>(5, 0.9),
                   {1.0, 0.3, 1.0}, {0, 0.8, 0.9}, TimingFunction(0.11, 0.49, 0.38, 0.78));
            break;
        case 23:
            r.ripple(1, 0, 0);
            break;
        case 24:
            // Three rings share start T and period 1.25 s, and differ only in phase by 0.2 s
            // steps.
            for (double offset : {0.0, 0.2, 0.4})
                r.ripple(1.25, r.T, offset);
            break;
        case 25:
            r.type25();
            break;
        case 26:
            r.grid(durations26, offsets26, false);
            break;
        case 27:
            r.grid(durations0, offsets27, true);
            break;
        case 28:
            r.type28();
            break;
        case 29:
            r.type29();
            break;
        case 30:
            r.type30();
            break;
        case 31:
            r.type31();
            break;
        default:
            break;  // no such recipe: an empty layer
    }
    return r.layer;
}

// Scales to 0.6 and back over one cycle while turning a full turn. reverse makes the turn
// negative. Unlike element animations passed to attach, this one sets its own endless repeat.
std::shared_ptr<AnimationGroup> ActivityIndicatorAnimatedView::createAnimationInDuration(
    double duration, const TimingFunction& timing, bool reverse) {
    const double turn = reverse ? -1 : 1;
    auto made = group({keyframes("transform.scale", {1.0, 0.6, 1.0}, {0, 0.5, 1}, duration, timing),
                       keyframes("transform.rotation.z", {0.0, turn * kPi, turn * 2 * kPi},
                                 {0, 0.5, 1}, duration, timing)},
                      duration);
    made->repeatCount = platform::kRepeatForever;
    made->removedOnCompletion = false;
    return made;
}

// A filled circle drawn as a rounded rectangle with corner radius size/2. Its frame starts at the
// origin, so callers reposition it.
std::shared_ptr<ShapeLayer> ActivityIndicatorAnimatedView::createCirleWith(double size,
                                                                           const Color& color) {
    return shape(Rect(0, 0, size, size), Path::roundedRect(Rect(0, 0, size, size), size / 2), color,
                 Color::clear(), 0);
}

// Like createCirleWith but outlined in colour with width 1 and unfilled.
std::shared_ptr<ShapeLayer> ActivityIndicatorAnimatedView::createCircleWithSize(
    double size, const Color& color) {
    return shape(Rect(0, 0, size, size), Path::roundedRect(Rect(0, 0, size, size), size / 2),
                 Color::clear(), color, 1);
}

// Fills placeholders in a point template: hx is deltaX, fx is 2 × deltaX, hy is deltaY and fy is 2
// × deltaY. For deltaX 10 and deltaY 5, "{hx,fy}" carries the numbers 10 and 10.
std::string ActivityIndicatorAnimatedView::translate(const std::string& text, double deltaX,
                                                     double deltaY) {
    auto replaceAll = [](std::string s, const std::string& from, const std::string& to) {
        // The search resumes after the inserted text, so a replacement is never searched again.
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
        return s;
    };
    std::string out = replaceAll(text, "hx", platform::format("%f", deltaX));
    out = replaceAll(out, "fx", platform::format("%f", 2 * deltaX));
    out = replaceAll(out, "hy", platform::format("%f", deltaY));
    return replaceAll(out, "fy", platform::format("%f", 2 * deltaY));
}

// Replaces all values with one translation per template, in order. Key times and timing functions
// are left as they were, and the same animation object is returned.
std::shared_ptr<KeyframeAnimation> ActivityIndicatorAnimatedView::changeAnimation(
    const std::shared_ptr<KeyframeAnimation>& animation, const std::vector<std::string>& values,
    double deltaX, double deltaY) {
    animation->values.clear();
    for (const std::string& value : values) {
        double x = 0, y = 0;
        // "{x,y}"; an unreadable point counts as the origin.
        if (std::sscanf(translate(value, deltaX, deltaY).c_str(), " { %lf , %lf }", &x, &y) != 2)
            x = y = 0;
        animation->values.push_back(Size{x, y});
    }
    return animation;
}
