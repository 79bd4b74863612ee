#pragma once
// The app home: one folder per simulated device, chosen by the program or the
// test, never one of the user's own folders. The standard folders inside it
// are made on first request.

#include <string>

namespace platform {

// The home folder: the one set last, else the environment variable
// VELMORANT_HOME, else "velmorant-home" in the system's temporary folder.
std::string appHomeDirectory();
void setAppHomeDirectory(const std::string& path);

// <home>/Documents, <home>/Library/Caches, <home>/Preferences,
// <home>/Pictures and <home>/Outbox, each made when missing.
std::string documentsDirectory();
std::string cachesDirectory();
std::string preferencesDirectory();
std::string picturesDirectory();
std::string outboxDirectory();

// Joins two path parts with one "/".
std::string appendPathComponent(const std::string& base, const std::string& component);

}  // namespace platform
