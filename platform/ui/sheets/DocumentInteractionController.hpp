#pragma once
// Hands a file to another app: the options menu of what can be done with the
// file, shown from a rectangle of a view. The menu is a sheet of its own
// (DocumentOptionsMenu); the file is copied into the Outbox when the menu is
// first shown, and a place chosen for a file that could not be copied there
// is told it was not saved or opened.

#include <memory>
#include <string>

#include "platform/graphics/Geometry.hpp"
#include "platform/ui/sheets/SystemSheet.hpp"

namespace platform {

class DocumentInteractionController;
class View;

class DocumentInteractionControllerDelegate {
  public:
    virtual ~DocumentInteractionControllerDelegate() = default;
    virtual void documentInteractionControllerWillPresentOptionsMenu(
        DocumentInteractionController& controller) {}
    virtual void documentInteractionControllerDidDismissOptionsMenu(
        DocumentInteractionController& controller) {}
};

class DocumentOptionsMenu;

class DocumentInteractionController
    : public std::enable_shared_from_this<DocumentInteractionController> {
  public:
    // For the file at the path (the file URL of the file).
    static std::shared_ptr<DocumentInteractionController> make(std::string filePath);

    const std::string& filePath() const { return path_; }
    // The name the menu shows (the file's name when not set) and the type.
    std::string name;
    std::string UTI;

    std::shared_ptr<DocumentInteractionControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(const std::shared_ptr<DocumentInteractionControllerDelegate>& delegate) {
        delegate_ = delegate;
    }

    // Shows the menu over the screen on top of the view's window. False, and
    // nothing shown, when the file is missing or the view is in no window.
    bool presentOptionsMenuFromRect(const Rect& rect, const std::shared_ptr<View>& view,
                                    bool animated);
    void dismissMenu(bool animated);

    // The menu on the screen, if any, and where it was shown from (in the
    // window's coordinates).
    std::shared_ptr<DocumentOptionsMenu> optionsMenu() const { return menu_.lock(); }
    const Rect& presentedFromRect() const { return fromRect_; }

  private:
    friend class DocumentOptionsMenu;
    void menuDismissed();

    std::string path_;
    std::weak_ptr<DocumentInteractionControllerDelegate> delegate_;
    std::weak_ptr<DocumentOptionsMenu> menu_;
    Rect fromRect_;
};

// The menu: a few places to hand the file to, and "Cancel". Any choice
// dismisses it.
class DocumentOptionsMenu : public SystemSheet {
  public:
    explicit DocumentOptionsMenu(std::shared_ptr<DocumentInteractionController> controller);

    static constexpr const char* kSaveTitle = "Save to Files";
    static constexpr const char* kOpenTitle = "Open in Another App";
    static constexpr const char* kCancelTitle = "Cancel";
    const std::shared_ptr<DocumentInteractionController>& controller() const { return controller_; }
    // What was chosen, "" until then or when cancelled.
    const std::string& chosenOption() const { return chosen_; }

    std::string kind() const override { return "document"; }
    std::string sheetTitle() const override;
    std::string sheetMessage() const override;
    std::vector<SheetButton> buttons() const override;

  protected:
    void buttonPressed(const std::string& title) override;
    void handOn() override;
    SheetPlacement placement() const override { return SheetPlacement::Bottom; }
    // "velmorant.kml could not be saved to Files."
    std::optional<Notice> noticeForChoice(const std::string& option) const override;

  private:
    // The menu keeps its controller while it is shown, as the platform does.
    std::shared_ptr<DocumentInteractionController> controller_;
    std::string chosen_;
};

}  // namespace platform
