#include "platform/foundation/Log.hpp"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
LogCapture* currentCapture = nullptr;
}  // namespace

void logLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex());
    if (currentCapture) {
        currentCapture->lines_.push_back(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(logMutex());
    previous_ = currentCapture;
    currentCapture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(logMutex());
    currentCapture = previous_;
}

bool LogCapture::contains(const std::string& fragment) const {
    for (const auto& l : lines_) {
        if (l.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace platform
