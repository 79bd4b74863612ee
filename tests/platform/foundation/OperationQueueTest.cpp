#include "platform/foundation/OperationQueue.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::OperationQueue;

TEST(OperationQueue, RunsAtMostTheLimitAtOnceAndWaitsForAll) {
    OperationQueue queue(3);
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    std::atomic<int> done{0};
    std::atomic<bool> ranOnCaller{false};
    const auto caller = std::this_thread::get_id();
    for (int k = 0; k < 12; ++k) {
        queue.addOperation([&] {
            if (std::this_thread::get_id() == caller)
                ranOnCaller = true;
            int now = ++running;
            int seen = peak.load();
            while (now > seen && !peak.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            --running;
            ++done;
        });
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(done, 12);
    EXPECT_EQ(queue.operationCount(), 0u);
    EXPECT_LE(peak, 3);
    EXPECT_GE(peak, 2);  // they do overlap
    EXPECT_FALSE(ranOnCaller);
}

TEST(OperationQueue, CancelDropsWorkNotStartedAndDestructionWaitsForRunningWork) {
    OperationQueue queue(1);
    std::atomic<int> started{0};
    std::atomic<bool> release{false};
    queue.addOperation([&] {
        ++started;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    for (int k = 0; k < 5; ++k)
        queue.addOperation([&] { ++started; });
    while (started == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    queue.cancelAllOperations();
    EXPECT_EQ(queue.operationCount(), 1u);  // the running one
    release = true;
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(started, 1);

    // Work added from the queue's own work runs too.
    std::atomic<bool> inner{false};
    queue.addOperation([&] { queue.addOperation([&] { inner = true; }); });
    while (!inner)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::atomic<bool> begun{false};
    std::atomic<bool> finished{false};
    {
        OperationQueue shortLived;
        shortLived.addOperation([&] {
            begun = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            finished = true;
        });
        while (!begun)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(finished);
}

}  // namespace
