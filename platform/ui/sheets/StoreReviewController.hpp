#pragma once
// The store's rating prompt. The platform decides whether a prompt shows;
// here each request is only recorded, with the clock time it came.

#include <vector>

namespace platform {

class StoreReviewController {
  public:
    static void requestReview();
    // The clock times of the requests since the services were reset.
    static const std::vector<double>& requests();
};

}  // namespace platform
