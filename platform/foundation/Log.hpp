#pragma once
// The platform log: plain lines without levels, written to standard error or,
// while a log file is open, to that file. Tests capture the lines through
// LogCapture.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Format.hpp"

namespace platform {

void logLine(const std::string& line);

template <typename... Args>
void log(std::string_view fmt, const Args&... args) {
    logLine(format(fmt, args...));
}

// While alive, receives every logged line (and keeps them out of standard
// error and the log file). Captures nest: the newest one receives.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;

  private:
    friend void logLine(const std::string& line);
    std::vector<std::string> lines_;
    LogCapture* previous_ = nullptr;
};

// While alive, the log's lines are added to the end of a file instead of
// standard error, each written out at once so that a crash loses none. Only
// a regular file is written; anything else at the path (a link, which is not
// followed, a folder, a FIFO), or a file that cannot be opened, leaves the
// log on standard error (isOpen() then answers false, problem() says why).
// One at a time: a second one while one is open keeps the first's file.
//
// Every run adds to the file, so it is kept bounded: when it grows past
// `limitBytes` (at the start or while writing) only its newest half is kept.
// Under a file-size limit (ulimit -f) the bound is half that limit, so the
// log never reaches it; a log whose kept half could not be written back
// under the limit is left whole. A line that cannot be written is dropped;
// the log never stops the app.
class LogFile {
  public:
    static constexpr uint64_t kDefaultLimitBytes = 2 * 1024 * 1024;

    explicit LogFile(const std::string& path, uint64_t limitBytes = kDefaultLimitBytes);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }

  private:
    std::string path_;
    std::string problem_;
    int fd_ = -1;
};

}  // namespace platform
