/*
 * Keeps a single process-wide list of played feedback. Every generator appends to it through
 * record, stamping each entry with the main run loop's clock time, and a services reset empties
 * it. Each generator kind only chooses the entry's kind and value.
 */
#include "platform/ui/FeedbackGenerator.hpp"

#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Services.hpp"

namespace platform {
namespace {

std::vector<PlayedFeedback>& playedList() {
    static std::vector<PlayedFeedback> played;
    return played;
}

// The flag exists only so that the clearing hook is registered once, during static initialisation.
const bool registered = addServicesResetHook([] { playedList().clear(); });

}  // namespace

const std::vector<PlayedFeedback>& FeedbackGenerator::played() {
    return playedList();
}

void FeedbackGenerator::record(PlayedFeedback::Kind kind, int value) {
    playedList().push_back({kind, value, RunLoop::main().now()});
}

void SelectionFeedbackGenerator::selectionChanged() {
    record(PlayedFeedback::Kind::Selection, 0);
}

void ImpactFeedbackGenerator::impactOccurred() {
    // The stored value is the enum's number: Light 0, Medium 1, Heavy 2.
    record(PlayedFeedback::Kind::Impact, static_cast<int>(style_));
}

void NotificationFeedbackGenerator::notificationOccurred(NotificationFeedbackType type) {
    record(PlayedFeedback::Kind::Notification, static_cast<int>(type));
}

}  // namespace platform
