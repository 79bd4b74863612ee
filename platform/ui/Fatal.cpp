/*
 * Logs the message with a "*** " prefix, then aborts the process at once, with no stack unwinding.
 */
#include "platform/ui/Fatal.hpp"

#include <cstdlib>

#include "platform/foundation/Log.hpp"

namespace platform {

void uiFatal(const std::string& message) {
    logLine("*** " + message);
    std::abort();
}

}  // namespace platform
