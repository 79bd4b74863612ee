/*
 * Builds blur-and-tint processors. Each preset factory fills a fresh maker through one helper.
 * process passes the maker's fields, plus the optional mask image, to the platform's blur routine,
 * and returns the input untouched while disabled.
 */
#include "kit/SFBlurImageMaker.hpp"

#include "platform/foundation/Format.hpp"

namespace {

// Shared by every preset, so the presets differ only in radius, tint and saturation factor.
std::shared_ptr<SFBlurImageMaker> effect(double radius, const platform::Color& tint,
                                         double saturationDeltaFactor) {
    auto maker = std::make_shared<SFBlurImageMaker>();
    maker->blurRadius = radius;
    maker->tintColor = tint;
    maker->saturationDeltaFactor = saturationDeltaFactor;
    return maker;
}

}  // namespace

std::shared_ptr<SFBlurImageMaker> SFBlurImageMaker::lightEffect() {
    return effect(60, platform::Color::white(1.0, 0.3), 1.8);
}

std::shared_ptr<SFBlurImageMaker> SFBlurImageMaker::extraLightEffect() {
    return effect(40, platform::Color::white(0.97, 0.82), 1.8);
}

std::shared_ptr<SFBlurImageMaker> SFBlurImageMaker::darkEffect() {
    return effect(40, platform::Color::white(0.11, 0.73), 1.8);
}

std::shared_ptr<SFBlurImageMaker> SFBlurImageMaker::tintEffectWithColor(
    const platform::Color& color) {
    // The colour's own alpha is replaced by 0.6, and the saturation factor of -1 is passed on as
    // it is.
    return effect(20, color.withAlpha(0.6), -1);
}

std::string SFBlurImageMaker::identifier() const {
    if (!isEnable())
        return std::string();
    return platform::format("blureImage%.1f%@%.1f", blurRadius, sf_identifier(*tintColor),
                            saturationDeltaFactor);
}

bool SFBlurImageMaker::isEnable() const {
    // A zero radius or a missing tint disables the maker; identifier then returns the empty string
    // and process returns its input.
    return blurRadius != 0 && tintColor.has_value();
}

platform::Image SFBlurImageMaker::process(const platform::Image& image) {
    if (!isEnable())
        return image;
    return platform::blurAndTintImage(image, blurRadius, *tintColor, saturationDeltaFactor,
                                      maskImage);
}
