/*
 * Implements the document controller and its options menu. presentOptionsMenuFromRect checks the
 * file and the view's window, then presents a DocumentOptionsMenu; the menu holds the controller
 * strongly, while the controller holds the menu only weakly. Both dismissMenu and any button in
 * the menu end in menuDismissed, which forgets the menu and tells the delegate. The menu's
 * hand-off copies the file into the Outbox under a "document-" label, and its notices name the
 * file for the choice that could not be honoured.
 */
#include "platform/ui/sheets/DocumentInteractionController.hpp"

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/sheets/Outbox.hpp"

namespace platform {
namespace {

// Takes the text after the last '/', or the whole path when it has none: "/a/b.kml" gives "b.kml",
// and a path ending in '/' gives "".
std::string fileName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::make(
    std::string filePath) {
    auto controller = std::make_shared<DocumentInteractionController>();
    controller->path_ = std::move(filePath);
    return controller;
}

bool DocumentInteractionController::presentOptionsMenuFromRect(const Rect& rect,
                                                               const std::shared_ptr<View>& view,
                                                               bool animated) {
    // Only one menu at a time: while one is alive a second call returns false without logging.
    if (optionsMenu())
        return false;
    // A directory counts as no file.
    if (!FileManager::fileExists(path_) || FileManager::isDirectory(path_)) {
        log("Document options: no file at %@", path_);
        return false;
    }
    // A null view or a view without a window both leave top null and fall to the same refusal.
    std::shared_ptr<Window> window = view ? view->window() : nullptr;
    std::shared_ptr<ViewController> top = window ? window->topPresentedViewController() : nullptr;
    if (!top) {
        log("Document options: the view is in no window");
        return false;
    }
    // Kept in window coordinates, as presentedFromRect reports it.
    fromRect_ = view->convertRectTo(rect, nullptr);
    auto menu = std::make_shared<DocumentOptionsMenu>(shared_from_this());
    // menu_ is weak, so the menu lives only as long as the presenter keeps it. The delegate is
    // told before present, with optionsMenu() already set.
    menu_ = menu;
    if (auto d = delegate())
        d->documentInteractionControllerWillPresentOptionsMenu(*this);
    top->present(menu, animated);
    return true;
}

void DocumentInteractionController::dismissMenu(bool animated) {
    if (auto menu = optionsMenu()) {
        // With no live menu nothing happens, so the delegate never hears a dismissal without a
        // presentation.
        menu->dismiss(animated);
        menuDismissed();
    }
}

void DocumentInteractionController::menuDismissed() {
    // Cleared before the delegate hears, so optionsMenu() is already null in the callback and a
    // new menu may be presented from there.
    menu_.reset();
    if (auto d = delegate())
        d->documentInteractionControllerDidDismissOptionsMenu(*this);
}

DocumentOptionsMenu::DocumentOptionsMenu(std::shared_ptr<DocumentInteractionController> controller)
    : controller_(std::move(controller)) {}

std::string DocumentOptionsMenu::sheetTitle() const {
    // An empty name falls back to the file's name, and the title then matches the message.
    return controller_->name.empty() ? fileName(controller_->filePath()) : controller_->name;
}

std::string DocumentOptionsMenu::sheetMessage() const {
    return fileName(controller_->filePath());
}

std::vector<SheetButton> DocumentOptionsMenu::buttons() const {
    return {{kSaveTitle}, {kOpenTitle}, {kCancelTitle, SheetButtonStyle::Cancel}};
}

void DocumentOptionsMenu::buttonPressed(const std::string& title) {
    // Cancel records "", so chosenOption reads the same as before any choice.
    chosen_ = title == kCancelTitle ? "" : title;
    // A local copy keeps the controller alive for the call below, even if dismissing frees the
    // menu and its controller_.
    auto controller = controller_;
    dismiss(false);
    controller->menuDismissed();
}

void DocumentOptionsMenu::handOn() {
    // One entry number for the copy; copyFile moves it past numbers whose name is already taken.
    int entry = Outbox::nextEntry();
    const std::string name = fileName(controller_->filePath());
    keepOutboxFile(Outbox::copyFile(entry, "document-" + name, controller_->filePath()), name);
}

std::optional<SystemSheet::Notice> DocumentOptionsMenu::noticeForChoice(
    const std::string& option) const {
    // Every other option, Save included, gets the "Not saved" notice.
    if (option == kOpenTitle) {
        return Notice{"Not opened",
                      format("%@ could not be opened in another app.", itemsNotHandedOnSubject())};
    }
    return Notice{"Not saved",
                  format("%@ could not be saved to Files.", itemsNotHandedOnSubject())};
}

}  // namespace platform
