#include "platform/foundation/Log.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform {
namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
LogCapture* currentCapture = nullptr;

// The open log file. Nothing here may log: the log's own lock is held.
struct OpenLog {
    int fd = -1;
    uint64_t sizeBytes = 0;
    uint64_t limitBytes = 0;
};
OpenLog currentLog;

const char* const kDroppedLine = "---- the log's older lines were dropped to keep it small\n";

// Writes all the bytes, or answers false.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Whether `size` bytes written from a file's start stay within the
// process's file-size limit (ulimit -f); a write past it fails.
bool fitsUnderFileSizeLimit(uint64_t size) {
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           size <= limit.rlim_cur;
}

// Keeps the newest half of the limit, from a line's start. The file is cut
// in place rather than replaced, so another run writing to the same log
// keeps writing to the file that is there.
void trim(OpenLog& log) {
    const uint64_t keep = log.limitBytes / 2;
    std::vector<char> tail(static_cast<size_t>(std::min(keep, log.sizeBytes)));
    const off_t from = static_cast<off_t>(log.sizeBytes - tail.size());
    ssize_t got = ::pread(log.fd, tail.data(), tail.size(), from);
    if (got < 0)
        return;  // what cannot be read cannot be kept: nothing is cut
    tail.resize(static_cast<size_t>(got));
    // A tail with no line break is the end of one long line: it is kept
    // whole rather than dropped with the line's start.
    auto newline = std::find(tail.begin(), tail.end(), '\n');
    const size_t start =
        newline == tail.end() ? 0 : static_cast<size_t>(newline - tail.begin()) + 1;
    std::string kept = kDroppedLine;
    kept.append(tail.begin() + static_cast<long>(start), tail.end());
    // The file is emptied before the kept text is written back, so a trim
    // whose text cannot be written would lose the whole log. Under a
    // file-size limit a write-back that does not fit below it fails (with
    // ulimit -f 0 nothing fits): the log is then left as it is, and lines
    // past the limit are dropped as any write past it is. With the bound at
    // half the limit, the kept text (the marker line and a quarter of the
    // limit) fits under any limit of 76 bytes or more.
    if (!fitsUnderFileSizeLimit(kept.size()))
        return;
    if (::ftruncate(log.fd, 0) != 0)
        return;
    log.sizeBytes = 0;
    if (writeAll(log.fd, kept.data(), kept.size()))
        log.sizeBytes = kept.size();
}

// The bound of a log file: the one asked for, or half the process's
// file-size limit when that is smaller.
uint64_t boundOf(uint64_t limitBytes) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        limitBytes = std::min<uint64_t>(limitBytes, limit.rlim_cur / 2);
    return std::max<uint64_t>(limitBytes, 2);
}

}  // namespace

void logLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex());
    if (currentCapture) {
        currentCapture->lines_.push_back(line);
        return;
    }
    if (currentLog.fd < 0) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
        return;
    }
    std::string text = line + "\n";
    // A full disk or the file-size limit drops the line, nothing more.
    (void)writeAll(currentLog.fd, text.data(), text.size());
    // The file's own size, which also counts the lines of another run
    // writing to the same log.
    struct stat st {};
    if (::fstat(currentLog.fd, &st) == 0)
        currentLog.sizeBytes = static_cast<uint64_t>(st.st_size);
    if (currentLog.sizeBytes > currentLog.limitBytes)
        trim(currentLog);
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

LogFile::LogFile(const std::string& path, uint64_t limitBytes) : path_(path) {
    std::lock_guard<std::mutex> lock(logMutex());
    if (currentLog.fd >= 0) {
        problem_ = "another log file is open";
        return;
    }
    // Appended to, so that the log of an earlier run (one that crashed,
    // say) is still there after the next launch. O_NONBLOCK: a FIFO at the
    // path must not hold the launch until something reads it. O_NOFOLLOW:
    // the log is the app's own file, and a link at its name leads to a
    // person's file (which the trim would cut) or, dangling, to a name the
    // open would create. Read too, to keep the newest lines when the file
    // is cut.
    int fd =
        ::open(path.c_str(),
               O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        const int error = errno;
        // A link (not followed: ELOOP) or a folder (EISDIR) at the name is
        // reported as a FIFO, which does open, is below.
        struct stat st {};
        const bool notAFile = ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
        problem_ = notAFile ? "it is not a regular file" : std::strerror(error);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem_ = "it is not a regular file";
        ::close(fd);
        return;
    }
    currentLog = {fd, static_cast<uint64_t>(st.st_size), boundOf(limitBytes)};
    if (currentLog.sizeBytes > currentLog.limitBytes)
        trim(currentLog);
    fd_ = fd;
}

LogFile::~LogFile() {
    std::lock_guard<std::mutex> lock(logMutex());
    if (fd_ < 0)
        return;
    ::close(fd_);
    currentLog = {};
}

}  // namespace platform
