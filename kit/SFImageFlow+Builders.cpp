/*
 * Builder methods that add makers to an image flow and return the flow itself for chaining. Each
 * has a second form that returns a callable holding a shared reference to the flow, so the chain
 * stays alive between calls. A corner may enlarge the generator and queue a resizable final step.
 * A border attaches to the first corner maker already in the flow. A shadow added here covers
 * every side.
 */
#include <algorithm>

#include "kit/SFBlockImageMaker.hpp"
#include "kit/SFBlurImageMaker.hpp"
#include "kit/SFBorderImageMaker.hpp"
#include "kit/SFCircleImageMaker.hpp"
#include "kit/SFCornerImageMaker.hpp"
#include "kit/SFImageFlow.hpp"
#include "kit/SFShadowImageMaker.hpp"

using platform::Color;
using platform::EdgeInsets;
using platform::Size;

SFImageFlow::Ref SFImageFlow::cornerWithRadius(double radius, unsigned rectCorner) {
    // A generator too small for its corners is drawn large enough and
    // stretched back by its cap insets at the end.
    if (generator) {
        const Size size = generator->size();
        // Example: a 4×4 generator with radius 6 becomes 12×12. A resizable step is then queued so
        // the result can stretch from its centre pixel.
        if (size.width < 2 * radius || size.height < 2 * radius) {
            generator->setSize(
                {std::max(size.width, 2 * radius), std::max(size.height, 2 * radius)});
            // Each call that enlarges the generator queues another such step; a later call whose
            // radius already fits queues none.
            finals.push_back(SFBlockImageMaker::resizableCenterMode());
        }
    }
    auto maker = std::make_shared<SFCornerImageMaker>();
    maker->radius = radius;
    maker->position = rectCorner;
    appendProcessor(maker);
    return shared_from_this();
}

SFImageFlow::Ref SFImageFlow::borderWithWidth(double width, const std::optional<Color>& color) {
    return borderWithPosition(kSFAllBits, width, color);
}

SFImageFlow::Ref SFImageFlow::borderWithPosition(unsigned position, double width,
                                                 const std::optional<Color>& color) {
    auto maker = std::make_shared<SFBorderImageMaker>();
    maker->width = width;
    maker->color = color;
    maker->position = position;
    // Only corner makers added before this border are found, and the first one wins. A circle
    // maker also matches, since it is a corner maker, so the border follows the circle.
    for (const auto& processor : processors) {
        if (auto corner = std::dynamic_pointer_cast<SFCornerImageMaker>(processor)) {
            maker->cornerMaker = corner;
            break;
        }
    }
    appendProcessor(maker);
    return shared_from_this();
}

SFImageFlow::Ref SFImageFlow::shadowWithColor(const std::optional<Color>& color, Size offset,
                                              double blurRadius) {
    auto maker = std::make_shared<SFShadowImageMaker>();
    maker->shadowColor = color;
    maker->shadowOffset = offset;
    maker->shadowBlurRadius = blurRadius;
    // Shadows added through this builder always cover every side.
    maker->position = kSFAllBits;
    appendProcessor(maker);
    return shared_from_this();
}

SFImageFlow::Ref SFImageFlow::blurWithEffect(int effect) {
    // Effects 0, 1 and 2 choose the light, extra-light and dark presets. Any other value adds
    // nothing but still returns the flow.
    switch (effect) {
        case 0:
            appendProcessor(SFBlurImageMaker::lightEffect());
            break;
        case 1:
            appendProcessor(SFBlurImageMaker::extraLightEffect());
            break;
        case 2:
            appendProcessor(SFBlurImageMaker::darkEffect());
            break;
        default:
            break;
    }
    return shared_from_this();
}

SFImageFlow::Ref SFImageFlow::centerRectWithAspectRatio(double ratio) {
    appendProcessor(SFBlockImageMaker::centerRectWithAspectRatio(ratio));
    return shared_from_this();
}

SFImageFlow::Ref SFImageFlow::edgeInsetsWithInsets(const EdgeInsets& insets,
                                                   const std::optional<Color>& fillColor) {
    appendProcessor(SFBlockImageMaker::edgeInsets(insets, fillColor));
    return shared_from_this();
}

SFImageFlow::Ref SFImageFlow::resizeWithSize(Size size) {
    appendProcessor(SFBlockImageMaker::resizeWithSize(size));
    return shared_from_this();
}

SFImageFlow::Ref SFImageFlow::resizeWithMax(double maxValue) {
    appendProcessor(SFBlockImageMaker::resizeWithMaxValue(maxValue));
    return shared_from_this();
}

SFImageFlow::Ref SFImageFlow::centerSquare() {
    appendProcessor(SFBlockImageMaker::centerSquare());
    return shared_from_this();
}

SFImageFlow::Ref SFImageFlow::circle() {
    appendProcessor(std::make_shared<SFCircleImageMaker>());
    return shared_from_this();
}

// The returned callable keeps the flow alive through its captured pointer for as long as the
// callable exists.
std::function<SFImageFlow::Ref(double, unsigned)> SFImageFlow::corner() {
    Ref self = shared_from_this();
    return [self](double radius, unsigned rectCorner) {
        return self->cornerWithRadius(radius, rectCorner);
    };
}

std::function<SFImageFlow::Ref(double, const std::optional<Color>&)> SFImageFlow::border() {
    Ref self = shared_from_this();
    return [self](double width, const std::optional<Color>& color) {
        return self->borderWithWidth(width, color);
    };
}

// This overload takes no arguments; the lambda inside calls the three-argument overload.
std::function<SFImageFlow::Ref(unsigned, double, const std::optional<Color>&)>
SFImageFlow::borderWithPosition() {
    Ref self = shared_from_this();
    return [self](unsigned position, double width, const std::optional<Color>& color) {
        return self->borderWithPosition(position, width, color);
    };
}

std::function<SFImageFlow::Ref(const std::optional<Color>&, Size, double)> SFImageFlow::shadow() {
    Ref self = shared_from_this();
    return [self](const std::optional<Color>& color, Size offset, double blurRadius) {
        return self->shadowWithColor(color, offset, blurRadius);
    };
}

std::function<SFImageFlow::Ref(int)> SFImageFlow::blur() {
    Ref self = shared_from_this();
    return [self](int effect) { return self->blurWithEffect(effect); };
}

std::function<SFImageFlow::Ref(double)> SFImageFlow::centerRect() {
    Ref self = shared_from_this();
    return [self](double ratio) { return self->centerRectWithAspectRatio(ratio); };
}

std::function<SFImageFlow::Ref(const EdgeInsets&, const std::optional<Color>&)>
SFImageFlow::edgeInsets() {
    Ref self = shared_from_this();
    return [self](const EdgeInsets& insets, const std::optional<Color>& fillColor) {
        return self->edgeInsetsWithInsets(insets, fillColor);
    };
}

std::function<SFImageFlow::Ref(Size)> SFImageFlow::resize() {
    Ref self = shared_from_this();
    return [self](Size size) { return self->resizeWithSize(size); };
}

// Shares its name with the resizeWithMax(double) overload; the lambda calls that overload, not
// itself.
std::function<SFImageFlow::Ref(double)> SFImageFlow::resizeWithMax() {
    Ref self = shared_from_this();
    return [self](double maxValue) { return self->resizeWithMax(maxValue); };
}
