#pragma once
// The platform log: plain lines without levels, written to standard error.
// Tests capture the lines through LogCapture.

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
// error). Captures nest: the newest one receives.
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

}  // namespace platform
