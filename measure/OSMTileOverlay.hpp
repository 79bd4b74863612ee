#pragma once
// The tile engine's overlay: a tile server's template with a random
// subdomain letter per URL, loading through the shared key-value cache.
//
// Only a real tile is drawn and kept: a reply that is not a 2xx image (an
// error page, a text) is passed on as an error and not cached, so the map
// view asks for that tile again next time.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/map/TileOverlay.hpp"

namespace platform {
class OperationQueue;
}

class OSMTileOverlay : public platform::TileOverlay {
  public:
    explicit OSMTileOverlay(const std::string& URLTemplate);
    ~OSMTileOverlay() override;

    // The subdomain letters; empty means "{s}" is left as it stands.
    std::string tileUrl() const;
    void setTileUrl(const std::string& letters);

    // Load through the shared cache (set from the start); without it the
    // platform's own loading is used.
    bool useCache() const { return useCache_; }
    void setUseCache(bool useCache) { useCache_ = useCache; }

    std::string URLForTilePath(const platform::TileOverlayPath& path) const override;
    // A cached tile is handed to `result` at once on the calling thread;
    // otherwise the tile is fetched on the overlay's own queue, with the tile
    // timeout of the service settings, and `result` is called there.
    void loadTileAtPath(const platform::TileOverlayPath& path, TileResult result) override;

    // "<template>-<x>-<y>-<z>": the template, not the URL, so every subdomain
    // shares one entry; an API key in the template is left out.
    std::string cacheKeyForTilePath(const platform::TileOverlayPath& path) const;

  private:
    mutable std::mutex mutex_;
    std::string tileUrl_;
    std::atomic<bool> useCache_{true};
    std::unique_ptr<platform::OperationQueue> operationQueue;
};
