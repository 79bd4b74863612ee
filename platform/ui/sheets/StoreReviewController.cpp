/*
 * Records the main run loop's clock time of each review request in a list that only grows until
 * services reset and clear it.
 */
#include "platform/ui/sheets/StoreReviewController.hpp"

#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Services.hpp"

namespace platform {
namespace {

std::vector<double>& requestTimes() {
    static std::vector<double> times;
    return times;
}

const bool registered = addServicesResetHook([] { requestTimes().clear(); });

}  // namespace

void StoreReviewController::requestReview() {
    requestTimes().push_back(RunLoop::main().now());
}

const std::vector<double>& StoreReviewController::requests() {
    return requestTimes();
}

}  // namespace platform
