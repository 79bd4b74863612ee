#pragma once
// The user's answer to the platform's app-tracking question. Nothing here
// asks: the simulator or a test sets the answer, and the services reset puts
// it back to "not asked yet".

#include <cstdint>

namespace platform {

// The platform's status numbers.
enum class TrackingAuthorizationStatus : int64_t {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

TrackingAuthorizationStatus trackingAuthorizationStatus();
void setTrackingAuthorizationStatus(TrackingAuthorizationStatus status);

}  // namespace platform
