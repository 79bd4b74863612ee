#include "tests/support/ServiceSettingsFile.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/FileManager.hpp"
#include "platform/net/ServiceSettings.hpp"
#include "tests/support/LoopbackServer.hpp"

namespace testsupport {

std::string offlineMapSettings() {
    return R"({"maps": {"standard": {"url": "http://127.0.0.1:9/{z}/{x}/{y}.png"},
                        "imagery": {"url": "", "labelsUrl": ""}}})";
}

void writeServiceSettings(const std::string& jsonText) {
    std::string text = jsonText;
    nlohmann::json given = nlohmann::json::parse(jsonText, nullptr, false);
    if (!given.is_discarded() && given.is_object()) {
        nlohmann::json settings = nlohmann::json::parse(offlineMapSettings());
        settings.merge_patch(given);
        text = settings.dump(2);
    }
    ASSERT_TRUE(
        platform::FileManager::writeAtomically(platform::ServiceSettings::filePath(), text));
}

std::string tileServiceSettings(const LoopbackServer& server, double timeoutSeconds,
                                const std::string& apiKey) {
    nlohmann::json source = {{"scheme", "http"}, {"host", server.hostAndPort()}};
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
