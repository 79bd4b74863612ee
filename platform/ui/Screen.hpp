#pragma once
// The main screen: its bounds in points for the current orientation (width
// and height swap in landscape) and its scale.

#include "platform/graphics/Geometry.hpp"

namespace platform {

class Screen {
  public:
    static const Screen& main();

    Rect bounds() const;
    double scale() const;
};

}  // namespace platform
