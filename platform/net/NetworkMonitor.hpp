#pragma once
// Whether a host can be reached, watched over time. The monitor connects to
// the host (a cheap connect, no request) on its own thread: once when it
// starts and then every interval of the main run loop's clock, so a test
// with the virtual clock decides when a check happens. The reachable and
// unreachable callbacks run on the monitor's thread, never the main thread:
// once for the first answer and then on every change. The connect goes
// through the network layer's gate (NetworkAccess.hpp): in airplane mode a
// host other than the device itself is not reachable, without a lookup.

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SerialQueue.hpp"

namespace platform {

enum class NetworkStatus { Unknown, Reachable, Unreachable };

class NetworkMonitor : public std::enable_shared_from_this<NetworkMonitor> {
  public:
    struct Options {
        std::string url;  // "https://host" or "http://host:port"; the port follows the scheme
        double intervalSeconds = 30;
        double timeoutSeconds = 5;  // a connect that takes longer counts as unreachable
    };
    using Callback = std::function<void()>;

    // Make it with std::make_shared: the notifier holds it by a shared pointer.
    explicit NetworkMonitor(Options options);
    // The host, interval and timeout of the service settings (monitor.*).
    static std::shared_ptr<NetworkMonitor> monitorForSettingsHost();
    // Checks still queued are dropped; one that runs is cancelled.
    ~NetworkMonitor();
    NetworkMonitor(const NetworkMonitor&) = delete;
    NetworkMonitor& operator=(const NetworkMonitor&) = delete;

    // Set before startNotifier.
    void setReachableCallback(Callback callback);
    void setUnreachableCallback(Callback callback);

    // Checks at once and then every interval. The running notifier holds the
    // monitor, so it goes on for the life of the main run loop even when no
    // one else keeps it, until stopNotifier() or a reset of the services.
    // Neither is for the monitor's own callbacks. Stopping cancels a check
    // of the notifier that is under way (it answers nothing), so a host that
    // never answers holds up no shutdown.
    void startNotifier();
    void stopNotifier();

    // Checks now on the monitor's thread (callbacks included) and waits for
    // the answer.
    NetworkStatus checkNow();
    // The last answer; Unknown before the first.
    NetworkStatus status() const;
    const Options& options() const { return options_; }

  private:
    enum class CheckKind { Notifier, Now };
    void check(CheckKind kind);

    const Options options_;
    struct State;
    std::unique_ptr<State> state_;
    TimerHandle timer_;
    SerialQueue queue_;  // last: its remaining work may use the members above
};

}  // namespace platform
