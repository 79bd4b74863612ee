#pragma once
// Rounding a view's corners with a mask layer. Each mask is computed once
// from the view's current bounds and does not follow later size changes.

namespace platform {
class View;
}

// The top-left and top-right corners, radius half the bounds' height.
void setCornerOnTop(platform::View& view);
// The bottom-left and bottom-right corners, radius half the bounds' height.
void setCornerOnBottom(platform::View& view);
// The top-left and bottom-left corners.
void setCornerOnLeft(platform::View& view, double radius);
// The top-right and bottom-right corners.
void setCornerOnRight(platform::View& view, double radius);
// All corners, radius half the bounds' height.
void setAllCorner(platform::View& view);
// Removes the mask.
void setNoneCorner(platform::View& view);
// Four independent radii, clockwise from the top-left corner. The radii are
// used as given (not clamped to the view), as the path is drawn by hand.
void setCustomizeCorner(platform::View& view, double topLeftRadius, double topRightRadius,
                        double bottomRightRadius, double bottomLeftRadius);
