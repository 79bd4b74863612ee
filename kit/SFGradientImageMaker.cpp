/*
 * Draws a two-stop linear gradient at scale 1 into the generator's size. The factory sizes it as a
 * strip as wide or as tall as the main screen, with stops at 0 and 1. generate maps the first and
 * last locations to points on the strip's middle line, so locations act as fractions of its
 * length.
 */
#include "kit/SFGradientImageMaker.hpp"

#include "platform/graphics/Canvas.hpp"
#include "platform/ui/Screen.hpp"

std::shared_ptr<SFGradientImageMaker> SFGradientImageMaker::isHorizontalStartColorEndColor(
    bool horizontal, const platform::Color& startColor, const platform::Color& endColor) {
    const platform::Rect screen = platform::Screen::main().bounds();
    auto maker = std::make_shared<SFGradientImageMaker>(
        horizontal ? platform::Size{screen.width(), 1} : platform::Size{1, screen.height()});
    maker->isHorizontal = horizontal;
    maker->colors = {startColor, endColor};
    maker->locations = {0, 1};
    return maker;
}

std::string SFGradientImageMaker::identifier() const {
    if (!isEnable())
        return std::string();
    std::string colorTexts, locationTexts;
    // Every colour and every location goes into the identifier, even though generate reads only
    // the first two colours.
    for (size_t i = 0; i < colors.size(); ++i)
        colorTexts += (i ? "," : "") + sf_identifier(colors[i]);
    for (size_t i = 0; i < locations.size(); ++i)
        locationTexts += (i ? "," : "") + sfNumberText(locations[i]);
    return "gradient_" + sfSizeText(size()) + "_" + colorTexts + "_" + locationTexts;
}

bool SFGradientImageMaker::isEnable() const {
    // One location is enough to pass; with one, the first and last locations are equal, so start
    // and end are the same point.
    return colors.size() >= 2 && !locations.empty() && size() != platform::Size{0, 0};
}

platform::Image SFGradientImageMaker::generate() {
    if (!isEnable())
        return platform::Image();
    const platform::Rect rect({0, 0}, size());
    const double first = locations.front(), last = locations.back();
    platform::Gradient gradient{{{first, colors[0]}, {last, colors[1]}}};
    platform::Point start, end;
    if (isHorizontal) {
        // Example: a horizontal strip 320 wide with locations 0.25 and 0.75 runs from x 80 to x
        // 240 along midY.
        start = {rect.maxX() * first, rect.midY()};
        end = {rect.maxX() * last, rect.midY()};
    } else {
        start = {rect.midX(), rect.maxY() * first};
        end = {rect.midX(), rect.maxY() * last};
    }
    return platform::Image::draw(rect.size, 1, platform::Image::Opacity::Transparent,
                                 [&](platform::Canvas& canvas) {
                                     canvas.clipToRect(rect);
                                     canvas.drawLinearGradient(gradient, start, end);
                                 });
}
