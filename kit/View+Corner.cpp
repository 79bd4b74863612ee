/*
 * Rounds chosen corners of a view by setting a shape-layer mask on its layer. The path is either
 * the platform's rounded rect for a corner mask and one radius, or a path traced by hand for four
 * radii. Each call replaces any mask set before it.
 */
#include "kit/View+Corner.hpp"

#include <cmath>

#include "platform/graphics/Path.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/View.hpp"

using platform::ArcDirection;
using platform::Path;
using platform::Point;
using platform::Rect;
using platform::ShapeLayer;
using platform::View;

namespace {

void maskCorners(View& view, unsigned corners, double radius) {
    Rect bounds = view.bounds();
    auto mask = ShapeLayer::make();
    // The mask's frame equals the view's bounds, so the path and the mask share one coordinate
    // space.
    mask->setFrame(bounds);
    mask->path = Path::roundedRect(bounds, radius, corners);
    view.layer().setMask(mask);
}

}  // namespace

void setCornerOnTop(View& view) {
    // Half the height makes rounded ends. For example, a 100 × 40 view gets radius 20.
    maskCorners(view, platform::RectCornerTopLeft | platform::RectCornerTopRight,
                view.bounds().height() / 2);
}

void setCornerOnBottom(View& view) {
    maskCorners(view, platform::RectCornerBottomLeft | platform::RectCornerBottomRight,
                view.bounds().height() / 2);
}

void setCornerOnLeft(View& view, double radius) {
    maskCorners(view, platform::RectCornerTopLeft | platform::RectCornerBottomLeft, radius);
}

void setCornerOnRight(View& view, double radius) {
    maskCorners(view, platform::RectCornerTopRight | platform::RectCornerBottomRight, radius);
}

void setAllCorner(View& view) {
    maskCorners(view, platform::RectCornerAllCorners, view.bounds().height() / 2);
}

void setNoneCorner(View& view) {
    view.layer().setMask(nullptr);
}

void setCustomizeCorner(View& view, double tl, double tr, double br, double bl) {
    Rect b = view.bounds();
    const double minX = b.minX(), minY = b.minY(), maxX = b.maxX(), maxY = b.maxY();
    Path path;
    // The path runs clockwise, and each straight edge stops where the next corner's arc begins.
    // For example, in a 100 × 50 view at origin with tr 10, the top-right arc centres on (90, 10)
    // and joins (90, 0) to (100, 10).
    path.moveTo({minX + tl, minY});
    path.lineTo({maxX - tr, minY});
    path.addArc({maxX - tr, minY + tr}, tr, 3 * M_PI / 2, 0, ArcDirection::Clockwise);
    path.lineTo({maxX, maxY - br});
    path.addArc({maxX - br, maxY - br}, br, 0, M_PI / 2, ArcDirection::Clockwise);
    path.lineTo({minX + bl, maxY});
    path.addArc({minX + bl, maxY - bl}, bl, M_PI / 2, M_PI, ArcDirection::Clockwise);
    path.lineTo({minX, minY + tl});
    path.addArc({minX + tl, minY + tl}, tl, M_PI, 3 * M_PI / 2, ArcDirection::Clockwise);
    // The last arc ends at the starting point (minX + tl, minY), so close only seals the outline.
    path.close();
    // This mask gets no frame of its own: it sits at the view's origin.
    auto mask = ShapeLayer::make();
    mask->path = path;
    view.layer().setMask(mask);
}
