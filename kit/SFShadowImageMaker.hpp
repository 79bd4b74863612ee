#pragma once
// A processor that puts an image on a larger canvas, with room for a soft
// shadow on chosen edges, and lets the image's opaque parts cast it.

#include <optional>

#include "kit/SFImageMaker.hpp"

class SFShadowImageMaker : public SFImageProcessor {
  public:
    platform::Size shadowOffset;
    double shadowBlurRadius = 0;
    std::optional<platform::Color> shadowColor;
    std::optional<platform::Color> fillColor = platform::Color::clear();
    unsigned position = 0;  // edge mask, SFImageEdge bits

    // The room around the image: the blur radius on each chosen edge, plus
    // the offset on the edge towards which the shadow falls.
    platform::EdgeInsets convasEdgeInsets() const;
    platform::Size convasSizeWithSize(platform::Size size) const;
    // Where the canvas lies relative to the image.
    platform::Rect viewRectForSize(platform::Size size) const;

    std::string identifier() const override;
    bool isEnable() const override;
    platform::Image process(const platform::Image& image) override;
};
