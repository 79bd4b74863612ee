// Entries are numbered on from the highest one in the folder; the
// application's opened URLs are recorded there, refused ones are not.

#include "platform/ui/sheets/Outbox.hpp"

#include <cstdlib>
#include <set>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/ui/Application.hpp"
#include "tests/platform/ui/sheets/SheetFixture.hpp"
#include "tests/support/Obstacles.hpp"
#include "tests/support/RunsAtOnce.hpp"

using namespace platform;

namespace {

using OutboxTest = sheettest::SheetTest;

}  // namespace

TEST_F(OutboxTest, EntriesAreNumberedOnAfterAnEarlierRun) {
    EXPECT_EQ(Outbox::nextEntry(), 1);
    int first = Outbox::nextEntry(), ninth = 9;
    ASSERT_TRUE(Outbox::writeText(first, "share-1", "a"));
    ASSERT_TRUE(Outbox::writeText(ninth, "share-1", "b"));
    // Files a person put there are neither numbered nor counted.
    ASSERT_TRUE(
        FileManager::writeAtomically(appendPathComponent(outboxDirectory(), "notes.txt"), "c"));
    ASSERT_TRUE(
        FileManager::writeAtomically(appendPathComponent(outboxDirectory(), "77.txt"), "d"));
    relaunch();
    EXPECT_EQ(Outbox::nextEntry(), 10);
    EXPECT_EQ(outboxNames(), (std::vector<std::string>{"001-share-1.txt", "009-share-1.txt"}));
}

TEST_F(OutboxTest, OpenedURLsAreRecordedAndOnlyInstalledAppSchemesOpen) {
    Application& app = Application::shared();
    app.setInstalledSchemes({"orvita"});
    struct Row {
        const char* url;
        bool opens;
    };
    const Row rows[] = {
        {"orvita://", true},
        {"pellumo://", false},
        {"https://example.org/app?action=write-review&mt=8", true},
        {"telprompt://5550100", true},
        {"no scheme", false},
    };
    std::vector<std::string> recorded;
    for (const Row& row : rows) {
        EXPECT_EQ(app.canOpenURL(row.url), row.opens) << row.url;
        app.openURL(row.url);
        if (row.opens)
            recorded.push_back(row.url + std::string("\n"));
    }
    std::vector<std::string> texts;
    for (const auto& name : outboxNames())
        texts.push_back(outboxText(name));
    EXPECT_EQ(texts, recorded);
    EXPECT_EQ(outboxNames().front(), "001-open-url.txt");
}

// Was: an entry's file was renamed over whatever had its name.
TEST_F(OutboxTest, ANameAlreadyTakenIsLeftAndTheEntryMovesOn) {
    const std::string path = appendPathComponent(outboxDirectory(), "001-share-1.txt");
    const std::string mine = appendPathComponent(home(), "mine");
    for (const auto& o : testsupport::kObstacles) {
        SCOPED_TRACE(o.name);
        FileManager::removeItem(appendPathComponent(outboxDirectory(), "002-share-1.txt"));
        FileManager::removeItem(appendPathComponent(outboxDirectory(), "002-share-2.txt"));
        ASSERT_TRUE(testsupport::plantObstacle(path, o.kind, mine));
        // Chosen as another run chose it: the same number.
        int entry = 1;
        EXPECT_EQ(Outbox::writeText(entry, "share-1", "a"),
                  appendPathComponent(outboxDirectory(), "002-share-1.txt"));
        EXPECT_EQ(entry, 2);
        // The hand-off's next file follows its first.
        EXPECT_TRUE(Outbox::writeText(entry, "share-2", "b"));
        EXPECT_EQ(outboxText("002-share-2.txt"), "b");
        EXPECT_TRUE(testsupport::untouched(path, o.kind, mine));
    }
}

// Two runs on one app home hand things on at the same moment, many times.
// Was: each took the highest entry plus one and renamed its file over
// whatever had that name by then, so one entry stood for two hand-offs.
TEST_F(OutboxTest, TwoRunsHandingOnAtOnceKeepEveryEntry) {
    constexpr int kRuns = 2, kEach = 100;
    auto statuses = testsupport::runsAtOnce(kRuns, [&](int run) {
        int failed = 0;
        for (int n = 0; n < kEach; ++n) {
            int entry = Outbox::nextEntry();
            failed += !Outbox::writeText(
                entry, "share-1", "run " + std::to_string(run) + " item " + std::to_string(n));
        }
        return failed;
    });
    for (int status : statuses)
        EXPECT_TRUE(testsupport::exitedWell(status)) << testsupport::describeStatus(status);

    std::set<std::string> texts;
    for (const auto& name : outboxNames())
        texts.insert(outboxText(name));
    EXPECT_EQ(outboxNames().size(), static_cast<size_t>(kRuns * kEach));
    EXPECT_EQ(texts.size(), static_cast<size_t>(kRuns * kEach)) << "every hand-off kept once";
}
