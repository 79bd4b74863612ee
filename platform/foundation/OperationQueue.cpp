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
    explicit Impl(int maxCount) : maxCount(std::max(1, maxCount)) {}

    const int maxCount;
    mutable std::mutex mutex;
    std::condition_variable wake;  // work arrived or the queue stops
    std::condition_variable idle;  // something finished
    std::deque<std::function<void()>> work;
    std::vector<std::thread> threads;
    std::vector<std::thread::id> threadIds;
    int running = 0;
    bool stopping = false;

    void loop() {
        while (true) {
            std::function<void()> fn;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return stopping || !work.empty(); });
                if (stopping)
                    return;
                fn = std::move(work.front());
                work.pop_front();
                ++running;
            }
            fn();
            {
                std::lock_guard<std::mutex> lock(mutex);
                --running;
            }
            idle.notify_all();
        }
    }

    bool isOwnThreadLocked() const {
        return std::find(threadIds.begin(), threadIds.end(), std::this_thread::get_id()) !=
               threadIds.end();
    }
};

OperationQueue::OperationQueue(int maxConcurrentOperationCount)
    : impl_(std::make_shared<Impl>(maxConcurrentOperationCount)) {}

OperationQueue::~OperationQueue() {
    std::vector<std::thread> joining;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        assert(!impl_->isOwnThreadLocked() && "an operation queue destroyed by its own work");
        impl_->stopping = true;
        impl_->work.clear();
        joining.swap(impl_->threads);
    }
    impl_->wake.notify_all();
    for (auto& t : joining)
        t.join();
}

int OperationQueue::maxConcurrentOperationCount() const {
    return impl_->maxCount;
}

void OperationQueue::addOperation(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (impl_->stopping)
            return;
        impl_->work.push_back(std::move(fn));
        // A thread per operation waiting or running, up to the limit; threads
        // stay until the queue goes.
        size_t wanted = std::min(impl_->work.size() + static_cast<size_t>(impl_->running),
                                 static_cast<size_t>(impl_->maxCount));
        while (impl_->threads.size() < wanted) {
            Impl* impl = impl_.get();
            impl_->threads.emplace_back([impl] { impl->loop(); });
            impl_->threadIds.push_back(impl_->threads.back().get_id());
        }
    }
    impl_->wake.notify_one();
}

void OperationQueue::cancelAllOperations() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->work.clear();
    }
    impl_->idle.notify_all();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    assert(!impl_->isOwnThreadLocked() && "waiting for the queue from its own work");
    impl_->idle.wait(lock, [&] { return impl_->work.empty() && impl_->running == 0; });
}

size_t OperationQueue::operationCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->work.size() + static_cast<size_t>(impl_->running);
}

}  // namespace platform
