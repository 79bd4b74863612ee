// The text field's clear button: where its mode shows it, a finger on it
// empties the field through the delegate's question; it is drawn where it
// takes the finger.

#include "platform/ui/TextField.hpp"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Responder.hpp"
#include "platform/ui/TouchDriver.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/FreshServices.hpp"

using namespace platform;

namespace {

struct ClearDelegate : TextFieldDelegate {
    bool allowClear = true;
    int asked = 0;
    bool textFieldShouldClear(TextField&) override {
        ++asked;
        return allowClear;
    }
};

class TextFieldTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        screen = std::make_shared<ViewController>();
        screen->view()->setBackgroundColor(Color::whiteColor());
        field = std::make_shared<TextField>(Rect(20, 100, 300, 40));
        screen->view()->addSubview(field);
        window = std::make_shared<Window>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        field->setDelegate(delegate);
        field->addTarget(ControlEvent::EditingChanged, [this](const auto&) { ++changes; });
    }

    // The middle of the clear button's place, in the window.
    Point clearButtonCentre() const {
        Rect r = field->convertRectTo(field->clearButtonRect(), nullptr);
        return {r.midX(), r.midY()};
    }

    Color pixelAt(Point p) {
        Image shot = renderWindow(*window, 1);
        return shot.pixelColor(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    std::shared_ptr<ViewController> screen;
    std::shared_ptr<TextField> field;
    std::shared_ptr<Window> window;
    std::shared_ptr<ClearDelegate> delegate = std::make_shared<ClearDelegate>();
    TouchDriver finger;
    int changes = 0;
};

TEST_F(TextFieldTest, TheClearButtonShowsByItsModeWhileThereIsText) {
    struct Row {
        TextFieldViewMode mode;
        bool editing;
        const char* text;
        bool shown;
    } rows[] = {
        {TextFieldViewMode::Never, true, "North", false},
        {TextFieldViewMode::WhileEditing, true, "North", true},
        {TextFieldViewMode::WhileEditing, false, "North", false},
        {TextFieldViewMode::WhileEditing, true, "", false},
        {TextFieldViewMode::UnlessEditing, false, "North", true},
        {TextFieldViewMode::UnlessEditing, true, "North", false},
        {TextFieldViewMode::Always, false, "North", true},
        {TextFieldViewMode::Always, true, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(row.mode) << " editing "
                                          << row.editing << " \"" << row.text << "\"");
        field->resignFirstResponder();
        field->setClearButtonMode(row.mode);
        field->setText(row.text);
        if (row.editing) {
            ASSERT_TRUE(field->becomeFirstResponder());
        }
        EXPECT_EQ(field->isClearButtonShown(), row.shown);
    }
}

// The clear button used to do nothing: "North gate" stayed after a tap on it.
TEST_F(TextFieldTest, ATapOnTheShownClearButtonEmptiesTheField) {
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field->setText("North gate");
    const Point button = clearButtonCentre();
    // Right of the cross, still on the grey disc.
    const Point disc{button.x + 6, button.y};

    // Not editing, the button is not there: the tap only starts editing.
    EXPECT_TRUE(colorNear(pixelAt(disc), Color::whiteColor()));
    finger.tap(button);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "North gate");
    EXPECT_EQ(delegate->asked, 0);

    // Editing: the button shows, and a tap on it empties the field, which
    // keeps the focus for what is typed next.
    EXPECT_TRUE(colorNear(pixelAt(disc), Color::rgba8(178, 178, 184)));
    finger.tap(button);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(delegate->asked, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(colorNear(pixelAt(disc), Color::whiteColor()));

    // A tap elsewhere on the field, or a finger that slides off the button,
    // clears nothing; nor does a delegate that says no.
    ASSERT_TRUE(field->insertText("Gate"));
    Rect f = field->convertRectTo(field->bounds(), nullptr);
    finger.tap({f.minX() + 40, f.midY()});
    finger.drag({button, {button.x - 60, button.y}});
    EXPECT_EQ(field->text(), "Gate");
    delegate->allowClear = false;
    finger.tap(button);
    EXPECT_EQ(field->text(), "Gate");
    EXPECT_EQ(delegate->asked, 2);
}

}  // namespace
