#pragma once
// The main run loop and its clock. Everything the app does on the main thread
// runs from here: deferred calls, repeating timers, display links and work
// handed back from the global queue.
//
// The clock is virtual in tests and scripted runs (time moves only when
// advance() is called, so "0.5 s later" is deterministic) or real in an
// interactive run. Times are kept in whole nanoseconds so that repeated
// advances add up exactly.

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

enum class ClockMode { Virtual, Real };

// A scheduled call; copies share it. Dropping the handle does not cancel.
class TimerHandle {
  public:
    TimerHandle() = default;
    // The call will not run (again). Safe from any thread and after firing.
    void cancel();
    // A one-shot timer that has not fired yet, or a repeating timer that has
    // not been cancelled.
    bool isValid() const;

    struct State;

  private:
    friend class RunLoop;
    friend class DisplayLink;
    explicit TimerHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// A callback once per frame (60 per second of the loop's clock), given the
// frame's time. It stops when paused, invalidated or destroyed.
class DisplayLink {
  public:
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    static constexpr double kFramesPerSecond = 60.0;

    void setPaused(bool paused);
    bool isPaused() const { return paused_; }
    void invalidate();
    bool isValid() const { return valid_; }
    // The clock time of the last frame delivered (0 before the first).
    double timestamp() const { return timestamp_; }

    struct Private;

  private:
    friend class RunLoop;
    DisplayLink() = default;
    void schedule();

    std::shared_ptr<Private> private_;
    TimerHandle timer_;
    bool paused_ = false;
    bool valid_ = true;
    double timestamp_ = 0;
};

class RunLoop {
  public:
    explicit RunLoop(ClockMode mode);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The main run loop. resetServices() installs a fresh one; when nothing
    // was installed, a virtual-clock loop is made on first use.
    static RunLoop& main();
    // Installs the main loop (resetServices does this); the thread that makes
    // the call becomes the main thread. The previous loop's workers are
    // stopped first.
    static void setMain(std::shared_ptr<RunLoop> loop);

    ClockMode clockMode() const;
    // Seconds on the loop's clock since the loop was made.
    double now() const;

    // Runs fn once, `seconds` from now (negative counts as 0). Timers due at
    // the same time run in the order they were scheduled.
    TimerHandle after(double seconds, std::function<void()> fn);
    // Runs fn every `intervalSeconds` (at least 0.1 ms), the first time one
    // interval from now. A real clock that falls behind skips missed calls
    // instead of bunching them.
    TimerHandle every(double intervalSeconds, std::function<void()> fn);
    // Runs fn on the next turn of the loop at the same clock time. Safe to
    // call from any thread.
    void async(std::function<void()> fn);
    // main().async(fn), for threads of their own (an operation queue's):
    // safe while a reset puts a new main loop in place, as the loop being
    // replaced is held until fn is handed to it (and dropped with it).
    static void asyncOnMain(std::function<void()> fn);
    // Starts a display link (see DisplayLink); keep the result alive.
    [[nodiscard]] std::shared_ptr<DisplayLink> addDisplayLink(std::function<void(double)> frame);

    // Runs everything that is due at the current clock time, including work
    // that global-queue jobs still running will hand back, until nothing is
    // left. The clock does not move.
    void runUntilIdle();
    // Moves the clock forward by `seconds`, running every timer in due order
    // at its own due time (timers scheduled on the way included). On a real
    // clock it runs the loop for that long.
    void advance(double seconds);
    // Runs the loop until `until` answers true. On a real clock it sleeps
    // between events; on a virtual clock it jumps from timer to timer and
    // returns when nothing is left to run.
    void run(const std::function<bool()>& until);

    // The global queue: runs work on a small pool of worker threads. Work
    // hands its results back with main().async(...).
    void dispatchGlobal(std::function<void()> work);
    // Stops the worker pool: queued work is dropped, running work finishes.
    void shutdownWorkers();

    bool isMainThread() const;

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

// Whether the caller runs on the thread of the main run loop.
bool isMainThread();

}  // namespace platform
