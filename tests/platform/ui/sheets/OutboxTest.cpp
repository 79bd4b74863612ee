// Entries are numbered on from the highest one in the folder; the
// application's opened URLs are recorded there, refused ones are not.

#include "platform/ui/sheets/Outbox.hpp"

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/ui/Application.hpp"
#include "tests/platform/ui/sheets/SheetFixture.hpp"

using namespace platform;

namespace {

using OutboxTest = sheettest::SheetTest;

}  // namespace

TEST_F(OutboxTest, EntriesAreNumberedOnAfterAnEarlierRun) {
    EXPECT_EQ(Outbox::nextEntry(), 1);
    ASSERT_TRUE(Outbox::writeText(Outbox::nextEntry(), "share-1", "a"));
    ASSERT_TRUE(Outbox::writeText(9, "share-1", "b"));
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
