#pragma once
// Another program holding a database file: a connection of its own that
// takes the exclusive lock (no other connection may read or write) and keeps
// it until the holder goes, or until `release()` — from a thread of its own
// after a given while, as a backup or the sqlite3 shell lets go.
//
//     testsupport::DatabaseLock lock(path);
//     ASSERT_TRUE(lock.isHeld());
//     lock.releaseAfter(0.3);

#include <sqlite3.h>

#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

class DatabaseLock {
  public:
    explicit DatabaseLock(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            held_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~DatabaseLock() {
        if (releaser_.joinable())
            releaser_.join();
        release();
        sqlite3_close(db_);
    }
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    bool isHeld() const { return held_; }

    void release() {
        if (held_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        held_ = false;
    }

    // Lets go after the while, on a thread of its own, so that the test's
    // thread can meanwhile wait for the file.
    void releaseAfter(double seconds) {
        releaser_ = std::thread([this, seconds] {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            release();
        });
    }

  private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
    std::thread releaser_;
};

}  // namespace testsupport
