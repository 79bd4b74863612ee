#pragma once
// A processor driven by three callables; also the ready-made crops, insets
// and resizes.

#include <functional>
#include <memory>
#include <optional>

#include "kit/SFImageMaker.hpp"

class SFBlockImageMaker : public SFImageProcessor {
  public:
    using ProcessHandler = std::function<platform::Image(const platform::Image&)>;
    using EnableHandler = std::function<bool()>;
    using IdentifierHandler = std::function<std::string()>;

    static std::shared_ptr<SFBlockImageMaker> imageMakerWithProcessHandler(
        ProcessHandler processHandler, EnableHandler isEnableHandler,
        IdentifierHandler identifierHandler);

    // The largest centred part of the image with width / height = ratio.
    static std::shared_ptr<SFBlockImageMaker> centerRectWithAspectRatio(double ratio);
    static std::shared_ptr<SFBlockImageMaker> centerSquare();
    // The image on a larger canvas filled with the colour (clear when none).
    static std::shared_ptr<SFBlockImageMaker> edgeInsets(
        const platform::EdgeInsets& insets, const std::optional<platform::Color>& fillColor);
    // Stretched to the size.
    static std::shared_ptr<SFBlockImageMaker> resizeWithSize(platform::Size size);
    // Shrunk, keeping its proportions, so that its longer side is at most m.
    static std::shared_ptr<SFBlockImageMaker> resizeWithMaxValue(double maxValue);
    // Made resizable about its centre pixel.
    static std::shared_ptr<SFBlockImageMaker> resizableCenterMode();

    ProcessHandler processHandler;
    EnableHandler isEnableHandler;
    IdentifierHandler identifierHandler;

    std::string identifier() const override;
    bool isEnable() const override;
    platform::Image process(const platform::Image& image) override;
};
