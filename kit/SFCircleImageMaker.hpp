#pragma once
// A processor that crops an image to its centre square and rounds it into a
// circle.

#include "kit/SFCornerImageMaker.hpp"

class SFCircleImageMaker : public SFCornerImageMaker {
  public:
    std::string identifier() const override;
    bool isEnable() const override;
    // Leaves the radius and corners it used in the fields, so that a border
    // added after it follows the circle.
    platform::Image process(const platform::Image& image) override;
};
