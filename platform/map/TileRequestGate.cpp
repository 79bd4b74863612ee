#include "platform/map/TileRequestGate.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Services.hpp"
#include "platform/foundation/Strings.hpp"

namespace platform {
namespace {

constexpr long kTooManyRequests = 429;
// Failures of this many tiles are remembered before the ones whose
// back-off ended long ago are let go.
constexpr size_t kRememberedTiles = 1024;

std::map<std::string, std::shared_ptr<TileRequestGate>>& gates() {
    static std::map<std::string, std::shared_ptr<TileRequestGate>> all;
    return all;
}

const bool registered = addServicesResetHook([] { gates().clear(); });

// "https://tiles.example:8080/{z}/{x}/{y}.png" -> "https://tiles.example:8080".
std::string serverOf(const std::string& URLTemplate) {
    const size_t scheme = URLTemplate.find("://");
    if (scheme == std::string::npos)
        return URLTemplate;
    const size_t end = URLTemplate.find_first_of("/?#", scheme + 3);
    return lowercase(URLTemplate.substr(0, end));
}

// A wait named by a server, within reason.
double serverWait(double seconds) {
    if (!std::isfinite(seconds))
        return TileRequestGate::kLongestServerWaitSeconds;
    return std::clamp(seconds, 0.0, TileRequestGate::kLongestServerWaitSeconds);
}

}  // namespace

std::shared_ptr<TileRequestGate> TileRequestGate::forTemplate(const std::string& URLTemplate) {
    auto& gate = gates()[serverOf(URLTemplate)];
    if (!gate)
        gate = std::make_shared<TileRequestGate>();
    return gate;
}

double TileRequestGate::backOffSeconds(int failures) {
    if (failures <= 1)
        return kFirstBackOffSeconds;
    // 2^6 s already passes the minute; no need to grow the power further.
    return std::min(kLongestBackOffSeconds,
                    kFirstBackOffSeconds * std::exp2(std::min(failures - 1, 6)));
}

bool TileRequestGate::mayRequest(const std::string& tile, double now) const {
    if (now < pausedUntil_)
        return false;
    auto it = tiles_.find(tile);
    return it == tiles_.end() || now >= it->second.retryAt;
}

void TileRequestGate::tileArrived(const std::string& tile) {
    tiles_.erase(tile);
    refusals_ = 0;
}

void TileRequestGate::tileFailed(const std::string& tile, const HTTPError& error, double now) {
    forgetOldFailures(now);
    Failures& failures = tiles_[tile];
    failures.count = std::min(failures.count + 1, 1000);
    double wait = backOffSeconds(failures.count);
    if (error.retryAfterSeconds) {
        // The server's own wait, for this tile and every other.
        wait = serverWait(*error.retryAfterSeconds);
        pausedUntil_ = std::max(pausedUntil_, now + wait);
    } else if (error.statusCode == kTooManyRequests) {
        refusals_ = std::min(refusals_ + 1, 1000);
        pausedUntil_ = std::max(pausedUntil_, now + backOffSeconds(refusals_));
    }
    failures.retryAt = now + wait;
}

void TileRequestGate::forgetOldFailures(double now) {
    if (tiles_.size() < kRememberedTiles)
        return;
    // A tile whose back-off ended a good while ago starts afresh.
    for (auto it = tiles_.begin(); it != tiles_.end();)
        it = it->second.retryAt + kLongestBackOffSeconds < now ? tiles_.erase(it) : std::next(it);
    // Still too many, all recent: the oldest go.
    while (tiles_.size() >= kRememberedTiles) {
        auto oldest = std::min_element(
            tiles_.begin(), tiles_.end(),
            [](const auto& a, const auto& b) { return a.second.retryAt < b.second.retryAt; });
        tiles_.erase(oldest);
    }
}

}  // namespace platform
