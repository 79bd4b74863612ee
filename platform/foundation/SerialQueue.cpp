#include "platform/foundation/SerialQueue.hpp"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace platform {

struct SerialQueue::Impl {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> work;
    bool stopping = false;
    std::thread thread;

    void loop() {
        while (true) {
            std::function<void()> fn;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return stopping || !work.empty(); });
                if (work.empty())
                    return;  // stopping, and everything queued has run
                fn = std::move(work.front());
                work.pop_front();
            }
            fn();
        }
    }
};

SerialQueue::SerialQueue() : impl_(std::make_unique<Impl>()) {
    Impl* impl = impl_.get();
    impl_->thread = std::thread([impl] { impl->loop(); });
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    impl_->thread.join();
}

void SerialQueue::sync(const std::function<void()>& fn) {
    if (std::this_thread::get_id() == impl_->thread.get_id()) {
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
    }
    impl_->wake.notify_one();
}

}  // namespace platform
