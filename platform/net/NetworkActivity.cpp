#include "platform/net/NetworkActivity.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/foundation/RunLoop.hpp"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Answers that ask for more are followed this many times.
constexpr int kMostRounds = 8;
// A day: longer timeouts are a slip in the settings, not a wait anyone wants.
constexpr double kLongestTimeoutSeconds = 86400;
// Beyond its timeout, a request is given this long to start late (its queue
// was busy) and to hand its answer over.
constexpr double kGraceSeconds = 0.5;

struct Activity {
    std::mutex mutex;
    std::condition_variable ended;
    std::map<unsigned long long, Clock::time_point> deadlines;
    unsigned long long nextId = 1;
};

Activity& activity() {
    // Never destroyed: requests may end on queue threads while the program
    // exits.
    static Activity* a = new Activity;
    return *a;
}

}  // namespace

NetworkActivity::Request::~Request() {
    Activity& a = activity();
    {
        std::lock_guard<std::mutex> lock(a.mutex);
        a.deadlines.erase(id_);
    }
    a.ended.notify_all();
}

std::unique_ptr<NetworkActivity::Request> NetworkActivity::begin(double timeoutSeconds) {
    if (!std::isfinite(timeoutSeconds) || timeoutSeconds < 0)
        timeoutSeconds = 0;
    timeoutSeconds = std::min(timeoutSeconds, kLongestTimeoutSeconds);
    auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(timeoutSeconds + kGraceSeconds));
    Activity& a = activity();
    std::lock_guard<std::mutex> lock(a.mutex);
    unsigned long long id = a.nextId++;
    a.deadlines[id] = deadline;
    return std::unique_ptr<Request>(new Request(id));
}

size_t NetworkActivity::requestsInFlight() {
    Activity& a = activity();
    std::lock_guard<std::mutex> lock(a.mutex);
    return a.deadlines.size();
}

bool NetworkActivity::waitUntilIdle() {
    Activity& a = activity();
    std::unique_lock<std::mutex> lock(a.mutex);
    while (!a.deadlines.empty()) {
        Clock::time_point last = Clock::time_point::min();
        for (const auto& [id, deadline] : a.deadlines)
            last = std::max(last, deadline);
        if (Clock::now() >= last)
            return false;
        a.ended.wait_until(lock, last);
    }
    return true;
}

void NetworkActivity::takeInAnswers() {
    RunLoop& loop = RunLoop::main();
    loop.runUntilIdle();
    for (int round = 0; round < kMostRounds && requestsInFlight() > 0; ++round) {
        bool finished = waitUntilIdle();
        loop.runUntilIdle();
        if (!finished)
            break;
    }
}

}  // namespace platform
