/*
 * Holds the single Device and has Screen::main report the current profile's size and scale in the
 * current orientation.
 */
#include "platform/ui/Device.hpp"

#include "platform/foundation/AirplaneMode.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/ui/Screen.hpp"

namespace platform {

namespace {
Device& instance() {
    static Device device;
    return device;
}

// Registered during static initialisation, so each services reset puts the default phone back.
const bool registered = addServicesResetHook([] { Device::reset(); });
}  // namespace

Device& Device::current() {
    return instance();
}

void Device::install(const DeviceProfile& profile) {
    profile_ = profile;
    AirplaneMode::setDeviceSwitch(profile.airplaneMode);
    // An Unknown starting orientation becomes portrait.
    orientation_ = profile.orientation == InterfaceOrientation::Unknown
                       ? InterfaceOrientation::Portrait
                       : profile.orientation;
}

void Device::reset() {
    instance().install(DeviceProfile::defaultPhone());
}

const Screen& Screen::main() {
    static Screen screen;
    return screen;
}

Rect Screen::bounds() const {
    const Device& d = Device::current();
    // Example: the default phone in landscape reports bounds of 844×390.
    Size s = d.profile().screenSize(d.orientation());
    return Rect(0, 0, s.width, s.height);
}

double Screen::scale() const {
    return Device::current().profile().scale;
}

}  // namespace platform
