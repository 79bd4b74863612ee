#pragma once
// Cropping an image, in the image's pixels.

#include <vector>

#include "platform/graphics/Geometry.hpp"
#include "platform/graphics/Image.hpp"

// The part of the image inside the rectangle (in pixels: points times the
// image's scale), at scale 1 and the rectangle's size; empty for an empty
// rectangle.
platform::Image cropImageWithRect(const platform::Image& image, const platform::Rect& rect);

// The part of the image inside the closed polygon through the points (in
// pixels), transparent outside it, cropped to the polygon's bounding box at
// scale 1. No points, or points on one row or column (a box without area),
// give the empty image.
platform::Image cropImageWithPath(const platform::Image& image,
                                  const std::vector<platform::Point>& points);
