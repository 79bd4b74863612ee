/*
 * Builds alerts and action sheets from titled actions and maps them onto the shared sheet. Each
 * action becomes a button of matching style. An action sheet sits at the bottom with its cancel
 * button moved last, and an alert sits in the centre in the order added. A pressed title is
 * matched back to its action, the sheet is dismissed, and only then does the action's handler run.
 */
#include "platform/ui/sheets/AlertController.hpp"

#include <algorithm>
#include <cassert>

namespace platform {

std::shared_ptr<AlertAction> AlertAction::make(std::string title, AlertActionStyle style,
                                               Handler handler) {
    auto action = std::make_shared<AlertAction>();
    action->title_ = std::move(title);
    action->style_ = style;
    action->handler_ = std::move(handler);
    return action;
}

std::shared_ptr<AlertController> AlertController::make(std::string title, std::string message,
                                                       AlertControllerStyle style) {
    auto alert = std::make_shared<AlertController>();
    alert->title = std::move(title);
    alert->message_ = std::move(message);
    alert->style_ = style;
    return alert;
}

void AlertController::addAction(const std::shared_ptr<AlertAction>& action) {
    // A null action is ignored; the single-cancel rule is checked only by the assert.
    if (!action)
        return;
    assert((action->style() != AlertActionStyle::Cancel ||
            std::none_of(actions_.begin(), actions_.end(),
                         [](const auto& a) { return a->style() == AlertActionStyle::Cancel; })) &&
           "an alert has at most one cancel action");
    actions_.push_back(action);
    // Keeps a sheet already on the screen in step with the new button.
    refreshPanel();
}

namespace {
// Default and any value outside the listed ones both end up as a default button.
SheetButtonStyle buttonStyle(AlertActionStyle style) {
    switch (style) {
        case AlertActionStyle::Cancel:
            return SheetButtonStyle::Cancel;
        case AlertActionStyle::Destructive:
            return SheetButtonStyle::Destructive;
        case AlertActionStyle::Default:
            break;
    }
    return SheetButtonStyle::Default;
}
}  // namespace

std::vector<SheetButton> AlertController::buttons() const {
    std::vector<SheetButton> list;
    std::optional<SheetButton> cancel;
    for (const auto& a : actions_) {
        SheetButton b{a->title(), buttonStyle(a->style())};
        // Only action sheets move the cancel button; an alert keeps every button where it was
        // added.
        if (style_ == AlertControllerStyle::ActionSheet && a->style() == AlertActionStyle::Cancel) {
            cancel = b;
        } else {
            list.push_back(b);
        }
    }
    if (cancel)
        list.push_back(*cancel);
    return list;
}

SheetPlacement AlertController::placement() const {
    return style_ == AlertControllerStyle::ActionSheet ? SheetPlacement::Bottom
                                                       : SheetPlacement::Centre;
}

void AlertController::buttonPressed(const std::string& pressed) {
    // Titles are matched exactly; with duplicate titles the earliest added action wins, and an
    // unknown title does nothing.
    auto it = std::find_if(actions_.begin(), actions_.end(),
                           [&](const auto& a) { return a->title() == pressed; });
    if (it == actions_.end())
        return;
    // A strong reference is taken before dismissing, so the action and its handler are still held
    // when the handler runs.
    std::shared_ptr<AlertAction> action = *it;
    dismiss(false);
    if (action->handler())
        action->handler()(*action);
}

}  // namespace platform
