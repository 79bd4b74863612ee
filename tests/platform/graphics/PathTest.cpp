#include "platform/graphics/Path.hpp"

#include <cmath>

#include <gtest/gtest.h>

using platform::AffineTransform;
using platform::ArcDirection;
using platform::FillRule;
using platform::Path;
using platform::Point;
using platform::Rect;

TEST(Path, ContainsTable) {
    Path square = Path::rect(Rect(0, 0, 10, 10));
    Path disc = Path::ellipse(Rect(0, 0, 20, 20));
    Path rounded = Path::roundedRect(Rect(0, 0, 40, 40), 10,
                                     platform::RectCornerTopLeft | platform::RectCornerBottomRight);
    // An inner square inside an outer one, both drawn the same way round:
    // winding fills the inner one, even-odd leaves it a hole.
    Path nested = Path::rect(Rect(0, 0, 30, 30));
    nested.addRect(Rect(10, 10, 10, 10));
    // A self-crossing star-like bow tie.
    Path bowTie;
    bowTie.moveTo({0, 0});
    bowTie.lineTo({20, 20});
    bowTie.lineTo({20, 0});
    bowTie.lineTo({0, 20});
    bowTie.close();

    struct Row {
        const char* what;
        const Path& path;
        Point p;
        FillRule rule;
        bool inside;
    };
    const Row rows[] = {
        {"square centre", square, {5, 5}, FillRule::Winding, true},
        {"square outside", square, {10.5, 5}, FillRule::Winding, false},
        {"disc centre", disc, {10, 10}, FillRule::Winding, true},
        {"disc box corner", disc, {1, 1}, FillRule::Winding, false},
        {"disc near rim", disc, {10, 0.2}, FillRule::Winding, true},
        {"rounded top-left corner", rounded, {1, 1}, FillRule::Winding, false},
        {"square top-right corner", rounded, {39, 1}, FillRule::Winding, true},
        {"square bottom-left corner", rounded, {1, 39}, FillRule::Winding, true},
        {"rounded bottom-right corner", rounded, {39, 39}, FillRule::Winding, false},
        {"nested hole, winding", nested, {15, 15}, FillRule::Winding, true},
        {"nested hole, even-odd", nested, {15, 15}, FillRule::EvenOdd, false},
        {"nested ring, even-odd", nested, {5, 5}, FillRule::EvenOdd, true},
        {"bow tie left lobe", bowTie, {3, 10}, FillRule::EvenOdd, true},
        {"bow tie top gap", bowTie, {10, 3}, FillRule::EvenOdd, false},
        {"not a number", square, {NAN, 5}, FillRule::Winding, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.path.contains(r.p, r.rule), r.inside) << r.what;
    }
    EXPECT_FALSE(Path().contains({0, 0}));
}

TEST(Path, ArcsFollowTheScreensDirection) {
    // y grows downwards, so a clockwise quarter from angle 0 ends below the
    // centre and the other way round sweeps the remaining three quarters.
    Path cw;
    cw.addArc({0, 0}, 10, 0, M_PI / 2, ArcDirection::Clockwise);
    Path ccw;
    ccw.addArc({0, 0}, 10, 0, M_PI / 2, ArcDirection::CounterClockwise);
    ASSERT_TRUE(cw.currentPoint());
    EXPECT_NEAR(cw.currentPoint()->x, 0, 1e-9);
    EXPECT_NEAR(cw.currentPoint()->y, 10, 1e-9);
    Rect quarter = cw.bounds();
    EXPECT_NEAR(quarter.minX(), 0, 1e-6);
    EXPECT_NEAR(quarter.minY(), 0, 1e-6);
    EXPECT_NEAR(quarter.maxX(), 10, 1e-6);
    EXPECT_NEAR(quarter.maxY(), 10, 1e-6);
    Rect threeQuarters = ccw.bounds();
    EXPECT_NEAR(threeQuarters.minX(), -10, 0.01);
    EXPECT_NEAR(threeQuarters.minY(), -10, 0.01);
    EXPECT_NEAR(threeQuarters.maxY(), 10, 0.01);

    // An end angle behind the start still turns the asked way, at most once.
    Path wrapped;
    wrapped.addArc({0, 0}, 10, M_PI / 2, 0, ArcDirection::Clockwise);
    EXPECT_NEAR(wrapped.bounds().minX(), -10, 0.01);
    Path overTurned;
    overTurned.addArc({0, 0}, 10, 0, 7 * M_PI, ArcDirection::Clockwise);
    EXPECT_NEAR(overTurned.currentPoint()->x, 10, 1e-9);
    EXPECT_NEAR(overTurned.bounds().width(), 20, 0.01);
}

TEST(Path, TransformedAndContinuedAfterClose) {
    Path p = Path::rect(Rect(0, 0, 10, 10));
    Path moved = p.transformed(AffineTransform::translation(100, 0).scaledBy(2, 2));
    EXPECT_TRUE(moved.contains({115, 15}));
    EXPECT_FALSE(moved.contains({5, 5}));
    EXPECT_EQ(moved.bounds(), Rect(100, 0, 20, 20));

    // A line after a close starts a new subpath where the closed one began.
    Path open;
    open.moveTo({0, 0});
    open.lineTo({10, 0});
    open.lineTo({10, 10});
    open.close();
    open.lineTo({-10, 0});
    ASSERT_EQ(open.elements()[4].type, Path::ElementType::MoveTo);
    EXPECT_EQ(open.elements()[4].points[0], (Point{0, 0}));

    // A radius beyond half the shorter side is clamped, as the platform does.
    Path pill = Path::roundedRect(Rect(0, 0, 40, 10), 100);
    EXPECT_TRUE(pill.contains({20, 0.5}));
    EXPECT_FALSE(pill.contains({0.5, 0.5}));
    EXPECT_EQ(pill.bounds(), Rect(0, 0, 40, 10));
}
