/*
 * Builds and runs the system sheets. loadView makes a dimmed backdrop the size of the screen, and
 * refreshPanel builds a panel of title, message, the sheet's own content and one button per entry
 * of buttons(), which the backdrop keeps centred or along the bottom. viewWillAppear lists the
 * sheet in a registry of weak pointers, calls handOn the first time and draws the panel;
 * viewDidDisappear takes it off the list. Every press, by tap or by script, goes through answer,
 * which may set a notice and says it as an alert only once the sheet is not sliding away.
 */
#include "platform/ui/sheets/SystemSheet.hpp"

#include <algorithm>

#include "platform/foundation/Log.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/graphics/Font.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/sheets/AlertController.hpp"

namespace platform {
namespace {

// Weak entries in the order first listed, so the list never keeps a sheet alive after its owner
// lets it go.
std::vector<std::weak_ptr<SystemSheet>>& registry() {
    static std::vector<std::weak_ptr<SystemSheet>> sheets;
    return sheets;
}

// A services reset empties the list, so sheets from before are no longer found.
const bool registered = addServicesResetHook([] { registry().clear(); });

constexpr double kPadding = 16;
constexpr double kButtonHeight = 44;
constexpr double kAlertWidth = 300;
constexpr double kScreenMargin = 20;
constexpr double kCornerRadius = 14;

const Color kBackdrop = Color::black().withAlpha(0.4);
const Color kPanel = Color::white(0.97);
const Color kSeparator = Color::white(0.8);
const Color kDefaultTitle = Color::rgba8(0, 122, 255);
const Color kDestructiveTitle = Color::rgba8(255, 59, 48);

// The backdrop: it keeps the panel in the middle or along the bottom as the
// screen turns.
class SheetView : public View {
  public:
    SheetPlacement placement = SheetPlacement::Centre;
    std::shared_ptr<View> panel;

    // Places the panel on each layout, so it follows the backdrop's bounds as the screen turns.
    // With bounds 390×844 and a 300×200 panel, Centre puts it at (45, 322) and Bottom at (45,
    // 624), kScreenMargin above the bottom edge.
    void layoutSubviews() override {
        View::layoutSubviews();
        if (!panel)
            return;
        Rect b = bounds();
        Rect f = panel->frame();
        double x = b.midX() - f.width() / 2;
        double y = placement == SheetPlacement::Centre ? b.midY() - f.height() / 2
                                                       : b.maxY() - f.height() - kScreenMargin;
        panel->setFrame(Rect(x, y, f.width(), f.height()));
    }
};

// The label sits kPadding from the panel's left, `width` wide and as tall as its wrapped lines
// need; the caller sets its y.
std::shared_ptr<Label> makeText(const std::string& text, const Font& font, double width) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(font);
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    Size fits = label->sizeThatFits(Size{width, 0});
    label->setFrame(Rect(kPadding, 0, width, fits.height));
    return label;
}

}  // namespace

