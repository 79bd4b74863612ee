#pragma once
// Whether the device is set up for mainland China (the about screen shows
// the national filing page then).

#include <cstdint>

enum DeviceRegion : uint64_t {
    DeviceRegionChina = 1,
    DeviceRegionOther = 2,
};

class RegionUtils {
  public:
    // China when the locale's country code is "CN" or the first preferred
    // language is "zh-Hans-CN"; both compared exactly.
    static DeviceRegion currentDeviceRegion();
};
