// The document options menu is shown only for a file that is there and from
// a view in a window; it remembers where it was shown from, copies the file
// into the Outbox and tells its delegate when it goes.

#include "platform/ui/sheets/DocumentInteractionController.hpp"

#include "platform/foundation/FileManager.hpp"
#include "tests/platform/ui/sheets/SheetFixture.hpp"

using namespace platform;

namespace {

using DocumentInteractionControllerTest = sheettest::SheetTest;

struct Delegate : DocumentInteractionControllerDelegate {
    std::vector<std::string> heard;
    void documentInteractionControllerWillPresentOptionsMenu(
        DocumentInteractionController&) override {
        heard.push_back("will present");
    }
    void documentInteractionControllerDidDismissOptionsMenu(
        DocumentInteractionController&) override {
        heard.push_back("did dismiss");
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
