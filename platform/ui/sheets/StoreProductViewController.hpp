#pragma once
// The store page of an app shown inside this one: loaded by the app's store
// item id, then presented; its delegate hears when a person is done and
// dismisses it. Whether a load succeeds is up to the test or the script (no
// store is reached): every load answers with the outcome set last.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/sheets/SystemSheet.hpp"

namespace platform {

class StoreProductViewController;

class StoreProductViewControllerDelegate {
  public:
    virtual ~StoreProductViewControllerDelegate() = default;
    virtual void productViewControllerDidFinish(StoreProductViewController& controller) {}
};

enum class StoreLoadOutcome { Succeed, Fail };

class StoreProductViewController : public SystemSheet {
  public:
    using LoadCompletion =
        std::function<void(bool result, const std::optional<std::string>& error)>;

    // What the next loads answer (Succeed until set otherwise).
    static void setLoadOutcome(StoreLoadOutcome outcome);
    static StoreLoadOutcome loadOutcome();

    // Loads the product page; the completion runs later on the main queue.
    void loadProduct(int64_t itemIdentifier, LoadCompletion completion);
    // The item asked for, none before a load.
    std::optional<int64_t> itemIdentifier() const { return item_; }
    bool isLoaded() const { return loaded_; }

    std::shared_ptr<StoreProductViewControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(const std::shared_ptr<StoreProductViewControllerDelegate>& delegate) {
        delegate_ = delegate;
    }

    static constexpr const char* kDoneTitle = "Done";

    std::string kind() const override { return "store"; }
    std::string sheetTitle() const override { return "Store"; }
    std::string sheetMessage() const override;
    std::vector<SheetButton> buttons() const override { return {{kDoneTitle}}; }

  protected:
    void buttonPressed(const std::string& title) override;

  private:
    std::optional<int64_t> item_;
    bool loaded_ = false;
    std::weak_ptr<StoreProductViewControllerDelegate> delegate_;
};

}  // namespace platform