SystemSheet::SystemSheet() {
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

void SystemSheet::loadView() {
    auto backdrop = std::make_shared<SheetView>();
    // The panel is added only later, by refreshPanel.
    backdrop->setFrame(Screen::main().bounds());
    backdrop->setBackgroundColor(kBackdrop);
    setView(backdrop);
}

void SystemSheet::refreshPanel() {
    // Before the view loads there is nothing to draw into; viewWillAppear draws the panel then.
    if (!isViewLoaded())
        return;
    auto backdrop = std::dynamic_pointer_cast<SheetView>(view());
    if (!backdrop)
        return;
    // The whole panel is built anew, so changed texts, buttons or content replace the old ones.
    if (backdrop->panel)
        backdrop->panel->removeFromSuperview();

    // Before the first layout the backdrop's bounds may be empty, and the screen's are used
    // instead.
    Rect screen = backdrop->bounds().isEmpty() ? Screen::main().bounds() : backdrop->bounds();
    // At most kAlertWidth wide when centred and 500 along the bottom, keeping kScreenMargin on
    // each side: on a 320-wide screen a centred panel is min(300, 280) = 280 wide, leaving 248 for
    // text.
    double panelWidth = placement() == SheetPlacement::Centre
                            ? std::min(kAlertWidth, screen.width() - 2 * kScreenMargin)
                            : std::min(500.0, screen.width() - 2 * kScreenMargin);
    double textWidth = panelWidth - 2 * kPadding;

    auto panel = std::make_shared<View>();
    panel->setBackgroundColor(kPanel);
    panel->layer().setCornerRadius(kCornerRadius);
    panel->setClipsToBounds(true);

    double y = kPadding;
    // Each text goes at y with 6 points below it; an empty title or message takes no room.
    auto addText = [&](const std::string& text, const Font& font) {
        if (text.empty())
            return;
        auto label = makeText(text, font, textWidth);
        Rect f = label->frame();
        label->setFrame(Rect(f.minX(), y, f.width(), f.height()));
        panel->addSubview(label);
        y += f.height() + 6;
    };
    addText(sheetTitle(), Font::system(17, FontWeight::SemiBold));
    addText(sheetMessage(), Font::system(13));
    // Turns the last text's 6-point gap into kPadding; with no texts at all, y goes from 16 to 26.
    y += kPadding - 6;

    const std::vector<SheetButton> list = buttons();
    // Each button takes a 1-point separator plus kButtonHeight: three buttons need 135 points.
    const double buttonsHeight = static_cast<double>(list.size()) * (1 + kButtonHeight);
    // The panel stays clear of the status bar and the screen's edges.
    const double top = std::max(kScreenMargin, Application::shared().statusBarFrame().maxY());
    // The height left for panelContent after the top (status bar or margin), the bottom margin,
    // the texts, the padding and the buttons; passed on as no less than zero.
    const double room = screen.height() - top - kScreenMargin - y - kPadding - buttonsHeight;
    if (auto content = panelContent(panelWidth, std::max(0.0, room))) {
        content->setFrame(Rect(0, y, panelWidth, content->frame().height()));
        panel->addSubview(content);
        y += content->frame().height() + kPadding;
    }

    // The buttons hold the sheet weakly so that the panel, which the sheet's view owns, does not
    // keep the sheet alive.
    std::weak_ptr<SystemSheet> weakSelf = std::static_pointer_cast<SystemSheet>(shared_from_this());
    for (const SheetButton& b : list) {
        auto line = std::make_shared<View>(Rect(0, y, panelWidth, 1));
        line->setBackgroundColor(kSeparator);
        panel->addSubview(line);
        y += 1;
        auto button = std::make_shared<Button>(Rect(0, y, panelWidth, kButtonHeight));
        button->setTitle(b.title);
        button->setTitleColor(b.style == SheetButtonStyle::Destructive ? kDestructiveTitle
                                                                       : kDefaultTitle);
        button->titleLabel()->setFont(Font::system(
            17, b.style == SheetButtonStyle::Cancel ? FontWeight::SemiBold : FontWeight::Regular));
        std::string title = b.title;
        // A tap goes through answer, just as a script's press does, so the same checks apply.
        button->addTarget(ControlEvent::TouchUpInside, [weakSelf, title](const auto&) {
            if (auto self = weakSelf.lock())
                self->answer(title);
        });
        panel->addSubview(button);
        y += kButtonHeight;
    }
    panel->setFrame(Rect(0, 0, panelWidth, y));
    backdrop->placement = placement();
    backdrop->panel = panel;
    backdrop->addSubview(panel);
    // The panel is placed by SheetView::layoutSubviews on the next layout.
    backdrop->setNeedsLayout();
}

void SystemSheet::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    auto self = std::static_pointer_cast<SystemSheet>(shared_from_this());
    auto& sheets = registry();
    // A sheet that appears again is not listed a second time.
    bool listed =
        std::any_of(sheets.begin(), sheets.end(), [&](const auto& w) { return w.lock() == self; });
    if (!listed)
        sheets.push_back(self);
    // handOn runs once per sheet however often it appears, so its Outbox files are written once.
    if (!handedOn_) {
        handedOn_ = true;
        handOn();
    }
    refreshPanel();
}

