#include "platform/foundation/FileManager.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/foundation/Log.hpp"

namespace fs = std::filesystem;

namespace platform {
namespace {

// The app's temporary files are named ".velmorant-tmp-<pid>-<n>": a leading
// dot and the app's own prefix, which no file of a person's carries, so that
// the launch's clean-up removes the app's leftovers and nothing else.
constexpr std::string_view kTemporaryPrefix = ".velmorant-tmp-";

// What stands at a path, in a person's words.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a regular file";
}

// Writes the bytes to a new temporary file beside `path` and answers its
// name; nothing (logged, no file left) when it cannot be written whole.
std::optional<std::string> writeTemporary(const std::string& path, const char* data, size_t size) {
    // A name of our own per write, so two writers of the same file never
    // share a temporary file. In the target's folder, so that the rename
    // stays within one file system; without the target's name, so that a
    // long one cannot make it too long.
    static std::atomic<uint64_t> counter{0};
    const size_t slash = path.rfind('/');
    std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                       std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" +
                       std::to_string(++counter);
    // O_EXCL: never write through something already at the temporary name.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        log("FileManager: cannot write %@: %@", path, std::strerror(errno));
        return std::nullopt;
    }
    int error = 0;
    for (size_t done = 0; done < size;) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Past the file-size limit this is EFBIG, on a full disk ENOSPC.
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        log("FileManager: cannot write %@: %@", path, std::strerror(error));
        return std::nullopt;
    }
    return temp;
}

bool writeBytes(const std::string& path, const char* data, size_t size) {
    std::string why;
    if (!FileManager::mayReplace(path, &why)) {
        log("FileManager: cannot write %@: %@ is there and is left as it is", path, why);
        return false;
    }
    std::optional<std::string> temp = writeTemporary(path, data, size);
    if (!temp)
        return false;
    // rename() replaces a link itself, never what it points to; and it
    // fails on a folder put there since the check.
    if (::rename(temp->c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temp->c_str());
        log("FileManager: cannot replace %@: %@", path, std::strerror(error));
        return false;
    }
    return true;
}

FileManager::NewFileResult writeNew(const std::string& path, const char* data, size_t size) {
    std::optional<std::string> temp = writeTemporary(path, data, size);
    if (!temp)
        return FileManager::NewFileResult::Failed;
    // Claims the name in one step: of two runs that chose the same name, one
    // gets it and the other learns that it is taken.
    int rc = ::renameat2(AT_FDCWD, temp->c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without that rename: a hard link never replaces
        // either.
        rc = ::link(temp->c_str(), path.c_str());
    }
    int error = rc == 0 ? 0 : errno;
    // After a link the file has two names; after a rename this finds none.
    ::unlink(temp->c_str());
    if (rc == 0)
        return FileManager::NewFileResult::Written;
    if (error == EEXIST)
        return FileManager::NewFileResult::NameTaken;
    log("FileManager: cannot write %@: %@", path, std::strerror(error));
    return FileManager::NewFileResult::Failed;
}

}  // namespace

bool FileManager::writeAtomically(const std::string& path, std::string_view bytes) {
    return writeBytes(path, bytes.data(), bytes.size());
}

