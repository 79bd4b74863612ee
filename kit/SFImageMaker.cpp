/*
 * Shared helpers of the makers: they build identifier texts, test whether a colour is present and
 * read the drawing scale.
 */
#include "kit/SFImageMaker.hpp"

#include <cmath>
#include <cstdlib>

#include "platform/foundation/Format.hpp"
#include "platform/ui/Screen.hpp"

std::string sf_identifier(const platform::Color& color) {
    // For example, components 1, 0.5, 0 and 1 give "color_1.000.500.001.00". Colours that differ
    // only past the second decimal give the same text.
    return platform::format("color_%.2f%.2f%.2f%.2f", color.red, color.green, color.blue,
                            color.alpha);
}

bool sfColorIsPresent(const std::optional<platform::Color>& color) {
    return color.has_value() && *color != platform::Color::clear();
}

std::string sfNumberText(double value) {
    // The shortest form that reads back as the same double.
    std::string text = platform::format("%.15g", value);
    // 15 digits can round away the tail. For example, 0.1 + 0.2 prints as "0.3", which reads back
    // differently, so it becomes "0.30000000000000004".
    if (std::strtod(text.c_str(), nullptr) != value)
        text = platform::format("%.17g", value);
    return text;
}

std::string sfSizeText(platform::Size size) {
    return "{" + sfNumberText(size.width) + ", " + sfNumberText(size.height) + "}";
}

std::string sfInsetsText(const platform::EdgeInsets& insets) {
    return "{" + sfNumberText(insets.top) + ", " + sfNumberText(insets.left) + ", " +
           sfNumberText(insets.bottom) + ", " + sfNumberText(insets.right) + "}";
}

std::string sfMaskText(unsigned mask) {
    return platform::format("%u", mask);
}

double sfScreenScale() {
    return platform::Screen::main().scale();
}
