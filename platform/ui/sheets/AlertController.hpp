#pragma once
// An alert or action sheet: a title, a message and actions, each with a
// style and a handler. Pressing an action dismisses the sheet, then runs the
// action's handler.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/sheets/SystemSheet.hpp"

namespace platform {

// The platform's numbers.
enum class AlertControllerStyle { ActionSheet = 0, Alert = 1 };
enum class AlertActionStyle { Default = 0, Cancel = 1, Destructive = 2 };

class AlertAction {
  public:
    using Handler = std::function<void(AlertAction& action)>;

    static std::shared_ptr<AlertAction> make(std::string title, AlertActionStyle style,
                                             Handler handler = {});

    const std::string& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    const Handler& handler() const { return handler_; }

  private:
    std::string title_;
    AlertActionStyle style_ = AlertActionStyle::Default;
    Handler handler_;
};

class AlertController : public SystemSheet {
  public:
    static std::shared_ptr<AlertController> make(std::string title, std::string message,
                                                 AlertControllerStyle style);

    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    AlertControllerStyle preferredStyle() const { return style_; }

    // In the order added. An alert has at most one cancel action.
    void addAction(const std::shared_ptr<AlertAction>& action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }

    std::string kind() const override { return "alert"; }
    std::string sheetMessage() const override { return message_; }
    // The actions in the order added; an action sheet shows its cancel
    // action last, apart from the others.
    std::vector<SheetButton> buttons() const override;

  protected:
    void buttonPressed(const std::string& title) override;
    SheetPlacement placement() const override;

  private:
    std::string message_;
    AlertControllerStyle style_ = AlertControllerStyle::Alert;
    std::vector<std::shared_ptr<AlertAction>> actions_;
};

}  // namespace platform
