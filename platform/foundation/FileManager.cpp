#include "platform/foundation/FileManager.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/foundation/Log.hpp"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

bool writeBytes(const std::string& path, const char* data, size_t size) {
    // A name of our own per write, so two writers of the same file never
    // share a temporary file.
    static std::atomic<uint64_t> counter{0};
    std::string temp = path + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" +
                       std::to_string(++counter);
    {
        std::FILE* f = std::fopen(temp.c_str(), "wb");
        if (!f) {
            log("FileManager: cannot write %@: %@", path, std::strerror(errno));
            return false;
        }
        bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
        int writeError = ok ? 0 : errno;
        if (std::fclose(f) != 0 && ok) {
            ok = false;
            writeError = errno;
        }
        if (!ok) {
            log("FileManager: cannot write %@: %@", path, std::strerror(writeError));
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        log("FileManager: cannot replace %@: %@", path, ec.message());
        return false;
    }
    return true;
}

}  // namespace

bool FileManager::writeAtomically(const std::string& path, std::string_view bytes) {
    return writeBytes(path, bytes.data(), bytes.size());
}

bool FileManager::writeAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeBytes(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::optional<std::string> FileManager::readFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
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

// The process id of a name "<target>.tmp-<pid>-<n>", or 0 for any other name.
pid_t writerOfTemporaryName(const std::string& name) {
    size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0)
        return 0;
    size_t pidStart = mark + kTemporaryMark.size();
    size_t dash = name.find('-', pidStart);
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
