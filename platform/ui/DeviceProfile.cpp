/*
 * Derives a profile's screen size and safe area for any orientation from its stored portrait and
 * landscape values, and builds the fixed list of named profiles that named and defaultPhone
 * search.
 */
#include "platform/ui/DeviceProfile.hpp"

namespace platform {

Size DeviceProfile::screenSize(InterfaceOrientation o) const {
    // Landscape swaps width and height: a 390×844 portrait screen becomes 844×390.
    if (isLandscape(o))
        return {portraitSize.height, portraitSize.width};
    return portraitSize;
}

EdgeInsets DeviceProfile::safeArea(InterfaceOrientation o) const {
    switch (o) {
        // Only LandscapeLeft and portrait insets are stored; LandscapeRight mirrors left and
        // right, upside down swaps top and bottom, and Unknown takes the portrait insets.
        case InterfaceOrientation::LandscapeLeft:
            return landscapeSafeArea;
        case InterfaceOrientation::LandscapeRight: {
            EdgeInsets e = landscapeSafeArea;
            std::swap(e.left, e.right);
            return e;
        }
        case InterfaceOrientation::PortraitUpsideDown: {
            EdgeInsets e = portraitSafeArea;
            std::swap(e.top, e.bottom);
            return e;
        }
        default:
            return portraitSafeArea;
    }
}

const std::vector<DeviceProfile>& DeviceProfile::all() {
    // Machine names are made up in the platform's style, except the island
    // phone's, which is one of the models the app treats as having a Dynamic
    // Island.
    static const std::vector<DeviceProfile> profiles = [] {
        std::vector<DeviceProfile> list;
        DeviceProfile phone;
        phone.name = "phone";
        phone.machineName = "iPhone31,4";
        phone.portraitSize = {390, 844};
        phone.scale = 3;
        phone.portraitSafeArea = {47, 0, 34, 0};
        phone.landscapeSafeArea = {0, 47, 21, 47};
        list.push_back(phone);

        DeviceProfile island = phone;
        island.name = "phone-island";
        island.machineName = "iPhone15,2";
        island.portraitSize = {393, 852};
        island.portraitSafeArea = {59, 0, 34, 0};
        island.landscapeSafeArea = {0, 59, 21, 59};
        list.push_back(island);

        // Starts from a default profile, so fields not set here keep their defaults.
        DeviceProfile small;
        small.name = "phone-small";
        small.machineName = "iPhone30,6";
        small.portraitSize = {375, 667};
        small.scale = 2;
        small.portraitSafeArea = {20, 0, 0, 0};
        small.landscapeSafeArea = {0, 0, 0, 0};
        list.push_back(small);

        DeviceProfile tablet;
        tablet.name = "tablet";
        tablet.machineName = "iPad31,2";
        tablet.idiom = InterfaceIdiom::Pad;
        tablet.portraitSize = {820, 1180};
        tablet.scale = 2;
        tablet.portraitSafeArea = {24, 0, 20, 0};
        tablet.landscapeSafeArea = {24, 0, 20, 0};
        list.push_back(tablet);

        DeviceProfile large = tablet;
        large.name = "tablet-large";
        large.machineName = "iPad30,8";
        large.portraitSize = {1024, 1366};
        large.portraitSafeArea = {20, 0, 0, 0};
        large.landscapeSafeArea = {20, 0, 0, 0};
        list.push_back(large);
        return list;
    }();
    return profiles;
}

std::optional<DeviceProfile> DeviceProfile::named(const std::string& name) {
    // A linear search by name; an unknown name gives nullopt.
    for (const auto& p : all()) {
        if (p.name == name)
            return p;
    }
    return std::nullopt;
}

const DeviceProfile& DeviceProfile::defaultPhone() {
    // The first entry, the profile named "phone".
    return all().front();
}

}  // namespace platform
