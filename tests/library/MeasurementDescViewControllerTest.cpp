// The description editor: several lines typed and written back, its width on
// each device and orientation.

#include "library/MeasurementDescViewController.hpp"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/Resources.hpp"
#include "tests/library/LibraryFixture.hpp"

namespace {

// Reuses the shared library fixture's launch, push, tap and settle helpers.
class MeasurementDescViewControllerTest : public librarytest::LibraryTest {
  protected:
    // Chooses the layout from isPad, so it must be called after launch has set the device.
    std::shared_ptr<MeasurementDescViewController> makeEditor() {
        return std::make_shared<MeasurementDescViewController>(
            AppGlobals::shared().isPad ? "MeasurementDescViewControllerPad"
                                       : "MeasurementDescViewController");
    }
};

TEST_F(MeasurementDescViewControllerTest, BackWritesTheTextAndAnEmptyTextStaysEmpty) {
    launch("phone");
    struct Case {
        const char* what;
        const char* before;
        const char* typed;
        const char* after;
    } cases[] = {
        {"lines typed", "", "Fenced on three sides.\nGate to the north.",
         "Fenced on three sides.\nGate to the north."},
        {"a cleared description", "Old notes", "", ""},
    };
    // Each case gets a fresh measurement and editor, so nothing typed carries over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto measure = std::make_shared<NewMeasureObj>();
        measure->describe = c.before;
        auto editor = makeEditor();
        // The measurement is assigned before the push, so the text view shows describe as soon as
        // it appears.
        editor->measure = measure;
        push(editor);
        auto text = editor->textView.lock();
        EXPECT_EQ(text->text(), c.before);
        EXPECT_EQ(text->placeholder(), platform::localizedString("NAMEPLACEHOLDER"));
        EXPECT_EQ(text->layer().cornerRadius(), 10);
        EXPECT_TRUE(text->clipsToBounds());

        // Focus must be taken before editing. The loop runs until deleteBackward returns false,
        // clearing the old text before the new text is typed.
        tap(*text);
        ASSERT_TRUE(text->isFirstResponder());
        while (text->deleteBackward()) {
        }
        // In the cleared case an empty string is inserted, and describe must end up empty.
        text->insertText(c.typed);
        // The first button in the editor's view acts as back. After settling, the screen
        // underneath is on top again, the keyboard has closed, and describe holds the typed text.
        tap(*buttonsIn(*editor->view()).front());
        settle();
        EXPECT_EQ(top(), screen());
        EXPECT_FALSE(text->isFirstResponder());
        EXPECT_EQ(measure->describe, c.after);
    }
}

TEST_F(MeasurementDescViewControllerTest, TheTextIsAsWideAsTheLayoutLessThePhoneMargins) {
    struct Case {
        const char* device;
        platform::InterfaceOrientation orientation;
        double width;
    } cases[] = {
        // 390 points less 10 on each side.
        {"phone", platform::InterfaceOrientation::Portrait, 370},
        // Two thirds of 844 points, no margins.
        {"phone", platform::InterfaceOrientation::LandscapeLeft, 844.0 * 2 / 3},
        // The tablet's column of 600 points.
        {"tablet", platform::InterfaceOrientation::Portrait, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // Each case launches its own device and orientation. The widths are 390 less 2×10 = 370,
        // 844×2/3 ≈ 562.67, and 600.
        launch(c.device, c.orientation);
        auto editor = makeEditor();
        // Only a shape is given here, not a measurement; width and centring are checked for that
        // case.
        editor->measurement = std::make_shared<MeasurementObj>();
        push(editor);
        // Forces layout so the text view's bounds are final before they are read.
        editor->view()->layoutIfNeeded();
        auto text = editor->textView.lock();
        EXPECT_NEAR(text->bounds().width(), c.width, 1e-9);
        // Converted into the editor view's coordinates, so the midpoint can be compared with half
        // the view's width.
        const platform::Rect frame = text->convertRectTo(text->bounds(), editor->view().get());
        EXPECT_NEAR(frame.midX(), editor->view()->bounds().width() / 2, 1e-9) << "centred";
        // Drops the delegate and relaunches, so the next case's launch starts clean.
        delegate.reset();
        relaunch();
    }
}

}  // namespace
