// Picked colours reach the delegate (opaque when the picker has no alpha);
// a colour set by the app does not; Done dismisses, then says finished.

#include "platform/ui/sheets/ColorPickerViewController.hpp"

#include "tests/platform/ui/sheets/SheetFixture.hpp"

using namespace platform;

namespace {

using ColorPickerViewControllerTest = sheettest::SheetTest;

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
