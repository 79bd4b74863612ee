/*
 * Fills the generator's size with one optional colour at screen scale. The factories only set the
 * size and the colour. A missing colour or a 0×0 size gives the empty image and the empty
 * identifier.
 */
#include "kit/SFColorImageMaker.hpp"

#include "platform/graphics/Canvas.hpp"

std::shared_ptr<SFColorImageMaker> SFColorImageMaker::imageMakerWithColor(
    const std::optional<platform::Color>& color) {
    return imageMakerWithColor(color, defaultSize());
}

std::shared_ptr<SFColorImageMaker> SFColorImageMaker::imageMakerWithColor(
    const std::optional<platform::Color>& color, platform::Size size) {
    auto maker = std::make_shared<SFColorImageMaker>(size);
    maker->color = color;
    return maker;
}

std::string SFColorImageMaker::identifier() const {
    if (!isEnable())
        return std::string();
    // Colour and size together form the key, so one colour at two sizes yields two identifiers.
    return sf_identifier(*color) + sfSizeText(size());
}

bool SFColorImageMaker::isEnable() const {
    // Only a size of exactly 0×0 disables the maker; a 0×5 size still passes the check.
    return sfColorIsPresent(color) && size() != platform::Size{0, 0};
}

platform::Image SFColorImageMaker::generate() {
    if (!isEnable())
        return platform::Image();
    const platform::Color fill = *color;
    const platform::Size points = size();
    return platform::Image::draw(points, sfScreenScale(), platform::Image::Opacity::Transparent,
                                 [&](platform::Canvas& canvas) {
                                     canvas.setAlpha(fill.alpha);
                                     canvas.fillRect(platform::Rect({0, 0}, points), fill);
                                 });
}
