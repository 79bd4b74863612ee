// The share sheet offers the device's activities less the excluded ones; an
// excluded one cannot be chosen; cancelling completes with nothing done.

#include "platform/ui/sheets/ActivityViewController.hpp"

#include "platform/foundation/Format.hpp"
#include "tests/platform/ui/sheets/SheetFixture.hpp"

using namespace platform;

namespace {

using ActivityViewControllerTest = sheettest::SheetTest;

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
    std::vector<std::string> heard;
    auto share = std::make_shared<ActivityViewController>(
        std::vector<ActivityItem>{ActivityItem::makeText("1 48.200, -1.500\n")});
    share->setExcludedActivityTypes(kAppExclusions);
    share->setCompletionWithItemsHandler(
        [&](const ActivityType& type, bool done) { heard.push_back(format("%@ %d", type, done)); });
    EXPECT_EQ(share->excludedActivityTypes(), kAppExclusions);
    EXPECT_EQ(share->availableActivityTypes(),
              (std::vector<ActivityType>{ActivityTypeMessage, ActivityTypeMail}));
    std::vector<std::string> titles;
    for (const auto& b : share->buttons())
        titles.push_back(b.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Message", "Mail", "Cancel"}));

    present(share);
    for (const auto& excluded : kAppExclusions)
        EXPECT_FALSE(share->answer(excluded)) << excluded;
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(share->isPresented());

    EXPECT_TRUE(share->answer("Cancel"));
    EXPECT_EQ(heard, std::vector<std::string>{" 0"});
    EXPECT_FALSE(share->isPresented());
}

TEST_F(ActivityViewControllerTest, ItemsAreLeftOnceHoweverOftenTheSheetAppears) {
    auto share = std::make_shared<ActivityViewController>(
        std::vector<ActivityItem>{ActivityItem::makeText("Field\n")});
    present(share);
    ASSERT_TRUE(share->answer("Cancel"));
    present(share);
    EXPECT_EQ(outboxNames(), std::vector<std::string>{"001-share-1.txt"});
}
