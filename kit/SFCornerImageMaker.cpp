/*
 * Rounds the chosen corners of an image. It lays down the fill colour, clips to a rounded rect
 * over the bounds, then draws the image, so the cut corners show the fill (clear by default). The
 * circle subclass calls round directly.
 */
#include "kit/SFCornerImageMaker.hpp"

#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Path.hpp"

std::string SFCornerImageMaker::identifier() const {
    if (!isEnable())
        return std::string();
    return "rectCorner_" + sfNumberText(radius) + "_" + sfMaskText(position);
}

bool SFCornerImageMaker::isEnable() const {
    return position != 0 && radius != 0;
}

platform::Image SFCornerImageMaker::process(const platform::Image& image) {
    if (!isEnable())
        return image;
    return round(image);
}

platform::Image SFCornerImageMaker::round(const platform::Image& image) const {
    const platform::Rect rect({0, 0}, image.size());
    return platform::Image::draw(
        rect.size, sfScreenScale(), platform::Image::Opacity::Transparent,
        [&](platform::Canvas& canvas) {
            if (fillColor)
                canvas.fillRect(rect, *fillColor);
            // round skips the clip at radius zero, because subclasses may call it without going
            // through isEnable.
            if (radius != 0)
                canvas.clip(platform::Path::roundedRect(rect, radius, position));
            canvas.drawImage(image, rect);
        });
}
