/*
 * Tests loading screens from JSON layout files. Loading builds the views, binds them to outlets
 * and actions the owner registers, and applies pinned constraints that resolve per device profile
 * at the layout pass. The rendered window is then probed pixel by pixel. Failures come back in
 * LayoutLoad::error as a message naming the file and the offending outlet, action, property or
 * depth. App classes are made by names registered beforehand.
 */
#include "platform/ui/LayoutFile.hpp"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/Paths.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

using namespace platform;
using namespace uitest;

namespace {

class LayoutFileTest : public testsupport::FreshServices {};

// The small screen of the test layout, on a phone and on a tablet: frames
// from the pins, and the picture the window shows.
TEST_F(LayoutFileTest, ScreenFromLayoutFileOnPhoneAndTablet) {
    struct Row {
        const char* profile;
        Rect bar, panel, button;
        Size screen;
    };
    // Worked from the phone row: the bar spans 10 + 370 + 10 = 390, and the panel starts 10 below
    // the bar at 38 + 44 + 10 = 92. The button is centred, (390 - 120) / 2 = 135, and sits 24
    // above the bottom, 844 - 44 - 24 = 776. The tablet row keeps the same 10 gap and 24 inset: 38
    // + 60 + 10 = 108 and 1180 - 60 - 24 = 1096.
    const Row rows[] = {
        {"phone",
         Rect(10, 38, 370, 44),
         Rect(10, 92, 100, 100),
         Rect(135, 776, 120, 44),
         {390, 844}},
        {"tablet",
         Rect(40, 38, 740, 60),
         Rect(10, 108, 100, 100),
         Rect(290, 1096, 240, 60),
         {820, 1180}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.profile);
        std::shared_ptr<RecordingScreen> screen;
        auto delegate = std::make_shared<TestAppDelegate>([&] {
            screen = std::make_shared<RecordingScreen>("screen", nullptr);
            return screen;
        });
        Application::shared().launch(delegate, profileNamed(row.profile));
        ASSERT_TRUE(screen && screen->topBar && screen->titleLabel && screen->actionButton);
        EXPECT_EQ(screen->view()->frame(), Rect(Point{0, 0}, row.screen));
        EXPECT_EQ(screen->topBar->frame(), row.bar);
        EXPECT_EQ(screen->view()->subviews()[1]->frame(), row.panel);
        EXPECT_EQ(screen->actionButton->frame(), row.button);
        EXPECT_EQ(screen->actionButton->tag(), 7);
        EXPECT_EQ(screen->titleLabel->text(), "Plots");
        EXPECT_EQ(screen->titleLabel->font().name(), "Manrope-Bold");

        Image shot = renderWindow(*delegate->window);
        EXPECT_EQ(shot.size(), row.screen);
        // Written under the build directory for inspection; the write is expected to succeed.
        std::string png = std::string(VELMORANT_BINARY_DIR) + "/ui-screen-" + row.profile + ".png";
        EXPECT_TRUE(shot.writePNG(png));
        const Color white = Color::whiteColor(), blue = Color::rgba8(0x33, 0x66, 0xCC),
                    green = Color::rgba8(0x22, 0xAA, 0x55), red = Color::rgba8(0xCC, 0x33, 0x33);
        auto at = [&](double x, double y) { return shot.colorAt({x, y}); };
        // 12 in from the bar's left edge, clear of the rounded corner, the bar's own colour shows.
        EXPECT_TRUE(colorNear(at(row.bar.minX() + 12, row.bar.midY()), blue));
        // The bar's rounded corner leaves the corner pixel white.
        EXPECT_TRUE(colorNear(at(row.bar.minX() + 0.5, row.bar.minY() + 0.5), white));
        EXPECT_TRUE(colorNear(at(row.bar.minX() - 2, row.bar.midY()), white));
        EXPECT_TRUE(colorNear(at(row.panel.midX(), row.panel.midY()), green));
        EXPECT_TRUE(colorNear(at(row.panel.maxX() + 2, row.panel.midY()), white));
        // 3 in from the button's corner is red; 3 outside it is the white background.
        EXPECT_TRUE(colorNear(at(row.button.minX() + 3, row.button.minY() + 3), red));
        EXPECT_TRUE(colorNear(at(row.button.minX() - 3, row.button.midY()), white));
        // Some of the white title lies inside the bar's middle.
        bool titleInk = false;
        // Scans 40 points across the bar's middle in half-point steps. Any sample with a high red
        // channel is taken as the white title's ink, since the blue fill's red channel is low.
        for (double x = row.bar.midX() - 20; x < row.bar.midX() + 20; x += 0.5) {
            if (at(x, row.bar.midY()).red > 0.6)
                titleInk = true;
        }
        EXPECT_TRUE(titleInk);
    }
}

TEST_F(LayoutFileTest, NamedConstraintMovesViewOnNextLayoutPass) {
    std::shared_ptr<RecordingScreen> screen;
    auto delegate = std::make_shared<TestAppDelegate>([&] {
        screen = std::make_shared<RecordingScreen>("screen", nullptr);
        return screen;
    });
    Application::shared().launch(delegate, profileNamed("phone"));
    auto top = screen->topLayout.lock();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->constant(), 38);
    top->setConstant(60);
    // setConstant() only marks layout as needed; frames change at the next layoutIfNeeded().
    EXPECT_EQ(screen->topBar->frame().minY(), 38) << "moves at the layout pass, not before";
    screen->view()->layoutIfNeeded();
    EXPECT_EQ(screen->topBar->frame(), Rect(10, 60, 370, 44));
    // The panel is pinned to the bar's bottom and follows it.
    EXPECT_EQ(screen->view()->subviews()[1]->frame().minY(), 114);
    screen->bottomLayout.lock()->setConstant(0);
    screen->view()->layoutIfNeeded();
    // With the bottom constant at 0 the button's bottom meets the screen's 844, so this constant
    // is the 24-point inset seen above.
    EXPECT_EQ(screen->actionButton->frame().maxY(), 844);
}

