/*
 * Draws the image inset on a larger transparent canvas, optionally filled, with the canvas shadow
 * set so the image casts it. The inset, the canvas size and the view rect all come from
 * convasEdgeInsets, so they agree with each other.
 */
#include "kit/SFShadowImageMaker.hpp"

#include "platform/graphics/Canvas.hpp"

platform::EdgeInsets SFShadowImageMaker::convasEdgeInsets() const {
    const double b = shadowBlurRadius, dx = shadowOffset.width, dy = shadowOffset.height;
    const bool top = position & SFImageEdgeTop, bottom = position & SFImageEdgeBottom;
    const bool left = position & SFImageEdgeLeft, right = position & SFImageEdgeRight;
    platform::EdgeInsets insets;
    // For example, blur 4, offset (3, −2) and mask top|right give top 4 + 2 = 6, right 4 + 3 = 7,
    // bottom 0 and left 0. An edge outside the mask gets no room even when the offset points at
    // it.
    insets.top = (top ? b : 0) + (top && dy < 0 ? -dy : 0);
    insets.bottom = (bottom ? b : 0) + (bottom && dy > 0 ? dy : 0);
    insets.left = (left ? b : 0) + (left && dx < 0 ? -dx : 0);
    insets.right = (right ? b : 0) + (right && dx > 0 ? dx : 0);
    return insets;
}

platform::Size SFShadowImageMaker::convasSizeWithSize(platform::Size size) const {
    const platform::EdgeInsets insets = convasEdgeInsets();
    return {size.width + insets.left + insets.right, size.height + insets.top + insets.bottom};
}

platform::Rect SFShadowImageMaker::viewRectForSize(platform::Size size) const {
    const platform::EdgeInsets insets = convasEdgeInsets();
    // The origin is negative: the canvas reaches left of and above the image by the left and top
    // insets.
    return platform::Rect({-insets.left, -insets.top}, convasSizeWithSize(size));
}

std::string SFShadowImageMaker::identifier() const {
    if (!isEnable())
        return std::string();
    // isEnable has confirmed shadowColor is set, so dereferencing it here is reached only with a
    // value.
    return "shadow_" + sfSizeText(shadowOffset) + "_" + sfNumberText(shadowBlurRadius) + "_" +
           sf_identifier(*shadowColor) + "_" + sfMaskText(position);
}

bool SFShadowImageMaker::isEnable() const {
    // A zero blur disables the maker even when an offset is set.
    return sfColorIsPresent(shadowColor) && shadowBlurRadius != 0;
}

platform::Image SFShadowImageMaker::process(const platform::Image& image) {
    if (!isEnable())
        return image;
    const platform::EdgeInsets insets = convasEdgeInsets();
    const platform::Size canvasSize = convasSizeWithSize(image.size());
    return platform::Image::draw(
        canvasSize, sfScreenScale(), platform::Image::Opacity::Transparent,
        [&](platform::Canvas& canvas) {
            // fillColor starts as the clear colour, which is a set optional, so this branch runs
            // by default; only an empty optional skips it.
            if (fillColor)
                canvas.fillRect(platform::Rect({0, 0}, canvasSize), *fillColor);
            // The shadow is set before the image is drawn, so the image's pixels cast it.
            canvas.setShadow(shadowOffset, shadowBlurRadius, *shadowColor);
            canvas.drawImage(image, platform::Rect({insets.left, insets.top}, image.size()));
        });
}
