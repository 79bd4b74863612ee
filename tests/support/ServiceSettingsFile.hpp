#pragma once
// Writing the app home's service settings from a test. Write them before
// anything asks for a setting in this launch (the values are read once per
// launch), or relaunch afterwards.

#include <string>

namespace testsupport {

class LoopbackServer;

// Writes <home>/Preferences/services.json: a JSON object is laid over
// offlineMapSettings() (so the map views' own tiles go nowhere unless the
// test names a service for them); any other text is written as it stands.
void writeServiceSettings(const std::string& jsonText);

// The map views' own street map on a closed loopback port and no imagery:
// every test home starts with it (FreshServices), so a map view drawn in a
// test never asks a public tile server.
std::string offlineMapSettings();

// Settings that send every tile source to `server` over http: each host is
// "localhost:<port>", so a subdomain host "b.localhost:<port>" reaches the
// server too. An empty key leaves the keyed sources without one. The map
// views' own street map comes from the same server ("/{z}/{x}/{y}.png").
std::string tileServiceSettings(const LoopbackServer& server, double timeoutSeconds = 60,
                                const std::string& apiKey = "");

}  // namespace testsupport
