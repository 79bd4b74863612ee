#pragma once
// The base of the system sheets (alert, share sheet, document options menu,
// mail composer, colour picker, store page): a screen presented over the app
// that draws as a dimmed backdrop with a panel of title, message and buttons.
// A person presses the buttons; a script or a test answers by button title.
// The sheets on the screen are listed so the simulator can find them, and
// each sheet leaves what the app handed it in the Outbox the first time it
// is shown. What it could not leave there is said once a person chooses
// where to send it: an alert after the sheet has gone.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ViewController.hpp"

namespace platform {

enum class SheetButtonStyle { Default, Cancel, Destructive };

struct SheetButton {
    std::string title;
    SheetButtonStyle style = SheetButtonStyle::Default;
};

// Where the panel sits: in the middle of the screen or along its bottom.
enum class SheetPlacement { Centre, Bottom };

class SystemSheet : public ViewController {
  public:
    SystemSheet();

    // What the sheet is, in one word: "alert", "share", "document", "mail",
    // "colour", "store".
    virtual std::string kind() const = 0;
    // The panel's texts, as drawn.
    virtual std::string sheetTitle() const { return title; }
    virtual std::string sheetMessage() const { return ""; }
    // The buttons, top to bottom.
    virtual std::vector<SheetButton> buttons() const = 0;

    // Presses the button of that title, as a tap on it does. False (and
    // nothing happens) when the sheet is not presented or has no such button.
    bool answer(const std::string& buttonTitle);
    // An answer that is no button's title, for a sheet where a person
    // chooses or types more than a button (the colour picker takes a colour
    // as "#RRGGBB"). False (and nothing happens) when the sheet is not
    // presented or does not take it; otherAnswers() says what it takes, for
    // the person ("" when nothing).
    bool answerOther(const std::string& answer);
    virtual std::string otherAnswers() const { return ""; }
    bool isPresented() const { return presentingViewController() != nullptr; }

    // The files this sheet left in the Outbox.
    const std::vector<std::string>& outboxFiles() const { return outboxFiles_; }
    // The items it could not leave there, named as a person reads them
    // ("velmorant.kml", "the picture"), each name once, in the order handed.
    const std::vector<std::string>& itemsNotHandedOn() const { return notHandedOn_; }

    // The sheets presented now, the earliest first.
    static std::vector<std::shared_ptr<SystemSheet>> presentedSheets();
    // The last presented sheet of the type (any sheet for SystemSheet).
    template <typename T = SystemSheet>
    static std::shared_ptr<T> presented() {
        auto sheets = presentedSheets();
        for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
            if (auto typed = std::dynamic_pointer_cast<T>(*it))
                return typed;
        }
        return nullptr;
    }

    void loadView() override;
    void viewWillAppear(bool animated) final;
    void viewDidDisappear(bool animated) final;

  protected:
    // What the device says in an alert.
    struct Notice {
        std::string title;
        std::string message;
    };

    // A button was pressed (its title is one of buttons()).
    virtual void buttonPressed(const std::string& title) = 0;
    // Runs once, the first time the sheet is about to appear: the place to
    // leave the Outbox files.
    virtual void handOn() {}
    virtual SheetPlacement placement() const { return SheetPlacement::Centre; }
    // A view of the sheet's own between the texts and the buttons, `width`
    // wide and at most `maxHeight` high (its frame's height is kept); none
    // by default. Made again each time the panel is.
    virtual std::shared_ptr<View> panelContent(double width, double maxHeight) { return nullptr; }
    // Takes an answer that is no button's title (see answerOther).
    virtual bool takeOtherAnswer(const std::string& answer) { return false; }
    // Keeps the path of a file left in the Outbox; without a path the item,
    // named as a person reads it, was not handed on.
    void keepOutboxFile(const std::optional<std::string>& path, const std::string& item);
    // What the device says when a person chooses the button (not a cancel
    // one) while items were not handed on; nothing by default. The alert
    // comes once the sheet is off the screen and the app has heard the
    // choice, over whatever is on top then.
    virtual std::optional<Notice> noticeForChoice(const std::string& buttonTitle) const {
        return std::nullopt;
    }
    // The items not handed on as the subject of a sentence: "The picture and
    // the text", "velmorant.kml".
    std::string itemsNotHandedOnSubject() const;
    // Draws the panel again after its texts or buttons changed on the screen.
    void refreshPanel();

  private:
    void sayNotice();

    std::vector<std::string> outboxFiles_;
    std::vector<std::string> notHandedOn_;
    bool handedOn_ = false;
    // A choice is being acted on: its notice waits until the app has heard it.
    bool choosing_ = false;
    std::optional<Notice> notice_;
};

}  // namespace platform
