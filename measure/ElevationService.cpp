/*
 * Builds the elevation query from the coordinates and percent-escapes the URL, sends it
 * synchronously, and reads the reply's "elevation" array into one optional altitude per entry. A
 * failed query gives no list at all, while an entry that cannot be read gives an empty slot, so
 * every slot stays at its point's index. fillAltitudes matches the slots to the points by position
 * and writes each altitude it finds into the point's alt field. withoutAltitude picks out the
 * points that still need one.
 */
#include "measure/ElevationService.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/foundation/Format.hpp"
#include "platform/foundation/JSONText.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/net/ServiceSettings.hpp"

namespace {

using nlohmann::json;

// One list of the query: the first value "%.5f", every further one
// ",%.5f" (rounded to about a metre, which is all the service resolves).
template <typename Value>
std::string joined(const std::vector<platform::Coordinate>& coordinates, Value value) {
    std::string text;
    for (size_t i = 0; i < coordinates.size(); ++i)
        text += platform::format(i == 0 ? "%.5f" : ",%.5f", value(coordinates[i]));
    return text;
}

// A text that is wholly a decimal number, as services that quote their
// figures write them; anything else ("abc", "12 m", "") is no number.
std::optional<double> numberInText(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // A leading '+' is skipped by hand, because std::from_chars does not accept one.
    if (first != last && *first == '+')
        ++first;
    double value = 0;
    auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // Rejects text that is empty or only "+" (first == last), and text with anything after the
    // number, such as "12 m" (end != last).
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

std::optional<double> altitudeOf(const json& entry) {
    std::optional<double> value;
    if (entry.is_number()) {
        value = entry.get<double>();
    } else if (entry.is_string()) {
        value = numberInText(entry.get<std::string>());
    }
    if (!value)
        return std::nullopt;
    // Read in single precision, as the service's figures always were; a
    // figure beyond a float's range is no altitude.
    const float single = static_cast<float>(*value);
    // A value that overflows float becomes infinite here, so a figure such as 1e40 is dropped.
    if (!std::isfinite(single))
        return std::nullopt;
    return static_cast<double>(single);
}

}  // namespace

std::string ElevationService::queryText(const std::vector<platform::Coordinate>& coordinates) {
    return platform::format(
        "latitude=%@&longitude=%@",
        joined(coordinates, [](const platform::Coordinate& c) { return c.latitude; }),
        joined(coordinates, [](const platform::Coordinate& c) { return c.longitude; }));
}

std::string ElevationService::requestURL(const std::vector<platform::Coordinate>& coordinates) {
    auto settings = platform::ServiceSettings::current();
    namespace keys = platform::servicekeys;
    // The whole URL is escaped in one go. Its ':', '/', '?', '&' and '=' are all in the kept set,
    // so the URL's structure survives.
    return percentEscaped(platform::format("%@://%@%@?%@", settings->text(keys::kElevationScheme),
                                           settings->text(keys::kElevationHost), kPath,
                                           queryText(coordinates)));
}

std::string ElevationService::percentEscaped(const std::string& text) {
    // Letters, digits and the characters that may stand in a URL as they
    // are; "%" too, so a text escaped already is not escaped twice.
    static const char* const kKept = "-._~:/?#[]@!$&'()*+,;=%";
    std::string out;
    for (unsigned char c : text) {
        // Only ASCII letters and digits pass this test, because isalnum may accept bytes above
        // 0x7F in some locales.
        if (std::isalnum(c) && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c != 0 && std::strchr(kKept, c)) {
            out += static_cast<char>(c);
        } else {
            // Every other byte becomes two uppercase hex digits; a blank becomes "%20" and byte
            // 0xC3 becomes "%C3".
            out += platform::format("%%%02X", static_cast<unsigned>(c));
        }
    }
    return out;
}

std::optional<std::vector<std::optional<double>>> ElevationService::altitudesFromReply(
    const platform::HTTPResponse& reply) {
    // Also covers a request that got no reply, which is never a success.
    if (!reply.isSuccess())
        return std::nullopt;
    const std::string_view body(reinterpret_cast<const char*>(reply.body.data()),
                                reply.body.size());
    std::string problem;
    const std::optional<json> parsed = platform::parseJSON(body, &problem);
    if (!parsed) {
        // A body that is not valid JSON is logged with the parser's message and counts as a failed
        // query.
        platform::log("elevation reply %@: %@", problem, platform::logExcerpt(body));
        return std::nullopt;
    }
    // The reply's size is the service's to choose, so only its start is logged.
    platform::log("dict %@", platform::logExcerpt(body));
    if (!parsed->is_object())
        return std::nullopt;
    const auto found = parsed->find("elevation");
    // An array that is empty counts as a failure rather than as zero altitudes.
    if (found == parsed->end() || !found->is_array() || found->empty())
        return std::nullopt;
    std::vector<std::optional<double>> altitudes;
    altitudes.reserve(found->size());
    for (const json& entry : *found)
        altitudes.push_back(altitudeOf(entry));
    return altitudes;
}

std::optional<std::vector<std::optional<double>>> ElevationService::queryAltitudes(
    const std::vector<platform::Coordinate>& coordinates) {
    if (coordinates.empty())
        return std::nullopt;
    platform::HTTPRequest request;
    request.url = requestURL(coordinates);
    // The timeout comes from the settings when it holds a positive number, otherwise the default
    // of 10 seconds is used.
    request.timeoutSeconds = platform::ServiceSettings::current()->positiveNumber(
        platform::servicekeys::kElevationTimeoutSeconds, kDefaultTimeoutSeconds);
    const platform::HTTPResponse reply = platform::HTTPClient::shared()->get(request);
    // A transport error is only logged here; the reply still goes to altitudesFromReply, which
    // rejects it as unsuccessful.
    if (reply.error)
        platform::log("elevation query failed: %@", reply.error->message);
    return altitudesFromReply(reply);
}

MarkerList ElevationService::withoutAltitude(const MarkerList& points) {
    MarkerList out;
    for (const auto& point : points) {
        // Only points whose altitude equals AltitudeUnknown are picked.
        if (point->alt == AltitudeUnknown)
            out.push_back(point);
    }
    return out;
}

std::shared_ptr<MarkerObj> ElevationService::fillAltitudes(const MarkerList& points) {
    std::vector<platform::Coordinate> coordinates;
    coordinates.reserve(points.size());
    for (const auto& point : points)
        coordinates.push_back(point->realCoordinate);
    // An empty point list sends no request and returns null below.
    const auto altitudes = queryAltitudes(coordinates);
    if (!altitudes)
        return nullptr;
    std::shared_ptr<MarkerObj> lastAnswered;
    // The shorter length is used: if the reply is short, the trailing points are left untouched;
    // if it is long, the surplus entries are ignored.
    const size_t count = std::min(points.size(), altitudes->size());
    for (size_t i = 0; i < count; ++i) {
        if (!(*altitudes)[i])
            continue;
        points[i]->alt = *(*altitudes)[i];
        // Ends on the highest-indexed point that received an altitude.
        lastAnswered = points[i];
    }
    return lastAnswered;
}
