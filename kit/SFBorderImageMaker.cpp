/*
 * Strokes a border inside an image. The stroke rect is the image rect moved half the width inward
 * on the bordered edges and half outward on the others, so strokes on unbordered edges fall
 * outside the canvas. process lays down the fill, then the image, then optionally clips to the
 * corner maker's rounded outline, and strokes last.
 */
#include "kit/SFBorderImageMaker.hpp"

#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Path.hpp"

platform::EdgeInsets SFBorderImageMaker::strokeEdgeInsets() const {
    // Example: width 4 with only the top bit set gives top 2 and left, bottom and right -2. A
    // 100×50 image then gets a stroke rect at (-2, 2) sized 104×50.
    auto inset = [&](unsigned edge) { return (position & edge) ? width / 2 : -width / 2; };
    return {inset(SFImageEdgeTop), inset(SFImageEdgeLeft), inset(SFImageEdgeBottom),
            inset(SFImageEdgeRight)};
}

platform::Point SFBorderImageMaker::strokeOrigin() const {
    const platform::EdgeInsets insets = strokeEdgeInsets();
    return {insets.left, insets.top};
}

platform::Size SFBorderImageMaker::strokeSizeWithSize(platform::Size size) const {
    const platform::EdgeInsets insets = strokeEdgeInsets();
    return {size.width - insets.left - insets.right, size.height - insets.top - insets.bottom};
}

platform::Rect SFBorderImageMaker::strokeRectWithSize(platform::Size size) const {
    return platform::Rect(strokeOrigin(), strokeSizeWithSize(size));
}

std::string SFBorderImageMaker::identifier() const {
    if (!isEnable())
        return std::string();
    return "border_" + sf_identifier(*color) + "_" + sfNumberText(width) + "_" +
           sfMaskText(position);
}

bool SFBorderImageMaker::isEnable() const {
    return sfColorIsPresent(color) && width != 0;
}

platform::Image SFBorderImageMaker::process(const platform::Image& image) {
    if (!isEnable())
        return image;
    if (image.isEmpty())
        return platform::Image();
    const platform::Rect rect({0, 0}, image.size());
    const double cornerRadius = cornerMaker ? cornerMaker->radius : 0;
    const unsigned corners = cornerMaker ? cornerMaker->position : 0;
    const platform::Rect strokeRect = strokeRectWithSize(rect.size);
    platform::Path path;
    // A plain rectangle is stroked when there is no corner maker, when the radius is zero, or when
    // the border is wider than the radius. The clip below can still round the outside.
    if (!cornerMaker || width > cornerRadius || cornerRadius == 0)
        path = platform::Path::rect(strokeRect);
    else
        path = platform::Path::roundedRect(strokeRect, cornerRadius, corners);
    platform::StrokeStyle style;
    style.width = width;
    if (cornerRadius > 0) {
        style.cap = platform::LineCap::Round;
        style.join = platform::LineJoin::Round;
    }
    return platform::Image::draw(
        rect.size, sfScreenScale(), platform::Image::Opacity::Transparent,
        [&](platform::Canvas& canvas) {
            if (fillColor)
                canvas.fillRect(rect, *fillColor);
            canvas.drawImage(image, rect);
            // The clip comes after the image is drawn, so it cuts only the stroke, trimming
            // whatever lies outside the rounded outline.
            if (cornerMaker)
                canvas.clip(platform::Path::roundedRect(rect, cornerRadius, corners));
            canvas.stroke(path, *color, style);
        });
}
