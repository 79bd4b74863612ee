/*
 * Implements a run loop with its own clock, one-shot and repeating timers, a queue of deferred
 * calls, a worker pool for global jobs, and display links built on repeating timers. All mutable
 * loop state lives in RunLoop::Impl under one mutex. Callbacks are taken out under that lock and
 * run after it is released, so they may schedule more work. Time is an int64 nanosecond count:
 * either a virtual counter that only advance() and run() move, or steady-clock time since
 * construction. inFlight counts global jobs not yet finished, so runUntilIdle can wait for the
 * results those jobs post back through async.
 */
#include "platform/foundation/RunLoop.hpp"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

// Shared by the handle and the queued Timer. The flags are atomic because cancel may come from any
// thread without the loop's mutex.
struct TimerHandle::State {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> fired{false};
    bool repeating = false;
};

void TimerHandle::cancel() {
    if (state_)
        state_->cancelled = true;
}

bool TimerHandle::isValid() const {
    // A one-shot stays valid until it fires; a repeating timer stays valid until it is cancelled.
    return state_ && !state_->cancelled && (state_->repeating || !state_->fired);
}

namespace {

constexpr int64_t kNanosPerSecond = 1000000000;
constexpr int kGlobalWorkers = 3;
// How often a real-clock run() looks at its predicate while nothing happens.
constexpr auto kRealPollInterval = std::chrono::milliseconds(10);

// Example: 0.5 s gives 500000000. The cap keeps llround within int64 range.
int64_t toNanos(double seconds) {
    if (!(seconds > 0))
        return 0;  // negative and NaN delays run at once
    double ns = seconds * kNanosPerSecond;
    if (ns >= 9.0e18)
        return INT64_C(9000000000000000000);
    return std::llround(ns);
}

struct Timer {
    std::shared_ptr<TimerHandle::State> state;
    // Held by pointer so the callback can be run after the Timer has been moved back into the map
    // or erased.
    std::shared_ptr<std::function<void()>> fn;
    double intervalSeconds = 0;  // 0 for a one-shot timer
    // Due times are computed by multiplication from the anchor rather than by repeated addition,
    // so rounding does not drift: interval 0.1 gives calls at anchor + 0.1, 0.2, 0.3 s.
    int64_t anchorNanos = 0;     // a repeating timer's k-th call is due at anchor + k intervals
    int64_t count = 0;
};

}  // namespace

struct RunLoop::Impl {
    // start is taken at construction, so now() reads 0 on a new loop.
    explicit Impl(ClockMode m) : mode(m), start(std::chrono::steady_clock::now()) {}

    const ClockMode mode;
    const std::chrono::steady_clock::time_point start;
    std::atomic<int64_t> virtualNanos{0};
    // The constructing thread, until setMain overwrites it.
    std::thread::id mainThread = std::this_thread::get_id();

    std::mutex mutex;
    std::condition_variable mainWake;  // async work arrived or a global job ended
    std::deque<std::function<void()>> asyncQueue;
    // Keyed by (due time, sequence) so that equal due times keep FIFO order.
    std::map<std::pair<int64_t, uint64_t>, Timer> timers;
    // Tie-breaker that grows with every insert, giving FIFO order among equal due times.
    uint64_t sequence = 0;

    std::condition_variable workerWake;
    std::deque<std::function<void()>> globalJobs;
    std::vector<std::thread> workers;
    int inFlight = 0;  // global jobs queued or running
    bool stopping = false;

    int64_t nowNanos() const {
        if (mode == ClockMode::Virtual)
            return virtualNanos.load();
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    }

    void insertLocked(int64_t due, Timer timer) {
        timers.emplace(std::make_pair(due, sequence++), std::move(timer));
    }

