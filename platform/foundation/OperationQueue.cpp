/*
 * Runs queued functions on up to maxCount threads, each started by addOperation only when the work
 * waiting plus the work running asks for it. Every thread runs loop with its own shared pointer to
 * the state, so the state outlives both the OperationQueue and any stop in progress. A
 * process-wide list of weak pointers lets stopAllForServicesReset reach each queue still alive
 * without keeping any alive. stop clears the waiting work, wakes the threads, joins them and waits
 * until none is left. The destructor stops for good; a services-reset stop lets the queue start
 * threads again.
 */
#include "platform/foundation/OperationQueue.hpp"

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

struct OperationQueue::Impl {
    // A count of zero or less becomes 1, so the queue always has a thread to run its work.
    explicit Impl(int maxCount) : maxCount(std::max(1, maxCount)) {}

    const int maxCount;
    mutable std::mutex mutex;
    std::condition_variable wake;  // work arrived or the queue stops
    std::condition_variable idle;  // something finished, or a thread ended
    std::deque<std::function<void()>> work;
    std::vector<std::thread> threads;
    // Kept apart from threads because stop swaps threads out, yet a thread must still be found by
    // its own id.
    std::vector<std::thread::id> threadIds;
    int running = 0;
    int liveThreads = 0;
    bool stopping = false;
    bool destroyed = false;

    // Each thread holds the queue's state, so a stop by the services reset
    // and the queue's own destruction can meet in any order.
    static void loop(const std::shared_ptr<Impl>& self) {
        while (true) {
            std::function<void()> fn;
            {
                std::unique_lock<std::mutex> lock(self->mutex);
                // Waits until the queue is stopping or has work; the predicate guards against
                // spurious wakeups.
                self->wake.wait(lock, [&] { return self->stopping || !self->work.empty(); });
                // Stopping wins over waiting work, so a thread that wakes during a stop ends at
                // once.
                if (self->stopping) {
                    auto& ids = self->threadIds;
                    ids.erase(std::remove(ids.begin(), ids.end(), std::this_thread::get_id()),
                              ids.end());
                    --self->liveThreads;
                    self->idle.notify_all();
                    return;
                }
                fn = std::move(self->work.front());
                self->work.pop_front();
                ++self->running;
            }
            // Run without the lock, so the work may add operations or read the count.
            fn();
            {
                std::lock_guard<std::mutex> lock(self->mutex);
                --self->running;
            }
            self->idle.notify_all();
        }
    }

    // The caller must hold the mutex.
    bool isOwnThreadLocked() const {
        return std::find(threadIds.begin(), threadIds.end(), std::this_thread::get_id()) !=
               threadIds.end();
    }

    // Drops the work not started, waits for the running work and ends the
    // threads; for good when the queue goes, else it can start again.
    void stop(bool forGood) {
        std::vector<std::thread> joining;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // A thread cannot join itself, so stopping from the queue's own work would never
            // finish.
            assert(!isOwnThreadLocked() && "an operation queue stopped by its own work");
            stopping = true;
            destroyed = destroyed || forGood;
            work.clear();
            // Taken out under the lock, so a second, concurrent stop joins nothing and waits on
            // liveThreads at the end instead.
            joining.swap(threads);
        }
        wake.notify_all();
        idle.notify_all();
        for (auto& t : joining)
            t.join();
        // Threads that another stop took are waited for here.
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [&] { return liveThreads == 0; });
        // A queue stopped for good stays stopping, so any later addOperation is dropped.
        if (!destroyed)
            stopping = false;
    }
};

namespace {

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

std::vector<std::weak_ptr<OperationQueue::Impl>>& registry() {
    static std::vector<std::weak_ptr<OperationQueue::Impl>> queues;
    return queues;
}

}  // namespace

OperationQueue::OperationQueue(int maxConcurrentOperationCount)
    : impl_(std::make_shared<Impl>(maxConcurrentOperationCount)) {
    std::lock_guard<std::mutex> lock(registryMutex());
    auto& queues = registry();
    // Expired queues are pruned here, so the list grows only with the queues still alive.
    queues.erase(
        std::remove_if(queues.begin(), queues.end(), [](const auto& q) { return q.expired(); }),
        queues.end());
    queues.push_back(impl_);
}

OperationQueue::~OperationQueue() {
    impl_->stop(true);
}

int OperationQueue::maxConcurrentOperationCount() const {
    return impl_->maxCount;
}

void OperationQueue::addOperation(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Work added while the queue is stopping is dropped silently.
        if (impl_->stopping)
            return;
        impl_->work.push_back(std::move(fn));
        // A thread per operation waiting or running, up to the limit; threads
        // stay until the queue stops.
        size_t wanted = std::min(impl_->work.size() + static_cast<size_t>(impl_->running),
                                 static_cast<size_t>(impl_->maxCount));
        // Example: with maxCount 4, one operation running and two waiting once this one is pushed,
        // wanted is min(3, 4) = 3; one existing thread means two more are started.
        while (impl_->threads.size() < wanted) {
            std::shared_ptr<Impl> impl = impl_;
            impl_->threads.emplace_back([impl] { Impl::loop(impl); });
            // The id is registered under the mutex that loop needs before it can remove the id, so
            // a new thread cannot remove it before it is added.
            impl_->threadIds.push_back(impl_->threads.back().get_id());
            ++impl_->liveThreads;
        }
    }
    // One item was added, so one waiting thread is enough.
    impl_->wake.notify_one();
}

void OperationQueue::cancelAllOperations() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->work.clear();
    }
    // Clearing the queue may let a waitUntilAllOperationsAreFinished call return if nothing is
    // running.
    impl_->idle.notify_all();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    assert(!impl_->isOwnThreadLocked() && "waiting for the queue from its own work");
    // Waiting from the queue's own work would wait on itself, since running never reaches zero.
    impl_->idle.wait(lock, [&] { return impl_->work.empty() && impl_->running == 0; });
}

size_t OperationQueue::operationCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Counts work that has not started and work still running.
    return impl_->work.size() + static_cast<size_t>(impl_->running);
}

void OperationQueue::stopAllForServicesReset() {
    // Strong pointers are taken under the registry lock and the queues are stopped after releasing
    // it, so a long join never blocks the making of queues, and each state stays alive through its
    // stop.
    std::vector<std::shared_ptr<Impl>> queues;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        for (const auto& weak : registry()) {
            if (auto queue = weak.lock())
                queues.push_back(std::move(queue));
        }
    }
    for (const auto& queue : queues)
        queue->stop(false);
}

}  // namespace platform