void SystemSheet::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    auto& sheets = registry();
    // Removes this sheet together with any entries whose sheet is gone.
    sheets.erase(std::remove_if(sheets.begin(), sheets.end(),
                                [this](const auto& w) {
                                    auto s = w.lock();
                                    return !s || s.get() == this;
                                }),
                 sheets.end());
    // A notice that answer held back because the sheet was sliding away is said here; during a
    // choice, answer says it afterwards instead.
    if (!choosing_)
        sayNotice();
}

bool SystemSheet::answer(const std::string& buttonTitle) {
    if (!isPresented()) {
        log("The %@ sheet is not on the screen; \"%@\" was not pressed", kind(), buttonTitle);
        return false;
    }
    auto list = buttons();
    // Matched by title, so the first button with that title is the one pressed.
    auto pressed = std::find_if(list.begin(), list.end(),
                                [&](const SheetButton& b) { return b.title == buttonTitle; });
    if (pressed == list.end()) {
        log("The %@ sheet has no button \"%@\"", kind(), buttonTitle);
        return false;
    }
    // The pressed sheet may be let go of by its owner while it acts.
    auto keep = shared_from_this();
    // Only a non-cancel choice made while items were not handed on asks for a notice; otherwise
    // notice_ is left as it was.
    if (pressed->style != SheetButtonStyle::Cancel && !notHandedOn_.empty())
        notice_ = noticeForChoice(buttonTitle);
    // While set, a dismissal inside buttonPressed does not say the notice, so the app hears the
    // choice before the alert comes.
    choosing_ = true;
    buttonPressed(buttonTitle);
    choosing_ = false;
    // A sheet still sliding away says it once it is off the screen.
    if (appearance() != Appearance::Disappearing)
        sayNotice();
    return true;
}

bool SystemSheet::answerOther(const std::string& answer) {
    if (!isPresented()) {
        log("The %@ sheet is not on the screen; \"%@\" was not taken", kind(), answer);
        return false;
    }
    // Kept alive for the same reason as in answer.
    auto keep = shared_from_this();
    return takeOtherAnswer(answer);
}

void SystemSheet::keepOutboxFile(const std::optional<std::string>& path, const std::string& item) {
    // A failed item is listed once however often it fails; every path is kept.
    if (path) {
        outboxFiles_.push_back(*path);
    } else if (std::find(notHandedOn_.begin(), notHandedOn_.end(), item) == notHandedOn_.end()) {
        notHandedOn_.push_back(item);
    }
}

std::string SystemSheet::itemsNotHandedOnSubject() const {
    std::string subject;
    // Joins with commas and " and " before the last: ["the picture", "the text", "a.kml"] gives
    // "The picture, the text and a.kml".
    for (size_t i = 0; i < notHandedOn_.size(); ++i) {
        if (i > 0)
            subject += i + 1 == notHandedOn_.size() ? " and " : ", ";
        subject += notHandedOn_[i];
    }
    // "the picture" starts a sentence in capitals; a file's name keeps its own.
    if (subject.rfind("the ", 0) == 0)
        subject[0] = 'T';
    return subject;
}

void SystemSheet::sayNotice() {
    if (!notice_)
        return;
    // Copied and cleared before anything is presented, so each notice is said at most once.
    const Notice notice = *notice_;
    notice_.reset();
    log("Alert \"%@\": %@", notice.title, notice.message);
    std::shared_ptr<Window> window = Application::shared().keyWindow();
    // The alert goes over whatever is topmost in the key window; with no key window or nothing on
    // it, the notice is only logged.
    std::shared_ptr<ViewController> top = window ? window->topPresentedViewController() : nullptr;
    if (!top)
        return;
    auto alert = AlertController::make(notice.title, notice.message, AlertControllerStyle::Alert);
    alert->addAction(AlertAction::make("OK", AlertActionStyle::Default));
    top->present(alert, true);
}

std::vector<std::shared_ptr<SystemSheet>> SystemSheet::presentedSheets() {
    std::vector<std::shared_ptr<SystemSheet>> sheets;
    // Entries whose sheet is gone are skipped; the rest keep registry order.
    for (const auto& w : registry()) {
        if (auto s = w.lock())
            sheets.push_back(s);
    }
    return sheets;
}

}  // namespace platform
