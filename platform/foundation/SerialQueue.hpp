#pragma once
// A serial queue: work runs one item at a time, in order, on the queue's own
// thread, which starts with the first work. The database queue is one.

#include <functional>
#include <memory>

namespace platform {

class SerialQueue {
  public:
    SerialQueue();
    // Runs the work still queued, then stops the thread.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Runs fn on the queue after the work queued before it and waits for it.
    // Called from work of this same queue, fn runs at once (waiting would
    // never end).
    void sync(const std::function<void()>& fn);
    // Queues fn and returns at once.
    void async(std::function<void()> fn);

    // For resetServices(): every queue runs the work queued so far and ends
    // its thread; each starts a new one with its next work.
    static void stopAllForServicesReset();

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform
