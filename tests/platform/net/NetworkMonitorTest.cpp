#include "platform/net/NetworkMonitor.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "platform/net/NetworkAccess.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/ServiceSettingsFile.hpp"
#include "tests/support/SilentListener.hpp"

namespace {

using platform::NetworkMonitor;
using platform::NetworkStatus;

// What the callbacks saw: "up" or "down", and whether any ran on the main
// thread.
struct Reports {
    std::mutex mutex;
    std::vector<std::string> seen;
    std::atomic<bool> onMain{false};

    void attach(NetworkMonitor& monitor) {
        monitor.setReachableCallback([this] { add("up"); });
        monitor.setUnreachableCallback([this] { add("down"); });
    }
    void add(const std::string& what) {
        if (platform::isMainThread())
            onMain = true;
        {
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back(what);
        }
        arrived.notify_all();
    }
    std::vector<std::string> list() {
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }
    // The reports once there are `count` of them (or after a while no
    // working monitor needs).
    std::vector<std::string> waitFor(size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        arrived.wait_for(lock, std::chrono::seconds(20), [&] { return seen.size() >= count; });
        return seen;
    }
    std::condition_variable arrived;
};

using NetworkMonitorTest = testsupport::FreshServices;

TEST_F(NetworkMonitorTest, ReportsTheFirstAnswerAndEveryChangeOnItsOwnThread) {
    testsupport::LoopbackServer server;
    Reports reports;
    auto monitor = std::make_shared<NetworkMonitor>(
        NetworkMonitor::Options{"http://" + server.hostAndPort(), 10, 2});
    reports.attach(*monitor);
    EXPECT_EQ(monitor->status(), NetworkStatus::Unknown);

    monitor->startNotifier();
    EXPECT_EQ(monitor->checkNow(), NetworkStatus::Reachable);  // after the first check
    EXPECT_EQ(reports.list(), std::vector<std::string>{"up"});

    // The periodic checks follow the run loop's clock; an unchanged answer
    // calls nothing.
    platform::RunLoop::main().advance(10);
    monitor->checkNow();
    EXPECT_EQ(reports.list(), std::vector<std::string>{"up"});

    server.stop();
    platform::RunLoop::main().advance(10);
    EXPECT_EQ(monitor->checkNow(), NetworkStatus::Unreachable);
    EXPECT_EQ(reports.list(), (std::vector<std::string>{"up", "down"}));
    EXPECT_FALSE(reports.onMain);
    monitor->stopNotifier();
}

TEST_F(NetworkMonitorTest, ARunningNotifierOfTheSettingsHostNeedsNoOwner) {
    testsupport::LoopbackServer server;
    testsupport::writeServiceSettings("{\"monitor\": {\"scheme\": \"http\", \"host\": \"" +
                                      server.hostAndPort() +
                                      "\", \"intervalSeconds\": 5, \"timeoutSeconds\": 1}}");
    auto reports = std::make_shared<Reports>();
    {
        auto monitor = NetworkMonitor::monitorForSettingsHost();
        EXPECT_EQ(monitor->options().url, "http://" + server.hostAndPort());
        EXPECT_EQ(monitor->options().intervalSeconds, 5);
        EXPECT_EQ(monitor->options().timeoutSeconds, 1);
        reports->attach(*monitor);
        monitor->startNotifier();
    }
    EXPECT_EQ(reports->waitFor(1), std::vector<std::string>{"up"});

    // Only the clock brings the next check.
    server.stop();
    EXPECT_EQ(reports->list().size(), 1u);
    platform::RunLoop::main().advance(5);
    EXPECT_EQ(reports->waitFor(2), (std::vector<std::string>{"up", "down"}));
}

// A check of a host that never answers used to run to its timeout after
// the notifier was stopped (and then report "down"), holding up whatever
// waited for the monitor's thread: quitting took up to the whole timeout.
TEST_F(NetworkMonitorTest, StoppingCancelsACheckUnderWay) {
    testsupport::SilentListener silent;
    Reports reports;
    auto monitor = std::make_shared<NetworkMonitor>(
        NetworkMonitor::Options{"http://127.0.0.1:" + std::to_string(silent.port()), 30, 60});
    reports.attach(*monitor);
    const uint64_t connections = platform::NetworkAccess::activity().loopbackConnections;
    monitor->startNotifier();
    // The check is under way once its socket is open.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (platform::NetworkAccess::activity().loopbackConnections == connections &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    ASSERT_GT(platform::NetworkAccess::activity().loopbackConnections, connections);

    // Not a measure of speed: a check left to run would take the whole
    // minute of its timeout.
    const auto stopping = std::chrono::steady_clock::now();
    monitor->stopNotifier();
    monitor.reset();  // waits for the monitor's thread
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(5));
    EXPECT_TRUE(reports.list().empty());
}

}  // namespace
