#include "kit/PopMenu.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AppGlobals.hpp"
#include "kit/PopMenuCell.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/TouchDriver.hpp"
#include "platform/ui/Window.hpp"
#include "tests/kit/KitFixture.hpp"

using platform::Image;
using platform::Point;
using platform::Rect;
using platform::RunLoop;
using namespace kittest;

namespace {

// Titles name their measured width: "w95" measures 95 points, before the
// measurer's own addition.
double measured(const std::string& title, const platform::Font&, double wider) {
    return std::stod(title.substr(1)) + wider;
}

std::vector<std::string> titlesOf(std::vector<int> widths) {
    std::vector<std::string> titles;
    for (int w : widths)
        titles.push_back("w" + std::to_string(w));
    return titles;
}

class Recorder : public PopMenuDelegate {
  public:
    void popMenuDidSelectedAtIndex(long index, PopMenu& menu) override {
        calls.push_back("select " + std::to_string(index) + " tag " + std::to_string(menu.tag()));
    }
    void popMenuClosed(PopMenu& menu) override {
        calls.push_back("closed tag " + std::to_string(menu.tag()));
    }
    std::vector<std::string> calls;
};

class PopMenuTest : public testsupport::FreshServices {
  protected:
    void useDevice(const std::string& profile) {
        platform::Device::current().install(*platform::DeviceProfile::named(profile));
        AppGlobals::shared().isPad = platform::Device::current().isTablet();
        window = std::make_shared<platform::Window>();
        window->setBackgroundColor(kWhite);
        window->makeKeyAndVisible();
    }
    std::shared_ptr<PopMenu> menu(const std::vector<std::string>& titles, size_t iconCount = 0,
                                  double width = -1, long selected = -1) {
        std::vector<Image> icons(iconCount, solidImage({20, 20}, kBlue));
        return PopMenu::initWithTitles(titles, icons, width, selected, std::nullopt, Image(),
                                       nullptr, measured);
    }

    std::shared_ptr<platform::Window> window;
    platform::LogCapture log;  // keeps the placement lines out of the output
};

}  // namespace

TEST_F(PopMenuTest, WidthsAndHeightsFollowTheTitlesAndTheDevice) {
    struct Case {
        const char* device;
        std::vector<int> widths;  // one title per entry
        size_t icons;
        double given;
        double width, height;
        bool bounces;
    } cases[] = {
        {"phone", {95, 30}, 0, -1, 140, 128, false},
        {"phone", {95, 30}, 2, -1, 179, 128, false},
        {"phone", {45}, 0, -1, 140, 74, false},
        {"phone", {45}, 1, -1, 140, 74, false},
        {"phone", {95, 30, 20}, 2, -1, 140, 182, false},  // too few icons: none shown
        {"phone", {10, 10, 10, 10, 10}, 0, 300, 300, 290, false},
        {"phone", {10, 10, 10, 10, 10, 10}, 0, 100, 140, 344, true},
        {"phone", std::vector<int>(10, 10), 0, -1, 140, 452, true},
        {"phone", {}, 3, -1, 370, 182, false},  // icons only: the screen less 20
        {"tablet", {200, 30}, 0, -1, 290, 176, false},
        {"tablet", {200, 30}, 2, -1, 368, 176, false},
        {"tablet", {50}, 0, -1, 240, 98, false},
        {"tablet", std::vector<int>(12, 10), 0, -1, 240, 644, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.widths.size()) + " titles, " +
                     std::to_string(c.icons) + " icons");
        useDevice(c.device);
        auto made = menu(titlesOf(c.widths), c.icons, c.given);
        EXPECT_EQ(made->frame().size, (platform::Size{c.width, c.height}));
        EXPECT_EQ(made->contentView->frame(), Rect(0, 10, c.width, c.height - 20));
        EXPECT_EQ(made->contentView->bounces(), c.bounces);
        EXPECT_EQ(made->alpha(), 0);
    }
}

