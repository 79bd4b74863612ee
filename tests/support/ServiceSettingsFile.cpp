/*
 * Writes the app's service settings file and builds settings JSON that points every tile source at
 * one loopback server.
 */
#include "tests/support/ServiceSettingsFile.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/FileManager.hpp"
#include "platform/net/ServiceSettings.hpp"
#include "tests/support/LoopbackServer.hpp"

namespace testsupport {

void writeServiceSettings(const std::string& jsonText) {
    // On failure ASSERT_TRUE returns from this function only; a caller that must stop there checks
    // HasFatalFailure.
    ASSERT_TRUE(
        platform::FileManager::writeAtomically(platform::ServiceSettings::filePath(), jsonText));
}

std::string tileServiceSettings(const LoopbackServer& server, double timeoutSeconds,
                                const std::string& apiKey) {
    nlohmann::json source = {{"scheme", "http"}, {"host", server.hostAndPort()}};
    // keyed is source with apiKey added; the other four sources share source unchanged.
    nlohmann::json keyed = source;
    keyed["apiKey"] = apiKey;
    nlohmann::json settings = {{"tiles",
                                {{"timeoutSeconds", timeoutSeconds},
                                 {"standard", source},
                                 {"keyed", keyed},
                                 {"light", source},
                                 {"humanitarian", source},
                                 {"seamark", source}}}};
    settings["maps"]["standard"]["url"] = "http://" + server.hostAndPort() + "/{z}/{x}/{y}.png";
    return settings.dump(2);
}

}  // namespace testsupport
