#include "platform/foundation/FileManager.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Paths.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/Obstacles.hpp"

using platform::FileManager;
using testsupport::kObstacles;

namespace {

class FileManagerTest : public testsupport::FreshServices {};

// Ends the process where a write passes the file-size limit, part way
// through it, as a kill would.
void endAtTheFileSizeLimit(int) {
    std::_Exit(7);
}

TEST_F(FileManagerTest, StandardFoldersLiveInTheChosenHome) {
    struct Row {
        std::string path, relative;
    };
    const Row rows[] = {
        {platform::documentsDirectory(), "Documents"},
        {platform::cachesDirectory(), "Library/Caches"},
        {platform::preferencesDirectory(), "Preferences"},
        {platform::picturesDirectory(), "Pictures"},
        {platform::outboxDirectory(), "Outbox"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.path, home() + "/" + r.relative);
        EXPECT_TRUE(FileManager::isDirectory(r.path)) << r.path;
    }
    EXPECT_EQ(platform::appendPathComponent("a/", "/b"), "a/b");
    EXPECT_EQ(platform::appendPathComponent("a", "b.png"), "a/b.png");
}

TEST_F(FileManagerTest, WritesReplaceWholeFilesAndLeaveNoTemporaries) {
    const std::string dir = platform::documentsDirectory();
    const std::string path = dir + "/velmorant.kml";
    ASSERT_TRUE(FileManager::writeAtomically(path, std::string("first version, longer")));
    ASSERT_TRUE(FileManager::writeAtomically(path, std::string("second")));
    EXPECT_EQ(FileManager::readFile(path).value_or(""), "second");

    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x00, 0xFF};
    ASSERT_TRUE(FileManager::writeAtomically(dir + "/1.png", png));
    EXPECT_EQ(FileManager::readBytes(dir + "/1.png").value(), png);
    ASSERT_TRUE(FileManager::writeAtomically(dir + "/empty", std::string()));
    EXPECT_EQ(FileManager::readFile(dir + "/empty").value(), "");

    EXPECT_EQ(FileManager::contentsOfDirectory(dir),
              (std::vector<std::string>{"1.png", "empty", "velmorant.kml"}));

    EXPECT_FALSE(FileManager::writeAtomically(home() + "/missing/x.txt", std::string("x")));
    EXPECT_FALSE(FileManager::readFile(home() + "/missing/x.txt").has_value());
    EXPECT_FALSE(FileManager::readFile(dir).has_value());  // a folder is no file
}

// A kill during a write leaves the app's ".velmorant-tmp-<pid>-<n>" behind;
// the launch's clean-up removes those whose writer is gone. Was: it removed
// every "*.tmp-<digits>-<digits>" whose number was no running process, so a
// person's notes.tmp-2023-12 went at the next launch.
TEST_F(FileManagerTest, TheCleanUpRemovesOnlyTheAppsTemporariesOfWritersThatAreGone) {
    const std::string dir = platform::documentsDirectory();
    // No process has a number above the kernel's largest.
    long largestPid = 0;
    ASSERT_TRUE(std::ifstream("/proc/sys/kernel/pid_max") >> largestPid);
    const std::string gone = std::to_string(largestPid + 1);
    const std::string running = std::to_string(::getpid());
    const struct {
        std::string name;
        bool folder;
        bool removed;
    } rows[] = {
        {"notes.tmp-2023-12", false, false},             // a person's
        {"x.tmp-99999999-7", false, false},              // the old temporary name, a person's now
        {".velmorant-tmp-" + gone + "-3", false, true},  // the app's, its writer gone
        {".velmorant-tmp-" + running + "-4", false, false},  // may be writing still
        {".velmorant-tmp-" + gone + "-5", true, false},      // a folder is no temporary
        // Names the app does not make.
        {".velmorant-tmp-" + gone + "-", false, false},
        {".velmorant-tmp-x-1", false, false},
        {".velmorant-tmp-" + gone + "-1.txt", false, false},
        {"velmorant-tmp-" + gone + "-1", false, false},
        {"velmorant.db", false, false},
    };
    for (const auto& row : rows)
        ASSERT_TRUE(row.folder ? FileManager::createDirectory(dir + "/" + row.name)
                               : FileManager::writeAtomically(dir + "/" + row.name, "x"));

    EXPECT_EQ(FileManager::removeStaleTemporaryFiles(dir), 1u);
    for (const auto& row : rows)
        EXPECT_EQ(FileManager::fileExists(dir + "/" + row.name), !row.removed) << row.name;
    EXPECT_EQ(FileManager::contentsOfDirectory(dir).size(), std::size(rows) - 1);
}

