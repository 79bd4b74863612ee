/*
 * Decides between China and other from the locale's country code first, then from the first
 * preferred language; an empty language list gives other.
 */
#include "kit/RegionUtils.hpp"

#include "platform/ui/Device.hpp"

DeviceRegion RegionUtils::currentDeviceRegion() {
    const platform::Device& device = platform::Device::current();
    if (device.localeCountryCode() == "CN")
        return DeviceRegionChina;
    const auto& languages = device.preferredLanguages();
    if (!languages.empty() && languages.front() == "zh-Hans-CN")
        return DeviceRegionChina;
    return DeviceRegionOther;
}
