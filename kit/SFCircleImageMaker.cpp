/*
 * Turns an image into a circle: it crops to the centred square when the sides differ, then reuses
 * the corner rounding with all corners at half the width.
 */
#include "kit/SFCircleImageMaker.hpp"

#include <cmath>

#include "kit/SFBlockImageMaker.hpp"

std::string SFCircleImageMaker::identifier() const {
    return "circle";
}

bool SFCircleImageMaker::isEnable() const {
    return true;
}

platform::Image SFCircleImageMaker::process(const platform::Image& input) {
    platform::Image image = input;
    // Sides are rounded up before comparing, so 99.6×100 counts as square.
    if (std::ceil(image.size().width) != std::ceil(image.size().height))
        image = SFBlockImageMaker::centerSquare()->process(image);
    position = kSFAllBits;
    radius = image.size().width / 2;
    return round(image);
}
