// A store page load answers as the test decides, later on the main queue;
// a page dropped while it loads still answers; review requests are kept.

#include "platform/ui/sheets/StoreProductViewController.hpp"

#include "platform/ui/sheets/StoreReviewController.hpp"
#include "tests/platform/ui/sheets/SheetFixture.hpp"

using namespace platform;

namespace {

using StoreProductViewControllerTest = sheettest::SheetTest;

}  // namespace

// setLoadOutcome is a class-wide setting, so a controller made after each call answers with that
// outcome without any setup of its own.
TEST_F(StoreProductViewControllerTest, LoadsAnswerWithTheOutcomeSetLast) {
    for (auto outcome : {StoreLoadOutcome::Succeed, StoreLoadOutcome::Fail}) {
        StoreProductViewController::setLoadOutcome(outcome);
        auto store = std::make_shared<StoreProductViewController>();
        std::optional<bool> result;
        std::optional<std::string> error;
        store->loadProduct(42, [&](bool ok, const std::optional<std::string>& e) {
            result = ok;
            error = e;
        });
        // The callback has not run before the run loop turns, yet the identifier 42 is already
        // stored when loadProduct returns.
        EXPECT_FALSE(result) << "answered later";
        EXPECT_EQ(store->itemIdentifier(), 42);
        RunLoop::main().runUntilIdle();
        // Succeed gives true, no error and a loaded page; Fail gives false with an error, and
        // isLoaded stays false.
        bool ok = outcome == StoreLoadOutcome::Succeed;
        EXPECT_EQ(result, ok);
        EXPECT_EQ(error.has_value(), !ok);
        EXPECT_EQ(store->isLoaded(), ok);
    }
}

TEST_F(StoreProductViewControllerTest, APageDroppedWhileLoadingStillAnswersItsCaller) {
    auto store = std::make_shared<StoreProductViewController>();
    int calls = 0;
    store->loadProduct(42, [&](bool, const auto&) { ++calls; });
    // Drops the test's only reference before the answer is delivered; the queued callback must
    // still run exactly once.
    store.reset();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, 1);
}

TEST_F(StoreProductViewControllerTest, ReviewRequestsAreRecordedWithTheirTime) {
    StoreReviewController::requestReview();
    // The recorded values are run-loop clock times, so one second between the requests gives 0 and
    // 1, in request order.
    RunLoop::main().advance(1);
    StoreReviewController::requestReview();
    EXPECT_EQ(StoreReviewController::requests(), (std::vector<double>{0, 1}));
}
