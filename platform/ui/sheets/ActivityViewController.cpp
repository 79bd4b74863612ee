/*
 * Builds the share sheet from its items. The device's fixed activity list, less the excluded
 * types, becomes the buttons, with a cancel button after them. The items become one shortened
 * message. handOn writes every item into one new Outbox entry and records each written file with a
 * name for it. A press dismisses the sheet before the completion runs, and both the completed flag
 * and the notice depend on which items could not be handed on.
 */
#include "platform/ui/sheets/ActivityViewController.hpp"

#include <algorithm>

#include "platform/foundation/Format.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/sheets/Outbox.hpp"

namespace platform {

// These strings are both the button titles and the activity types the completion receives, so a
// pressed title is passed on unchanged as the type.
const char* const ActivityTypePrint = "Print";
const char* const ActivityTypeCopyToPasteboard = "CopyToPasteboard";
const char* const ActivityTypeAssignToContact = "AssignToContact";
const char* const ActivityTypeSaveToCameraRoll = "SaveToCameraRoll";
const char* const ActivityTypeAddToReadingList = "AddToReadingList";
const char* const ActivityTypePostToFlickr = "PostToFlickr";
const char* const ActivityTypePostToVimeo = "PostToVimeo";
const char* const ActivityTypePostToTencentWeibo = "PostToTencentWeibo";
const char* const ActivityTypeAirDrop = "AirDrop";
const char* const ActivityTypeOpenInIBooks = "OpenInIBooks";
const char* const ActivityTypeMail = "Mail";
const char* const ActivityTypeMessage = "Message";

ActivityViewController::ActivityViewController(std::vector<ActivityItem> items)
    : items_(std::move(items)) {}

// Refreshing the panel makes a sheet already on the screen drop or regain buttons at once.
void ActivityViewController::setExcludedActivityTypes(std::vector<ActivityType> types) {
    excluded_ = std::move(types);
    refreshPanel();
}

const std::vector<ActivityType>& ActivityViewController::deviceActivityTypes() {
    // Built once on first call; this order is the order of the buttons.
    static const std::vector<ActivityType> types = {
        ActivityTypeAirDrop,
        ActivityTypeMessage,
        ActivityTypeMail,
        ActivityTypePrint,
        ActivityTypeCopyToPasteboard,
        ActivityTypeAssignToContact,
        ActivityTypeSaveToCameraRoll,
        ActivityTypeAddToReadingList,
        ActivityTypePostToFlickr,
        ActivityTypePostToVimeo,
        ActivityTypePostToTencentWeibo,
        ActivityTypeOpenInIBooks,
    };
    return types;
}

// Filters in device order, so the excluded list's own order and any duplicates in it do not
// matter, and excluding a type the device lacks changes nothing.
std::vector<ActivityType> ActivityViewController::availableActivityTypes() const {
    std::vector<ActivityType> available;
    for (const auto& type : deviceActivityTypes()) {
        if (std::find(excluded_.begin(), excluded_.end(), type) == excluded_.end()) {
            available.push_back(type);
        }
    }
    return available;
}

namespace {
// Returns the text after the last '/', or the whole path when there is none, e.g.
// "/a/b/report.pdf" gives "report.pdf".
std::string fileName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::string ActivityViewController::sheetMessage() const {
    // What is shared, shortened so that a long point list still leaves room
    // for the buttons.
    constexpr size_t kShownBytes = 240;
    std::string message;
    // Items are joined by newlines; pictures and files show as bracketed placeholders rather than
    // their contents.
    for (const auto& item : items_) {
        if (!message.empty())
            message += "\n";
        switch (item.kind) {
            case ActivityItem::Kind::Text:
            case ActivityItem::Kind::URL:
                message += item.text;
                break;
            case ActivityItem::Kind::Image:
                message += "[picture]";
                break;
            case ActivityItem::Kind::File:
                message += "[" + fileName(item.text) + "]";
                break;
        }
    }
    if (message.size() > kShownBytes) {
        size_t cut = kShownBytes;
        // Never inside a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80)
            --cut;
        message = message.substr(0, cut) + "…";
    }
    return message;
}

std::vector<SheetButton> ActivityViewController::buttons() const {
    std::vector<SheetButton> list;
    for (const auto& type : availableActivityTypes())
        list.push_back({type});
    list.push_back({kCancelTitle, SheetButtonStyle::Cancel});
    return list;
}

void ActivityViewController::buttonPressed(const std::string& title) {
    bool cancelled = title == kCancelTitle;
    // The handler is copied before dismissing, so the call does not depend on completion_ after
    // dismiss has run.
    Completion completion = completion_;
    dismiss(false);
    // An item left behind means the activity was not done as asked.
    if (completion)
        completion(cancelled ? ActivityType() : title, !cancelled && itemsNotHandedOn().empty());
}

std::optional<SystemSheet::Notice> ActivityViewController::noticeForChoice(
    const ActivityType& type) const {
    struct Wording {
        const char* title;
        std::string done;
    };
    // Any type not matched below, such as Mail or Message, keeps the "sent with <type>" wording.
    Wording wording{"Not sent", "sent with " + type};
    const std::string postTo = "PostTo";
    if (type == ActivityTypePrint) {
        wording = {"Not printed", "printed"};
    } else if (type == ActivityTypeCopyToPasteboard) {
        wording = {"Not copied", "copied"};
    } else if (type == ActivityTypeSaveToCameraRoll) {
        wording = {"Not saved", "saved to the photo library"};
    } else if (type == ActivityTypeAssignToContact) {
        wording = {"Not saved", "assigned to a contact"};
    } else if (type == ActivityTypeAddToReadingList) {
        wording = {"Not saved", "added to the reading list"};
    } else if (type == ActivityTypeOpenInIBooks) {
        wording = {"Not opened", "opened"};
    } else if (type.rfind(postTo, 0) == 0) {
        wording = {"Not posted", "posted to " + type.substr(postTo.size())};
    }
    return Notice{wording.title,
                  format("%@ could not be %@.", itemsNotHandedOnSubject(), wording.done)};
}

void ActivityViewController::handOn() {
    // All items of one hand-on share a single entry; their labels are numbered from 1 in item
    // order, e.g. "share-1", "share-2".
    int entry = Outbox::nextEntry();
    int n = 0;
    for (const auto& item : items_) {
        std::string label = format("share-%d", ++n);
        switch (item.kind) {
            case ActivityItem::Kind::Text:
                keepOutboxFile(Outbox::writeText(entry, label, item.text), "the text");
                break;
            case ActivityItem::Kind::URL:
                // A URL is written as a line of text with a trailing newline, and "-url" marks its
                // label.
                keepOutboxFile(Outbox::writeText(entry, label + "-url", item.text + "\n"),
                               "the link");
                break;
            case ActivityItem::Kind::Image:
                keepOutboxFile(Outbox::writePNG(entry, label, item.image), "the picture");
                break;
            case ActivityItem::Kind::File:
                // A file is copied rather than written, and its own name follows the label so that
                // the copy keeps it.
                keepOutboxFile(
                    Outbox::copyFile(entry, label + "-" + fileName(item.text), item.text),
                    fileName(item.text));
                break;
        }
    }
}

}  // namespace platform
