/*
 * Describes a tile layer covering the whole world and loads its tiles over HTTP. Tile paths fill
 * the URL template's placeholders. The fetch runs off the caller on a dispatched block. Replies
 * that are not successful images are turned into errors before the result is called.
 */
#include "platform/map/TileOverlay.hpp"

#include <cmath>

#include "platform/foundation/Format.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Strings.hpp"
#include "platform/net/ServiceSettings.hpp"

namespace platform {

TileOverlay::TileOverlay(std::string URLTemplate) : URLTemplate_(std::move(URLTemplate)) {}

TileOverlay::~TileOverlay() = default;

Coordinate TileOverlay::coordinate() const {
    return coordinateForMapPoint({kMapWorldSize / 2, kMapWorldSize / 2});
}

MapRect TileOverlay::boundingMapRect() const {
    return {{0, 0}, {kMapWorldSize, kMapWorldSize}};
}

std::string TileOverlay::URLForTilePath(const TileOverlayPath& path) const {
    // Each placeholder is replaced by a whole number; the scale is rounded with lround, so 1.5
    // becomes 2.
    std::string url = replace(URLTemplate_, "{x}", format("%ld", path.x));
    url = replace(url, "{y}", format("%ld", path.y));
    url = replace(url, "{z}", format("%ld", path.z));
    return replace(url, "{scale}", format("%ld", std::lround(path.contentScaleFactor)));
}

void TileOverlay::loadTileAtPath(const TileOverlayPath& path, TileResult result) {
    // The request and timeout are read before dispatching; the captured client stays alive until
    // the fetch ends.
    HTTPRequest request{URLForTilePath(path), tileTimeoutSeconds()};
    std::shared_ptr<HTTPClient> client = HTTPClient::shared();
    RunLoop::main().dispatchGlobal([client, request, result = std::move(result)] {
        HTTPResponse response = client->get(request);
        // An empty callback still sends the request and then drops the reply.
        if (!result)
            return;
        // Transport errors are checked first, then reply status and type; only then is the body
        // handed over.
        if (response.error)
            result(std::nullopt, response.error);
        else if (auto notATile = errorForTileReply(response))
            result(std::nullopt, notATile);
        else
            result(std::move(response.body), std::nullopt);
    });
}

// Answers no cached tile, so every tile goes to loadTileAtPath.
std::optional<std::vector<uint8_t>> TileOverlay::cachedTileAtPath(const TileOverlayPath&) {
    return std::nullopt;
}

std::optional<HTTPError> TileOverlay::errorForTileReply(const HTTPResponse& response) {
    if (response.error)
        return response.error;
    if (!response.isSuccess()) {
        // The status and the server's wait go along, so that the map can
        // leave the server alone for as long as it asks.
        return HTTPError{
            HTTPErrorCode::BadServerResponse,
            format("tile server answered %ld for %@", response.statusCode, response.url),
            response.statusCode, response.retryAfterSeconds};
    }
    // A successful reply that is not an image, such as an HTML error page, is still refused.
    if (!hasPrefix(response.mimeType(), "image/")) {
        return HTTPError{HTTPErrorCode::BadServerResponse,
                         format("tile server sent \"%@\", not an image, for %@",
                                response.contentType, response.url)};
    }
    return std::nullopt;
}

// Reads the timeout from the service settings, with the default request timeout as fallback.
double TileOverlay::tileTimeoutSeconds() {
    return ServiceSettings::current()->positiveNumber(servicekeys::kTilesTimeoutSeconds,
                                                      HTTPRequest::kDefaultTimeoutSeconds);
}

}  // namespace platform
