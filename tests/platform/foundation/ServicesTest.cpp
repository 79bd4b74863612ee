#include "platform/foundation/Services.hpp"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/OperationQueue.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SerialQueue.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "tests/support/FreshServices.hpp"

namespace {

int hookRuns = 0;
const bool hookAdded = platform::addServicesResetHook([] { ++hookRuns; });

// Set while a reset is under way, from its first step.
std::atomic<bool> resetStarted{false};
const bool stopHookAdded = platform::addServicesStopHook([] { resetStarted = true; });

class ServicesTest : public testsupport::FreshServices {};

TEST_F(ServicesTest, ResetLeavesNothingOfTheRunBefore) {
    ASSERT_TRUE(hookAdded);
    using namespace platform;
    bool timerRan = false, observerRan = false;
    RunLoop::main().after(1.0, [&] { timerRan = true; });
    RunLoop::main().async([&] { timerRan = true; });
    RunLoop::main().advance(0.5);
    timerRan = false;
    RunLoop::main().after(1.0, [&] { timerRan = true; });
    ObserverToken token = NotificationCenter::defaultCenter().addObserver(
        "n", nullptr, [&](const Notification&) { observerRan = true; });
    UserDefaults::standard().setInteger(3, "unitarea");  // not synchronised

    const std::string otherHome = home() + "/device2";
    int runsBefore = hookRuns;
    resetServices({otherHome});

    EXPECT_EQ(hookRuns, runsBefore + 1);
    EXPECT_EQ(appHomeDirectory(), otherHome);
    EXPECT_EQ(RunLoop::main().now(), 0.0);
    RunLoop::main().advance(5.0);
    NotificationCenter::defaultCenter().post("n");
    EXPECT_FALSE(timerRan);
    EXPECT_FALSE(observerRan);
    EXPECT_FALSE(UserDefaults::standard().hasValue("unitarea"));
    EXPECT_EQ(UserDefaults::standard().filePath().rfind(otherHome + "/Preferences/", 0), 0u);
}

// A reset used to destroy the main run loop while a queue's work could still
// post to it (a use-after-free). Now it waits for every queue first: work
// that runs when a reset begins ends before the old loop goes, its posts go
// to that loop and are dropped with it, and the queues work again after.
TEST_F(ServicesTest, AResetWaitsForTheQueuesBeforeTheRunLoopGoes) {
    ASSERT_TRUE(stopHookAdded);
    using namespace platform;
    OperationQueue operations(1);
    SerialQueue serial;
    std::atomic<int> posted{0}, ranOnTheNewLoop{0}, finished{0}, running{0};
    auto work = [&] {
        ++running;
        while (!resetStarted)
            std::this_thread::yield();
        for (int k = 0; k < 1000; ++k) {
            RunLoop::main().async([&] { ++ranOnTheNewLoop; });
            ++posted;
        }
        ++finished;
    };
    resetStarted = false;
    operations.addOperation(work);
    serial.async(work);
    serial.async([&] { ++finished; });             // queued behind: a serial queue runs it too
    operations.addOperation([&] { ++finished; });  // not started: dropped
    while (running < 2)
        std::this_thread::yield();

    resetServices({home()});
    EXPECT_EQ(finished.load(), 3);
    EXPECT_EQ(posted.load(), 2000);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(ranOnTheNewLoop.load(), 0);

    std::atomic<int> after{0};
    operations.addOperation([&] { ++after; });
    operations.waitUntilAllOperationsAreFinished();
    serial.sync([&] { ++after; });
    EXPECT_EQ(after.load(), 2);
}

}  // namespace