    // Runs the async queue (including work it adds) and then every timer due
    // now. Answers whether anything ran.
    bool runOnePass() {
        // Work that a callback queues is picked up in this same loop, before any timer runs.
        bool ran = false;
        while (true) {
            std::function<void()> fn;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (asyncQueue.empty())
                    break;
                fn = std::move(asyncQueue.front());
                asyncQueue.pop_front();
            }
            ran = true;
            if (fn)
                fn();
        }
        while (true) {
            std::shared_ptr<std::function<void()>> fn;
            {
                std::lock_guard<std::mutex> lock(mutex);
                int64_t now = nowNanos();
                auto it = timers.begin();
                // A timer scheduled with zero delay by a callback is already due and runs in this
                // same pass.
                if (it == timers.end() || it->first.first > now)
                    break;
                Timer timer = std::move(it->second);
                timers.erase(it);
                // A cancelled timer is dropped without running and without being marked fired.
                if (timer.state->cancelled)
                    continue;
                fn = timer.fn;
                if (timer.intervalSeconds > 0) {
                    int64_t due;
                    // Skips missed calls. With interval 0.1, anchor 0 and a pop at 0.35 s, the
                    // count goes 2, 3, 4 and the next due time is 0.4, so 0.2 and 0.3 do not run
                    // separately.
                    do {
                        ++timer.count;
                        due = timer.anchorNanos +
                              toNanos(timer.intervalSeconds * static_cast<double>(timer.count));
                    } while (due <= now);
                    // Re-inserted before the callback runs, so a cancel from inside the callback
                    // is seen at the next pop.
                    insertLocked(due, std::move(timer));
                } else {
                    // Marked before the call, so isValid() already answers false inside the
                    // callback.
                    timer.state->fired = true;
                }
            }
            ran = true;
            (*fn)();
        }
        return ran;
    }

    // The due time of the earliest timer still wanted, if any.
    bool nextDueLocked(int64_t& due) {
        // Cancelled timers are pruned from the front, so they neither move the virtual clock nor
        // set a real-clock wake-up time.
        while (!timers.empty() && timers.begin()->second.state->cancelled) {
            timers.erase(timers.begin());
        }
        if (timers.empty())
            return false;
        due = timers.begin()->first.first;
        return true;
    }

    void workerLoop() {
        while (true) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                workerWake.wait(lock, [&] { return stopping || !globalJobs.empty(); });
                // Checked before the queue, so jobs still queued at shutdown never run.
                if (stopping)
                    return;
                job = std::move(globalJobs.front());
                globalJobs.pop_front();
            }
            job();
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Decremented only after the job returns, so anything the job posted through async
                // is already queued when runUntilIdle sees the count fall.
                --inFlight;
            }
            mainWake.notify_all();
        }
    }

    void shutdown() {
        std::vector<std::thread> joining;
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            // Only the dropped jobs are subtracted; running jobs subtract themselves when they
            // finish, so the count still reaches zero.
            inFlight -= static_cast<int>(globalJobs.size());
            dropped.swap(globalJobs);
            // stopping is never cleared, so dispatchGlobal ignores all later work on this loop.
            joining.swap(workers);
        }
        // Dropped outside the lock: what a job holds may, as it goes, wait
        // for threads that are handing work to this loop.
        dropped.clear();
        workerWake.notify_all();
        for (auto& t : joining)
            t.join();
        // Wakes a runUntilIdle that is waiting on inFlight so it rechecks the new count.
        mainWake.notify_all();
    }
};

RunLoop::RunLoop(ClockMode mode) : impl_(std::make_shared<Impl>(mode)) {}

RunLoop::~RunLoop() {
    // Workers capture a raw Impl pointer, so they must be joined before impl_ can go.
    impl_->shutdown();
}

namespace {
std::mutex& mainLoopMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<RunLoop>& mainLoopSlot() {
    static std::shared_ptr<RunLoop> loop;
    return loop;
}
}  // namespace

RunLoop& RunLoop::main() {
    std::lock_guard<std::mutex> lock(mainLoopMutex());
    auto& slot = mainLoopSlot();
    // Do not keep the returned reference across setMain, which may drop the loop's last owner.
    if (!slot)
        slot = std::make_shared<RunLoop>(ClockMode::Virtual);
    return *slot;
}

void RunLoop::asyncOnMain(std::function<void()> fn) {
    std::shared_ptr<RunLoop> loop;
    {
        std::lock_guard<std::mutex> lock(mainLoopMutex());
        auto& slot = mainLoopSlot();
        if (!slot)
            slot = std::make_shared<RunLoop>(ClockMode::Virtual);
        // The copy keeps the loop alive until async returns, even if setMain swaps the slot
        // meanwhile.
        loop = slot;
    }
    loop->async(std::move(fn));
}

