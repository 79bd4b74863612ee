#pragma once
// The haptic feedback generators. There is no motor here: each feedback that
// a generator plays is recorded, with the clock time, so tests and the
// simulator can see what a person would have felt.

#include <vector>

namespace platform {

// The platform's numbers.
enum class ImpactFeedbackStyle { Light = 0, Medium = 1, Heavy = 2 };
enum class NotificationFeedbackType { Success = 0, Warning = 1, Error = 2 };

struct PlayedFeedback {
    enum class Kind { Selection, Impact, Notification };
    Kind kind = Kind::Selection;
    int value = 0;  // the impact style or the notification type; 0 for a selection
    double time = 0;

    bool operator==(const PlayedFeedback& o) const { return kind == o.kind && value == o.value; }
};

class FeedbackGenerator {
  public:
    virtual ~FeedbackGenerator() = default;
    // Wakes the motor so the next feedback plays without delay.
    void prepare() { prepared_ = true; }
    bool isPrepared() const { return prepared_; }

    // Everything played since the services were reset, oldest first.
    static const std::vector<PlayedFeedback>& played();

  protected:
    static void record(PlayedFeedback::Kind kind, int value);

  private:
    bool prepared_ = false;
};

class SelectionFeedbackGenerator : public FeedbackGenerator {
  public:
    void selectionChanged();
};

class ImpactFeedbackGenerator : public FeedbackGenerator {
  public:
    explicit ImpactFeedbackGenerator(ImpactFeedbackStyle style) : style_(style) {}
    ImpactFeedbackStyle style() const { return style_; }
    void impactOccurred();

  private:
    ImpactFeedbackStyle style_;
};

class NotificationFeedbackGenerator : public FeedbackGenerator {
  public:
    void notificationOccurred(NotificationFeedbackType type);
};

}  // namespace platform
