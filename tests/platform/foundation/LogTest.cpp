// The log file in the app home: every run adds to it, so it is kept bounded,
// and it never holds up or ends the app, whatever stands at its name.

#include "platform/foundation/Log.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/FileManager.hpp"
#include "tests/support/FreshServices.hpp"

using platform::LogFile;

namespace {

class LogTest : public testsupport::FreshServices {
  protected:
    std::string logPath() const { return home() + "/velmorant.log"; }
};

void writeLines(const std::string& path, const char* pattern, int count) {
    std::ofstream out(path, std::ios::binary);
    char line[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, pattern, i);
        out << line << "\n";
    }
}

std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint64_t sizeOf(const std::string& path) {
    std::error_code ec;
    return std::filesystem::file_size(path, ec);
}

const char* const kDropped = "---- the log's older lines were dropped to keep it small";

// Was: the log only grew, run after run.
TEST_F(LogTest, ALogPastItsBoundKeepsItsNewestWholeLines) {
    // 1000 lines of 13 bytes, 13,000 bytes; a bound of 4096 keeps the last
    // 2048 bytes from the first whole line: 10,952 is inside line 842, so
    // lines 843 to 999 stay.
    writeLines(logPath(), "earlier %04d", 1000);
    {
        LogFile log(logPath(), 4096);
        ASSERT_TRUE(log.isOpen());
        std::vector<std::string> lines = linesOf(logPath());
        ASSERT_EQ(lines.size(), 1u + 157u);
        EXPECT_EQ(lines[0], kDropped);
        EXPECT_EQ(lines[1], "earlier 0843");
        EXPECT_EQ(lines.back(), "earlier 0999");

        uint64_t largest = 0;
        for (int i = 0; i < 400; ++i) {
            platform::log("now %03d", i);
            largest = std::max(largest, sizeOf(logPath()));
        }
        EXPECT_LE(largest, 4096u);
    }
    // What is left is the marker and then the newest lines written, whole
    // and in order, ending with the last one.
    std::vector<std::string> written;
    char line[16];
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(line, sizeof line, "earlier %04d", i);
        written.push_back(line);
    }
    for (int i = 0; i < 400; ++i) {
        std::snprintf(line, sizeof line, "now %03d", i);
        written.push_back(line);
    }
    std::vector<std::string> lines = linesOf(logPath());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], kDropped);
    const std::vector<std::string> newest(written.end() - static_cast<long>(lines.size() - 1),
                                          written.end());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), newest);
    EXPECT_GT(newest.size(), 200u) << "about half the bound is kept";
}

// Was: a log with no line break past its bound was cut to the marker line
// alone: the trim looked for a line's start in the kept half, found none and
// kept none of it.
TEST_F(LogTest, ALogWithoutLineBreaksKeepsItsNewestHalf) {
    // 8,000 older bytes, then the newest 2,048: a bound of 4096 keeps
    // exactly those, after the marker line (56 bytes and its line break).
    std::ofstream(logPath(), std::ios::binary) << std::string(8000, 'o') << std::string(2048, 'n');
    {
        LogFile log(logPath(), 4096);
        ASSERT_TRUE(log.isOpen());
    }
    EXPECT_EQ(sizeOf(logPath()), 57u + 2048u);
    EXPECT_EQ(linesOf(logPath()), (std::vector<std::string>{kDropped, std::string(2048, 'n')}));
}

