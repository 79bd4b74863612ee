#pragma once
// A processor that blurs an image and tints it (frosted backgrounds).

#include <memory>
#include <optional>

#include "kit/SFImageMaker.hpp"

class SFBlurImageMaker : public SFImageProcessor {
  public:
    static std::shared_ptr<SFBlurImageMaker> lightEffect();
    static std::shared_ptr<SFBlurImageMaker> extraLightEffect();
    static std::shared_ptr<SFBlurImageMaker> darkEffect();
    // A lighter blur tinted with the colour at alpha 0.6.
    static std::shared_ptr<SFBlurImageMaker> tintEffectWithColor(const platform::Color& color);

    double blurRadius = 0;
    std::optional<platform::Color> tintColor;
    double saturationDeltaFactor = 0;
    platform::Image maskImage;

    std::string identifier() const override;
    bool isEnable() const override;
    platform::Image process(const platform::Image& image) override;
};
