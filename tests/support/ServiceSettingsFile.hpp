#pragma once
// Writing the app home's service settings from a test. Write them before
// anything asks for a setting in this launch (the values are read once per
// launch), or relaunch afterwards.

#include <string>

namespace testsupport {

class LoopbackServer;

// Writes <home>/Preferences/services.json as it stands.
void writeServiceSettings(const std::string& jsonText);

// Settings that send every tile source to `server` over http: each host is
// "localhost:<port>", so a subdomain host "b.localhost:<port>" reaches the
// server too. An empty key leaves the keyed sources without one. The map
// views' own street map comes from the same server ("/{z}/{x}/{y}.png").
std::string tileServiceSettings(const LoopbackServer& server, double timeoutSeconds = 60,
                                const std::string& apiKey = "");

}  // namespace testsupport
