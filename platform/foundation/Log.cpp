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
std::FILE* currentFile = nullptr;
}  // namespace

void logLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex());
    if (currentCapture) {
        currentCapture->lines_.push_back(line);
        return;
    }
    std::FILE* out = currentFile ? currentFile : stderr;
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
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

LogFile::LogFile(const std::string& path) : path_(path) {
    std::lock_guard<std::mutex> lock(logMutex());
    if (currentFile)
        return;
    // Appended to, so that the log of an earlier run (one that crashed,
    // say) is still there after the next launch.
    currentFile = std::fopen(path.c_str(), "ae");
    file_ = currentFile;
}

LogFile::~LogFile() {
    std::lock_guard<std::mutex> lock(logMutex());
    if (!file_)
        return;
    std::fclose(static_cast<std::FILE*>(file_));
    currentFile = nullptr;
}

}  // namespace platform
