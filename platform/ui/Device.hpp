#pragma once
// The device the app runs on: the installed profile and the interface's
// current orientation. One per process; the services reset installs the
// default phone, the application (or a test) installs another.

#include <string>
#include <vector>

#include "platform/ui/DeviceProfile.hpp"

namespace platform {

class Device {
  public:
    static Device& current();

    // Installs a profile in its own starting orientation.
    void install(const DeviceProfile& profile);
    const DeviceProfile& profile() const { return profile_; }

    InterfaceIdiom userInterfaceIdiom() const { return profile_.idiom; }
    bool isTablet() const { return profile_.isTablet(); }
    const std::string& machineName() const { return profile_.machineName; }
    const std::string& systemVersion() const { return profile_.systemVersion; }
    const std::string& localeCountryCode() const { return profile_.localeCountryCode; }
    const std::vector<std::string>& preferredLanguages() const {
        return profile_.preferredLanguages;
    }

    // The orientation of the interface (what the app's scene reports).
    InterfaceOrientation orientation() const { return orientation_; }
    void setOrientation(InterfaceOrientation orientation) { orientation_ = orientation; }

    // Back to the default phone in portrait.
    static void reset();

  private:
    DeviceProfile profile_ = DeviceProfile::defaultPhone();
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
};

}  // namespace platform
