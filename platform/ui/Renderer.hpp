#pragma once
// Draws views as they are on the screen at the clock's time (presentation
// values of running animations): position, transform, opacity, clipping,
// corner radius, mask, background, the views' own drawing, free-standing
// sublayers, subviews, border and shadow. Hidden and fully transparent views
// draw nothing.

#include <string>

#include "platform/graphics/Geometry.hpp"
#include "platform/graphics/Image.hpp"

namespace platform {

class Canvas;
class Layer;
class View;
class Window;
struct LayerState;

// From a layer's bounds coordinates to its superlayer's (the position, the
// anchor point and the 2D part of the transform).
AffineTransform layerToSuperlayer(const LayerState& state);

// The view and its subviews in an image of its bounds' size, at the scale
// given (0: the main screen's). Lays the tree out first.
Image renderView(View& view, double scale = 0);
// The window as the screen shows it: opaque, black where nothing is drawn.
Image renderWindow(Window& window, double scale = 0);
// Renders and writes a PNG; false when the file cannot be written.
[[nodiscard]] bool writeViewPNG(View& view, const std::string& path, double scale = 0);

// Draws a view into a canvas whose coordinates are the view's superview's.
void drawViewTree(Canvas& canvas, View& view);
// Draws a view and its subviews in the view's own coordinates (its bounds),
// leaving out its position and transform: a snapshot of the view.
void drawViewHierarchy(Canvas& canvas, View& view);
// Draws a free-standing layer the same way.
void drawLayerTree(Canvas& canvas, const Layer& layer);

}  // namespace platform
