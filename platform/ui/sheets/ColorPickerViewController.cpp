#include "platform/ui/sheets/ColorPickerViewController.hpp"

#include <cmath>

#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"

namespace platform {

void ColorPickerViewController::setSelectedColor(Color color) {
    selected_ = color;
    refreshPanel();
}

bool ColorPickerViewController::pickColor(Color color, bool continuously) {
    if (!isPresented()) {
        log("The colour picker is not on the screen; no colour was picked");
        return false;
    }
    if (!supportsAlpha_)
        color.alpha = 1;
    selected_ = color;
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->colorPickerViewControllerDidSelectColor(*this, color, continuously);
    refreshPanel();
    return true;
}

std::string ColorPickerViewController::sheetMessage() const {
    auto byte = [](double c) {
        return static_cast<int>(std::lround(std::fmin(1, std::fmax(0, c)) * 255));
    };
    return format("#%02X%02X%02X alpha %.2f", byte(selected_.red), byte(selected_.green),
                  byte(selected_.blue), selected_.alpha);
}

void ColorPickerViewController::buttonPressed(const std::string& title) {
    auto keep = shared_from_this();
    dismiss(false);
    if (auto d = delegate())
        d->colorPickerViewControllerDidFinish(*this);
}

}  // namespace platform
