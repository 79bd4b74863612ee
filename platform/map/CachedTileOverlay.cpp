/*
 * Serves map tiles from the shared key-value cache and fetches missing ones over HTTP, keeping
 * only replies that decode as an image. cacheKeyForTilePath builds the one key that both
 * cachedTileAtPath and loadTileAtPath look up, so a tile stored by a load is found by later
 * lookups. A load checks the cache first and answers synchronously on a hit. On a miss the request
 * runs on the overlay's own queue, and the reply callback checks, stores and reports the tile.
 */
#include "platform/map/CachedTileOverlay.hpp"

#include <cmath>

#include "platform/foundation/Format.hpp"
#include "platform/foundation/OperationQueue.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/net/KeyValueCache.hpp"

namespace platform {
namespace {

// 64-bit FNV-1a: the same for a template in every run, so cached tiles are
// found again after a relaunch.
unsigned long long fnv1a(const std::string& text) {
    unsigned long long hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

CachedTileOverlay::CachedTileOverlay(std::string URLTemplate)
    : TileOverlay(std::move(URLTemplate)), queue_(std::make_unique<OperationQueue>()) {}

CachedTileOverlay::~CachedTileOverlay() {
    // The queue is released before the rest of the overlay; the reply callbacks capture the cache,
    // key and result by value, not the overlay itself.
    queue_.reset();
}

std::string CachedTileOverlay::cacheKeyForTilePath(const TileOverlayPath& path) const {
    // Example: a template hash of 0x1a with z=3, x=5, y=2 gives "maptile-000000000000001a-3-5-2";
    // when the template has "{scale}", a scale of 2.6 rounds to 3 and adds "@3".
    std::string key =
        format("maptile-%016llx-%ld-%ld-%ld", fnv1a(URLTemplate()), path.z, path.x, path.y);
    // Only a template that asks for the scale has a tile per scale.
    if (URLTemplate().find("{scale}") != std::string::npos)
        key += format("@%ld", std::lround(path.contentScaleFactor));
    return key;
}

std::optional<std::vector<uint8_t>> CachedTileOverlay::cachedTileAtPath(
    const TileOverlayPath& path) {
    return KeyValueCache::shared()->dataForKey(cacheKeyForTilePath(path));
}

void CachedTileOverlay::loadTileAtPath(const TileOverlayPath& path, TileResult result) {
    const std::string key = cacheKeyForTilePath(path);
    std::shared_ptr<KeyValueCache> cache = KeyValueCache::shared();
    if (std::optional<std::vector<uint8_t>> cached = cache->dataForKey(key)) {
        if (result)
            result(std::move(cached), std::nullopt);
        return;
    }
    HTTPRequest request{URLForTilePath(path), tileTimeoutSeconds()};
    HTTPClient::shared()->get(
        request, *queue_, [cache, key, result = std::move(result)](const HTTPResponse& response) {
            std::optional<HTTPError> error = errorForTileReply(response);
            // A good reply whose body does not decode to an image becomes an error here, so it is
            // neither cached nor handed on as a tile.
            if (!error && Image::fromData(response.body).isEmpty()) {
                error = HTTPError{HTTPErrorCode::BadServerResponse,
                                  format("the tile from %@ is no picture", response.url)};
            }
            if (error) {
                if (result)
                    result(std::nullopt, std::move(error));
                return;
            }
            // A failed write is logged by the cache; the tile is drawn anyway.
            (void)cache->setData(response.body, key);
            if (result)
                result(response.body, std::nullopt);
        });
}

}  // namespace platform
