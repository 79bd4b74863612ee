#pragma once
// The progress display: one shared overlay that shows a wait (a spinner,
// with or without a status text) or a short outcome text, until it is
// dismissed. It keeps a record of everything shown, so a test or the
// simulator can tell what the user saw even after it went away.

#include <string>
#include <vector>

namespace platform {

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
    // A fresh display: hidden, with an empty record (each test starts so).
    static void reset();

    void show();                                     // spinner only
    void showWithStatus(const std::string& status);  // spinner and text
    void showText(const std::string& status);        // text only
    void dismiss();

    bool isVisible() const { return visible_; }
    // What is shown now; meaningful while visible.
    const Shown& current() const { return current_; }
    // Everything shown since the last reset, oldest first.
    const std::vector<Shown>& shownHistory() const { return history_; }

  private:
    void present(Kind kind, const std::string& status);

    bool visible_ = false;
    Shown current_{Kind::Spinner, {}};
    std::vector<Shown> history_;
};

}  // namespace platform
