#pragma once
// The online elevation service: a GET of "/v1/elevation" with the
// comma-separated lists "latitude" and "longitude" (five decimals each, one
// entry per point), answered by a JSON object whose "elevation" array holds
// the altitudes in metres in request order. The service's scheme, host and
// timeout are settings (platform/net/ServiceSettings). The measuring screen
// and the point and shape details ask it in the same way.
//
// The request is sent synchronously on the calling thread: the screens block
// the main thread on it behind the progress display, so the timeout is kept
// short.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MarkerObj.hpp"
#include "platform/map/Coordinate.hpp"

namespace platform {
struct HTTPResponse;
}

class ElevationService {
  public:
    static constexpr const char* kPath = "/v1/elevation";
    // When the "elevation.timeoutSeconds" setting is missing.
    static constexpr double kDefaultTimeoutSeconds = 10;

    // "latitude=…&longitude=…" for the WGS-84 coordinates, in their order.
    static std::string queryText(const std::vector<platform::Coordinate>& coordinates);
    // The service's URL for the coordinates, percent-escaped.
    static std::string requestURL(const std::vector<platform::Coordinate>& coordinates);
    // Characters that may not stand in a URL (blanks, quotes, bytes above
    // ASCII…) as %XX; the URL's own delimiters, digits, signs, points and
    // commas pass unchanged.
    static std::string percentEscaped(const std::string& text);

    // The altitudes of a reply, in request order, single precision as the
    // service's figures always were read; a text that is wholly a number
    // counts as that number. Any other entry (null, a word, an object) is
    // nothing: that point stays without an altitude. Nothing at all, the query having failed, when
    // no reply came, the status is not 2xx, the body is not a JSON object, or its "elevation" is
    // missing, not an array or empty.
    static std::optional<std::vector<std::optional<double>>> altitudesFromReply(
        const platform::HTTPResponse& reply);

    // Asks the service for the coordinates (none: nothing is sent) and reads
    // its reply as above.
    static std::optional<std::vector<std::optional<double>>> queryAltitudes(
        const std::vector<platform::Coordinate>& coordinates);

    // The points that have no altitude yet, in their order.
    static MarkerList withoutAltitude(const MarkerList& points);
    // Asks for the points' WGS-84 coordinates and gives each point the
    // altitude its entry holds; a point whose entry is missing or not a
    // number keeps none. The last point that got one, or none when the
    // query failed or answered no point.
    static std::shared_ptr<MarkerObj> fillAltitudes(const MarkerList& points);
};
