#pragma once
// Where the app's online services are: the hosts, schemes and API keys of the
// tile servers and the elevation service, the map view kit's key, the host the
// network monitor watches, and the timeouts. None of them is written in code.
//
// A value is looked up, first match wins, in
//   1. the environment: "VELMORANT_" and the key in upper case with "_" for
//      "." (tiles.keyed.apiKey is VELMORANT_TILES_KEYED_APIKEY);
//   2. the app home's settings file, <home>/Preferences/services.json;
//   3. the defaults shipped in the resources folder, services.json.
// Both files are JSON objects nested by the dots of the key:
//   { "tiles": { "keyed": { "apiKey": "..." } } }
// The values are read once per launch: resetServices() forgets them, and the
// next lookup reads the files again. A value of the wrong kind in the home's
// file (an object, a list or null) is a bad setting: it is logged and reads
// as unset-and-empty, never as the shipped default, so a service whose host
// is bad stays off.

#include <memory>
#include <string>

namespace platform {

namespace servicekeys {
// Tile servers. A host may carry a port ("localhost:8080"); the servers whose
// tiles come from several subdomains get the subdomain label put before it.
inline constexpr const char* kTilesTimeoutSeconds = "tiles.timeoutSeconds";
inline constexpr const char* kTilesStandardScheme = "tiles.standard.scheme";
inline constexpr const char* kTilesStandardHost = "tiles.standard.host";
inline constexpr const char* kTilesKeyedScheme = "tiles.keyed.scheme";
inline constexpr const char* kTilesKeyedHost = "tiles.keyed.host";
inline constexpr const char* kTilesKeyedApiKey = "tiles.keyed.apiKey";
inline constexpr const char* kTilesLightScheme = "tiles.light.scheme";
inline constexpr const char* kTilesLightHost = "tiles.light.host";
inline constexpr const char* kTilesHumanitarianScheme = "tiles.humanitarian.scheme";
inline constexpr const char* kTilesHumanitarianHost = "tiles.humanitarian.host";
inline constexpr const char* kTilesSeamarkScheme = "tiles.seamark.scheme";
inline constexpr const char* kTilesSeamarkHost = "tiles.seamark.host";
// The elevation service.
inline constexpr const char* kElevationScheme = "elevation.scheme";
inline constexpr const char* kElevationHost = "elevation.host";
inline constexpr const char* kElevationTimeoutSeconds = "elevation.timeoutSeconds";
// The map view kit's key.
inline constexpr const char* kMapKitApiKey = "mapKit.apiKey";
// The host whose reachability the network monitor reports.
inline constexpr const char* kMonitorScheme = "monitor.scheme";
inline constexpr const char* kMonitorHost = "monitor.host";
inline constexpr const char* kMonitorIntervalSeconds = "monitor.intervalSeconds";
inline constexpr const char* kMonitorTimeoutSeconds = "monitor.timeoutSeconds";
}  // namespace servicekeys

class ServiceSettings {
  public:
    // The settings of this launch, read on first use. Safe from any thread;
    // the object stays valid while it is held, even across a reset.
    static std::shared_ptr<const ServiceSettings> current();
    // <home>/Preferences/services.json
    static std::string filePath();
    static std::string environmentName(const std::string& key);

    // The text of a key; a number reads as its text; empty when unset.
    std::string text(const std::string& key) const;
    // The number of a key (a JSON number or a numeric text); `fallback` when
    // unset, not a number, or not above 0 when `positive` is asked.
    double number(const std::string& key, double fallback) const;
    double positiveNumber(const std::string& key, double fallback) const;

    struct Impl;
    explicit ServiceSettings(std::unique_ptr<Impl> impl);
    ~ServiceSettings();

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
