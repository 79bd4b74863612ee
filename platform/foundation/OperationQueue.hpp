#pragma once
// An operation queue: work runs on up to a given number of the queue's own
// threads at once, started in the order it was added. A tile overlay loads
// its tiles on one, so a slow server holds up only that overlay's tiles.

#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

class OperationQueue {
  public:
    static constexpr int kDefaultMaxConcurrentOperationCount = 4;

    explicit OperationQueue(int maxConcurrentOperationCount = kDefaultMaxConcurrentOperationCount);
    // Drops the work not started yet and waits for the running work.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    int maxConcurrentOperationCount() const;

    // Queues fn and returns at once. Safe from any thread, the queue's own
    // work included.
    void addOperation(std::function<void()> fn);
    // Drops the work not started yet; running work finishes.
    void cancelAllOperations();
    // Waits until nothing is queued or running. Called from the queue's own
    // work it would never return, so that is a programmer error.
    void waitUntilAllOperationsAreFinished();
    // Work queued or running.
    size_t operationCount() const;

    // For resetServices(): every queue drops the work not started yet, lets
    // its running work finish and ends its threads; each takes work again
    // afterwards.
    static void stopAllForServicesReset();

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform
