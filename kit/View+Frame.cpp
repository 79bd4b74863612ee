/*
 * Reads and writes one component of a view's frame or centre. Each setter copies the whole rect,
 * changes one field and sets the rect back.
 */
#include "kit/View+Frame.hpp"

#include "platform/ui/View.hpp"

using platform::Point;
using platform::Rect;
using platform::Size;
using platform::View;

// The frame's size as stored (not made positive), as the platform's
// accessors give it.
double x(const View& view) {
    return view.frame().origin.x;
}
double y(const View& view) {
    return view.frame().origin.y;
}
Point origin(const View& view) {
    return view.frame().origin;
}
double centerX(const View& view) {
    return view.center().x;
}
double centerY(const View& view) {
    return view.center().y;
}
double width(const View& view) {
    return view.frame().size.width;
}
double height(const View& view) {
    return view.frame().size.height;
}
Size size(const View& view) {
    return view.frame().size;
}

void setX(View& view, double x) {
    // Reading the current frame first keeps the other components, so setX moves the view without
    // resizing it.
    Rect f = view.frame();
    f.origin.x = x;
    view.setFrame(f);
}

void setY(View& view, double y) {
    Rect f = view.frame();
    f.origin.y = y;
    view.setFrame(f);
}

void setOrigin(View& view, Point origin) {
    Rect f = view.frame();
    f.origin = origin;
    view.setFrame(f);
}

void setCenterX(View& view, double centerX) {
    // Only the centre changes and the size is kept. For example, centre (50, 20) with
    // setCenterX(view, 80) gives centre (80, 20).
    view.setCenter(Point{centerX, view.center().y});
}

void setCenterY(View& view, double centerY) {
    view.setCenter(Point{view.center().x, centerY});
}

void setWidth(View& view, double width) {
    Rect f = view.frame();
    // The origin stays fixed, so a new width grows or shrinks the view on its right side.
    f.size.width = width;
    view.setFrame(f);
}

void setHeight(View& view, double height) {
    Rect f = view.frame();
    f.size.height = height;
    view.setFrame(f);
}

void setSize(View& view, Size size) {
    Rect f = view.frame();
    f.size = size;
    view.setFrame(f);
}