// Was: a FIFO at the log's name held the launch until something read it; a
// folder there was only ever reported as the open's failure; a link was
// written through, and the trim cut a person's 3 MB of notes behind it to
// their newest 1 MB. The child is ended by its alarm if it waits.
TEST_F(LogTest, WhatIsNotAFileIsNoLogAndNothingWaitsForIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class At { Fifo, Folder, LinkToNotes, LinkToFolder, DanglingLink };
    const struct {
        At at;
        const char* name;
    } rows[] = {
        {At::Fifo, "a FIFO"},
        {At::Folder, "a folder"},
        {At::LinkToNotes, "a link to a person's notes"},
        {At::LinkToFolder, "a link to a folder"},
        {At::DanglingLink, "a link to nothing"},
    };
    // The person's own things, outside the app's folders: 3,000,000 bytes
    // of notes (300,000 lines of 10 bytes), past the log's 2 MB bound, and a
    // folder with a note in it.
    const std::string mine = home() + "/mine";
    const std::string notes = mine + "/notes.txt", folder = mine + "/folder";
    const std::string nothing = mine + "/nothing.txt";
    std::filesystem::create_directories(folder);
    writeLines(notes, "n %07d", 300000);
    writeLines(folder + "/note.txt", "kept %d", 1);
    ASSERT_EQ(sizeOf(notes), 3000000u);
    EXPECT_EXIT(
        {
            ::alarm(20);
            const std::string notesBytes = bytesOf(notes);
            int wrong = 0;
            auto check = [&wrong](bool ok, const char* row, const char* what) {
                if (!ok) {
                    std::fprintf(stderr, "%s: %s\n", row, what);
                    ++wrong;
                }
            };
            for (const auto& row : rows) {
                std::filesystem::remove_all(logPath());
                const char* target = row.at == At::LinkToNotes    ? notes.c_str()
                                     : row.at == At::LinkToFolder ? folder.c_str()
                                                                  : nothing.c_str();
                if (row.at == At::Fifo     ? ::mkfifo(logPath().c_str(), 0600) != 0
                    : row.at == At::Folder ? !std::filesystem::create_directory(logPath())
                                           : ::symlink(target, logPath().c_str()) != 0)
                    std::_Exit(100);
                {
                    LogFile log(logPath());
                    check(!log.isOpen(), row.name, "is open");
                    check(log.problem().find("not a regular file") != std::string::npos, row.name,
                          log.problem().c_str());
                    platform::log("this line goes to the standard error");
                }
                struct stat st {};
                check(::lstat(logPath().c_str(), &st) == 0, row.name, "is gone");
                const bool link = row.at != At::Fifo && row.at != At::Folder;
                check(row.at == At::Fifo     ? S_ISFIFO(st.st_mode)
                      : row.at == At::Folder ? S_ISDIR(st.st_mode)
                                             : S_ISLNK(st.st_mode),
                      row.name, "was replaced");
                if (link)
                    check(std::filesystem::read_symlink(logPath()) == target, row.name,
                          "points elsewhere");
            }
            check(bytesOf(notes) == notesBytes, "notes", "changed");
            check(platform::FileManager::contentsOfDirectory(folder) ==
                      std::vector<std::string>{"note.txt"},
                  "folder", "changed");
            check(linesOf(folder + "/note.txt") == std::vector<std::string>{"kept 0"}, "note",
                  "changed");
            check(!std::filesystem::exists(std::filesystem::symlink_status(nothing)), "nothing",
                  "was made");
            std::_Exit(wrong);
        },
        ::testing::ExitedWithCode(0), "this line goes to the standard error");
}

// Was: under a file-size limit (ulimit -f) smaller than the log, every line
// written past it was lost (or, with the signal's default, the app ended at
// its first line). The log now stays within half the limit. And was: under
// ulimit -f 0 the bound came to 2 bytes, the log was emptied and nothing of
// it could be written back; a log that cannot be cut is now kept whole.
TEST_F(LogTest, UnderAFileSizeLimitTheLogStaysWithinItAndKeepsWriting) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    writeLines(logPath(), "earlier %05d", 2000);  // 26,000 bytes
    EXPECT_EXIT(
        {
            ::alarm(20);
            platform::FileManager::failWritesPastFileSizeLimit();
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 8192;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                std::_Exit(2);
            int wrong = 0;
            {
                LogFile log(logPath());
                wrong += !log.isOpen();
                wrong += sizeOf(logPath()) > 4096;
                for (int i = 0; i < 1000; ++i)
                    platform::log("now %03d", i);
                wrong += sizeOf(logPath()) > 4096;
            }
            std::vector<std::string> lines = linesOf(logPath());
            wrong += lines.empty() || lines.back() != "now 999";

            const std::string before = bytesOf(logPath());
            limit.rlim_cur = 0;
            if (before.empty() || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                std::_Exit(3);
            {
                LogFile log(logPath());
                platform::log("a line that cannot be written");
            }
            wrong += bytesOf(logPath()) != before;
            std::_Exit(wrong);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
