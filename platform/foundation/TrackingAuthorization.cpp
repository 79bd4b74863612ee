/*
 * Keeps the tracking authorization status in one process-wide value that starts as NotDetermined;
 * a services reset hook, registered at static initialisation, puts it back to NotDetermined.
 */
#include "platform/foundation/TrackingAuthorization.hpp"

#include "platform/foundation/Services.hpp"

namespace platform {

namespace {

TrackingAuthorizationStatus& status() {
    static TrackingAuthorizationStatus current = TrackingAuthorizationStatus::NotDetermined;
    return current;
}

const bool registered =
    addServicesResetHook([] { status() = TrackingAuthorizationStatus::NotDetermined; });

}  // namespace

TrackingAuthorizationStatus trackingAuthorizationStatus() {
    return status();
}

void setTrackingAuthorizationStatus(TrackingAuthorizationStatus s) {
    status() = s;
}

}  // namespace platform
