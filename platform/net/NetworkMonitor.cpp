/*
 * Runs the reachability checks of NetworkMonitor. Each check connects to the URL through the
 * network layer's gate on the monitor's serial queue. It stores the status and calls the matching
 * callback when the status changed. State is shared between those checks and the threads that
 * start, stop or destroy the monitor. Its atomic flags and the registered TransferCancel let a
 * stop cut a running notifier check short. Started monitors stay alive in a process-wide list,
 * which a services stop hook empties, stopping each monitor.
 */
#include "platform/net/NetworkMonitor.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/foundation/Services.hpp"
#include "platform/net/ServiceSettings.hpp"
#include "platform/net/detail/Transfer.hpp"

namespace platform {
namespace {

// Started monitors, kept alive here so that a monitor no one holds goes on
// reporting. A reset of the services stops them before the queues stop, so
// a check waiting on a silent host is cancelled rather than waited for.
std::mutex& runningMutex() {
    static std::mutex m;
    return m;
}

std::vector<std::shared_ptr<NetworkMonitor>>& running() {
    static std::vector<std::shared_ptr<NetworkMonitor>> list;
    return list;
}

// The list is swapped out under the lock, and each monitor is stopped after the lock is released,
// because stopNotifier takes runningMutex itself. The local vector then drops the last references.
const bool registered = addServicesStopHook([] {
    std::vector<std::shared_ptr<NetworkMonitor>> stopping;
    {
        std::lock_guard<std::mutex> lock(runningMutex());
        stopping.swap(running());
    }
    for (auto& monitor : stopping)
        monitor->stopNotifier();
});

}  // namespace

// status starts Unknown, so the first answer always differs from it. stopped is set only by the
// destructor. notifying follows startNotifier and stopNotifier.
struct NetworkMonitor::State {
    std::mutex mutex;
    Callback reachable;
    Callback unreachable;
    std::atomic<NetworkStatus> status{NetworkStatus::Unknown};
    std::atomic<bool> stopped{false};
    std::atomic<bool> notifying{false};
    // The notifier's check under way, if any (guarded by `mutex`).
    std::shared_ptr<detail::TransferCancel> notifierCheck;

    // Copies the pointer under the lock and cancels outside it. The copy keeps the TransferCancel
    // alive even if the check resets notifierCheck meanwhile.
    void cancelNotifierCheck() {
        std::shared_ptr<detail::TransferCancel> running;
        {
            std::lock_guard<std::mutex> lock(mutex);
            running = notifierCheck;
        }
        if (running)
            running->cancel();
    }
};

NetworkMonitor::NetworkMonitor(Options options)
    : options_(std::move(options)), state_(std::make_unique<State>()) {
    detail::initialiseCurl();
}

std::shared_ptr<NetworkMonitor> NetworkMonitor::monitorForSettingsHost() {
    auto settings = ServiceSettings::current();
    Options options;
    options.url = settings->text(servicekeys::kMonitorScheme) + "://" +
                  settings->text(servicekeys::kMonitorHost);
    options.intervalSeconds =
        settings->positiveNumber(servicekeys::kMonitorIntervalSeconds, options.intervalSeconds);
    options.timeoutSeconds =
        settings->positiveNumber(servicekeys::kMonitorTimeoutSeconds, options.timeoutSeconds);
    return std::make_shared<NetworkMonitor>(std::move(options));
}

// stopped is set first, so a check already past its start test stores its status but calls no
// callback.
NetworkMonitor::~NetworkMonitor() {
    state_->stopped = true;
    timer_.cancel();
    state_->cancelNotifierCheck();
}

void NetworkMonitor::setReachableCallback(Callback callback) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->reachable = std::move(callback);
}

void NetworkMonitor::setUnreachableCallback(Callback callback) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->unreachable = std::move(callback);
}

