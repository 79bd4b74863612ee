#pragma once
// A shadow confined to one side of a view by a shadow path.

#include <cstdint>

#include "platform/graphics/Color.hpp"

namespace platform {
class View;
}

// Side (`shadowPathType`): 1 top, 2 bottom, 3 left, 4 right, 5 all sides
// with the top edge lowered, 6 all sides; any other value gives an empty
// path. The layer stops masking to its bounds; the offset is (0, 0).
void viewShadowPathWithColor(platform::View& view, const platform::Color& color,
                             double shadowOpacity, double shadowRadius, int64_t shadowPathType,
                             double shadowPathWidth);
