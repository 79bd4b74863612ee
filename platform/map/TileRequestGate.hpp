#pragma once
// How the maps treat one tile server, shared by every map view and snapshot
// that draws its tiles, so that what one of them learns the others keep:
//
// - A tile that failed is not asked for again until its back-off has
//   passed: 1 s after its first failure, doubling with each failure after
//   that, a minute at most; as long as the reply asked for when it named a
//   wait (Retry-After).
// - A 429 (too many requests), or any failed reply that names a wait, stops
//   every request to the server until that wait has passed; a 429 without
//   one backs off as a tile does, counting the server's refusals in a row.
// - A tile that arrives clears its failures and the server's refusals.
//
// Times are seconds on the main run loop's clock. Main thread only.

#include <map>
#include <memory>
#include <string>

#include "platform/net/HTTPClient.hpp"

namespace platform {

class TileRequestGate {
  public:
    static constexpr double kFirstBackOffSeconds = 1;
    static constexpr double kLongestBackOffSeconds = 60;
    // A longer wait named by a server is taken as this, a day: a relaunch
    // asks again anyway.
    static constexpr double kLongestServerWaitSeconds = 86400;

    // The gate of the server of a URL template (its scheme, host and port);
    // the same object for every template of that server until the services
    // are reset.
    static std::shared_ptr<TileRequestGate> forTemplate(const std::string& URLTemplate);

    // The back-off after `failures` failures in a row (1 or more).
    static double backOffSeconds(int failures);

    // Whether the tile (any text that names it for this server) may be asked
    // for at `now`: neither it nor the server is backing off.
    bool mayRequest(const std::string& tile, double now) const;
    // Until when every request to the server waits; at most `now` when none
    // does.
    double pausedUntil() const { return pausedUntil_; }

    void tileArrived(const std::string& tile);
    void tileFailed(const std::string& tile, const HTTPError& error, double now);

  private:
    struct Failures {
        int count = 0;
        double retryAt = 0;
    };
    void forgetOldFailures(double now);

    std::map<std::string, Failures> tiles_;
    int refusals_ = 0;
    double pausedUntil_ = 0;
};

}  // namespace platform
