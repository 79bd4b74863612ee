// The colour picker a person can use: a tap on its grid or a whole hex
// colour typed is reported to the delegate at once (opaque when the picker
// has no alpha), a colour set by the app is not, Done dismisses and then
// says finished; the grid, the field and Done are on the screen of every
// device in both orientations.

#include "platform/ui/sheets/ColorPickerViewController.hpp"

#include <set>

#include "platform/graphics/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/DeviceProfile.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TouchDriver.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/platform/ui/sheets/SheetFixture.hpp"

using namespace platform;

namespace {

class ColorPickerViewControllerTest : public sheettest::SheetTest {
  protected:
    // Presented, and laid out as before it is drawn.
    void show(const std::shared_ptr<ColorPickerViewController>& picker) {
        present(picker);
        window->layoutIfNeeded();
    }

    // Fresh services on the device (the default phone when none), and a new
    // window over its whole screen.
    void freshWindow(const DeviceProfile* device = nullptr) {
        FreshServices::relaunch();
        if (device)
            Device::current().install(*device);
        screen = std::make_shared<ViewController>();
        screen->view()->setBackgroundColor(Color::whiteColor());
        window = std::make_shared<Window>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
};

bool inside(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() &&
           inner.maxX() <= outer.maxX() && inner.maxY() <= outer.maxY();
}

struct Delegate : ColorPickerViewControllerDelegate {
    std::vector<Color> picked;
    std::vector<bool> continuously;
    bool finishedOffScreen = false;
    void colorPickerViewControllerDidSelectColor(ColorPickerViewController&, Color color,
                                                 bool c) override {
        picked.push_back(color);
        continuously.push_back(c);
    }
    void colorPickerViewControllerDidFinish(ColorPickerViewController& picker) override {
        finishedOffScreen = !picker.isPresented();
    }
};

Point middle(const Rect& r) {
    return {r.midX(), r.midY()};
}

std::shared_ptr<Label> hexLabel(View& root) {
    for (const auto& sub : root.subviews()) {
        auto label = std::dynamic_pointer_cast<Label>(sub);
        if (label && label->text() == ColorPickerViewController::kHexLabel)
            return label;
        if (auto found = hexLabel(*sub))
            return found;
    }
    return nullptr;
}

std::shared_ptr<Button> doneButton(View& root) {
    for (const auto& sub : root.subviews()) {
        auto button = std::dynamic_pointer_cast<Button>(sub);
        if (button && button->currentTitle() == ColorPickerViewController::kDoneTitle)
            return button;
        if (auto found = doneButton(*sub))
            return found;
    }
    return nullptr;
}

}  // namespace

TEST_F(ColorPickerViewControllerTest, PickedColoursKeepAlphaOnlyWhenThePickerSupportsIt) {
    const Color translucent = Color::rgba(1, 0.5, 0, 0.25);
    for (bool alpha : {true, false}) {
        SCOPED_TRACE(alpha);
        auto delegate = std::make_shared<Delegate>();
        auto picker = std::make_shared<ColorPickerViewController>();
        picker->setDelegate(delegate);
        picker->setSupportsAlpha(alpha);
        picker->setSelectedColor(Color::rgba(0, 0, 1));
        EXPECT_FALSE(picker->pickColor(translucent)) << "not on the screen";
        present(picker);
        EXPECT_TRUE(picker->pickColor(translucent, true));
        Color want = alpha ? translucent : translucent.withAlpha(1);
        ASSERT_EQ(delegate->picked.size(), 1u);
        EXPECT_EQ(delegate->picked[0], want);
        EXPECT_EQ(delegate->continuously, std::vector<bool>{true});
        EXPECT_EQ(picker->selectedColor(), want);

        EXPECT_TRUE(picker->answer("Done"));
        EXPECT_TRUE(delegate->finishedOffScreen);
    }
}

// The picker used to offer no colour at all: only "#ECEFF1 alpha 1.00" and
// Done. Now a finger on a cell of the grid picks that cell's colour.
TEST_F(ColorPickerViewControllerTest, AFingerOnTheGridPicksThatColourAtOnce) {
    auto delegate = std::make_shared<Delegate>();
    auto picker = std::make_shared<ColorPickerViewController>();
    picker->setDelegate(delegate);
    picker->setSelectedColor(Color::rgba8(0xEC, 0xEF, 0xF1));
    show(picker);
    ASSERT_TRUE(picker->hexField());
    EXPECT_EQ(picker->hexField()->text(), "#ECEFF1");

    // The corners of the grey row, and hues of the middle row and the
    // darkest and lightest rows: HSL (0°, 100 %, 15 %) is #4D0000, and
    // (180°, 100 %, 85 %) is #B3FFFF.
    const struct {
        int row, column;
        Color color;
    } cells[] = {
        {0, 0, Color::rgba8(255, 255, 255)},    {0, 11, Color::rgba8(0, 0, 0)},
        {5, 0, Color::rgba8(255, 0, 0)},        {5, 4, Color::rgba8(0, 255, 0)},
        {5, 8, Color::rgba8(0, 0, 255)},        {1, 0, Color::rgba8(0x4D, 0, 0)},
        {9, 6, Color::rgba8(0xB3, 0xFF, 0xFF)},
    };
    TouchDriver finger;
    for (const auto& cell : cells) {
        SCOPED_TRACE(::testing::Message() << cell.row << " " << cell.column);
        auto frame = picker->gridCellFrame(cell.row, cell.column);
        ASSERT_TRUE(frame);
        const size_t before = delegate->picked.size();
        finger.tap(middle(*frame));
        ASSERT_EQ(delegate->picked.size(), before + 1);
        EXPECT_EQ(delegate->picked.back(), cell.color);
        EXPECT_FALSE(delegate->continuously.back());
        EXPECT_EQ(picker->selectedColor(), cell.color);
        EXPECT_EQ(picker->hexField()->text(), ColorPickerViewController::hexText(cell.color));
        // What the person sees: the cell in its colour, and the sample
        // beside the field in the colour picked.
        Image shot = renderWindow(*window, 1);
        Point inCell{frame->minX() + frame->width() * 0.2, frame->midY()};
        EXPECT_TRUE(colorNear(
            shot.pixelColor(static_cast<int>(inCell.x), static_cast<int>(inCell.y)), cell.color));
    }
    // A hundred and twenty colours to choose from, no two the same.
    std::set<std::string> distinct;
    for (const Color& c : ColorPickerViewController::gridColors())
        distinct.insert(ColorPickerViewController::hexText(c));
    EXPECT_EQ(distinct.size(), 120u);

    EXPECT_TRUE(picker->answer("Done"));
    EXPECT_TRUE(delegate->finishedOffScreen);
    EXPECT_EQ(delegate->picked.size(), std::size(cells));
}

TEST_F(ColorPickerViewControllerTest, AHexColourIsPickedWhenItIsWhole) {
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(alpha);
        freshWindow();
        auto delegate = std::make_shared<Delegate>();
        auto picker = std::make_shared<ColorPickerViewController>();
        picker->setDelegate(delegate);
        picker->setSupportsAlpha(alpha);
        picker->setSelectedColor(Color::rgba8(0, 0, 255));
        show(picker);
        auto field = picker->hexField();
        ASSERT_TRUE(field);

        // Typed into the field a character at a time: nothing until the
        // sixth digit, then the colour at once; the typed text stays.
        TouchDriver().tap(middle(field->convertRectTo(field->bounds(), nullptr)));
        ASSERT_TRUE(field->isFirstResponder());
        ASSERT_TRUE(field->clear());
        for (char c : std::string("ff572")) {
            field->insertText(std::string(1, c));
            EXPECT_TRUE(delegate->picked.empty()) << field->text();
        }
        field->insertText("2");
        ASSERT_EQ(delegate->picked.size(), 1u);
        EXPECT_EQ(delegate->picked[0], Color::rgba8(0xFF, 0x57, 0x22));
        EXPECT_EQ(field->text(), "ff5722");
        // Two more digits are an alpha only where the picker has one.
        field->insertText("80");
        ASSERT_EQ(delegate->picked.size(), alpha ? 2u : 1u);
        if (alpha) {
            EXPECT_EQ(delegate->picked[1], Color::rgba8(0xFF, 0x57, 0x22, 0x80 / 255.0));
        }
        // Return ends the typing; the field shows the colour picked.
        field->pressReturn();
        EXPECT_FALSE(field->isFirstResponder());
        EXPECT_EQ(field->text(), alpha ? "#FF572280" : "#FF5722");

        // Text that is no colour is not taken, and goes when the typing ends.
        const size_t picks = delegate->picked.size();
        ASSERT_TRUE(field->becomeFirstResponder());
        ASSERT_TRUE(field->clear());
        field->insertText("#GG0000");
        field->resignFirstResponder();
        EXPECT_EQ(delegate->picked.size(), picks);
        EXPECT_EQ(field->text(), alpha ? "#FF572280" : "#FF5722");

        // A script's answer: a colour, or nothing.
        EXPECT_TRUE(picker->answerOther(" #00a0B0 "));
        EXPECT_EQ(delegate->picked.back(), Color::rgba8(0x00, 0xA0, 0xB0));
        EXPECT_EQ(field->text(), "#00A0B0");
        for (const char* wrong : {"orange", "#FF57", "#FF5722FF00", "", "#", "FF 572"})
            EXPECT_FALSE(picker->answerOther(wrong)) << wrong;
        EXPECT_EQ(delegate->picked.size(), picks + 1);
        EXPECT_TRUE(picker->answer("Done"));
        EXPECT_FALSE(picker->answerOther("#FF5722")) << "not on the screen";
        EXPECT_EQ(delegate->picked.size(), picks + 1);
    }
}

