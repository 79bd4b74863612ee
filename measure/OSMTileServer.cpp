#include "measure/OSMTileServer.hpp"

#include "platform/foundation/Format.hpp"
#include "platform/net/ServiceSettings.hpp"

namespace keys = platform::servicekeys;

namespace {

struct TileSource {
    const char* schemeKey;
    const char* hostKey;
    const char* path;  // after the host
    const char* letters;
    bool keyed;
};

// Indexed by source number - 2. Every host but the seamark one starts with a
// subdomain letter.
constexpr TileSource kSources[] = {
    {keys::kTilesStandardScheme, keys::kTilesStandardHost, "/{z}/{x}/{y}.png", "abc", false},
    {keys::kTilesKeyedScheme, keys::kTilesKeyedHost, "/cycle/{z}/{x}/{y}.png", "ab", true},
    {keys::kTilesKeyedScheme, keys::kTilesKeyedHost, "/transport/{z}/{x}/{y}.png", "ab", true},
    {keys::kTilesKeyedScheme, keys::kTilesKeyedHost, "/landscape/{z}/{x}/{y}.png", "ab", true},
    {keys::kTilesKeyedScheme, keys::kTilesKeyedHost, "/outdoors/{z}/{x}/{y}.png", "ab", true},
    {keys::kTilesKeyedScheme, keys::kTilesKeyedHost, "/transport-dark/{z}/{x}/{y}.png", "ab", true},
    {keys::kTilesLightScheme, keys::kTilesLightHost, "/light_all/{z}/{x}/{y}.png", "abc", false},
    {keys::kTilesHumanitarianScheme, keys::kTilesHumanitarianHost, "/hot/{z}/{x}/{y}.png", "ab",
     false},
    {keys::kTilesSeamarkScheme, keys::kTilesSeamarkHost, "/seamark/{z}/{x}/{y}.png", "", false},
};

const TileSource* sourceFor(int64_t source) {
    if (source < 2 || source > 10)
        return nullptr;
    return &kSources[source - 2];
}

}  // namespace

std::string OSMTileServer::getTemplateUrl(int64_t source) {
    const TileSource* s = sourceFor(source);
    if (!s)
        return std::string();
    auto settings = platform::ServiceSettings::current();
    std::string host = settings->text(s->hostKey);
    // A source without a host (a bad setting) is off: no template, so no
    // request goes anywhere.
    if (host.empty())
        return std::string();
    if (*s->letters)
        host = "{s}." + host;
    std::string url = platform::format("%@://%@%@", settings->text(s->schemeKey), host, s->path);
    if (s->keyed) {
        // Without a key the service is asked without one.
        std::string apiKey = settings->text(keys::kTilesKeyedApiKey);
        if (!apiKey.empty())
            url += "?apikey=" + apiKey;
    }
    return url;
}

std::string OSMTileServer::getTileUrl(int64_t source) {
    const TileSource* s = sourceFor(source);
    return s ? std::string(s->letters) : std::string();
}
