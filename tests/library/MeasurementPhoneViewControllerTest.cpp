// The phone editor: the number written back, and the call button.

#include "library/MeasurementPhoneViewController.hpp"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/Application.hpp"
#include "platform/ui/FeedbackGenerator.hpp"
#include "platform/widgets/ScreenTransition.hpp"
#include "tests/library/LibraryFixture.hpp"

namespace {

// Drives the phone editor through the library fixture. Each test builds an editor with makeEditor,
// attaches a measure or a shape, pushes it, types into its name field and taps the top bar's
// buttons. It then checks the measure's phone, the navigation top, the application's opened URLs
// and the feedback played. backButton and callButton pick buttons by position in the editor's
// view, so they rely on the back button coming first and the call button second.
class MeasurementPhoneViewControllerTest : public librarytest::LibraryTest {
  protected:
    // Picks the pad or phone layout name from AppGlobals' isPad and gives the editor a 0.3 fade
    // transition; nothing is attached yet, so each test sets measure or measurement before pushing
    // it.
    std::shared_ptr<MeasurementPhoneViewController> makeEditor() {
        auto editor = std::make_shared<MeasurementPhoneViewController>(
            AppGlobals::shared().isPad ? "MeasurementPhoneViewControllerPad"
                                       : "MeasurementPhoneViewController");
        editor->setTransition(std::make_shared<platform::FadeTransition>(0.3));
        return editor;
    }
    // The top bar's back button, then the call button.
    std::shared_ptr<platform::Button> backButton(MeasurementPhoneViewController& e) {
        return buttonsIn(*e.view()).at(0);
    }
    std::shared_ptr<platform::Button> callButton(MeasurementPhoneViewController& e) {
        return buttonsIn(*e.view()).at(1);
    }
};

TEST_F(MeasurementPhoneViewControllerTest, BackWritesTheNumberOfAMeasurementOnly) {
    launch("phone");
    // In the last case only a shape is attached, so the measure keeps its "044 000" although "555"
    // is typed, and the field opens empty.
    struct Case {
        const char* what;
        bool withMeasure;
        const char* typed;
        const char* phone;  // the measurement's afterwards
    } cases[] = {
        {"a number typed", true, "+41 44 555 01 23", "+41 44 555 01 23"},
        {"a cleared number", true, "", ""},
        {"no measurement given", false, "555", "044 000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto measure = std::make_shared<NewMeasureObj>();
        measure->phone = "044 000";
        auto shape = std::make_shared<MeasurementObj>();
        shape->name = "Shape";
        auto editor = makeEditor();
        if (c.withMeasure)
            editor->measure = measure;
        else
            editor->measurement = shape;
        push(editor);
        auto field = editor->nameField.lock();
        // The field is filled from the measure's phone; with only a shape attached there is
        // nothing to show.
        EXPECT_EQ(field->text(), c.withMeasure ? "044 000" : "");
        EXPECT_EQ(field->keyboardType(), platform::KeyboardType::PhonePad);

        tap(*field);
        // Clearing first makes the typed text replace the filled number; with "" typed, the
        // measure must get an empty phone back.
        field->clear();
        field->insertText(c.typed);
        tap(*backButton(*editor));
        settle();
        EXPECT_EQ(top(), screen());
        EXPECT_EQ(measure->phone, c.phone);
        // Checked in every case: the shape's name is never used as the phone target.
        EXPECT_EQ(shape->name, "Shape") << "a shape has no phone";
    }
}

TEST_F(MeasurementPhoneViewControllerTest, TheCallButtonDialsOnlyANumberThatIsThere) {
    launch("phone");
    auto measure = std::make_shared<NewMeasureObj>();
    auto editor = makeEditor();
    editor->measure = measure;
    push(editor);
    auto& app = platform::Application::shared();
    // Baselines are taken after the push, so only URLs opened and feedback played by the taps
    // below are counted.
    const size_t opened = app.openedURLs().size();
    const size_t felt = platform::FeedbackGenerator::played().size();

    tap(*callButton(*editor));
    // With an empty field the tap still plays one feedback but opens no URL.
    EXPECT_EQ(app.openedURLs().size(), opened) << "an empty field dials nothing";
    EXPECT_EQ(platform::FeedbackGenerator::played().size(), felt + 1);

    auto field = editor->nameField.lock();
    tap(*field);
    field->insertText("123");
    tap(*callButton(*editor));
    ASSERT_EQ(app.openedURLs().size(), opened + 1);
    EXPECT_EQ(app.openedURLs().back(), "telprompt://123");
    EXPECT_EQ(top(), editor) << "the editor stays";
    EXPECT_EQ(measure->phone, "") << "nothing is written before going back";
}

}  // namespace