TEST_F(PopMenuTest, PlacementFlipAndClampingOnTheScreen) {
    struct Case {
        const char* name;
        const char* device;
        int rows;
        std::optional<Point> point;  // shown at a point, else at the view
        Rect button;                 // the anchoring view; empty for none
        Point origin;
        bool above;
        double arrow;  // kArrowPosition
    } cases[] = {
        {"below a point", "phone", 3, Point{195, 300}, {}, {125, 300}, false, 70},
        {"kept 10 from the right edge", "phone", 3, Point{380, 300}, {}, {240, 300}, false, 128},
        {"kept 10 from the left edge", "phone", 3, Point{5, 300}, {}, {10, 300}, false, 12},
        {"above a point near the bottom", "phone", 3, Point{195, 700}, {}, {125, 518}, true, 70},
        // These used to leave the top of the menu off the screen.
        {"a tall menu kept on the screen", "phone", 10, Point{195, 400}, {}, {125, 0}, true, 70},
        {"at the centre of a small phone",
         "phone-small",
         10,
         std::nullopt,
         {},
         {117.5, 0},
         true,
         70},
        {"below a button at the left",
         "phone",
         3,
         std::nullopt,
         Rect(20, 100, 44, 44),
         {25, 144},
         false,
         32},
        {"above a button near the bottom",
         "phone",
         3,
         std::nullopt,
         Rect(300, 780, 44, 44),
         {240, 598},
         true,
         58},
        {"above a button on a tablet",
         "tablet",
         3,
         std::nullopt,
         Rect(400, 1100, 60, 60),
         {310, 816},
         true,
         120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useDevice(c.device);
        auto made = menu(std::vector<std::string>(c.rows, "w10"));
        if (c.point) {
            made->showAtPoint(*c.point);
        } else if (!c.button.isEmpty()) {
            auto button = std::make_shared<platform::View>(c.button);
            window->addSubview(button);
            made->showPop(button);
        } else {
            made->showPop(nullptr);
        }
        EXPECT_EQ(made->frame().origin, c.origin);
        EXPECT_EQ(made->frame().origin.y < made->anchorPoint.y, c.above);
        EXPECT_EQ(made->kArrowPosition, c.arrow);
        // A menu above its anchor has its arrow mask turned a half turn.
        auto mask = made->mainView->layer().mask();
        ASSERT_TRUE(mask);
        EXPECT_EQ(!mask->affineTransform().isIdentity(), c.above);
        const Rect screen = window->bounds();
        EXPECT_TRUE(screen.contains(made->frame().origin));
        EXPECT_LE(made->frame().maxY(), screen.maxY());
        EXPECT_LE(made->frame().maxX(), screen.maxX());
    }
}

// A menu given an area lies inside it; one taller than the area shows its
// rows down to half of the last one that fits, and scrolls to the others.
TEST_F(PopMenuTest, APlacementAreaHoldsTheMenuAndShortensIt) {
    struct Case {
        const char* name;
        int rows;
        Point at;
        Rect area;
        Rect frame;  // where the menu ends up
    } cases[] = {
        // 182 high, hanging below 300; the area ends at 400: raised to fit.
        {"raised above the area's end",
         3,
         {195, 300},
         Rect(0, 66, 390, 334),
         Rect(125, 218, 140, 182)},
        // 290 high at the top edge, as above a top bar: moved below it.
        {"moved below the area's top", 5, {195, 0}, Rect(0, 66, 390, 700), Rect(125, 66, 140, 290)},
        // 290 high in 238: 3½ rows, 20 + 189.
        {"shortened to three rows and a half",
         5,
         {195, 300},
         Rect(0, 66, 390, 238),
         Rect(125, 95, 140, 209)},
        // 452 high in 100, opened above the point and kept on the screen,
        // then at the area's top: one row whole, as less than one and a half
        // fit.
        {"one row at least", 10, {195, 300}, Rect(0, 66, 390, 100), Rect(125, 66, 140, 74)},
        // Kept left of a column at 327.
        {"kept left of the area's edge",
         3,
         {300, 300},
         Rect(0, 66, 317, 700),
         Rect(177, 300, 140, 182)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useDevice("phone");
        auto made = menu(std::vector<std::string>(c.rows, "w10"));
        made->setPlacementArea(c.area);
        made->showAtPoint(c.at);
        EXPECT_EQ(made->frame(), c.frame);
        EXPECT_EQ(made->mainView->frame(), made->bounds());
        EXPECT_EQ(made->contentView->frame(), Rect(0, 10, c.frame.width(), c.frame.height() - 20));
        // Every row can still be reached.
        EXPECT_EQ(made->contentView->numberOfRows(0), c.rows);
        made->contentView->layoutIfNeeded();
        EXPECT_GE(made->contentView->contentSize().height, 54.0 * c.rows);
    }
}

// A menu lies in the area it would rather lie in when it fits there whole;
// else anywhere in its placement area, shortened only when even that cannot
// hold it. Opened above its button for want of room below the screen, it
// hangs below the button when only there the area has room for it.
TEST_F(PopMenuTest, APreferredAreaFirstThenThePlacementArea) {
    struct Case {
        const char* name;
        Point at;     // shown at a point, or at the button when it is not empty
        Rect button;  // the anchoring view
        std::optional<Rect> preferred;
        Rect area;
        Rect frame;  // where the menu ends up
    } cases[] = {
        // 290 high below 300: raised to end at the preferred area's end.
        {"whole in the preferred area",
         {195, 300},
         {},
         Rect(0, 66, 390, 334),
         Rect(0, 0, 390, 844),
         Rect(125, 110, 140, 290)},
        // The preferred area is 238 high: the menu keeps its five rows.
        {"whole over the preferred area's edges",
         {195, 100},
         {},
         Rect(0, 66, 390, 238),
         Rect(0, 0, 390, 400),
         Rect(125, 100, 140, 290)},
        // 238 for 290: 3½ rows, 20 + 189.
        {"shortened in the placement area alone",
         {195, 100},
         {},
         Rect(0, 66, 390, 100),
         Rect(0, 0, 390, 238),
         Rect(125, 29, 140, 209)},
        // Above the button it would start at 160, above the area's 300;
        // below it ends at 784. This used to stop at 300, over the button.
        {"below a button with no room above",
         {},
         Rect(300, 450, 44, 44),
         std::nullopt,
         Rect(0, 300, 390, 544),
         Rect(240, 494, 140, 290)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useDevice("phone");
        auto made = menu(std::vector<std::string>(5, "w10"));
        made->setPlacementArea(c.area);
        made->setPreferredArea(c.preferred);
        if (c.button.isEmpty()) {
            made->showAtPoint(c.at);
        } else {
            auto button = std::make_shared<platform::View>(c.button);
            window->addSubview(button);
            made->showPop(button);
        }
        EXPECT_EQ(made->frame(), c.frame);
        EXPECT_EQ(made->contentView->frame(), Rect(0, 10, c.frame.width(), c.frame.height() - 20));
        // Each hangs from its anchor, its mask upright.
        auto mask = made->mainView->layer().mask();
        ASSERT_TRUE(mask);
        EXPECT_TRUE(mask->affineTransform().isIdentity());
    }
}

TEST_F(PopMenuTest, TheDelegateHearsTheClosingBeforeTheChoiceAndOnlyOnce) {
    useDevice("phone");
    auto recorder = std::make_shared<Recorder>();
    platform::TouchDriver finger(window);

    auto chosen = PopMenu::showAtPoint(Point{195, 200}, {"One", "Two", "Three"}, {}, -1,
                                       std::nullopt, Image(), recorder, 7);
    window->layoutIfNeeded();
    EXPECT_EQ(chosen->bgView->superview(), window);
    const Rect rows = chosen->contentView->convertRectTo(chosen->contentView->bounds(), nullptr);
    finger.tap({rows.midX(), rows.minY() + 54 * 1.5});
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"closed tag 7", "select 1 tag 7"}));
    // A row during the closing animation and a second dismiss do nothing.
    chosen->didSelectRow(*chosen->contentView, platform::IndexPath::forRow(2, 0));
    chosen->dismiss();
    RunLoop::main().advance(0.3);
    EXPECT_EQ(recorder->calls.size(), 2u);
    EXPECT_EQ(chosen->superview(), nullptr);
    EXPECT_EQ(chosen->bgView->superview(), nullptr);
    EXPECT_EQ(chosen->delegate.lock(), nullptr);

    // A tap outside only closes.
    recorder->calls.clear();
    auto outside = PopMenu::showAtPoint(Point{195, 200}, {"One", "Two"}, {}, -1, std::nullopt,
                                        Image(), recorder, 3);
    window->layoutIfNeeded();
    finger.tap({20, 800});
    finger.settle();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"closed tag 3"}));

    // With touches outside turned off, the background keeps the menu open.
    recorder->calls.clear();
    auto kept =
        PopMenu::showAtPoint(Point{195, 200}, {"One"}, {}, -1, std::nullopt, Image(), recorder, 4);
    kept->setDismissOnTouchOutside(false);
    finger.tap({20, 800});
    finger.settle();
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(PopMenuTest, RowsShowTheirIconsTitlesAndIndicators) {
    useDevice("phone");
    auto pngOf = [](const std::string& name) { return platform::imageNamed(name).pngData(); };
    auto check = [&](long selected, size_t icons, std::vector<std::string> indicators,
                     double iconWidth) {
        auto made = PopMenu::initWithTitles({"One", "Two", "Three"},
                                            std::vector<Image>(icons, solidImage({20, 20}, kRed)),
                                            -1, selected, std::nullopt, Image(), nullptr);
        made->showAtPoint({195, 200});
        window->layoutIfNeeded();
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            auto cell = std::dynamic_pointer_cast<PopMenuCell>(
                made->contentView->cellForRow(platform::IndexPath::forRow(row, 0)));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->txtLabel.lock()->text(),
                      (std::vector<std::string>{"One", "Two", "Three"})[row]);
            EXPECT_EQ(cell->txtLabel.lock()->font().name(), "Manrope-SemiBold");
            EXPECT_EQ(cell->indicatorView.lock()->image().pngData(), pngOf(indicators[row]));
            EXPECT_EQ(cell->iconViewWidthLayout.lock()->constant(), iconWidth);
        }
        made->dismiss();
        RunLoop::main().advance(0.3);
    };
    check(2, 3, {"radiooff-white", "radiooff-white", "radioon-white"}, 30);
    check(-1, 0, {"indicator_grey", "indicator_grey", "indicator_grey"}, 0);
    // Too few icons: the rows show none.
    check(-1, 2, {"indicator_grey", "indicator_grey", "indicator_grey"}, 0);

    // Drawn: the card over the dim background.
    auto shown = PopMenu::showAtPoint({195, 200}, {"Polygon", "Line", "Circle"}, {}, -1,
                                      std::nullopt, Image(), nullptr, 0);
    RunLoop::main().advance(0.3);
    Image screen = platform::renderWindow(*window);
    EXPECT_TRUE(screen.writePNG(std::string(VELMORANT_BINARY_DIR) + "/kit-popmenu-phone.png"));
    const Rect card = shown->frame();
    EXPECT_TRUE(colorNear(screen.colorAt({card.minX() + 30, card.minY() + 15}), kWhite));
    EXPECT_TRUE(colorNear(screen.colorAt({20, 800}), platform::Color::white(0.9)));
}

