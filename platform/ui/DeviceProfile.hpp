#pragma once
// The simulated devices: screen size and scale, phone or tablet, safe-area
// insets (a home indicator shows as a bottom inset), machine name, starting
// orientation, region and languages, and system version. The simulator and
// the tests pick one by name.

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.hpp"

namespace platform {

// The platform's orientation numbers (landscape right is 3, left is 4).
enum class InterfaceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

inline bool isLandscape(InterfaceOrientation o) {
    return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

// A set of orientations with the platform's bit values: 2 portrait, 4 upside
// down, 8 landscape right, 16 landscape left; 24 both landscapes, 30 all.
using InterfaceOrientationMask = unsigned;
constexpr InterfaceOrientationMask kOrientationMaskPortrait = 1u << 1;
constexpr InterfaceOrientationMask kOrientationMaskPortraitUpsideDown = 1u << 2;
constexpr InterfaceOrientationMask kOrientationMaskLandscapeRight = 1u << 3;
constexpr InterfaceOrientationMask kOrientationMaskLandscapeLeft = 1u << 4;
constexpr InterfaceOrientationMask kOrientationMaskLandscape = 24;
constexpr InterfaceOrientationMask kOrientationMaskAll = 30;
constexpr InterfaceOrientationMask kOrientationMaskAllButUpsideDown = 26;

inline InterfaceOrientationMask maskOf(InterfaceOrientation o) {
    return 1u << static_cast<unsigned>(o);
}

// The platform's idiom numbers: 0 phone, 1 pad.
enum class InterfaceIdiom { Phone = 0, Pad = 1 };

struct DeviceProfile {
    std::string name;         // the simulator's name for it: "phone", "tablet" …
    std::string machineName;  // the kernel's machine name, "iPhone15,2" style
    InterfaceIdiom idiom = InterfaceIdiom::Phone;
    Size portraitSize;  // points
    double scale = 2;   // pixels per point
    EdgeInsets portraitSafeArea;
    EdgeInsets landscapeSafeArea;  // for landscape left; mirrored for right
    InterfaceOrientation orientation = InterfaceOrientation::Portrait;
    std::string localeCountryCode = "US";
    std::vector<std::string> preferredLanguages{"en-US"};
    std::string systemVersion = "17.4.1";
    // No name resolved and no connection opened but to the device itself.
    bool airplaneMode = false;

    bool isTablet() const { return idiom == InterfaceIdiom::Pad; }
    bool hasHomeIndicator() const { return portraitSafeArea.bottom > 0; }
    Size screenSize(InterfaceOrientation o) const;
    EdgeInsets safeArea(InterfaceOrientation o) const;

    // The built-in profiles: "phone" (390 × 844 @3, home indicator),
    // "phone-island" (393 × 852 @3, Dynamic Island), "phone-small"
    // (375 × 667 @2, no home indicator), "tablet" (820 × 1180 @2, home
    // indicator) and "tablet-large" (1024 × 1366 @2, no home indicator).
    static const std::vector<DeviceProfile>& all();
    static std::optional<DeviceProfile> named(const std::string& name);
    static const DeviceProfile& defaultPhone();
};

}  // namespace platform
