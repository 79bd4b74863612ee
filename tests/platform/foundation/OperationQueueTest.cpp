#include "platform/foundation/OperationQueue.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/Gate.hpp"

namespace {

using platform::OperationQueue;
using testsupport::Gate;

TEST(OperationQueue, RunsAtMostTheLimitAtOnceAndWaitsForAll) {
    OperationQueue queue(3);
    std::mutex mutex;
    std::condition_variable started;
    int running = 0;
    int peak = 0;
    int done = 0;
    Gate go;
    std::atomic<bool> ranOnCaller{false};
    const auto caller = std::this_thread::get_id();
    for (int k = 0; k < 12; ++k) {
        queue.addOperation([&] {
            if (std::this_thread::get_id() == caller)
                ranOnCaller = true;
            {
                std::lock_guard<std::mutex> lock(mutex);
                peak = std::max(peak, ++running);
            }
            started.notify_all();
            EXPECT_TRUE(go.wait());
            std::lock_guard<std::mutex> lock(mutex);
            --running;
            ++done;
        });
    }
    // All twelve are queued and the first ones hold on: any beyond the
    // limit would be running now too.
    {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(started.wait_for(lock, std::chrono::seconds(20), [&] { return running >= 3; }));
    }
    go.open();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(done, 12);
    EXPECT_EQ(queue.operationCount(), 0u);
    EXPECT_EQ(peak, 3);
    EXPECT_FALSE(ranOnCaller);
}

// Opens its gate when the work holding it is dropped unrun.
struct OpensWhenDropped {
    explicit OpensWhenDropped(std::shared_ptr<Gate> gate) : gate(std::move(gate)) {}
    ~OpensWhenDropped() { gate->open(); }
    std::shared_ptr<Gate> gate;
};

TEST(OperationQueue, CancelDropsWorkNotStartedAndDestructionWaitsForRunningWork) {
    OperationQueue queue(1);
    std::atomic<int> started{0};
    Gate running;
    Gate release;
    queue.addOperation([&] {
        ++started;
        running.open();
        EXPECT_TRUE(release.wait());
    });
    for (int k = 0; k < 5; ++k)
        queue.addOperation([&] { ++started; });
    ASSERT_TRUE(running.wait());
    queue.cancelAllOperations();
    EXPECT_EQ(queue.operationCount(), 1u);  // the running one
    release.open();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(started, 1);

    // Work added from the queue's own work runs too.
    Gate inner;
    queue.addOperation([&] { queue.addOperation([&] { inner.open(); }); });
    EXPECT_TRUE(inner.wait());

    // The destructor drops the queued work, which lets the running work go
    // on: so that work is still running when the destructor begins.
    std::atomic<bool> finished{false};
    std::atomic<bool> droppedRan{false};
    Gate begun;
    auto dropped = std::make_shared<Gate>();
    {
        OperationQueue shortLived(1);
        shortLived.addOperation([&, dropped] {
            begun.open();
            EXPECT_TRUE(dropped->wait());
            finished = true;
        });
        auto opener = std::make_shared<OpensWhenDropped>(dropped);
        shortLived.addOperation([&droppedRan, opener] { droppedRan = true; });
        opener.reset();
        ASSERT_TRUE(begun.wait());
    }
    EXPECT_TRUE(finished);
    EXPECT_FALSE(droppedRan);
}

}  // namespace
