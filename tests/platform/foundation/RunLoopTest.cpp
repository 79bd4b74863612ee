#include "platform/foundation/RunLoop.hpp"

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FreshServices.hpp"
#include "tests/support/Gate.hpp"

using platform::RunLoop;
using platform::TimerHandle;

namespace {

class RunLoopTest : public testsupport::FreshServices {
  protected:
    RunLoop& loop() { return RunLoop::main(); }
    // Records "<name>@<clock time in ms>".
    std::function<void()> mark(const std::string& name) {
        return [this, name] {
            log.push_back(name + "@" + std::to_string(std::llround(loop().now() * 1000)));
        };
    }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(RunLoopTest, VirtualClockFiresTimersInDueOrderAtTheirOwnTimes) {
    loop().after(0.5, mark("half"));
    loop().after(0.1, mark("first"));
    loop().after(0.3, mark("tieA"));
    loop().after(0.3, mark("tieB"));  // equal due times keep scheduling order
    loop().after(2.0, mark("late"));
    loop().after(-1, mark("negative"));  // counts as now

    loop().runUntilIdle();
    EXPECT_EQ(log, (Log{"negative@0"}));
    EXPECT_EQ(loop().now(), 0.0);  // running until idle never moves the clock

    loop().advance(1.0);
    EXPECT_EQ(log, (Log{"negative@0", "first@100", "tieA@300", "tieB@300", "half@500"}));
    EXPECT_EQ(loop().now(), 1.0);

    // Small steps add up exactly: ten steps of 0.1 s reach the timer at 2 s.
    for (int k = 0; k < 10; ++k)
        loop().advance(0.1);
    EXPECT_EQ(log.back(), "late@2000");
}

TEST_F(RunLoopTest, TimersScheduledFromATimerRunInTheSameAdvanceWhenDue) {
    loop().after(0.2, [&] {
        mark("outer")();
        loop().after(0, mark("zero"));      // same time, after the outer one
        loop().after(0.3, mark("inner"));   // 0.5: inside the window
        loop().after(5.0, mark("beyond"));  // 5.2: outside it
        loop().async(mark("async"));
    });
    loop().after(0.2, mark("sibling"));  // scheduled before "zero", so it runs first

    loop().advance(1.0);
    EXPECT_EQ(log, (Log{"outer@200", "sibling@200", "zero@200", "async@200", "inner@500"}));
    loop().advance(5.0);
    EXPECT_EQ(log.back(), "beyond@5200");
}

TEST_F(RunLoopTest, CancelledTimersNeverRun) {
    TimerHandle a = loop().after(0.5, mark("a"));
    TimerHandle b = loop().after(0.5, mark("b"));
    TimerHandle c;
    loop().after(0.1, [&] { b.cancel(); });  // cancelled by an earlier timer
    c = loop().after(1.0, mark("c"));
    EXPECT_TRUE(a.isValid());
    a.cancel();
    EXPECT_FALSE(a.isValid());

    loop().advance(2.0);
    EXPECT_EQ(log, (Log{"c@1000"}));
    EXPECT_FALSE(c.isValid());  // fired
    c.cancel();                 // harmless after firing
    TimerHandle empty;
    empty.cancel();
    EXPECT_FALSE(empty.isValid());
}

TEST_F(RunLoopTest, RepeatingTimersKeepTheirCadenceUntilCancelled) {
    int calls = 0;
    TimerHandle t;
    t = loop().every(0.25, [&] {
        mark("tick")();
        if (++calls == 3)
            t.cancel();
    });
    loop().advance(2.0);
    EXPECT_EQ(log, (Log{"tick@250", "tick@500", "tick@750"}));
    EXPECT_FALSE(t.isValid());
}

TEST_F(RunLoopTest, DisplayLinkDeliversSixtyFramesASecondUntilPausedOrGone) {
    std::vector<double> frames;
    auto link = loop().addDisplayLink([&](double t) { frames.push_back(t); });
    loop().advance(1.0);
    ASSERT_EQ(frames.size(), 60u);
    EXPECT_NEAR(frames.front(), 1.0 / 60, 1e-9);
    EXPECT_NEAR(frames.back(), 1.0, 1e-9);
    EXPECT_EQ(link->timestamp(), frames.back());

    link->setPaused(true);
    loop().advance(1.0);
    EXPECT_EQ(frames.size(), 60u);
    link->setPaused(false);
    loop().advance(0.5);
    EXPECT_EQ(frames.size(), 90u);

    link.reset();  // destroying the link stops it
    loop().advance(1.0);
    EXPECT_EQ(frames.size(), 90u);

    auto other = loop().addDisplayLink([&](double t) { frames.push_back(t); });
    other->invalidate();
    other->setPaused(false);  // an invalidated link stays stopped
    loop().advance(1.0);
    EXPECT_EQ(frames.size(), 90u);
}

TEST_F(RunLoopTest, GlobalQueueHandsResultsBackToTheMainThread) {
    std::vector<int> results;
    std::atomic<bool> workerWasMain{true};
    // The jobs after the first wait until the main thread has run the first
    // one's result, so runUntilIdle is entered while they are still running.
    testsupport::Gate firstHandedBack;
    for (int k = 0; k < 8; ++k) {
        loop().dispatchGlobal([&, k] {
            workerWasMain = workerWasMain && platform::isMainThread();
            if (k > 0) {
                EXPECT_TRUE(firstHandedBack.wait());
            }
            RunLoop::main().async([&, k] {
                EXPECT_TRUE(platform::isMainThread());
                results.push_back(k);
                if (k == 0)
                    firstHandedBack.open();
            });
        });
    }
    // Idle includes the work the jobs still hand back.
    loop().runUntilIdle();
    ASSERT_EQ(results.size(), 8u);
    EXPECT_EQ(results.front(), 0);
    EXPECT_FALSE(workerWasMain);
    EXPECT_TRUE(platform::isMainThread());
    EXPECT_EQ(loop().now(), 0.0);
}

TEST_F(RunLoopTest, AsyncFromOtherThreadsIsSafe) {
    int count = 0;  // touched on the main thread only
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int k = 0; k < 250; ++k)
                RunLoop::main().async([&] { ++count; });
        });
    }
    for (auto& t : threads)
        t.join();
    loop().runUntilIdle();
    EXPECT_EQ(count, 1000);
}

