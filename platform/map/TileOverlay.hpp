#pragma once
// A tile overlay: raster tiles of a tile server laid over the whole map, in
// the usual slippy-map scheme (zoom z, column x from the antimeridian, row y
// from the north edge, 2^z tiles a side, 256 points a tile). The map view
// asks it for tiles from its own loading threads; the result may come on any
// thread.
//
// The URL template names the parts of a tile's path: "{x}", "{y}", "{z}" and
// "{scale}" (the screen scale, a whole number).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/map/Overlay.hpp"
#include "platform/net/HTTPClient.hpp"

namespace platform {

struct TileOverlayPath {
    long x = 0;
    long y = 0;
    long z = 0;
    double contentScaleFactor = 1;
};

class TileOverlay : public Overlay {
  public:
    static constexpr double kTileSizePoints = 256;

    // Data on success, an error otherwise; never both.
    using TileResult = std::function<void(std::optional<std::vector<uint8_t>> tileData,
                                          std::optional<HTTPError> error)>;

    explicit TileOverlay(std::string URLTemplate);
    ~TileOverlay() override;

    const std::string& URLTemplate() const { return URLTemplate_; }

    // When set, the map view draws no map of its own under the tiles.
    bool canReplaceMapContent() const { return canReplaceMapContent_; }
    void setCanReplaceMapContent(bool replaces) { canReplaceMapContent_ = replaces; }

    long minimumZ() const { return 0; }
    long maximumZ() const { return 21; }

    // The whole world.
    Coordinate coordinate() const override;
    MapRect boundingMapRect() const override;

    // The template with the path's parts put in.
    virtual std::string URLForTilePath(const TileOverlayPath& path) const;
    // Fetches URLForTilePath on the global queue with the tile timeout of the
    // service settings (tiles.timeoutSeconds) and calls `result` there.
    virtual void loadTileAtPath(const TileOverlayPath& path, TileResult result);
    // The tile's bytes when the overlay keeps a copy on the device; none
    // otherwise (an overlay without a cache has none). It may read the disk:
    // not on the main thread.
    virtual std::optional<std::vector<uint8_t>> cachedTileAtPath(const TileOverlayPath& path);

    // Whether a reply is a tile: a 2xx status with an image type. Anything
    // else (an error page, a redirect loop's end, a text) gives the error to
    // report, so that it is neither drawn nor kept; for a status other than
    // 2xx it carries the status and the reply's Retry-After.
    static std::optional<HTTPError> errorForTileReply(const HTTPResponse& response);
    // The tile timeout of the service settings, 60 s when unset.
    static double tileTimeoutSeconds();

  private:
    const std::string URLTemplate_;
    bool canReplaceMapContent_ = false;
};

}  // namespace platform
