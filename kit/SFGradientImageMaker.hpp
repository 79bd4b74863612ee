#pragma once
// A generator that draws a linear gradient between two colours.

#include <memory>
#include <vector>

#include "kit/SFImageMaker.hpp"

class SFGradientImageMaker : public SFImageGenerator {
  public:
    SFGradientImageMaker() : SFImageGenerator({1, 1}) {}
    explicit SFGradientImageMaker(platform::Size size) : SFImageGenerator(size) {}

    // From the start colour to the end colour across the screen's width (one
    // point high) or down its height (one point wide).
    static std::shared_ptr<SFGradientImageMaker> isHorizontalStartColorEndColor(
        bool horizontal, const platform::Color& startColor, const platform::Color& endColor);

    bool isHorizontal = false;
    std::vector<double> locations;
    std::vector<platform::Color> colors;

    std::string identifier() const override;
    // A gradient needs two colours; with fewer it draws nothing.
    bool isEnable() const override;
    // At scale 1; the first two colours at the first and the last location.
    platform::Image generate() override;
};