// What a dropped job owns may, as it goes, wait for a thread that hands work
// to the loop (a tile overlay's own queue does). Dropping the jobs used to
// hold the loop's lock, so that thread could never finish: the reset hung.
TEST_F(RunLoopTest, DroppedJobsMayWaitForThreadsThatHandWorkToTheLoop) {
    std::atomic<bool> released{false};
    // Every worker busy, so that the last job is still queued at the end.
    for (int k = 0; k < 32; ++k) {
        loop().dispatchGlobal([&released] {
            while (!released)
                std::this_thread::yield();
        });
    }
    class HandsWorkBackAsItGoes {
      public:
        explicit HandsWorkBackAsItGoes(std::atomic<bool>& released) : released_(released) {}
        ~HandsWorkBackAsItGoes() {
            std::thread handing([] { RunLoop::main().async([] {}); });
            handing.join();
            released_ = true;
        }

      private:
        std::atomic<bool>& released_;
    };
    auto owned = std::make_shared<HandsWorkBackAsItGoes>(released);
    loop().dispatchGlobal([owned] {});
    owned.reset();
    loop().shutdownWorkers();
    EXPECT_TRUE(released);
}

TEST_F(RunLoopTest, VirtualRunJumpsToTimersAndStopsWhenNothingIsLeft) {
    bool done = false;
    loop().after(3.0, [&] { done = true; });
    loop().run([&] { return done; });
    EXPECT_TRUE(done);
    EXPECT_EQ(loop().now(), 3.0);
    loop().run([] { return false; });  // returns: nothing could change
}

TEST(RunLoopRealClock, RunsUntilThePredicateHolds) {
    RunLoop real(platform::ClockMode::Real);
    bool fired = false;
    real.after(0.02, [&] { fired = true; });
    real.run([&] { return fired; });
    EXPECT_TRUE(fired);
    EXPECT_GE(real.now(), 0.02);
}

}  // namespace
