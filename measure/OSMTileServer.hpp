#pragma once
// The tile sources of the tile engine by number: each one's URL template and
// subdomain letters. The hosts, schemes and the keyed service's API key come
// from the service settings, so the templates are built on every call.

#include <cstdint>
#include <string>

class OSMTileServer {
  public:
    // The template of sources 2 to 10 ("{s}" a subdomain letter, "{z}",
    // "{x}", "{y}" the tile); empty for any other number and for a source
    // whose host setting is empty or bad (it is off). Sources 3 to 7 carry
    // the keyed service's key as "?apikey=" when one is set, else no query.
    static std::string getTemplateUrl(int64_t source);
    // The subdomain letters of sources 2 to 9; empty for any other number,
    // 10 included.
    static std::string getTileUrl(int64_t source);
};
