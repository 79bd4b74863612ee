/*
 * Checks how OSMTileServer maps source numbers to URL templates and subdomain letters from the
 * service settings. It also checks what happens with no settings file at all, and that a malformed
 * host turns off only its own source. SetUp writes the settings, and each test that changes them
 * calls relaunch so they are read again.
 */
#include "measure/OSMTileServer.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/FileManager.hpp"
#include "platform/net/ServiceSettings.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/ServiceSettingsFile.hpp"

namespace {

class OSMTileServerTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        // Five services feed sources 2 to 10. keyed serves sources 3 to 7 with its key, and
        // seamark uses http with an explicit port.
        testsupport::writeServiceSettings(R"({"tiles": {
            "standard": {"scheme": "https", "host": "std.test"},
            "keyed": {"scheme": "https", "host": "keyed.test",
                      "apiKey": "0123456789abcdef0123456789abcdef"},
            "light": {"scheme": "https", "host": "light.test"},
            "humanitarian": {"scheme": "https", "host": "hot.test"},
            "seamark": {"scheme": "http", "host": "sea.test:8080"}}})");
    }
};

TEST_F(OSMTileServerTest, TemplatesAndLettersBySourceNumber) {
    const std::string key = "?apikey=0123456789abcdef0123456789abcdef";
    struct Case {
        int64_t source;
        std::string templateUrl;
        std::string letters;
    } cases[] = {
        {2, "https://{s}.std.test/{z}/{x}/{y}.png", "abc"},
        {3, "https://{s}.keyed.test/cycle/{z}/{x}/{y}.png" + key, "ab"},
        {4, "https://{s}.keyed.test/transport/{z}/{x}/{y}.png" + key, "ab"},
        {5, "https://{s}.keyed.test/landscape/{z}/{x}/{y}.png" + key, "ab"},
        {6, "https://{s}.keyed.test/outdoors/{z}/{x}/{y}.png" + key, "ab"},
        {7, "https://{s}.keyed.test/transport-dark/{z}/{x}/{y}.png" + key, "ab"},
        {8, "https://{s}.light.test/light_all/{z}/{x}/{y}.png", "abc"},
        {9, "https://{s}.hot.test/hot/{z}/{x}/{y}.png", "ab"},
        {10, "http://sea.test:8080/seamark/{z}/{x}/{y}.png", ""},
        {0, "", ""},
        {1, "", ""},
        {11, "", ""},
        {-2, "", ""},
    };
    // Source 10's template has no {s} and gets no letters. Numbers outside 2 to 10, including 0,
    // 1, 11 and negatives, get an empty template and empty letters.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(OSMTileServer::getTemplateUrl(c.source), c.templateUrl);
        EXPECT_EQ(OSMTileServer::getTileUrl(c.source), c.letters);
    }
}

TEST_F(OSMTileServerTest, WithoutAKeyTheKeyedSourcesAskWithoutOne) {
    // A home without settings: the shipped defaults, which carry no key.
    ASSERT_TRUE(platform::FileManager::removeItem(platform::ServiceSettings::filePath()));
    // Removing the file and relaunching leaves only the defaults. Every source 2 to 10 is then
    // https with no query, and every one except 10 uses a subdomain.
    relaunch();
    for (int64_t source = 2; source <= 10; ++source) {
        std::string url = OSMTileServer::getTemplateUrl(source);
        SCOPED_TRACE(url);
        EXPECT_EQ(url.rfind("https://", 0), 0u);
        EXPECT_EQ(url.find('?'), std::string::npos);
        EXPECT_EQ(url.find("{s}.") != std::string::npos, source != 10);
    }
}

// A host given as an object, a list or null used to fall back to the
// shipped public host ("https://{s}.tile.openstreetmap.org/..."); it is a bad
// setting now, and the source is off: no template, no request.
TEST_F(OSMTileServerTest, ASourceWhoseHostIsBadIsOff) {
    // An object, a list, null or an empty string as standard's host turns off source 2. Source 3,
    // served by keyed, still gets a template.
    for (const char* host : {"{}", "[\"a.test\"]", "null", "\"\""}) {
        SCOPED_TRACE(host);
        testsupport::writeServiceSettings(std::string(R"({"tiles": {"standard": {"host": )") +
                                          host + "}}}");
        relaunch();
        EXPECT_EQ(OSMTileServer::getTemplateUrl(2), "");
        EXPECT_NE(OSMTileServer::getTemplateUrl(3), "");  // another source keeps working
    }
}

}  // namespace
