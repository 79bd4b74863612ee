#include "platform/foundation/SerialQueue.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

struct SerialQueue::Impl {
    std::mutex mutex;
    std::condition_variable wake;    // work arrived or the queue stops
    std::condition_variable exited;  // the thread ended
    std::deque<std::function<void()>> work;
    std::thread thread;
    std::thread::id threadId;
    bool threadAlive = false;
    bool stopping = false;
    bool destroyed = false;

    // The thread holds the queue's state, so a stop by the services reset and
    // the queue's own destruction can meet in any order.
    static void loop(const std::shared_ptr<Impl>& self) {
        while (true) {
            std::function<void()> fn;
            {
                std::unique_lock<std::mutex> lock(self->mutex);
                self->wake.wait(lock, [&] { return self->stopping || !self->work.empty(); });
                if (self->work.empty()) {
                    // Stopping, and everything queued has run.
                    self->threadAlive = false;
                    self->exited.notify_all();
                    return;
                }
                fn = std::move(self->work.front());
                self->work.pop_front();
            }
            fn();
        }
    }

    void startLocked(const std::shared_ptr<Impl>& self) {
        if (threadAlive || stopping)
            return;
        threadAlive = true;
        thread = std::thread([self] { loop(self); });
        threadId = thread.get_id();
    }

    // Runs the work queued so far and ends the thread; for good when the
    // queue goes, else the next work starts a new thread.
    void stop(const std::shared_ptr<Impl>& self, bool forGood) {
        std::thread joining;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            destroyed = destroyed || forGood;
            joining.swap(thread);
        }
        wake.notify_all();
        if (joining.joinable())
            joining.join();
        // A thread that another stop took is waited for here.
        std::unique_lock<std::mutex> lock(mutex);
        exited.wait(lock, [&] { return !threadAlive; });
        if (destroyed)
            return;
        stopping = false;
        if (!work.empty())
            startLocked(self);
    }
};

namespace {

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

std::vector<std::weak_ptr<SerialQueue::Impl>>& registry() {
    static std::vector<std::weak_ptr<SerialQueue::Impl>> queues;
    return queues;
}

}  // namespace

SerialQueue::SerialQueue() : impl_(std::make_shared<Impl>()) {
    std::lock_guard<std::mutex> lock(registryMutex());
    auto& queues = registry();
    queues.erase(
        std::remove_if(queues.begin(), queues.end(), [](const auto& q) { return q.expired(); }),
        queues.end());
    queues.push_back(impl_);
}

SerialQueue::~SerialQueue() {
    impl_->stop(impl_, true);
}

void SerialQueue::sync(const std::function<void()>& fn) {
    bool onOwnThread;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        onOwnThread = impl_->threadAlive && std::this_thread::get_id() == impl_->threadId;
    }
    if (onOwnThread) {
        fn();
        return;
    }
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    async([&] {
        fn();
        done.set_value();
    });
    finished.wait();
}

void SerialQueue::async(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->work.push_back(std::move(fn));
        impl_->startLocked(impl_);
    }
    impl_->wake.notify_one();
}

void SerialQueue::stopAllForServicesReset() {
    std::vector<std::shared_ptr<Impl>> queues;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        for (const auto& weak : registry()) {
            if (auto queue = weak.lock())
                queues.push_back(std::move(queue));
        }
    }
    for (const auto& queue : queues)
        queue->stop(queue, false);
}

}  // namespace platform
