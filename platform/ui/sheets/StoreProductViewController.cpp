/*
 * Keeps one load outcome shared by every store page, set back to Succeed when services reset, and
 * runs a page's load, its panel message and its Done button.
 */
#include "platform/ui/sheets/StoreProductViewController.hpp"

#include "platform/foundation/Format.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Services.hpp"

namespace platform {
namespace {

StoreLoadOutcome& outcome() {
    static StoreLoadOutcome value = StoreLoadOutcome::Succeed;
    return value;
}

const bool registered = addServicesResetHook([] { outcome() = StoreLoadOutcome::Succeed; });

}  // namespace

void StoreProductViewController::setLoadOutcome(StoreLoadOutcome value) {
    outcome() = value;
}
StoreLoadOutcome StoreProductViewController::loadOutcome() {
    return outcome();
}

void StoreProductViewController::loadProduct(int64_t itemIdentifier, LoadCompletion completion) {
    item_ = itemIdentifier;
    // The outcome is read at the call, so a later setLoadOutcome does not change a load already
    // queued.
    bool ok = outcome() == StoreLoadOutcome::Succeed;
    // The page is held weakly while it loads, so an abandoned page loads
    // into nothing.
    std::weak_ptr<StoreProductViewController> weakSelf =
        std::static_pointer_cast<StoreProductViewController>(shared_from_this());
    // The completion runs even when the page is gone; only setting loaded_ is skipped then.
    RunLoop::main().async([weakSelf, ok, completion] {
        auto self = weakSelf.lock();
        if (self)
            self->loaded_ = ok;
        std::optional<std::string> error;
        if (!ok)
            error = "The product could not be loaded.";
        if (completion)
            completion(ok, error);
    });
    // Redrawn at once so the message names the new item; loaded_ keeps its old value until the
    // queued block runs.
    refreshPanel();
}

std::string StoreProductViewController::sheetMessage() const {
    if (!item_)
        return "";
    return format("The store page of item %lld", static_cast<long long>(*item_));
}

void StoreProductViewController::buttonPressed(const std::string& title) {
    // Held so the delegate can let go of this page while it is being told.
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->productViewControllerDidFinish(*this);
}

}  // namespace platform
