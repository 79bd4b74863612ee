#pragma once
// The platform log: plain lines without levels, written to standard error or,
// while a log file is open, to that file. Tests capture the lines through
// LogCapture.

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
// standard error, each written out at once so that a crash loses none. A
// file that cannot be opened leaves the log on standard error (isOpen() then
// answers false). One at a time: a second one while one is open keeps the
// first's file.
class LogFile {
  public:
    explicit LogFile(const std::string& path);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    void* file_ = nullptr;  // the C stream, kept out of this header
};

}  // namespace platform
