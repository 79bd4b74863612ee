#pragma once
// A processor that strokes chosen edges of an image, inside the image. With a
// corner maker it follows that maker's rounded corners.

#include <memory>
#include <optional>

#include "kit/SFCornerImageMaker.hpp"

class SFBorderImageMaker : public SFImageProcessor {
  public:
    double width = 0;
    std::optional<platform::Color> color;
    std::optional<platform::Color> fillColor = platform::Color::clear();
    unsigned position = 0;  // edge mask, SFImageEdge bits
    std::shared_ptr<SFCornerImageMaker> cornerMaker;

    // Half the width inwards on the edges that carry the border, half the
    // width outwards (out of sight) on the others.
    platform::EdgeInsets strokeEdgeInsets() const;
    platform::Point strokeOrigin() const;
    platform::Size strokeSizeWithSize(platform::Size size) const;
    platform::Rect strokeRectWithSize(platform::Size size) const;

    std::string identifier() const override;
    bool isEnable() const override;
    // The empty image when given none.
    platform::Image process(const platform::Image& image) override;
};
