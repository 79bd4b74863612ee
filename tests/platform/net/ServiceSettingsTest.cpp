/*
 * Checks how the service settings resolve each dotted key: an environment variable first, then the
 * home settings file, then the shipped defaults. ServiceSettings::current() hands out one settings
 * object per launch, so each test writes its file or sets its variables before calling it, and
 * relaunch() from the fixture is what makes a rewritten file count. A damaged file falls back to
 * the defaults, an unparsable number falls back to the caller's fallback, and a value of the wrong
 * JSON kind gives an empty text with one log line.
 */
#include "platform/net/ServiceSettings.hpp"

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/foundation/Log.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/ServiceSettingsFile.hpp"

namespace {

using platform::ServiceSettings;
namespace keys = platform::servicekeys;

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
  public:
    // Overwrites any value already set; the destructor removes the variable rather than restoring
    // an earlier one.
    ScopedEnvironment(const std::string& name, const std::string& value) : name_(name) {
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnvironment() { ::unsetenv(name_.c_str()); }

  private:
    std::string name_;
};

using ServiceSettingsTest = testsupport::FreshServices;

TEST_F(ServiceSettingsTest, ShippedDefaultsNameEveryServiceOverHttps) {
    auto settings = ServiceSettings::current();
    for (const char* schemeKey :
         {keys::kTilesStandardScheme, keys::kTilesKeyedScheme, keys::kTilesLightScheme,
          keys::kTilesHumanitarianScheme, keys::kTilesSeamarkScheme, keys::kElevationScheme}) {
        EXPECT_EQ(settings->text(schemeKey), "https") << schemeKey;
    }
    for (const char* hostKey :
         {keys::kTilesStandardHost, keys::kTilesKeyedHost, keys::kTilesLightHost,
          keys::kTilesHumanitarianHost, keys::kTilesSeamarkHost, keys::kElevationHost,
          keys::kMonitorHost}) {
        EXPECT_FALSE(settings->text(hostKey).empty()) << hostKey;
    }
    // The fallback of 0 is not what comes back, so 60 is the shipped default.
    EXPECT_EQ(settings->number(keys::kTilesTimeoutSeconds, 0), 60);
    // Keys are the user's to give; none ships.
    EXPECT_EQ(settings->text(keys::kTilesKeyedApiKey), "");
    EXPECT_EQ(settings->text(keys::kMapKitApiKey), "");
}

TEST_F(ServiceSettingsTest, EnvironmentBeatsTheHomeFileWhichBeatsTheDefaults) {
    EXPECT_EQ(ServiceSettings::environmentName(keys::kTilesKeyedApiKey),
              "VELMORANT_TILES_KEYED_APIKEY");
    // The file gives the timeout as the string "2.5"; the checks below expect number() to parse it
    // and text() to return it as written.
    testsupport::writeServiceSettings(R"({
        "tiles": {"keyed": {"host": "tiles.home.test", "apiKey": "from-file"},
                  "timeoutSeconds": "2.5"},
        "elevation": {"timeoutSeconds": 0}
    })");
    // Set before current() so the first read of the launch already sees it.
    ScopedEnvironment key(ServiceSettings::environmentName(keys::kTilesKeyedApiKey), "from-env");
    auto settings = ServiceSettings::current();
    EXPECT_EQ(settings->text(keys::kTilesKeyedApiKey), "from-env");
    EXPECT_EQ(settings->text(keys::kTilesKeyedHost), "tiles.home.test");
    EXPECT_EQ(settings->text(keys::kTilesKeyedScheme), "https");  // the default
    EXPECT_EQ(settings->number(keys::kTilesTimeoutSeconds, 60), 2.5);
    EXPECT_EQ(settings->text(keys::kTilesTimeoutSeconds), "2.5");
    // A timeout of 0 is no timeout the app can use: the fallback holds.
    EXPECT_EQ(settings->number(keys::kElevationTimeoutSeconds, 60), 0);
    EXPECT_EQ(settings->positiveNumber(keys::kElevationTimeoutSeconds, 60), 60);
    // An unknown key gives an empty text and the caller's fallback number.
    EXPECT_EQ(settings->text("no.such.key"), "");
    EXPECT_EQ(settings->number("no.such.key", 7), 7);
}

TEST_F(ServiceSettingsTest, ValuesAreReadOncePerLaunch) {
    testsupport::writeServiceSettings(R"({"tiles": {"standard": {"host": "first.test"}}})");
    EXPECT_EQ(ServiceSettings::current()->text(keys::kTilesStandardHost), "first.test");
    testsupport::writeServiceSettings(R"({"tiles": {"standard": {"host": "second.test"}}})");
    // Still the first host: the file is read once and the result kept until relaunch().
    EXPECT_EQ(ServiceSettings::current()->text(keys::kTilesStandardHost), "first.test");
    relaunch();
    EXPECT_EQ(ServiceSettings::current()->text(keys::kTilesStandardHost), "second.test");
}

TEST_F(ServiceSettingsTest, ADamagedFileOrValueFallsBackToTheDefaults) {
    testsupport::writeServiceSettings("{\"tiles\": {\"standard\": ");
    platform::LogCapture log;
    auto settings = ServiceSettings::current();
    EXPECT_TRUE(log.contains("services.json is not a JSON object"));
    EXPECT_EQ(settings->text(keys::kTilesStandardScheme), "https");

    // settings was made before these variables existed, so the expectations show the environment
    // is consulted when a value is asked for. Only " 7 " counts, with its surrounding spaces
    // allowed. A unit suffix, an empty value, letters, infinity and an overflowing exponent all
    // give the fallback 60.
    for (const char* typo : {"5s", "", "abc", "inf", "1e999", " 7 "}) {
        ScopedEnvironment timeout(ServiceSettings::environmentName(keys::kTilesTimeoutSeconds),
                                  typo);
        double expected = std::string(typo) == " 7 " ? 7 : 60;
        EXPECT_EQ(settings->number(keys::kTilesTimeoutSeconds, 60), expected) << typo;
    }
}

// A value of the wrong kind used to be passed over for the shipped default:
// a host given as {} still sent every tile to tile.openstreetmap.org.
TEST_F(ServiceSettingsTest, AValueOfTheWrongKindIsABadSettingNotTheDefault) {
    // Each case puts a non-string where the key's text should be: an object, an array, null, or a
    // string where the "standard" object is expected.
    struct Case {
        const char* settings;
        const char* key;
    } cases[] = {
        {R"({"tiles": {"standard": {"host": {"name": "x.test"}}}})", keys::kTilesStandardHost},
        {R"({"elevation": {"host": ["x.test"]}})", keys::kElevationHost},
        {R"({"monitor": {"host": null}})", keys::kMonitorHost},
        {R"({"tiles": {"standard": "x.test"}})", keys::kTilesStandardHost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        testsupport::writeServiceSettings(c.settings);
        relaunch();
        // Made after relaunch() and before current(), so it holds only this case's lines.
        platform::LogCapture log;
        auto settings = ServiceSettings::current();
        // Read twice on purpose: the single log line below shows a bad setting is reported once,
        // not at every read.
        EXPECT_EQ(settings->text(c.key), "");
        EXPECT_EQ(settings->text(c.key), "");
        ASSERT_EQ(log.lines().size(), 1u);  // reported once
        EXPECT_NE(log.lines()[0].find(c.key), std::string::npos);
        EXPECT_NE(log.lines()[0].find("bad setting"), std::string::npos);
    }
}

}  // namespace
