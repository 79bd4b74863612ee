// The document options menu is shown only for a file that is there and from
// a view in a window; it remembers where it was shown from, copies the file
// into the Outbox, tells its delegate when it goes, and a place chosen for a
// file it could not copy is told it was not saved or opened.

#include "platform/ui/sheets/DocumentInteractionController.hpp"

#include "platform/foundation/FileManager.hpp"
#include "tests/platform/ui/sheets/SheetFixture.hpp"

using namespace platform;

namespace {

using DocumentInteractionControllerTest = sheettest::SheetTest;
using sheettest::OutboxState;

struct Delegate : DocumentInteractionControllerDelegate {
    std::vector<std::string> heard;
    void documentInteractionControllerWillPresentOptionsMenu(
        DocumentInteractionController&) override {
        heard.push_back("will present");
    }
    void documentInteractionControllerDidDismissOptionsMenu(
        DocumentInteractionController&) override {
        heard.push_back("did dismiss");
        // The app hears the menu go before the device says anything.
        EXPECT_EQ(sheettest::shownAlert(), "");
    }
};

}  // namespace

TEST_F(DocumentInteractionControllerTest, NothingIsShownForAMissingFileOrAViewOutsideAWindow) {
    std::string path = appendPathComponent(documentsDirectory(), "velmorant.kml");
    auto missing = DocumentInteractionController::make(path);
    EXPECT_FALSE(missing->presentOptionsMenuFromRect(Rect(0, 0, 10, 10), screen->view(), false));

    ASSERT_TRUE(FileManager::writeAtomically(path, "<kml/>"));
    auto loose = DocumentInteractionController::make(path);
    EXPECT_FALSE(
        loose->presentOptionsMenuFromRect(Rect(0, 0, 10, 10), std::make_shared<View>(), false));

    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_TRUE(outboxNames().empty());
}

TEST_F(DocumentInteractionControllerTest, TheMenuOutlivesADroppedControllerAndTellsTheDelegate) {
    std::string path = appendPathComponent(documentsDirectory(), "velmorant.kml");
    ASSERT_TRUE(FileManager::writeAtomically(path, "<kml/>"));
    auto cell = std::make_shared<View>(Rect(10, 20, 100, 54));
    screen->view()->addSubview(cell);
    auto delegate = std::make_shared<Delegate>();

    auto doc = DocumentInteractionController::make(path);
    doc->setDelegate(delegate);
    ASSERT_TRUE(doc->presentOptionsMenuFromRect(cell->bounds(), cell, false));
    EXPECT_EQ(doc->presentedFromRect(), Rect(10, 20, 100, 54));
    std::shared_ptr<DocumentOptionsMenu> menu = doc->optionsMenu();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(doc->presentOptionsMenuFromRect(cell->bounds(), cell, false))
        << "one menu at a time";

    // The screen drops its controller (a new hand-off replaces it); the menu
    // on the screen keeps working.
    std::weak_ptr<DocumentInteractionController> weak = doc;
    doc.reset();
    ASSERT_FALSE(weak.expired());
    EXPECT_TRUE(menu->answer("Cancel"));
    EXPECT_EQ(menu->chosenOption(), "");
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"will present", "did dismiss"}));
    EXPECT_EQ(outboxText("001-document-velmorant.kml"), "<kml/>");
}

// Was: "Save to Files" with an Outbox that could not be written showed
// nothing and saved nothing; only the log knew.
TEST_F(DocumentInteractionControllerTest, AFileNotCopiedIsSaidNotSavedOrOpened) {
    const std::string path = appendPathComponent(documentsDirectory(), "velmorant.kml");
    ASSERT_TRUE(FileManager::writeAtomically(path, std::string(8192, 'k')));
    struct Row {
        const char* name;
        OutboxState outbox;
        const char* chosen;
        const char* said;  // "" when nothing is
    };
    const Row rows[] = {
        {"saved to Files", OutboxState::AFile, "Save to Files",
         "Not saved / velmorant.kml could not be saved to Files."},
        {"a full disk", OutboxState::Full, "Save to Files",
         "Not saved / velmorant.kml could not be saved to Files."},
        {"opened in another app", OutboxState::AFile, "Open in Another App",
         "Not opened / velmorant.kml could not be opened in another app."},
        {"cancelled: nothing is said", OutboxState::AFile, "Cancel", ""},
        {"copied: nothing is said", OutboxState::Writable, "Save to Files", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto delegate = std::make_shared<Delegate>();
        auto doc = DocumentInteractionController::make(path);
        // The menu's title; the alert names the file.
        doc->name = "Velmorant";
        doc->setDelegate(delegate);
        ASSERT_NO_FATAL_FAILURE(showWithOutbox(row.outbox, [&] {
            ASSERT_TRUE(doc->presentOptionsMenuFromRect(Rect(0, 0, 10, 10), screen->view(), true));
            RunLoop::main().advance(0.5);
        }));
        ASSERT_TRUE(doc->optionsMenu()->answer(row.chosen));
        EXPECT_EQ(delegate->heard, (std::vector<std::string>{"will present", "did dismiss"}));
        RunLoop::main().advance(0.5);
        EXPECT_EQ(sheettest::shownAlert(), row.said);
        if (*row.said)
            sheettest::pressAlertOK();
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    }
}
