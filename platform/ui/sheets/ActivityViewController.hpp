#pragma once
// The share sheet: the items the app hands on (texts, pictures, URLs, files)
// and the activities a person can choose for them, less the excluded ones.
// Choosing one (or cancelling) dismisses the sheet, then the completion hears
// the activity type and whether it was completed. The items are left in the
// Outbox when the sheet is first shown; an activity chosen for items that
// could not be left there is not completed, and the device says which.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Image.hpp"
#include "platform/ui/sheets/SystemSheet.hpp"

namespace platform {

class View;

using ActivityType = std::string;

extern const char* const ActivityTypePrint;
extern const char* const ActivityTypeCopyToPasteboard;
extern const char* const ActivityTypeAssignToContact;
extern const char* const ActivityTypeSaveToCameraRoll;
extern const char* const ActivityTypeAddToReadingList;
extern const char* const ActivityTypePostToFlickr;
extern const char* const ActivityTypePostToVimeo;
extern const char* const ActivityTypePostToTencentWeibo;
extern const char* const ActivityTypeAirDrop;
extern const char* const ActivityTypeOpenInIBooks;
extern const char* const ActivityTypeMail;
extern const char* const ActivityTypeMessage;

struct ActivityItem {
    enum class Kind { Text, Image, URL, File };
    Kind kind = Kind::Text;
    std::string text;  // the text, the URL or the file's path
    Image image;

    static ActivityItem makeText(std::string text) { return {Kind::Text, std::move(text), {}}; }
    static ActivityItem makeImage(Image image) { return {Kind::Image, {}, std::move(image)}; }
    static ActivityItem makeURL(std::string url) { return {Kind::URL, std::move(url), {}}; }
    static ActivityItem makeFile(std::string path) { return {Kind::File, std::move(path), {}}; }
};

class ActivityViewController : public SystemSheet {
  public:
    // The activity type chosen ("" when cancelled) and whether it was done.
    using Completion = std::function<void(const ActivityType& activityType, bool completed)>;

    explicit ActivityViewController(std::vector<ActivityItem> items);

    const std::vector<ActivityItem>& activityItems() const { return items_; }
    const std::vector<ActivityType>& excludedActivityTypes() const { return excluded_; }
    void setExcludedActivityTypes(std::vector<ActivityType> types);
    void setCompletionWithItemsHandler(Completion completion) {
        completion_ = std::move(completion);
    }

    // Where the sheet points on a tablet.
    std::shared_ptr<View> popoverSourceView() const { return sourceView_.lock(); }
    void setPopoverSourceView(const std::shared_ptr<View>& view) { sourceView_ = view; }

    // Every activity the device offers, in the sheet's order.
    static const std::vector<ActivityType>& deviceActivityTypes();
    // The device's activities less the excluded ones.
    std::vector<ActivityType> availableActivityTypes() const;

    // A person chooses an activity (answer with its type) or "Cancel".
    static constexpr const char* kCancelTitle = "Cancel";

    std::string kind() const override { return "share"; }
    std::string sheetMessage() const override;
    std::vector<SheetButton> buttons() const override;

  protected:
    void buttonPressed(const std::string& title) override;
    void handOn() override;
    SheetPlacement placement() const override { return SheetPlacement::Bottom; }
    // "The picture could not be sent with Message."
    std::optional<Notice> noticeForChoice(const ActivityType& type) const override;

  private:
    std::vector<ActivityItem> items_;
    std::vector<ActivityType> excluded_;
    Completion completion_;
    std::weak_ptr<View> sourceView_;
};

}  // namespace platform
