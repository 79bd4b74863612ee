#include "platform/widgets/ProgressDisplay.hpp"

#include "platform/foundation/Services.hpp"

namespace platform {

namespace {
ProgressDisplay& instance() {
    static ProgressDisplay display;
    return display;
}
const bool resetWithServices = addServicesResetHook([] { ProgressDisplay::reset(); });
}  // namespace

ProgressDisplay& ProgressDisplay::shared() {
    return instance();
}

void ProgressDisplay::reset() {
    instance() = ProgressDisplay();
}

void ProgressDisplay::show() {
    present(Kind::Spinner, std::string());
}

void ProgressDisplay::showWithStatus(const std::string& status) {
    present(Kind::Spinner, status);
}

void ProgressDisplay::showText(const std::string& status) {
    present(Kind::Text, status);
}

void ProgressDisplay::dismiss() {
    visible_ = false;
}

void ProgressDisplay::present(Kind kind, const std::string& status) {
    visible_ = true;
    current_ = Shown{kind, status};
    history_.push_back(current_);
}

}  // namespace platform