// A run that ends part way through a write (here at the file-size limit,
// whose signal ends it) leaves its temporary file; the clean-up finds it
// under the name the write gave it, and the file it was to replace is whole.
TEST_F(FileManagerTest, TheTemporaryOfAWriteCutShortIsCleanedUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string dir = platform::preferencesDirectory();
    ASSERT_TRUE(FileManager::writeAtomically(dir + "/settings.json", "old"));
    // The child runs this test again in a home of its own; it writes in this one.
    const char* const kDirVariable = "VELMORANT_TEST_CUT_WRITE_DIR";
    ::setenv(kDirVariable, dir.c_str(), 0);
    EXPECT_EXIT(
        {
            ::alarm(20);
            ::signal(SIGXFSZ, endAtTheFileSizeLimit);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4096;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                std::_Exit(2);
            const char* into = ::getenv(kDirVariable);
            if (!into)
                std::_Exit(3);
            (void)FileManager::writeAtomically(std::string(into) + "/settings.json",
                                               std::string(8192, 'n'));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(7), "");
    ::unsetenv(kDirVariable);
    ASSERT_EQ(FileManager::contentsOfDirectory(dir).size(), 2u) << "a temporary file is left";
    EXPECT_EQ(FileManager::removeStaleTemporaryFiles(dir), 1u);
    EXPECT_EQ(FileManager::contentsOfDirectory(dir), std::vector<std::string>{"settings.json"});
    EXPECT_EQ(FileManager::readFile(dir + "/settings.json"), "old");
}

TEST_F(FileManagerTest, RemoveAnswersWhetherSomethingWasRemoved) {
    const std::string caches = platform::cachesDirectory() + "/com.kelvo.app.velmorant";
    ASSERT_TRUE(FileManager::createDirectory(caches + "/tiles/3"));
    ASSERT_TRUE(FileManager::writeAtomically(caches + "/tiles/3/1.png", std::string("abc")));
    ASSERT_TRUE(FileManager::writeAtomically(caches + "/a.bin", std::string("12345")));

    EXPECT_TRUE(FileManager::removeItem(caches + "/a.bin"));
    EXPECT_FALSE(FileManager::fileExists(caches + "/a.bin"));
    EXPECT_TRUE(FileManager::removeItem(caches));  // a folder with everything in it
    EXPECT_FALSE(FileManager::fileExists(caches));
    EXPECT_FALSE(FileManager::removeItem(caches));  // nothing left to remove
    EXPECT_TRUE(FileManager::contentsOfDirectory(caches).empty());
}

TEST_F(FileManagerTest, FolderSizeCountsRegularFilesOnly) {
    const std::string dir = platform::cachesDirectory() + "/size";
    ASSERT_TRUE(FileManager::createDirectory(dir + "/sub/deeper"));
    ASSERT_TRUE(FileManager::writeAtomically(dir + "/a", std::string(1000, 'a')));
    ASSERT_TRUE(FileManager::writeAtomically(dir + "/sub/deeper/b", std::string(234, 'b')));
    // A link to a big file outside, and a fifo: neither is a regular file here.
    const std::string outside = home() + "/outside.bin";
    ASSERT_TRUE(FileManager::writeAtomically(outside, std::string(50000, 'x')));
    std::filesystem::create_symlink(outside, dir + "/link");
    std::filesystem::create_directory_symlink(home(), dir + "/sub/loop");
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);

    EXPECT_EQ(FileManager::folderSize(dir), 1234u);
    EXPECT_EQ(FileManager::folderSize(home() + "/none"), 0u);
}

// The app writes its own files under fixed names in folders a person can
// reach. Replacing used to follow no rule: a FIFO at the name was replaced,
// and the callers removed a folder at the name with everything in it first.
TEST_F(FileManagerTest, OnlyAFileOrALinkItselfIsReplacedOrRemoved) {
    const std::string dir = platform::documentsDirectory();
    const std::string path = dir + "/velmorant.kml";
    const std::string mine = home() + "/mine";
    for (const auto& o : kObstacles) {
        SCOPED_TRACE(o.name);
        ASSERT_TRUE(testsupport::plantObstacle(path, o.kind, mine));
        EXPECT_EQ(FileManager::writeAtomically(path, std::string("<kml/>")), o.replaceable);
        EXPECT_TRUE(testsupport::untouched(path, o.kind, mine));
        if (o.replaceable) {
            EXPECT_TRUE(testsupport::isFileHolding(path, "<kml/>"));
        }
        EXPECT_EQ(FileManager::contentsOfDirectory(dir), std::vector<std::string>{"velmorant.kml"})
            << "no temporary file is left";

        ASSERT_TRUE(testsupport::plantObstacle(path, o.kind, mine));
        EXPECT_EQ(FileManager::removeFile(path), o.replaceable);
        EXPECT_TRUE(testsupport::untouched(path, o.kind, mine));
        EXPECT_EQ(FileManager::fileExists(path), !o.replaceable);

        // A new file never takes a name that anything has.
        ASSERT_TRUE(testsupport::plantObstacle(path, o.kind, mine));
        EXPECT_EQ(FileManager::writeNewFile(path, std::string("<kml/>")),
                  FileManager::NewFileResult::NameTaken);
        EXPECT_TRUE(testsupport::untouched(path, o.kind, mine));
        EXPECT_EQ(FileManager::contentsOfDirectory(dir), std::vector<std::string>{"velmorant.kml"});
    }
    std::filesystem::remove_all(path);
    EXPECT_EQ(FileManager::writeNewFile(path, std::string("first")),
              FileManager::NewFileResult::Written);
    EXPECT_EQ(FileManager::writeNewFile(path, std::string("second")),
              FileManager::NewFileResult::NameTaken);
    EXPECT_TRUE(testsupport::isFileHolding(path, "first"));
    EXPECT_EQ(FileManager::writeNewFile(home() + "/missing/x", std::string("x")),
              FileManager::NewFileResult::Failed);
}

// Reading is for regular files only, and never waits: a FIFO with no writer
// would hold a plain open, or a read, for ever. The child is ended by its
// alarm if it waits.
TEST_F(FileManagerTest, OnlyRegularFilesAreReadAndNothingWaits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = platform::documentsDirectory() + "/1.png";
    const std::string mine = home() + "/mine";
    EXPECT_EXIT(
        {
            ::alarm(20);
            int wrong = 0;
            for (const auto& o : kObstacles) {
                if (!testsupport::plantObstacle(path, o.kind, mine))
                    std::_Exit(2);
                std::optional<std::string> read = FileManager::readFile(path);
                // Only a link to a file leads to one.
                const bool expected = o.kind == testsupport::Obstacle::LinkToFile;
                wrong += read.has_value() != expected;
                wrong += !testsupport::untouched(path, o.kind, mine);
            }
            std::_Exit(wrong);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
