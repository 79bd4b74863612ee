#include "platform/foundation/AirplaneMode.hpp"

#include <atomic>

namespace platform {
namespace {

// Read by transfers on any thread; set on the main thread.
std::atomic<bool>& deviceSwitchFlag() {
    static std::atomic<bool> on{false};
    return on;
}

std::atomic<bool>& processHold() {
    static std::atomic<bool> held{false};
    return held;
}

}  // namespace

bool AirplaneMode::isOn() {
    return processHold().load() || deviceSwitchFlag().load();
}

void AirplaneMode::setDeviceSwitch(bool on) {
    deviceSwitchFlag() = on;
}

bool AirplaneMode::deviceSwitch() {
    return deviceSwitchFlag().load();
}

void AirplaneMode::holdOnForProcess() {
    processHold() = true;
}

bool AirplaneMode::isHeldForProcess() {
    return processHold().load();
}

}  // namespace platform
