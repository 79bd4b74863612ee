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

// Was: a FIFO at the log's name held the launch until something read it; a
// folder there was only ever reported as the open's failure. The child is
// ended by its alarm if it waits.
TEST_F(LogTest, WhatIsNotAFileIsNoLogAndNothingWaitsForIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(20);
            int wrong = 0;
            for (bool fifo : {true, false}) {
                std::filesystem::remove_all(logPath());
                if (fifo ? ::mkfifo(logPath().c_str(), 0600) != 0
                         : !std::filesystem::create_directory(logPath()))
                    std::_Exit(2);
                {
                    LogFile log(logPath());
                    wrong += log.isOpen() || log.problem().empty();
                    platform::log("this line goes to the standard error");
                }
                struct stat st {};
                wrong += ::lstat(logPath().c_str(), &st) != 0 ||
                         (fifo ? !S_ISFIFO(st.st_mode) : !S_ISDIR(st.st_mode));
            }
            std::_Exit(wrong);
        },
        ::testing::ExitedWithCode(0), "this line goes to the standard error");
}

// Was: under a file-size limit (ulimit -f) smaller than the log, every line
// written past it was lost (or, with the signal's default, the app ended at
// its first line). The log now stays within half the limit.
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
            std::_Exit(wrong);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