// Was: the closing animation held the menu strongly, so an app that ended
// while a menu closed (a row just chosen, or a tap outside) left the menu,
// its table and its cells behind for the leak check.
TEST_F(PopMenuTest, AWindowGoneWhileItsMenuClosesTakesTheMenuAndItsCells) {
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "a row chosen" : "a tap outside");
        useDevice("phone");
        auto recorder = std::make_shared<Recorder>();
        std::weak_ptr<PopMenu> left;
        std::weak_ptr<platform::View> leftCell, leftBackground;
        {
            auto shown = PopMenu::showAtPoint(Point{195, 200}, {"One", "Two", "Three"}, {}, -1,
                                              std::nullopt, Image(), recorder, 7);
            window->layoutIfNeeded();
            const Rect rows =
                shown->contentView->convertRectTo(shown->contentView->bounds(), nullptr);
            platform::TouchDriver finger(window);
            finger.tap(chosen ? Point{rows.midX(), rows.minY() + 27} : Point{20, 800});
            ASSERT_EQ(recorder->calls.front(), "closed tag 7");
            ASSERT_TRUE(shown->superview()) << "the closing animation has run out";
            left = shown;
            leftCell = shown->contentView->cellForRow(platform::IndexPath::forRow(0, 0));
            leftBackground = shown->bgView;
            ASSERT_FALSE(leftCell.expired());
        }
        window.reset();
        EXPECT_TRUE(left.expired());
        EXPECT_TRUE(leftCell.expired());
        EXPECT_TRUE(leftBackground.expired());
        // The animations that were left run out without it.
        RunLoop::main().advance(0.5);
    }
}
