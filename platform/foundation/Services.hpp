#pragma once
// The one reset of the platform's shared services. A test (through the
// fixture in tests/support/FreshServices.hpp), the simulator's launch and a
// fresh simulated device all call resetServices(): it installs the app home,
// a fresh main run loop with the chosen clock, a fresh notification centre
// and fresh user defaults (read from the new home's file on first use), then
// runs the reset hooks of the other layers.
//
// A layer with its own shared state (the screen and device profile, the HTTP
// client, the app's settings record, ...) registers a hook in the .cpp that
// holds that state, with a static initialiser:
//
//     static const bool registered =
//         platform::addServicesResetHook([] { MyShared::reset(); });
//
// Because the hook lives beside the state, it is linked in exactly when the
// state is, so every program that can reach the state also resets it.

#include <functional>
#include <string>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/RunLoop.hpp"

namespace platform {

struct ServicesOptions {
    std::string appHome;  // required: never the user's own folders
    ClockMode clock = ClockMode::Virtual;
    double virtualStartDate = kDefaultVirtualStartDate;  // the wall date at clock time 0
};

// Call on the thread that is to be the main thread. The old run loop's
// worker threads are stopped first; its pending timers and work are dropped.
void resetServices(const ServicesOptions& options);

// Hooks run after the platform's own services are fresh, in the order they
// were added. Answers true so that it can initialise a static.
bool addServicesResetHook(std::function<void()> hook);

}  // namespace platform
