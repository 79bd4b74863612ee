// The name editor pushed the way the detail screens push it, typed into and
// left with its back button.

#include "library/MeasurementEditViewController.hpp"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/Resources.hpp"
#include "platform/ui/FeedbackGenerator.hpp"
#include "platform/widgets/ScreenTransition.hpp"
#include "tests/library/LibraryFixture.hpp"

namespace {

// Reuses the shared library fixture's launch, push, tap, settle and navigation helpers.
class MeasurementEditViewControllerTest : public librarytest::LibraryTest {
  protected:
    // Chooses the layout from isPad, so it must run after launch. The 0.3-second fade set here is
    // what the second test expects the navigation to record on push and on pop.
    std::shared_ptr<MeasurementEditViewController> makeEditor() {
        auto editor = std::make_shared<MeasurementEditViewController>(
            AppGlobals::shared().isPad ? "MeasurementEditViewControllerPad"
                                       : "MeasurementEditViewController");
        editor->setTransition(std::make_shared<platform::FadeTransition>(0.3));
        return editor;
    }

    // Taps the field, replaces its text by typing, and goes back.
    void typeAndGoBack(MeasurementEditViewController& editor, const std::string& text) {
        auto field = editor.nameField.lock();
        tap(*field);
        ASSERT_TRUE(field->isFirstResponder());
        // The text is cleared first and inserted only when not empty, so the cleared-name case
        // leaves the field blank.
        field->clear();
        if (!text.empty())
            field->insertText(text);
        tap(*buttonsIn(*editor.view()).front());
    }
};

// Back writes into only one record, with measure taken before shape and shape before point. The
// others keep their names, and an emptied name is stored as the localized UNNAMED.
TEST_F(MeasurementEditViewControllerTest, BackWritesTheNameIntoTheFirstRecordGiven) {
    launch("phone");
    struct Case {
        const char* what;
        bool measure, shape, point;
        const char* typed;
        // The names afterwards of the measurement, the shape and the point.
        const char *measureName, *shapeName, *pointName;
    } cases[] = {
        {"a measurement", true, false, false, "North field", "North field", "Shape", "Point"},
        {"a shape", false, true, false, "Pond", "Measure", "Pond", "Point"},
        {"a point", false, false, true, "Well", "Measure", "Shape", "Well"},
        {"a measurement before a shape", true, true, false, "Both", "Both", "Shape", "Point"},
        {"a shape before a point", false, true, true, "Edge", "Measure", "Edge", "Point"},
        {"a cleared name", true, false, false, "", "Unnamed", "Shape", "Point"},
    };
    // Checks the localization first, so the literal "Unnamed" in the table is valid.
    ASSERT_EQ(platform::localizedString("UNNAMED"), "Unnamed");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto measure = std::make_shared<NewMeasureObj>();
        measure->name = "Measure";
        auto shape = std::make_shared<MeasurementObj>();
        shape->name = "Shape";
        auto point = std::make_shared<MarkerObj>();
        point->name = "Point";

        auto editor = makeEditor();
        // Only the records flagged in the case are given to the editor.
        if (c.measure)
            editor->measure = measure;
        if (c.shape)
            editor->measurement = shape;
        if (c.point)
            editor->marker = point;
        push(editor);
        ASSERT_EQ(top(), editor);
        EXPECT_EQ(editor->titleLabel.lock()->text(), platform::localizedString("EDIT"));
        EXPECT_EQ(editor->nameField.lock()->placeholder(),
                  platform::localizedString("NAMEPLACEHOLDER"));
        // The field starts with the name of the record that has precedence. For example, with both
        // measure and shape given it shows "Measure".
        const std::string shown = c.measure ? "Measure" : c.shape ? "Shape" : "Point";
        EXPECT_EQ(editor->nameField.lock()->text(), shown);

        typeAndGoBack(*editor, c.typed);
        settle();
        // Back pops the editor, leaving the fixture's screen on top.
        EXPECT_EQ(top(), screen()) << "the editor is gone";
        EXPECT_FALSE(editor->nameField.lock()->isFirstResponder()) << "the keyboard closed";
        EXPECT_EQ(measure->name, c.measureName);
        // In "a shape before a point", the shape becomes "Edge" and the point stays "Point".
        EXPECT_EQ(shape->name, c.shapeName);
        EXPECT_EQ(point->name, c.pointName);
    }
}

TEST_F(MeasurementEditViewControllerTest, ComesAndGoesWithAFadeAndAFeedback) {
    launch("phone");
    auto shape = std::make_shared<MeasurementObj>();
    shape->name = "Pond";
    auto editor = makeEditor();
    editor->measurement = shape;
    // A transitioning delegate from outside does not replace the fade.
    editor->setTransitioningDelegate(
        std::make_shared<platform::ViewControllerTransitioningDelegate>());
    push(editor);
    // transitions().back() is the last transition recorded, here the push.
    const auto& pushed = navigation()->transitions().back();
    EXPECT_EQ(pushed.kind, platform::TransitionKind::Fade);
    EXPECT_DOUBLE_EQ(pushed.durationSeconds, 0.3);

    // The return key closes the keyboard and keeps the text.
    auto field = editor->nameField.lock();
    tap(*field);
    field->clear();
    field->insertText("Meadow");
    // Return only ends editing. The record keeps its old name until back is pressed.
    EXPECT_TRUE(field->pressReturn());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(shape->name, "Pond") << "nothing is written before going back";

    // The count is taken before back, so exactly one new feedback can be attributed to it.
    const size_t before = platform::FeedbackGenerator::played().size();
    tap(*buttonsIn(*editor->view()).front());
    settle();
    EXPECT_EQ(platform::FeedbackGenerator::played().size(), before + 1);
    // The pop uses the same fade as the push, and only then is the typed name written.
    EXPECT_EQ(navigation()->transitions().back().operation, platform::NavigationOperation::Pop);
    EXPECT_EQ(navigation()->transitions().back().kind, platform::TransitionKind::Fade);
    EXPECT_EQ(shape->name, "Meadow");
}

}  // namespace