void RunLoop::setMain(std::shared_ptr<RunLoop> loop) {
    std::shared_ptr<RunLoop> previous;
    {
        std::lock_guard<std::mutex> lock(mainLoopMutex());
        previous = mainLoopSlot();
    }
    // Stop the old workers while the old loop is still installed, so a job
    // that is finishing hands its result to the loop it came from.
    if (previous)
        previous->shutdownWorkers();
    if (loop)
        loop->impl_->mainThread = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(mainLoopMutex());
    // The replaced loop is held by previous, which is destroyed after this lock, so its destructor
    // runs without mainLoopMutex held.
    mainLoopSlot() = std::move(loop);
}

ClockMode RunLoop::clockMode() const {
    return impl_->mode;
}

double RunLoop::now() const {
    return static_cast<double>(impl_->nowNanos()) / static_cast<double>(kNanosPerSecond);
}

TimerHandle RunLoop::after(double seconds, std::function<void()> fn) {
    auto state = std::make_shared<TimerHandle::State>();
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Timer timer{state, std::make_shared<std::function<void()>>(std::move(fn)), 0, 0, 0};
    // A negative or NaN delay counts as zero, so the timer is due now and runs on the next pass.
    impl_->insertLocked(impl_->nowNanos() + toNanos(seconds), std::move(timer));
    impl_->mainWake.notify_all();
    return TimerHandle(state);
}

TimerHandle RunLoop::every(double intervalSeconds, std::function<void()> fn) {
    auto state = std::make_shared<TimerHandle::State>();
    state->repeating = true;
    // The extra check exists because std::max(NaN, x) returns NaN.
    double interval = std::max(intervalSeconds, 0.0001);
    if (std::isnan(intervalSeconds))
        interval = 0.0001;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    int64_t now = impl_->nowNanos();
    // Anchored at now with count 1, so the first call is due one interval later.
    Timer timer{state, std::make_shared<std::function<void()>>(std::move(fn)), interval, now, 1};
    impl_->insertLocked(now + toNanos(interval), std::move(timer));
    impl_->mainWake.notify_all();
    return TimerHandle(state);
}

void RunLoop::async(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->asyncQueue.push_back(std::move(fn));
    }
    impl_->mainWake.notify_all();
}

// Returns only when a pass ran nothing, the async queue is empty and no global job is in flight.
// Timers due later are not waited for.
void RunLoop::runUntilIdle() {
    while (true) {
        if (impl_->runOnePass())
            continue;
        std::unique_lock<std::mutex> lock(impl_->mutex);
        if (!impl_->asyncQueue.empty())
            continue;
        if (impl_->inFlight == 0)
            return;
        impl_->mainWake.wait(lock,
                             [&] { return !impl_->asyncQueue.empty() || impl_->inFlight == 0; });
    }
}

void RunLoop::advance(double seconds) {
    if (impl_->mode == ClockMode::Real) {
        double end = now() + std::max(seconds, 0.0);
        run([&] { return now() >= end; });
        return;
    }
    // Steps the clock to each due time up to the target, so every callback sees now() equal to its
    // own due time. Example: at 0 with after(0.3) and every(0.5), advance(1.0) sets the clock to
    // 0.3, then 0.5, then 1.0, and the repeating timer runs at both 0.5 and 1.0.
    int64_t target = impl_->virtualNanos.load() + toNanos(seconds);
    while (true) {
        runUntilIdle();
        std::lock_guard<std::mutex> lock(impl_->mutex);
        int64_t due = 0;
        if (!impl_->nextDueLocked(due) || due > target)
            break;
        // The clock never moves backwards.
        impl_->virtualNanos = std::max(due, impl_->virtualNanos.load());
    }
    impl_->virtualNanos = std::max(target, impl_->virtualNanos.load());
    runUntilIdle();
}

void RunLoop::run(const std::function<bool()>& until) {
    // Returns when until answers true, or when no timers remain after the loop goes idle, since
    // nothing could then change.
    if (impl_->mode == ClockMode::Virtual) {
        while (true) {
            runUntilIdle();
            if (until())
                return;
            std::lock_guard<std::mutex> lock(impl_->mutex);
            int64_t due = 0;
            if (!impl_->nextDueLocked(due))
                return;  // nothing could ever change
            impl_->virtualNanos = std::max(due, impl_->virtualNanos.load());
        }
    }
    // Sleeps until the earlier of the next timer and a 10 ms poll. Only queued async work ends the
    // wait early; a finished global job wakes the wait, but the predicate keeps it sleeping.
    while (!until()) {
        if (impl_->runOnePass())
            continue;
        std::unique_lock<std::mutex> lock(impl_->mutex);
        if (!impl_->asyncQueue.empty())
            continue;
        auto wakeAt = std::chrono::steady_clock::now() + kRealPollInterval;
        int64_t due = 0;
        if (impl_->nextDueLocked(due)) {
            // due counts nanoseconds since start, so this turns it into a steady_clock time point.
            auto timerAt = impl_->start + std::chrono::nanoseconds(due);
            wakeAt = std::min(wakeAt, timerAt);
        }
        impl_->mainWake.wait_until(lock, wakeAt, [&] { return !impl_->asyncQueue.empty(); });
    }
}

