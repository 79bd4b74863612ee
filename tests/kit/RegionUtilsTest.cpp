/*
 * Checks that the device region is China when the locale country code is "CN", or when the first
 * preferred language is exactly "zh-Hans-CN", and Other in every other case. Each row installs a
 * fresh default phone profile before asking.
 */
#include "kit/RegionUtils.hpp"

#include <gtest/gtest.h>

#include "platform/ui/Device.hpp"
#include "tests/support/FreshServices.hpp"

namespace {

using RegionUtilsTest = testsupport::FreshServices;

TEST_F(RegionUtilsTest, ChinaByCountryCodeOrByTheFirstLanguageExactly) {
    struct Row {
        const char* country;
        std::vector<std::string> languages;
        DeviceRegion region;
    };
    // A Chinese-script language with another region or none does not count, and neither does any
    // language after the first.
    const Row rows[] = {
        {"CN", {"en-US"}, DeviceRegionChina},
        {"CN", {}, DeviceRegionChina},
        {"HK", {"zh-Hans-CN"}, DeviceRegionChina},
        {"US", {"zh-Hans-US"}, DeviceRegionOther},
        {"US", {"zh-Hans"}, DeviceRegionOther},
        {"HK", {"zh-Hans-HK", "zh-Hans-CN"}, DeviceRegionOther},  // only the first counts
        {"US", {}, DeviceRegionOther},
        {"cn", {"zh-hans-cn"}, DeviceRegionOther},  // case-sensitive
    };
    for (const Row& row : rows) {
        // Several rows share a country, so a failure names the country and not the exact row.
        SCOPED_TRACE(row.country);
        platform::DeviceProfile profile = platform::DeviceProfile::defaultPhone();
        profile.localeCountryCode = row.country;
        profile.preferredLanguages = row.languages;
        platform::Device::current().install(profile);
        EXPECT_EQ(RegionUtils::currentDeviceRegion(), row.region);
    }
}

}  // namespace
