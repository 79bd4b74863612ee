#pragma once
// Short ways to start a flow from a colour, an image or a pair of colours.

#include <functional>
#include <vector>

#include "kit/SFImageFlow.hpp"

// A 1 × 1 colour generator, or one of the size.
SFImageFlow::Ref sf_flow(const platform::Color& color);
SFImageFlow::Ref sf_flowWithSize(const platform::Color& color, platform::Size size);
std::function<SFImageFlow::Ref(platform::Size)> sf_flowWithSize(const platform::Color& color);

SFImageFlow::Ref sf_flow(const platform::Image& image);

// A gradient between the first two colours, horizontal or vertical, of the
// size; with fewer than two colours the flow draws nothing.
SFImageFlow::Ref sf_gradientFlow(const std::vector<platform::Color>& colors, bool horizontal,
                                 platform::Size size);
std::function<SFImageFlow::Ref(bool, platform::Size)> sf_gradientFlow(
    const std::vector<platform::Color>& colors);
