#include "kit/DeviceFeedback.hpp"

#include <cctype>
#include <string>

#include "platform/ui/Device.hpp"
#include "platform/ui/FeedbackGenerator.hpp"

namespace {

// The system version text read as a number the platform's way: its leading
// "major.minor" ("17.4.1" reads 17.4), 0 when it starts with no number. By
// hand rather than strtof, whose decimal point follows the process locale.
float systemVersionNumber(const std::string& version) {
    size_t i = 0;
    while (i < version.size() && std::isspace(static_cast<unsigned char>(version[i])))
        ++i;
    double value = 0;
    bool digits = false;
    for (; i < version.size() && std::isdigit(static_cast<unsigned char>(version[i])); ++i) {
        value = value * 10 + (version[i] - '0');
        digits = true;
    }
    if (i < version.size() && version[i] == '.') {
        double scale = 0.1;
        for (++i; i < version.size() && std::isdigit(static_cast<unsigned char>(version[i])); ++i) {
            value += (version[i] - '0') * scale;
            scale /= 10;
            digits = true;
        }
    }
    return digits ? static_cast<float>(value) : 0.0f;
}

}  // namespace

bool DeviceFeedback::generate(DeviceFeedbackKind kind) {
    if (systemVersionNumber(platform::Device::current().systemVersion()) < 10)
        return false;
    switch (kind) {
        case DeviceFeedbackSelection:
            generateSelectionFeedback();
            return true;
        case DeviceFeedbackImpactLight:
        case DeviceFeedbackImpactMedium:
        case DeviceFeedbackImpactHeavy:
            generateImpactFeedback(kind - DeviceFeedbackImpactLight);
            return true;
        case DeviceFeedbackSuccess:
        case DeviceFeedbackWarning:
        case DeviceFeedbackError:
            generateNotificationFeedback(kind - DeviceFeedbackSuccess);
            return true;
    }
    // An unknown kind plays nothing, and says so: answering YES here would
    // report feedback that was never given.
    return false;
}

void DeviceFeedback::generateImpactFeedback(int64_t style) {
    platform::ImpactFeedbackGenerator generator(static_cast<platform::ImpactFeedbackStyle>(style));
    generator.prepare();
    generator.impactOccurred();
}

void DeviceFeedback::generateNotificationFeedback(int64_t type) {
    platform::NotificationFeedbackGenerator generator;
    generator.prepare();
    generator.notificationOccurred(static_cast<platform::NotificationFeedbackType>(type));
}

void DeviceFeedback::generateSelectionFeedback() {
    platform::SelectionFeedbackGenerator generator;
    generator.prepare();
    generator.selectionChanged();
}
