#pragma once
// The progress display: one shared overlay that shows a wait (a spinner,
// with or without a status text) or a short outcome text, drawn as a rounded
// panel centred on the key window. It keeps a record of everything shown, so
// a test or the simulator can tell what the user saw even after it went away.
//
// Times run on the main run loop's clock: a dismiss waits until the display
// has been up for the minimum display time, and an outcome text goes away by
// itself after a time that grows with its length.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/graphics/Font.hpp"

namespace platform {

class Label;
class ProgressSpinnerView;
class View;

// The platform's style numbers: the spinner category reads 1 as dark.
enum class ProgressDisplayStyle { Light = 0, Dark = 1, Custom = 2 };

class ProgressDisplay {
  public:
    enum class Kind {
        Spinner,  // a wait, with or without a status text
        Text,     // a short outcome ("SAVED", an error), no spinner and no image
    };

    struct Shown {
        Kind kind;
        std::string status;  // empty for a spinner without status
        bool operator==(const Shown& o) const { return kind == o.kind && status == o.status; }
    };

    static ProgressDisplay& shared();
    // A fresh display: hidden, with an empty record and the default look
    // (each test starts so).
    static void reset();

    ProgressDisplay();
    ~ProgressDisplay();
    ProgressDisplay(ProgressDisplay&&) noexcept;
    ProgressDisplay& operator=(ProgressDisplay&&) noexcept;

    void show();                                     // spinner only
    void showWithStatus(const std::string& status);  // spinner and text
    void showText(const std::string& status);        // text only
    void dismiss();

    bool isVisible() const { return visible_; }
    // What is shown now; meaningful while visible.
    const Shown& current() const { return current_; }
    // Everything shown since the last reset, oldest first.
    const std::vector<Shown>& shownHistory() const { return history_; }

    // ---- Look ----
    void setMinimumDismissTimeInterval(double seconds) { minimumDisplaySeconds_ = seconds; }
    double minimumDismissTimeInterval() const { return minimumDisplaySeconds_; }
    void setDefaultStyle(ProgressDisplayStyle style);
    ProgressDisplayStyle defaultStyle() const { return style_; }
    void setFont(const Font& font);
    const Font& font() const { return font_; }
    // The spinner shown during waits; none puts back the display's own.
    void setIndefiniteAnimatedView(std::shared_ptr<ProgressSpinnerView> spinner);
    std::shared_ptr<ProgressSpinnerView> indefiniteAnimatedView() const { return spinner_; }

    // The overlay that holds the panel (on the key window while visible).
    std::shared_ptr<View> sharedView() const;
    // The panel, the status label: for drawing tests.
    std::shared_ptr<View> panelView() const;
    std::shared_ptr<Label> statusLabel() const;

    // Places the panel, spinner and text for the window's size (the overlay
    // does this on each layout pass).
    void layoutPanel();

    struct Views;

  private:
    void present(Kind kind, const std::string& status);
    void hide();
    void applyStyle();

    bool visible_ = false;
    Shown current_{Kind::Spinner, {}};
    std::vector<Shown> history_;

    double minimumDisplaySeconds_ = 0;
    ProgressDisplayStyle style_ = ProgressDisplayStyle::Light;
    Font font_ = Font::system(15);
    std::shared_ptr<ProgressSpinnerView> spinner_;
    std::unique_ptr<Views> views_;
    double shownAt_ = 0;
    TimerHandle pendingHide_;
};

}  // namespace platform