// A valid timer means the notifier already runs, so a second start does nothing. The timer holds
// only a weak pointer: the running list keeps the monitor alive, and once the monitor is gone a
// tick queues nothing.
void NetworkMonitor::startNotifier() {
    if (timer_.isValid())
        return;
    std::shared_ptr<NetworkMonitor> self = shared_from_this();
    {
        std::lock_guard<std::mutex> lock(runningMutex());
        running().push_back(self);
    }
    state_->notifying = true;
    queue_.async([this] { check(CheckKind::Notifier); });
    std::weak_ptr<NetworkMonitor> weak = self;
    timer_ = RunLoop::main().every(options_.intervalSeconds, [weak] {
        if (auto monitor = weak.lock())
            monitor->queue_.async([raw = monitor.get()] { raw->check(CheckKind::Notifier); });
    });
}

void NetworkMonitor::stopNotifier() {
    timer_.cancel();
    state_->notifying = false;
    state_->cancelNotifierCheck();
    std::shared_ptr<NetworkMonitor> keep;  // released after the lock
    std::lock_guard<std::mutex> lock(runningMutex());
    auto& list = running();
    auto it =
        std::find_if(list.begin(), list.end(),
                     [this](const std::shared_ptr<NetworkMonitor>& m) { return m.get() == this; });
    // If the list held the last reference, the monitor is destroyed when keep goes, after the
    // lock; nothing touches this afterwards.
    if (it != list.end()) {
        keep = std::move(*it);
        list.erase(it);
    }
}

// A Now check is never registered in notifierCheck, so stopNotifier does not cut it short.
NetworkStatus NetworkMonitor::checkNow() {
    queue_.sync([this] { check(CheckKind::Now); });
    return status();
}

NetworkStatus NetworkMonitor::status() const {
    return state_->status.load();
}

// Runs on the monitor's thread.
void NetworkMonitor::check(CheckKind kind) {
    // A Now check runs even while the notifier is off.
    if (state_->stopped || (kind == CheckKind::Notifier && !state_->notifying))
        return;
    // The cancel is registered before notifying is read again. A stopNotifier that ran between the
    // two tests found no check to cancel, so the second test cancels it, and attach then refuses
    // to start the transfer.
    auto cancel = std::make_shared<detail::TransferCancel>();
    if (kind == CheckKind::Notifier) {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->notifierCheck = cancel;
    }
    // Stopped between the test above and the registration: no check.
    if (kind == CheckKind::Notifier && !state_->notifying)
        cancel->cancel();
    bool reachable = false;
    bool cancelled = false;
    if (CURL* curl = curl_easy_init()) {
        // Capped at an hour, rounded to milliseconds and at least 1: 5 s gives 5000, and 0.0004 s
        // rounds to 0 and becomes 1, since 0 would mean no timeout to curl.
        long timeoutMs =
            std::max(1L, std::lround(std::min(options_.timeoutSeconds, 3600.0) * 1000));
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Success then means only that the connection was set up; NOSIGNAL keeps curl's timeouts
        // from using signals on this thread.
        curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        detail::TransferResult result = detail::performTransfer(curl, options_.url, cancel.get());
        // A refusal by airplane mode counts as unreachable; a cancelled check answers nothing.
        reachable = !result.cancelled && !result.notConnected && result.code == CURLE_OK;
        cancelled = result.cancelled;
        curl_easy_cleanup(curl);
    }
    if (kind == CheckKind::Notifier) {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->notifierCheck.reset();
    }
    if (cancelled)
        return;
    NetworkStatus now = reachable ? NetworkStatus::Reachable : NetworkStatus::Unreachable;
    NetworkStatus before = state_->status.exchange(now);
    if (now == before || state_->stopped)
        return;
    Callback callback;
    {
        // Copied under the lock and called outside it, so a callback that sets a callback does not
        // block on this mutex.
        std::lock_guard<std::mutex> lock(state_->mutex);
        callback = reachable ? state_->reachable : state_->unreachable;
    }
    if (callback)
        callback();
}

}  // namespace platform
