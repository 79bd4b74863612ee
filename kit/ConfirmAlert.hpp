#pragma once
// The app's yes/no question: "TITLE" over the message of the key given; Yes
// plays the selection feedback and runs the action, No only closes it.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/sheets/AlertController.hpp"

std::shared_ptr<platform::AlertController> makeConfirmAlert(const std::string& messageKey,
                                                            std::function<void()> onYes);
