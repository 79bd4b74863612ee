/*
 * One process-wide pasteboard, made on first use and replaced by an empty one when services reset.
 */
#include "platform/ui/sheets/Pasteboard.hpp"

#include "platform/foundation/Services.hpp"

namespace platform {
namespace {

Pasteboard& instance() {
    static Pasteboard board;
    return board;
}

const bool registered = addServicesResetHook([] { instance() = Pasteboard(); });

}  // namespace

Pasteboard& Pasteboard::general() {
    return instance();
}

}  // namespace platform
