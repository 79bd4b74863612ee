#include "platform/foundation/SerialQueue.hpp"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(SerialQueue, RunsWorkInOrderOffTheCallingThread) {
    std::vector<int> order;
    std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> ranOnCaller{false};
    {
        platform::SerialQueue queue;
        for (int k = 0; k < 50; ++k) {
            queue.async([&, k] {
                if (std::this_thread::get_id() == caller)
                    ranOnCaller = true;
                order.push_back(k);
            });
        }
        int seen = -1;
        queue.sync([&] { seen = static_cast<int>(order.size()); });
        EXPECT_EQ(seen, 50);  // sync waits behind the work queued before it

        // sync from the queue's own work runs at once instead of deadlocking.
        bool inner = false;
        queue.sync([&] { queue.sync([&] { inner = true; }); });
        EXPECT_TRUE(inner);
        queue.async([&] { order.push_back(50); });
    }  // the destructor runs what is still queued
    ASSERT_EQ(order.size(), 51u);
    for (int k = 0; k <= 50; ++k)
        EXPECT_EQ(order[k], k);
    EXPECT_FALSE(ranOnCaller);
}

}  // namespace
