#pragma once
// A generator that fills its size with one colour.

#include <memory>
#include <optional>

#include "kit/SFImageMaker.hpp"

class SFColorImageMaker : public SFImageGenerator {
  public:
    static platform::Size defaultSize() { return {1, 1}; }

    SFColorImageMaker() : SFImageGenerator(defaultSize()) {}
    explicit SFColorImageMaker(platform::Size size) : SFImageGenerator(size) {}

    static std::shared_ptr<SFColorImageMaker> imageMakerWithColor(
        const std::optional<platform::Color>& color);
    static std::shared_ptr<SFColorImageMaker> imageMakerWithColor(
        const std::optional<platform::Color>& color, platform::Size size);

    std::optional<platform::Color> color;

    std::string identifier() const override;
    bool isEnable() const override;
    // The empty image when disabled. The colour's alpha is applied twice (as
    // fill and as the context's alpha), so alpha a comes out as a × a.
    platform::Image generate() override;
};
