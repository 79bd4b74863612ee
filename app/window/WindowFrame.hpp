#pragma once
// One picture of the simulated device's screen for the desktop window: the
// app's key window drawn by the same renderer as the screenshots, at the
// window's pixel density. While the app is in the background the device
// shows its home screen, which the window draws black.

#include "platform/graphics/Image.hpp"

namespace simulator {

class WindowFrame {
  public:
    // Draws the screen with `pixelScale` pixels per point. True when the
    // picture differs from the one drawn before (the first always does), so
    // a window hands only changed pictures to the display.
    bool render(double pixelScale);

    // The last picture drawn (empty before the first).
    const platform::Image& image() const { return image_; }

  private:
    platform::Image image_;
};

}  // namespace simulator
