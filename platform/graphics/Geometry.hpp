/*
 * Value types for positions, extents, insets, rectangles and affine transforms; all of them
 * compare with exact double equality. Rect keeps its origin and size as given, and its min/max
 * accessors normalise a negative size, so most of its operations work on the normalised span.
 * AffineTransform composes with concat in the order "this, then t". The translatedBy, scaledBy and
 * rotatedBy helpers put their step before the existing transform.
 */
#pragma once
// Plain geometry values of the drawing and interface stand-ins, in points
// (doubles), y growing downwards as on the screen.

#include <algorithm>
#include <cmath>

namespace platform {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets& o) const {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    // Normalised: Rect(10, 0, -4, 5) has minX 6 and maxX 10, and width() gives 4.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    double width() const { return std::fabs(size.width); }
    double height() const { return std::fabs(size.height); }
    Point center() const { return {midX(), midY()}; }
    // Tests the stored size, so a negative width or height counts as empty even though minX..maxX
    // still span it.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Half-open, as the platform's hit tests: the max edges are outside.
    bool contains(Point p) const {
        // Example: Rect(0, 0, 10, 10) contains (0, 0) but not (10, 5).
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    Rect insetBy(double dx, double dy) const {
        // Starts from the normalised corner. An inset larger than half a side leaves a negative
        // size, which isEmpty then reports as empty.
        return Rect(minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy);
    }
    Rect inset(const EdgeInsets& e) const {
        return Rect(minX() + e.left, minY() + e.top, width() - e.left - e.right,
                    height() - e.top - e.bottom);
    }
    Rect offsetBy(double dx, double dy) const {
        return Rect(origin.x + dx, origin.y + dy, size.width, size.height);
    }
    bool intersects(const Rect& o) const {
        // The comparisons are strict, so rects that only share an edge do not intersect.
        return minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
    }
    Rect intersection(const Rect& o) const {
        double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        // No overlap, or only a shared edge, yields the default zero rect at the origin rather
        // than a clipped empty one.
        if (x1 <= x0 || y1 <= y0)
            return Rect();
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    Rect unionWith(const Rect& o) const {
        // An empty side is ignored, so the union of an empty rect at the origin with Rect(5, 5, 1,
        // 1) is Rect(5, 5, 1, 1), not a box reaching back to the origin.
        if (isEmpty())
            return o;
        if (o.isEmpty())
            return *this;
        double x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
        double x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians) {
        double cs = std::cos(radians), sn = std::sin(radians);
        // With y down, positive radians turn clockwise on screen: rotation(pi/2) maps (1, 0) to
        // about (0, 1).
        return {cs, sn, -sn, cs, 0, 0};
    }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    // this followed by t.
    AffineTransform concat(const AffineTransform& t) const {
        // Worked: translation(10, 0).concat(scale(2, 2)) has tx 20 and maps (1, 0) first to (11,
        // 0) and then to (22, 0).
        return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
                c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    AffineTransform translatedBy(double x, double y) const {
        // The offset acts in this transform's input space, so a translatedBy(5, 0) on scale(2, 2)
        // moves output points by 10.
        return translation(x, y).concat(*this);
    }
    AffineTransform scaledBy(double sx, double sy) const { return scale(sx, sy).concat(*this); }
    AffineTransform rotatedBy(double radians) const { return rotation(radians).concat(*this); }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    AffineTransform inverted() const {
        double det = a * d - b * c;
        // A singular transform has no inverse and is returned unchanged.
        if (det == 0)
            return *this;
        // Example: scale(2, 4) has det 8 and inverts to a 0.5 and d 0.25.
        return {
            d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

}  // namespace platform
