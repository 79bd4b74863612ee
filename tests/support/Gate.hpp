#pragma once
// A gate that work on other threads waits at until a test (or other work)
// opens it, so a test orders threads by events, never by a guessed while.
//
//     testsupport::Gate started;
//     queue.addOperation([&] { started.open(); ... });
//     ASSERT_TRUE(started.wait());

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testsupport {

class Gate {
  public:
    void open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

    // True once open. The bound only ends a test that has already failed.
    [[nodiscard]] bool wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        return opened_.wait_for(lock, std::chrono::seconds(20), [&] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

}  // namespace testsupport
