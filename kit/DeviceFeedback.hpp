#pragma once
// Haptic feedback in one call: a fresh platform generator per call, prepared
// and fired at once.

#include <cstdint>

enum DeviceFeedbackKind : int64_t {
    DeviceFeedbackSelection = 0,
    DeviceFeedbackImpactLight = 1,
    DeviceFeedbackImpactMedium = 2,
    DeviceFeedbackImpactHeavy = 3,
    DeviceFeedbackSuccess = 4,
    DeviceFeedbackWarning = 5,
    DeviceFeedbackError = 6,
};

class DeviceFeedback {
  public:
    // Plays the feedback of the kind. NO, and nothing played, below system
    // version 10 or for a kind outside 0-6.
    static bool generate(DeviceFeedbackKind kind);
    // Style 0 light, 1 medium, 2 heavy.
    static void generateImpactFeedback(int64_t style);
    // Type 0 success, 1 warning, 2 error.
    static void generateNotificationFeedback(int64_t type);
    static void generateSelectionFeedback();
};
