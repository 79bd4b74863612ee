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

// Call on the thread that is to be the main thread. The old services are
// stopped first: the stop hooks run (a layer ends what its threads wait on,
// such as network transfers), then every operation queue and serial queue
// finishes the work it is running and its threads end (an operation queue
// drops the work it has not started), then the old run loop's workers stop;
// its pending timers and work are dropped. So no thread of the old services
// hands work to a run loop that is gone. Queues take work again afterwards.
void resetServices(const ServicesOptions& options);

// Hooks run after the platform's own services are fresh, in the order they
// were added. Answers true so that it can initialise a static.
bool addServicesResetHook(std::function<void()> hook);

// Hooks run first, while the old services still stand, in the order they
// were added; they must end work that would keep a queue's thread waiting.
bool addServicesStopHook(std::function<void()> hook);

}  // namespace platform