TEST_F(ColorPickerViewControllerTest, TheGridFieldAndDoneAreOnTheScreenOfEveryDevice) {
    for (const DeviceProfile& profile : DeviceProfile::all()) {
        for (auto orientation :
             {InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeLeft}) {
            SCOPED_TRACE(
                ::testing::Message()
                << profile.name
                << (orientation == InterfaceOrientation::Portrait ? " portrait" : " landscape"));
            DeviceProfile turned = profile;
            turned.orientation = orientation;
            freshWindow(&turned);
            const Rect screenBounds = Screen::main().bounds();
            auto picker = std::make_shared<ColorPickerViewController>();
            show(picker);

            auto first = picker->gridCellFrame(0, 0);
            auto last = picker->gridCellFrame(ColorPickerViewController::kGridRows - 1,
                                              ColorPickerViewController::kGridColumns - 1);
            auto field = picker->hexField();
            auto done = doneButton(*picker->view());
            ASSERT_TRUE(first && last && field && done);
            Rect grid = first->unionWith(*last);
            Rect fieldFrame = field->convertRectTo(field->bounds(), nullptr);
            Rect doneFrame = done->convertRectTo(done->bounds(), nullptr);
            for (const Rect& r : {grid, fieldFrame, doneFrame})
                EXPECT_TRUE(inside(screenBounds, r))
                    << r.minX() << " " << r.minY() << " " << r.width() << " " << r.height();
            // Top to bottom, apart: the grid, the field, Done.
            EXPECT_LE(grid.maxY(), fieldFrame.minY());
            EXPECT_LE(fieldFrame.maxY(), doneFrame.minY());
            // Cells a finger can hit.
            EXPECT_GE(first->width(), 16);
            EXPECT_EQ(first->width(), first->height());
            // The field's label whole: on a phone in landscape it was cut to
            // "He…" beside the narrow grid.
            auto label = hexLabel(*picker->view());
            ASSERT_TRUE(label);
            EXPECT_LE(label->sizeThatFits(Size{1000, 100}).width, label->frame().width());
        }
    }
}
