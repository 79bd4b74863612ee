#pragma once
// A processor that rounds chosen corners of an image; outside the rounded
// corners the fill colour remains.

#include <optional>

#include "kit/SFImageMaker.hpp"

class SFCornerImageMaker : public SFImageProcessor {
  public:
    double radius = 0;
    std::optional<platform::Color> fillColor = platform::Color::clear();
    unsigned position = 0;  // corner mask: top-left 1, top-right 2, bottom-left 4, bottom-right 8

    std::string identifier() const override;
    bool isEnable() const override;
    platform::Image process(const platform::Image& image) override;

  protected:
    platform::Image round(const platform::Image& image) const;
};
