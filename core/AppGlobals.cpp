#include "core/AppGlobals.hpp"

#include "platform/foundation/Services.hpp"

namespace {
AppGlobals& record() {
    static AppGlobals globals;
    return globals;
}

// A fresh launch (a test, a new simulated device) starts from the
// process-start values.
const bool resetWithServices = platform::addServicesResetHook([] { AppGlobals::reset(); });
}  // namespace

AppGlobals& AppGlobals::shared() {
    return record();
}

void AppGlobals::reset() {
    record() = AppGlobals();
}
