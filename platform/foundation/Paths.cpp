/*
 * Works out the app home folder and the standard folders under it. The home is the value last
 * stored by setAppHomeDirectory (read under a mutex), else an environment variable, else a folder
 * in the system temporary directory. Each standard-folder accessor joins its relative path onto
 * that home with appendPathComponent, tries to create it, and returns the path even if creation
 * fails.
 */
#include "platform/foundation/Paths.hpp"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Log.hpp"

namespace platform {
namespace {

// A function-local static is built on first call, so any caller gets a mutex that is already
// constructed.
std::mutex& homeMutex() {
    static std::mutex m;
    return m;
}

std::string& chosenHome() {
    static std::string home;
    return home;
}

std::string folderInHome(const std::string& relative) {
    std::string path = appendPathComponent(appHomeDirectory(), relative);
    // A failure is only logged, so callers can get back a path that does not exist.
    if (!FileManager::createDirectory(path)) {
        log("Paths: cannot make %@", path);
    }
    return path;
}

}  // namespace

std::string appHomeDirectory() {
    {
        std::lock_guard<std::mutex> lock(homeMutex());
        // An empty stored value counts as unset, so setting an empty path brings back the
        // fallbacks below.
        if (!chosenHome().empty())
            return chosenHome();
    }
    // The fallbacks are worked out again on every call, outside the lock, and the home folder
    // itself is not created here.
    const char* env = std::getenv("VELMORANT_HOME");
    if (env && *env)
        return env;
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec)
        temp = "/tmp";
    return (temp / "velmorant-home").string();
}

void setAppHomeDirectory(const std::string& path) {
    std::lock_guard<std::mutex> lock(homeMutex());
    chosenHome() = path;
}

std::string documentsDirectory() {
    return folderInHome("Documents");
}
std::string cachesDirectory() {
    return folderInHome("Library/Caches");
}
std::string preferencesDirectory() {
    return folderInHome("Preferences");
}
std::string picturesDirectory() {
    return folderInHome("Pictures");
}
std::string outboxDirectory() {
    return folderInHome("Outbox");
}

// Leaves exactly one slash at the join: ("a/", "/b") and ("a", "b") both give "a/b". An empty side
// returns the other unchanged, and slashes inside either part are kept.
std::string appendPathComponent(const std::string& base, const std::string& component) {
    if (base.empty())
        return component;
    if (component.empty())
        return base;
    bool baseSlash = base.back() == '/';
    bool componentSlash = component.front() == '/';
    if (baseSlash && componentSlash)
        return base + component.substr(1);
    if (baseSlash || componentSlash)
        return base + component;
    return base + "/" + component;
}

}  // namespace platform
