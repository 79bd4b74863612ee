#include "Toolbox/Toolbox.hpp"
#include "platform/graphics/Canvas.hpp"

// The scale of the phone the simulator starts on by default; this answers the
// device's own scale once the screen is modelled.
double Toolbox::mainScreenScale() {
    return 2.0;
}

platform::Image Toolbox::centeredImage(const platform::Image& image, platform::Size newSize,
                                       double scale) {
    if (image.isEmpty())
        return platform::Image();
    platform::Size own = image.size();
    platform::Point origin{(newSize.width - own.width) / 2, (newSize.height - own.height) / 2};
    return platform::Image::draw(
        newSize, scale, platform::Image::Opacity::Transparent,
        [&](platform::Canvas& canvas) { canvas.drawImage(image, origin); });
}
