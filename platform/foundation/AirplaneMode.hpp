#pragma once
// Airplane mode of the simulated device: while it is on, the network layer
// resolves no name and opens no connection except to the device itself
// (loopback), and every other request fails at once as "not connected".
//
// Two things turn it on: the device's own switch, which the installed device
// profile sets (the simulator's --airplane), and a hold for the whole process
// that outlives every reset and every device, which the test programs take so
// that nothing they run leaves the machine.

namespace platform {

class AirplaneMode {
  public:
    static bool isOn();

    // The device's switch; installing a device profile sets it.
    static void setDeviceSwitch(bool on);
    static bool deviceSwitch();

    // On for the rest of the process, whatever the device's switch says.
    static void holdOnForProcess();
    static bool isHeldForProcess();
};

}  // namespace platform
