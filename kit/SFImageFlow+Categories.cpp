/*
 * Builds flows from a colour, an image or a list of colours by wrapping a colour or gradient
 * generator, or the image itself, in a new flow. The overloads that return callables capture their
 * arguments by value and call the sized forms when invoked.
 */
#include "kit/SFImageFlow+Categories.hpp"

#include "kit/SFColorImageMaker.hpp"
#include "kit/SFGradientImageMaker.hpp"

SFImageFlow::Ref sf_flow(const platform::Color& color) {
    return SFImageFlow::flowWithGenerator(SFColorImageMaker::imageMakerWithColor(color));
}

SFImageFlow::Ref sf_flowWithSize(const platform::Color& color, platform::Size size) {
    return SFImageFlow::flowWithGenerator(SFColorImageMaker::imageMakerWithColor(color, size));
}

// The colour is copied into the lambda, so the callable stays usable after the caller's colour is
// gone.
std::function<SFImageFlow::Ref(platform::Size)> sf_flowWithSize(const platform::Color& color) {
    return [color](platform::Size size) { return sf_flowWithSize(color, size); };
}

SFImageFlow::Ref sf_flow(const platform::Image& image) {
    return SFImageFlow::flowWithImage(image);
}

SFImageFlow::Ref sf_gradientFlow(const std::vector<platform::Color>& colors, bool horizontal,
                                 platform::Size size) {
    // With fewer than two colours the gradient is disabled and draws nothing.
    auto generator = std::make_shared<SFGradientImageMaker>(size);
    generator->isHorizontal = horizontal;
    generator->colors = colors;
    generator->locations = {0, 1};
    if (colors.size() >= 2) {
        // With two or more colours, the hand-filled generator is replaced and only the first two
        // colours are used. setSize follows because this factory takes no size.
        generator =
            SFGradientImageMaker::isHorizontalStartColorEndColor(horizontal, colors[0], colors[1]);
        generator->setSize(size);
    }
    return SFImageFlow::flowWithGenerator(generator);
}

std::function<SFImageFlow::Ref(bool, platform::Size)> sf_gradientFlow(
    const std::vector<platform::Color>& colors) {
    // The vector is copied into the lambda, so later changes to the caller's list do not reach it.
    return [colors](bool horizontal, platform::Size size) {
        return sf_gradientFlow(colors, horizontal, size);
    };
}
