// The share sheet offers the device's activities less the excluded ones; an
// excluded one cannot be chosen; cancelling completes with nothing done; an
// activity chosen for items that could not be handed on is said not done.

#include "platform/ui/sheets/ActivityViewController.hpp"

#include "platform/foundation/Format.hpp"
#include "tests/platform/ui/sheets/SheetFixture.hpp"

using namespace platform;

namespace {

using ActivityViewControllerTest = sheettest::SheetTest;
using sheettest::OutboxState;

// The ten types every share sheet of the app leaves out.
const std::vector<ActivityType> kAppExclusions = {ActivityTypePrint,
                                                  ActivityTypeCopyToPasteboard,
                                                  ActivityTypeAssignToContact,
                                                  ActivityTypeSaveToCameraRoll,
                                                  ActivityTypeAddToReadingList,
                                                  ActivityTypePostToFlickr,
                                                  ActivityTypePostToVimeo,
                                                  ActivityTypePostToTencentWeibo,
                                                  ActivityTypeAirDrop,
                                                  ActivityTypeOpenInIBooks};

}  // namespace

TEST_F(ActivityViewControllerTest, ExcludedActivitiesAreNeitherOfferedNorChosen) {
    // With the app's ten exclusions set, only Message and Mail stay available, so the sheet's
    // buttons are those two followed by Cancel.
    std::vector<std::string> heard;
    auto share = std::make_shared<ActivityViewController>(
        std::vector<ActivityItem>{ActivityItem::makeText("1 48.200, -1.500\n")});
    share->setExcludedActivityTypes(kAppExclusions);
    share->setCompletionWithItemsHandler(
        [&](const ActivityType& type, bool done) { heard.push_back(format("%@ %d", type, done)); });
    // The getter gives back the exclusions as set, in the same order.
    EXPECT_EQ(share->excludedActivityTypes(), kAppExclusions);
    EXPECT_EQ(share->availableActivityTypes(),
              (std::vector<ActivityType>{ActivityTypeMessage, ActivityTypeMail}));
    std::vector<std::string> titles;
    for (const auto& b : share->buttons())
        titles.push_back(b.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Message", "Mail", "Cancel"}));

    present(share);
    // Answering with an excluded type returns false, calls no completion and leaves the sheet up,
    // as the next two checks confirm.
    for (const auto& excluded : kAppExclusions)
        EXPECT_FALSE(share->answer(excluded)) << excluded;
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(share->isPresented());

    // Cancel answers true, calls the completion once with done false, and dismisses the sheet.
    EXPECT_TRUE(share->answer("Cancel"));
    EXPECT_EQ(heard, std::vector<std::string>{" 0"});
    EXPECT_FALSE(share->isPresented());
}

// The items are written to the Outbox when the sheet is presented. A second presentation of the
// same controller must not write them again, so only entry 001 remains.
TEST_F(ActivityViewControllerTest, ItemsAreLeftOnceHoweverOftenTheSheetAppears) {
    auto share = std::make_shared<ActivityViewController>(
        std::vector<ActivityItem>{ActivityItem::makeText("Field\n")});
    present(share);
    ASSERT_TRUE(share->answer("Cancel"));
    present(share);
    EXPECT_EQ(outboxNames(), std::vector<std::string>{"001-share-1.txt"});
}

// Was: with an Outbox that could not be written the share went on as if sent:
// the picture (or everything) was dropped without a word and the completion
// heard the activity done.
TEST_F(ActivityViewControllerTest, ItemsNotHandedOnAreSaidAfterTheChoice) {
    const std::string kml = appendPathComponent(documentsDirectory(), "velmorant.kml");
    // Gives the "a link and a file" row a real file whose name the alert can repeat.
    ASSERT_TRUE(FileManager::writeAtomically(kml, "<kml/>"));
    const Image picture = sheettest::noise(64);
    // The noise picture's PNG is kept above 12000 bytes so that, under OutboxState::Full, the
    // picture fails while the two texts still fit.
    ASSERT_GT(picture.pngData().size(), 12000u);
    const std::vector<ActivityItem> textShare = {ActivityItem::makeText("Field\n"),
                                                 ActivityItem::makeImage(picture),
                                                 ActivityItem::makeText("1 48.200, -1.500\n")};
    // Each row gives the expected completion as "type done" and the expected alert as "title /
    // message".
    struct Row {
        const char* name;
        std::vector<ActivityItem> items;
        OutboxState outbox;
        ActivityType chosen;
        const char* heard;
        const char* said;  // "" when nothing is
    };
    const Row rows[] = {
        {"nothing written: each kind named once", textShare, OutboxState::AFile,
         ActivityTypeMessage, "Message 0",
         "Not sent / The text and the picture could not be sent with Message."},
        {"a full disk keeps the texts, not the picture", textShare, OutboxState::Full,
         ActivityTypeMail, "Mail 0", "Not sent / The picture could not be sent with Mail."},
        {"a link and a file, copied",
         {ActivityItem::makeURL("https://example.org/app"), ActivityItem::makeFile(kml)},
         OutboxState::AFile,
         ActivityTypeCopyToPasteboard,
         "CopyToPasteboard 0",
         "Not copied / The link and velmorant.kml could not be copied."},
        {"printed",
         {ActivityItem::makeText("Field\n")},
         OutboxState::AFile,
         ActivityTypePrint,
         "Print 0",
         "Not printed / The text could not be printed."},
        {"cancelled: nothing is said", textShare, OutboxState::AFile, "Cancel", " 0", ""},
        {"everything handed on: nothing is said", textShare, OutboxState::Writable,
         ActivityTypeMessage, "Message 1", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string heard;
        // Each row uses a fresh controller, so no entry or handler carries over from an earlier
        // row.
        auto share = std::make_shared<ActivityViewController>(row.items);
        // The check inside the handler enforces the order: the completion runs before any alert
        // appears.
        share->setCompletionWithItemsHandler([&](const ActivityType& type, bool done) {
            heard = format("%@ %d", type, done);
            // The app hears the choice before the device says anything.
            EXPECT_EQ(sheettest::shownAlert(), "");
        });
        // The Outbox is put in the row's state only around the presentation, because that is when
        // the items are written.
        ASSERT_NO_FATAL_FAILURE(showWithOutbox(row.outbox, [&] { present(share); }));
        // Answering reports the chosen activity done only when every item was handed on. Here only
        // the Writable row gets done true.
        ASSERT_TRUE(share->answer(row.chosen));
        EXPECT_EQ(heard, row.heard);
        // The alert follows the completion after a delay, so the run loop is advanced before the
        // alert is checked.
        RunLoop::main().advance(0.5);
        EXPECT_EQ(sheettest::shownAlert(), row.said);
        // A non-empty said means an alert is up, and pressing OK closes it.
        if (*row.said)
            sheettest::pressAlertOK();
        // Each row must leave nothing presented, or the next row's presentation would fail.
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    }
}
