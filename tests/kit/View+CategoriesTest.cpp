// The frame accessors, the owning controller, the corner masks and the
// one-sided shadow paths.

#include <functional>

#include <gtest/gtest.h>

#include "kit/View+Corner.hpp"
#include "kit/View+CurrentController.hpp"
#include "kit/View+Frame.hpp"
#include "kit/View+Shadow.hpp"
#include "platform/graphics/Path.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"
#include "tests/support/FreshServices.hpp"

using namespace platform;

namespace {

using ViewCategoriesTest = testsupport::FreshServices;

TEST_F(ViewCategoriesTest, EachFrameSetterKeepsTheOtherComponents) {
    struct Row {
        const char* name;
        std::function<void(View&)> set;
        Rect frame;
    };
    // Each row starts from a fresh view at (10, 20, 100, 40) and must change only one component.
    // setCenterX(100) with a width of 100 gives x = 100 − 50 = 50, and setCenterY(100) with a
    // height of 40 gives y = 80.
    const Row rows[] = {
        {"setX", [](View& v) { setX(v, 5); }, Rect(5, 20, 100, 40)},
        {"setY", [](View& v) { setY(v, 7); }, Rect(10, 7, 100, 40)},
        {"setOrigin",
         [](View& v) {
             setOrigin(v, {1, 2});
         },
         Rect(1, 2, 100, 40)},
        {"setCenterX", [](View& v) { setCenterX(v, 100); }, Rect(50, 20, 100, 40)},
        {"setCenterY", [](View& v) { setCenterY(v, 100); }, Rect(10, 80, 100, 40)},
        {"setWidth", [](View& v) { setWidth(v, 50); }, Rect(10, 20, 50, 40)},
        {"setHeight", [](View& v) { setHeight(v, 10); }, Rect(10, 20, 100, 10)},
        {"setSize",
         [](View& v) {
             setSize(v, {3, 4});
         },
         Rect(10, 20, 3, 4)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        View view(Rect(10, 20, 100, 40));
        row.set(view);
        EXPECT_EQ(view.frame(), row.frame);
    }
    View view(Rect(10, 20, 100, 40));
    EXPECT_EQ(x(view), 10);
    EXPECT_EQ(y(view), 20);
    EXPECT_EQ(origin(view), (Point{10, 20}));
    // The centre getters use origin plus half the size: 10 + 100/2 = 60 and 20 + 40/2 = 40.
    EXPECT_EQ(centerX(view), 60);
    EXPECT_EQ(centerY(view), 40);
    EXPECT_EQ(width(view), 100);
    EXPECT_EQ(height(view), 40);
    EXPECT_EQ(size(view), (Size{100, 40}));
}

TEST_F(ViewCategoriesTest, TheOwningControllerIsTheFirstOneUpTheResponderChain) {
    auto screen = std::make_shared<ViewController>();
    auto navigation = std::make_shared<NavigationController>(screen);
    auto cell = std::make_shared<View>();
    auto label = std::make_shared<View>();
    cell->addSubview(label);
    screen->view()->addSubview(cell);
    // Called only for its side effect; the returned view is not used.
    navigation->view();

    // From the label, the walk goes up through the cell to the screen's view and stops at the
    // first controller, the screen. The navigation controller's own view yields the navigation
    // controller instead.
    EXPECT_EQ(viewController(*label), screen);
    EXPECT_EQ(viewController(*screen->view()), screen);
    EXPECT_EQ(viewController(*navigation->view()), navigation);
    View loose;
    EXPECT_EQ(viewController(loose), nullptr);
    cell->removeFromSuperview();
    // Once the cell is detached, nothing above the label belongs to a controller, so the lookup
    // yields nullptr.
    EXPECT_EQ(viewController(*label), nullptr);
}

TEST_F(ViewCategoriesTest, CornerMasksRoundTheirCornersOnly) {
    // Probes one point in from each corner: true where the red view shows.
    struct Row {
        const char* name;
        std::function<void(View&)> mask;
        bool topLeft, topRight, bottomLeft, bottomRight;
    };
    // Each flag is true where that corner stays square. The "none after top" row uses the comma
    // operator to apply the top mask and then clear it. The custom row cuts the top-left and
    // bottom-right corners.
    const Row rows[] = {
        {"top", [](View& v) { setCornerOnTop(v); }, false, false, true, true},
        {"bottom", [](View& v) { setCornerOnBottom(v); }, true, true, false, false},
        {"left", [](View& v) { setCornerOnLeft(v, 10); }, false, true, false, true},
        {"right", [](View& v) { setCornerOnRight(v, 10); }, true, false, true, false},
        {"all", [](View& v) { setAllCorner(v); }, false, false, false, false},
        {"none after top", [](View& v) { setCornerOnTop(v), setNoneCorner(v); }, true, true, true,
         true},
        {"custom", [](View& v) { setCustomizeCorner(v, 12, 0, 12, 0); }, false, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        View container(Rect(0, 0, 100, 40));
        auto view = std::make_shared<View>(Rect(0, 0, 100, 40));
        view->setBackgroundColor(Color::rgba(1, 0, 0));
        container.addSubview(view);
        row.mask(*view);
        // Rendering at scale 1 makes pixel coordinates equal points. Each probe is one pixel in
        // from a corner, and the centre (50, 20) must always show.
        Image image = renderView(container, 1);
        auto shows = [&](int px, int py) { return image.pixelColor(px, py).alpha > 0.5; };
        EXPECT_EQ(shows(1, 1), row.topLeft);
        EXPECT_EQ(shows(98, 1), row.topRight);
        EXPECT_EQ(shows(1, 38), row.bottomLeft);
        EXPECT_EQ(shows(98, 38), row.bottomRight);
        EXPECT_TRUE(shows(50, 20));
    }
    // A view 40 high rounds its top corners with radius 20: the mask's edge
    // passes 20 points in along the top.
    View view(Rect(0, 0, 100, 40));
    setCornerOnTop(view);
    ASSERT_TRUE(view.layer().mask());
    const Path& top = static_cast<const ShapeLayer&>(*view.layer().mask()).path;
    // The top-left arc has centre (20, 20) and radius 20, so its 45° point lies at 20 − 20·√0.5 ≈
    // 5.86 on both axes. The probes sit half a point outside and inside it.
    EXPECT_FALSE(top.contains({20 - 20 * std::sqrt(0.5) - 0.5, 20 - 20 * std::sqrt(0.5) - 0.5}));
    EXPECT_TRUE(top.contains({20 - 20 * std::sqrt(0.5) + 0.5, 20 - 20 * std::sqrt(0.5) + 0.5}));
}

TEST_F(ViewCategoriesTest, AShadowPathLiesAlongTheChosenSide) {
    struct Row {
        int64_t side;
        Rect path;
    };
    const Row rows[] = {
        {1, Rect(0, -2, 100, 4)},
        {2, Rect(0, 48, 100, 4)},
        {3, Rect(-2, 0, 4, 50)},
        {4, Rect(98, 0, 4, 50)},
        {5, Rect(-2, 2, 104, 52)},
        {6, Rect(-2, -2, 104, 54)},
        {0, Rect()},
        {7, Rect()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.side);
        View view(Rect(10, 10, 100, 50));
        // Clipping is turned on first, so the masksToBounds check shows the shadow call turns it
        // off.
        view.setClipsToBounds(true);
        viewShadowPathWithColor(view, Color::black(), 0.3, 6, row.side, 4);
        const Layer& layer = view.layer();
        EXPECT_FALSE(layer.masksToBounds());
        EXPECT_EQ(layer.shadowColor(), Color::black());
        // The opacity is compared at float precision.
        EXPECT_EQ(layer.shadowOpacity(), static_cast<double>(0.3f));
        EXPECT_EQ(layer.shadowOffset(), (Size{0, 0}));
        EXPECT_EQ(layer.shadowRadius(), 6);
        ASSERT_TRUE(layer.shadowPath());
        EXPECT_EQ(layer.shadowPath()->bounds(), row.path);
    }
}

}  // namespace
