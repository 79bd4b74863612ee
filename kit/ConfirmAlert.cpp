/*
 * Builds the yes/no question from localized strings. Yes, in the default style, plays selection
 * feedback and then runs the caller's action. No, in the cancel style, has no handler.
 */
#include "kit/ConfirmAlert.hpp"

#include "kit/DeviceFeedback.hpp"
#include "platform/foundation/Resources.hpp"

std::shared_ptr<platform::AlertController> makeConfirmAlert(const std::string& messageKey,
                                                            std::function<void()> onYes) {
    auto alert = platform::AlertController::make(platform::localizedString("TITLE"),
                                                 platform::localizedString(messageKey),
                                                 platform::AlertControllerStyle::Alert);
    alert->addAction(platform::AlertAction::make(
        platform::localizedString("YES"), platform::AlertActionStyle::Default,
        [onYes = std::move(onYes)](platform::AlertAction&) {
            // Feedback comes first and its result is ignored, so the action still runs where
            // nothing is played.
            DeviceFeedback::generate(DeviceFeedbackSelection);
            // An empty function is allowed; Yes then only plays the feedback.
            if (onYes)
                onYes();
        }));
    alert->addAction(platform::AlertAction::make(platform::localizedString("NO"),
                                                 platform::AlertActionStyle::Cancel));
    return alert;
}