bool FileManager::writeAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeBytes(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

FileManager::NewFileResult FileManager::writeNewFile(const std::string& path,
                                                     std::string_view bytes) {
    return writeNew(path, bytes.data(), bytes.size());
}

FileManager::NewFileResult FileManager::writeNewFile(const std::string& path,
                                                     const std::vector<uint8_t>& bytes) {
    return writeNew(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::optional<std::string> FileManager::readFile(const std::string& path) {
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer; the
    // kind is checked on what was opened, so nothing swapped in after a
    // check can make the read wait either.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            log("FileManager: cannot read %@: %@", path, std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        log("FileManager: %@ is %@ and is not read", path,
            known ? kindOf(st.st_mode) : "of an unknown kind");
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(static_cast<size_t>(std::max<off_t>(st.st_size, 0)));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            log("FileManager: cannot read %@: %@", path, std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::optional<std::vector<uint8_t>> FileManager::readBytes(const std::string& path) {
    std::optional<std::string> text = readFile(path);
    if (!text)
        return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

bool FileManager::fileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool FileManager::isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileManager::isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileManager::mayReplace(const std::string& path, std::string* why) {
    struct stat st {};
    // lstat: a link is the thing at the path, whatever it points to. A path
    // that cannot be looked at is left to the write to report.
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
        return true;
    if (why)
        *why = kindOf(st.st_mode);
    return false;
}

bool FileManager::isNothingOrRegularFile(const std::string& path, std::string* what) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return true;
    if (what)
        *what = S_ISLNK(st.st_mode) ? "a link" : kindOf(st.st_mode);
    return false;
}

bool FileManager::removeFile(const std::string& path) {
    std::string why;
    if (!mayReplace(path, &why)) {
        log("FileManager: %@ is %@ and is left as it is", path, why);
        return false;
    }
    if (::unlink(path.c_str()) == 0)
        return true;
    if (errno != ENOENT)
        log("FileManager: cannot remove %@: %@", path, std::strerror(errno));
    return false;
}

bool FileManager::removeItem(const std::string& path) {
    std::error_code ec;
    uintmax_t removed = fs::remove_all(path, ec);
    if (ec) {
        log("FileManager: cannot remove %@: %@", path, ec.message());
        return false;
    }
    return removed != static_cast<uintmax_t>(-1) && removed > 0;
}

bool FileManager::moveItem(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        log("FileManager: cannot move %@ to %@: %@", from, to, ec.message());
        return false;
    }
    return true;
}

namespace {

// The process id of a name ".velmorant-tmp-<pid>-<n>", or 0 for any other
// name.
pid_t writerOfTemporaryName(const std::string& name) {
    if (name.compare(0, kTemporaryPrefix.size(), kTemporaryPrefix) != 0)
        return 0;
    const size_t pidStart = kTemporaryPrefix.size();
    const size_t dash = name.find('-', pidStart);
    auto allDigits = [&](size_t from, size_t to) {
        return to > from && to - from <= 10 &&
               std::all_of(name.begin() + static_cast<long>(from),
                           name.begin() + static_cast<long>(to),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dash == std::string::npos || !allDigits(pidStart, dash) ||
        !allDigits(dash + 1, name.size()))
        return 0;
    long long pid = std::stoll(name.substr(pidStart, dash - pidStart));
    return pid > 0 && pid <= INT32_MAX ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

size_t FileManager::removeStaleTemporaryFiles(const std::string& folder) {
    size_t removed = 0;
    for (const std::string& name : contentsOfDirectory(folder)) {
        pid_t writer = writerOfTemporaryName(name);
        // kill(pid, 0) probes without signalling; ESRCH: no such process.
        if (writer == 0 || ::kill(writer, 0) == 0 || errno != ESRCH)
            continue;
        std::string path = (fs::path(folder) / name).string();
        std::error_code ec;
        if (!fs::is_regular_file(fs::symlink_status(path, ec)))
            continue;
        if (fs::remove(path, ec)) {
            log("FileManager: removed %@, left by a write that did not finish", path);
            ++removed;
        }
    }
    return removed;
}

std::vector<std::string> FileManager::contentsOfDirectory(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

uint64_t FileManager::folderSize(const std::string& path) {
    uint64_t total = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
    for (fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code statError;
        // symlink_status: a link is neither followed nor counted.
        if (fs::is_regular_file(it->symlink_status(statError))) {
            uintmax_t size = it->file_size(statError);
            if (!statError)
                total += size;
        }
    }
    return total;
}

void FileManager::failWritesPastFileSizeLimit() {
    ::signal(SIGXFSZ, SIG_IGN);
}

bool FileManager::createDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (fs::is_directory(path))
        return true;
    log("FileManager: cannot make the folder %@: %@", path,
        ec ? ec.message() : std::string("a file is in the way"));
    return false;
}

}  // namespace platform
