#include "measure/OSMTileOverlay.hpp"

#include <random>

#include "platform/foundation/Format.hpp"
#include "platform/foundation/OperationQueue.hpp"
#include "platform/foundation/Strings.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/net/KeyValueCache.hpp"

OSMTileOverlay::OSMTileOverlay(const std::string& URLTemplate)
    : platform::TileOverlay(URLTemplate),
      operationQueue(std::make_unique<platform::OperationQueue>()) {}

// The queue goes first: tiles not started are dropped, running ones finish.
OSMTileOverlay::~OSMTileOverlay() {
    operationQueue.reset();
}

std::string OSMTileOverlay::tileUrl() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tileUrl_;
}

void OSMTileOverlay::setTileUrl(const std::string& letters) {
    std::lock_guard<std::mutex> lock(mutex_);
    tileUrl_ = letters;
}

std::string OSMTileOverlay::URLForTilePath(const platform::TileOverlayPath& path) const {
    std::string url = platform::replace(URLTemplate(), "{z}", platform::format("%ld", path.z));
    url = platform::replace(url, "{x}", platform::format("%ld", path.x));
    url = platform::replace(url, "{y}", platform::format("%ld", path.y));
    std::string letters = tileUrl();
    if (!letters.empty()) {
        // One letter per URL, every letter equally likely; the map view loads
        // from several threads, so each has its own generator.
        thread_local std::mt19937 generator{std::random_device{}()};
        std::uniform_int_distribution<size_t> pick(0, letters.size() - 1);
        url = platform::replace(url, "{s}", std::string(1, letters[pick(generator)]));
    }
    return url;
}

namespace {

// The template without the value of its "apikey" parameter: cache entries
// are written to disk with their key, and the service's key is a secret.
// Tiles of the same template look alike whatever key fetched them.
std::string withoutApiKey(const std::string& urlTemplate) {
    static const std::string kParameter = "apikey=";
    std::string out = urlTemplate;
    size_t at = out.find(kParameter);
    while (at != std::string::npos) {
        const size_t valueStart = at + kParameter.size();
        const size_t valueEnd = out.find('&', valueStart);
        out.erase(valueStart,
                  valueEnd == std::string::npos ? std::string::npos : valueEnd - valueStart);
        at = out.find(kParameter, valueStart);
    }
    return out;
}

}  // namespace

std::string OSMTileOverlay::cacheKeyForTilePath(const platform::TileOverlayPath& path) const {
    return platform::format("%@-%ld-%ld-%ld", withoutApiKey(URLTemplate()), path.x, path.y, path.z);
}

void OSMTileOverlay::loadTileAtPath(const platform::TileOverlayPath& path, TileResult result) {
    if (!useCache()) {
        platform::TileOverlay::loadTileAtPath(path, std::move(result));
        return;
    }
    std::string key = cacheKeyForTilePath(path);
    std::shared_ptr<platform::KeyValueCache> cache = platform::KeyValueCache::shared();
    if (std::optional<std::vector<uint8_t>> cached = cache->dataForKey(key)) {
        if (result)
            result(std::move(cached), std::nullopt);
        return;
    }
    platform::HTTPRequest request{URLForTilePath(path), tileTimeoutSeconds()};
    platform::HTTPClient::shared()->get(
        request, *operationQueue,
        [cache, key, result = std::move(result)](const platform::HTTPResponse& response) {
            if (std::optional<platform::HTTPError> error = errorForTileReply(response)) {
                if (result)
                    result(std::nullopt, std::move(error));
                return;
            }
            // Without a disk copy (logged) the tile is still shown, and kept
            // in memory.
            (void)cache->setData(response.body, key);
            if (result)
                result(response.body, std::nullopt);
        });
}