void RunLoop::dispatchGlobal(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // After shutdown the work is dropped without running.
        if (impl_->stopping)
            return;
        // Workers start lazily, on the first dispatch only.
        if (impl_->workers.empty()) {
            Impl* impl = impl_.get();
            for (int k = 0; k < kGlobalWorkers; ++k) {
                impl_->workers.emplace_back([impl] { impl->workerLoop(); });
            }
        }
        impl_->globalJobs.push_back(std::move(work));
        // Counted before any worker can take the job, so runUntilIdle waits for it.
        ++impl_->inFlight;
    }
    impl_->workerWake.notify_one();
}

void RunLoop::shutdownWorkers() {
    impl_->shutdown();
}

bool RunLoop::isMainThread() const {
    // Compares against the constructing thread, or the thread that last called setMain.
    return std::this_thread::get_id() == impl_->mainThread;
}

bool isMainThread() {
    return RunLoop::main().isMainThread();
}

// ---- DisplayLink ----

struct DisplayLink::Private {
    // Weak, so a link does not keep its loop alive; schedule does nothing once the loop is gone.
    std::weak_ptr<RunLoop::Impl> loop;
    std::function<void(double)> frame;
};

std::shared_ptr<DisplayLink> RunLoop::addDisplayLink(std::function<void(double)> frame) {
    // Plain new because the constructor is private to make_shared.
    std::shared_ptr<DisplayLink> link(new DisplayLink());
    link->private_ = std::make_shared<DisplayLink::Private>();
    link->private_->loop = impl_;
    link->private_->frame = std::move(frame);
    link->schedule();
    return link;
}

void DisplayLink::schedule() {
    auto impl = private_->loop.lock();
    if (!impl)
        return;
    // The timer holds the link weakly: a destroyed link simply stops.
    std::weak_ptr<Private> weakPrivate = private_;
    // self is used only after weakPrivate locks. The link is private_'s only owner, so the link
    // still exists at that point.
    DisplayLink* self = this;
    auto state = std::make_shared<TimerHandle::State>();
    state->repeating = true;
    // The raw impl pointer is enough because the timer lives in that Impl's own map.
    auto fn = std::make_shared<std::function<void()>>([weakPrivate, self, impl = impl.get()] {
        auto p = weakPrivate.lock();
        if (!p)
            return;
        double t = static_cast<double>(impl->nowNanos()) / static_cast<double>(kNanosPerSecond);
        self->timestamp_ = t;
        if (p->frame)
            p->frame(t);
    });
    std::lock_guard<std::mutex> lock(impl->mutex);
    int64_t now = impl->nowNanos();
    // With the anchor, the 60th frame after scheduling is due exactly one second later.
    double interval = 1.0 / kFramesPerSecond;
    Timer timer{state, fn, interval, now, 1};
    impl->insertLocked(now + toNanos(interval), std::move(timer));
    impl->mainWake.notify_all();
    // Replaces the old handle. setPaused cancels before it reschedules, so one timer is live at a
    // time.
    timer_ = TimerHandle(state);
}

void DisplayLink::setPaused(bool paused) {
    // For an invalidated link only the flag changes, so unpausing it does not restart frames.
    if (paused == paused_ || !valid_) {
        paused_ = paused;
        return;
    }
    paused_ = paused;
    if (paused) {
        timer_.cancel();
    } else {
        // The new timer is anchored at resume time, so frame times restart from there.
        schedule();
    }
}

void DisplayLink::invalidate() {
    valid_ = false;
    // Permanent: valid_ is never set back to true.
    timer_.cancel();
}

DisplayLink::~DisplayLink() {
    // The map entry itself is discarded later, when it is popped or pruned.
    timer_.cancel();
}

}  // namespace platform
