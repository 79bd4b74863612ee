/*
 * Drives the one shared progress overlay. show, showWithStatus and showText all go through
 * present, which records what is shown, picks the spinner, puts the overlay on the key window and
 * lays out the panel. dismiss and the timer set by showText both end in hide. Every timed hide
 * runs through the single pendingHide_ handle, and each show cancels it, so a later show is not
 * closed by an earlier timer.
 */
#include "platform/widgets/ProgressDisplay.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Services.hpp"
#include "platform/graphics/TextLayout.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Window.hpp"
#include "platform/widgets/ProgressSpinnerView.hpp"

namespace platform {

namespace {

// Built on first use and kept for the program's life. reset replaces it in place, because the
// overlay's back pointer refers to this object.
ProgressDisplay& instance() {
    static ProgressDisplay display;
    return display;
}
// Hands addServicesResetHook a hook that puts the shared display back to a fresh one; the bool
// only lets the call run at namespace scope.
const bool resetWithServices = addServicesResetHook([] { ProgressDisplay::reset(); });

// Sizes at the phone's 15-point text; a larger font scales the panel with it.
constexpr double kBaseFontSize = 15;
constexpr double kSpinnerSide = 60;
constexpr double kPadding = 16;
constexpr double kGap = 8;
constexpr double kMinimumPanelSide = 100;
constexpr double kMaximumTextWidth = 200;
constexpr double kCornerRadius = 14;

// How long an outcome text stays: long enough to be read, never shorter
// than the minimum display time.
double readingSeconds(const std::string& text) {
    // Counts UTF-8 characters by skipping continuation bytes, then allows 0.5 s plus 0.06 s per
    // character, capped at 5 s: "SAVED" gives 0.8 s, and 75 or more characters reach the cap.
    size_t characters = 0;
    for (unsigned char c : text)
        characters += (c & 0xC0) != 0x80;
    return std::min(0.5 + 0.06 * static_cast<double>(characters), 5.0);
}

// The overlay lays the panel out whenever it is laid out (a rotation).
class OverlayView : public View {
  public:
    explicit OverlayView(ProgressDisplay* display) : display_(display) {}
    void layoutSubviews() override {
        View::layoutSubviews();
        if (display_)
            display_->layoutPanel();
    }
    ProgressDisplay* display_;
};

}  // namespace

// Held through a unique_ptr so a move carries the whole view tree with it; a moved-from display
// has none, which is why hide checks.
struct ProgressDisplay::Views {
    std::shared_ptr<OverlayView> overlay;
    std::shared_ptr<View> panel;
    std::shared_ptr<Label> status;
    std::shared_ptr<ProgressSpinnerView> ownSpinner;
};

ProgressDisplay& ProgressDisplay::shared() {
    return instance();
}

// Hides first so the old overlay leaves its window, then move-assigns a fresh display, whose
// overlay is repointed at the shared instance.
void ProgressDisplay::reset() {
    instance().hide();
    instance() = ProgressDisplay();
}

ProgressDisplay::ProgressDisplay() : views_(std::make_unique<Views>()) {
    views_->overlay = std::make_shared<OverlayView>(this);
    // Touches pass through to the screen below, as with a display that
    // masks nothing.
    views_->overlay->setUserInteractionEnabled(false);
    views_->panel = std::make_shared<View>();
    views_->panel->setClipsToBounds(true);
    views_->overlay->addSubview(views_->panel);
    views_->status = std::make_shared<Label>();
    views_->status->setNumberOfLines(0);
    views_->status->setTextAlignment(TextAlignment::Center);
    views_->panel->addSubview(views_->status);
    views_->ownSpinner = std::make_shared<ProgressSpinnerView>();
    applyStyle();
}

ProgressDisplay::~ProgressDisplay() {
    pendingHide_.cancel();
}

ProgressDisplay::ProgressDisplay(ProgressDisplay&& o) noexcept {
    *this = std::move(o);
}

// Cancels this display's own timer before taking the other's handle. Clearing the source's handle
// keeps the source's destructor from cancelling the timer that moved.
ProgressDisplay& ProgressDisplay::operator=(ProgressDisplay&& o) noexcept {
    pendingHide_.cancel();
    visible_ = o.visible_;
    current_ = std::move(o.current_);
    history_ = std::move(o.history_);
    minimumDisplaySeconds_ = o.minimumDisplaySeconds_;
    style_ = o.style_;
    font_ = o.font_;
    spinner_ = std::move(o.spinner_);
    views_ = std::move(o.views_);
    shownAt_ = o.shownAt_;
    pendingHide_ = o.pendingHide_;
    o.pendingHide_ = TimerHandle();
    // The overlay was made pointing at the source, so without this its layout passes would lay out
    // the wrong display.
    if (views_)
        views_->overlay->display_ = this;
    return *this;
}

void ProgressDisplay::show() {
    present(Kind::Spinner, std::string());
}

void ProgressDisplay::showWithStatus(const std::string& status) {
    present(Kind::Spinner, status);
}

void ProgressDisplay::showText(const std::string& status) {
    present(Kind::Text, status);
    // The text stays for the longer of the minimum and its reading time: a 1 s minimum with
    // "SAVED" (0.8 s) gives 1 s.
    const double seconds = std::max(minimumDisplaySeconds_, readingSeconds(status));
    pendingHide_ = RunLoop::main().after(seconds, [this] { hide(); });
}

void ProgressDisplay::dismiss() {
    if (!visible_)
        return;
    pendingHide_.cancel();
    // A 1.5 s minimum after 0.4 s up schedules the hide 1.1 s later. This replaces a showText
    // auto-hide, so an outcome text can end at the minimum.
    const double shownFor = RunLoop::main().now() - shownAt_;
    if (shownFor >= minimumDisplaySeconds_) {
        hide();
        return;
    }
    pendingHide_ = RunLoop::main().after(minimumDisplaySeconds_ - shownFor, [this] { hide(); });
}

void ProgressDisplay::present(Kind kind, const std::string& status) {
    pendingHide_.cancel();
    // Only set when coming from hidden, so successive shows count the minimum time from the first
    // appearance.
    if (!visible_)
        shownAt_ = RunLoop::main().now();
    visible_ = true;
    current_ = Shown{kind, status};
    history_.push_back(current_);

    views_->status->setText(status);
    views_->status->setHidden(status.empty());
    // A custom spinner wins over the own one, and the loop takes the other one out of the panel,
    // such as an own spinner left there before a custom one was set.
    std::shared_ptr<ProgressSpinnerView> spinner = spinner_ ? spinner_ : views_->ownSpinner;
    for (const auto& view : {spinner_, views_->ownSpinner}) {
        if (view && view != spinner)
            view->removeFromSuperview();
    }
    if (kind == Kind::Spinner) {
        if (!spinner->superview())
            views_->panel->addSubview(spinner);
    } else {
        spinner->removeFromSuperview();
    }
    // With no key window the display is still marked visible and recorded, but nothing goes on
    // screen. An overlay already on the window is brought to the front.
    if (auto window = Application::shared().keyWindow()) {
        if (views_->overlay->superview() != window)
            window->addSubview(views_->overlay);
        else
            window->bringSubviewToFront(views_->overlay);
    }
    layoutPanel();
}

void ProgressDisplay::hide() {
    pendingHide_.cancel();
    visible_ = false;
    if (views_)
        views_->overlay->removeFromSuperview();
}

void ProgressDisplay::setDefaultStyle(ProgressDisplayStyle style) {
    style_ = style;
    applyStyle();
}

void ProgressDisplay::setFont(const Font& font) {
    font_ = font;
    applyStyle();
}

void ProgressDisplay::setIndefiniteAnimatedView(std::shared_ptr<ProgressSpinnerView> spinner) {
    if (spinner_ && spinner_ != spinner)
        spinner_->removeFromSuperview();
    spinner_ = std::move(spinner);
}

std::shared_ptr<View> ProgressDisplay::sharedView() const {
    return views_->overlay;
}

std::shared_ptr<View> ProgressDisplay::panelView() const {
    return views_->panel;
}

std::shared_ptr<Label> ProgressDisplay::statusLabel() const {
    return views_->status;
}

void ProgressDisplay::applyStyle() {
    // Only Dark gives white on a near-black panel; Light and Custom both give black on near-white.
    // A custom spinner keeps its own colour.
    const bool dark = style_ == ProgressDisplayStyle::Dark;
    const Color foreground = dark ? Color::whiteColor() : Color::black();
    views_->panel->setBackgroundColor(dark ? Color::white(0, 0.85) : Color::white(1, 0.95));
    views_->status->setTextColor(foreground);
    views_->status->setFont(font_);
    views_->ownSpinner->strokeColor = foreground;
}

void ProgressDisplay::layoutPanel() {
    const auto& overlay = views_->overlay;
    if (auto window = overlay->superview())
        overlay->setFrame(window->bounds());
    // Sizes scale with the font against 15 pt. At 30 pt the unit is 2, giving padding 32, a
    // spinner of 120, panels of at least 200 and text wrapped at 400.
    const double unit = std::max(font_.pointSize(), 1.0) / kBaseFontSize;
    const double padding = kPadding * unit;
    const std::shared_ptr<ProgressSpinnerView> spinner =
        current_.kind == Kind::Spinner ? (spinner_ ? spinner_ : views_->ownSpinner) : nullptr;
    const double spinnerSide = spinner ? kSpinnerSide * unit : 0;

    Size text;
    if (!current_.status.empty()) {
        ParagraphStyle style;
        style.alignment = TextAlignment::Center;
        text = measureText(AttributedText(current_.status, font_, Color::black()),
                           kMaximumTextWidth * unit, style);
        text.width = std::ceil(text.width);
        text.height = std::ceil(text.height);
    }
    // A gap is added only between a spinner and text. A spinner alone at 15 pt measures 60 + 32 =
    // 92 each way and is raised to 100; a text-only panel keeps its measured size.
    const double gap = spinner && text.height > 0 ? kGap * unit : 0;
    Size panel{std::max(spinnerSide, text.width) + 2 * padding,
               spinnerSide + gap + text.height + 2 * padding};
    if (spinner) {
        panel.width = std::max(panel.width, kMinimumPanelSide * unit);
        panel.height = std::max(panel.height, kMinimumPanelSide * unit);
    }
    const Rect area = overlay->bounds();
    views_->panel->layer().setCornerRadius(kCornerRadius * unit);
    views_->panel->setFrame(Rect(std::round(area.midX() - panel.width / 2),
                                 std::round(area.midY() - panel.height / 2), panel.width,
                                 panel.height));
    // Centres the stack of spinner, gap and text in a panel that may be taller than it: the
    // 100-point panel above gives (100 - 60) / 2 = 20.
    const double contentTop = (panel.height - spinnerSide - gap - text.height) / 2;
    if (spinner) {
        // The spinner has its frame before it is asked for its layer.
        spinner->setFrame(
            Rect((panel.width - spinnerSide) / 2, contentTop, spinnerSide, spinnerSide));
    }
    views_->status->setFrame(Rect((panel.width - text.width) / 2, contentTop + spinnerSide + gap,
                                  text.width, text.height));
}

}  // namespace platform