TEST_F(LayoutFileTest, MissingOutletOrActionFailsWithFileAndName) {
    struct Owner : LayoutOwner {
        std::shared_ptr<View> view;
        std::shared_ptr<Label> titleLabel;
        void registerOutlets(OutletRegistry& r) override {
            r.outlet("view", view);
            r.outlet("titleLabel", titleLabel);
        }
    } owner;
    // The expected error names the file and "subtitleLabel", an outlet this owner does not
    // register.
    LayoutLoad load = LayoutFile::loadPath(testLayout("UiTestMissingOutlet"), &owner);
    EXPECT_FALSE(load.ok());
    EXPECT_NE(load.error.find("UiTestMissingOutlet.json"), std::string::npos) << load.error;
    EXPECT_NE(load.error.find("\"subtitleLabel\""), std::string::npos) << load.error;

    // An action of the screen file that the owner does not offer, and an
    // outlet of the wrong kind.
    const char* text = R"({"objects": [{"class": "Button", "outlet": "view",
        "actions": [{"event": "touchUpInside", "action": "savePressed"}]}]})";
    // loadText takes a filled OutletRegistry instead of an owner; the immediately called lambda
    // builds one from the same owner's registrations.
    load = LayoutFile::loadText(text, "Inline.json", [&] {
        OutletRegistry r;
        owner.registerOutlets(r);
        return r;
    }());
    EXPECT_EQ(load.error,
              "Inline.json: the action \"savePressed\" is not known to the file's owner");
    load = LayoutFile::loadText(R"({"objects": [{"class": "View", "outlet": "titleLabel"}]})",
                                "Kind.json", [&] {
                                    OutletRegistry r;
                                    owner.registerOutlets(r);
                                    return r;
                                }());
    // titleLabel is registered as a Label, so a plain View cannot be bound to it.
    EXPECT_EQ(load.error, "Kind.json: the outlet \"titleLabel\" cannot hold a View");
}

// Was: the tree was built by one call per level of the file, so a file of
// views nested 50 000 deep overflowed the stack and ended the program.
TEST_F(LayoutFileTest, AFileNestedTooDeepIsRefusedWithoutBuildingIt) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < 50000; ++i)
        text += R"({"class": "View", "subviews": [)";
    for (int i = 0; i < 50000; ++i)
        text += "]}";
    text += "]}";
    // 50 000 levels of nested subviews; loading must stop at the 64-level limit with an error
    // rather than build the tree.
    LayoutLoad load = LayoutFile::loadText(text, "Deep.json", OutletRegistry());
    EXPECT_FALSE(load.ok());
    EXPECT_EQ(load.error, "Deep.json: the file nests deeper than 64 levels");
}

// A cell file binds the outlets inside the cell to the cell, and app classes
// are made by their registered names.
TEST_F(LayoutFileTest, CellOwnsItsOutletsAndAppClassesComeFromTheRegistry) {
    struct BadgeView : View {
        double radius = 0;
        bool setLayoutProperty(const std::string& name, const LayoutValue& v) override {
            if (name == "badgeRadius")
                return radius = v.number().value_or(-1), true;
            return View::setLayoutProperty(name, v);
        }
    };
    struct RowCell : TableViewCell {
        std::weak_ptr<Label> nameLabel;
        std::weak_ptr<BadgeView> badge;
        bool awoke = false;
        void registerOutlets(OutletRegistry& r) override {
            r.outlet("nameLabel", nameLabel);
            r.outlet("badge", badge);
        }
        // True only if the outlet was bound before awakeFromNib() ran.
        void awakeFromNib() override { awoke = nameLabel.lock() != nullptr; }
    };
    // Both classes must be registered before loading, since the file names them as classes.
    registerViewClass<RowCell>("RowCell");
    registerViewClass<BadgeView>("BadgeView");
    const char* text = R"({"objects": [
        {"class": "RowCell", "ownsOutlets": true, "properties": {"reuseIdentifier": "RowCellIdentifier"},
         "subviews": [{"class": "Label", "outlet": "nameLabel"},
                      {"class": "BadgeView", "outlet": "badge", "properties": {"badgeRadius": 6}}]},
        {"class": "RowCell", "ownsOutlets": true}]})";
    // An empty registry: with ownsOutlets set, the nested outlets bind to each cell instead of the
    // file's owner.
    LayoutLoad load = LayoutFile::loadText(text, "RowCell.json", OutletRegistry());
    ASSERT_TRUE(load.ok()) << load.error;
    auto first = load.first<RowCell>(), last = load.last<RowCell>();
    ASSERT_TRUE(first && last && first != last);
    EXPECT_TRUE(first->awoke);
    EXPECT_EQ(first->reuseIdentifier(), "RowCellIdentifier");
    ASSERT_TRUE(first->badge.lock());
    EXPECT_EQ(first->badge.lock()->radius, 6);
    // The cell's subviews live in its content view.
    EXPECT_EQ(first->nameLabel.lock()->superview(), first->contentView());

    load = LayoutFile::loadText(
        R"({"objects": [{"class": "Label", "properties": {"textColour": "#FFFFFF"}}]})",
        "Typo.json", OutletRegistry());
    // A misspelled property is refused with its name and class rather than skipped.
    EXPECT_EQ(load.error, "Typo.json: unknown property or bad value \"textColour\" on Label");
}

}  // namespace
