#pragma once
// A vector path value: built once, kept, transformed, hit-tested and handed
// to a Canvas to fill, stroke or clip. Coordinates are points, y down.

#include <optional>
#include <vector>

#include "platform/graphics/Geometry.hpp"

namespace platform {

enum class FillRule { Winding, EvenOdd };

// The direction of an arc as seen on the screen (y grows downwards, so a
// growing angle turns clockwise).
enum class ArcDirection { Clockwise, CounterClockwise };

// Which corners of a rectangle are rounded; the bit values are the platform's
// rectangle-corner mask, which the image kit stores as a plain unsigned.
enum RectCorner : unsigned {
    RectCornerTopLeft = 1u << 0,
    RectCornerTopRight = 1u << 1,
    RectCornerBottomLeft = 1u << 2,
    RectCornerBottomRight = 1u << 3,
    RectCornerAllCorners = ~0u,
};

class Path {
  public:
    enum class ElementType { MoveTo, LineTo, CurveTo, Close };
    // MoveTo and LineTo use points[0]; CurveTo uses two controls and the end.
    struct Element {
        ElementType type;
        Point points[3];
    };

    static Path rect(const Rect& r);
    static Path ellipse(const Rect& r);
    static Path roundedRect(const Rect& r, double radius, unsigned corners = RectCornerAllCorners);

    void moveTo(Point p);
    // Without a current point these start a subpath at their end point.
    void lineTo(Point p);
    void curveTo(Point control1, Point control2, Point end);
    void close();

    // Angles in radians from the +x axis. Joined to the current subpath by a
    // line when there is one. A sweep is at most one full turn.
    void addArc(Point center, double radius, double startAngle, double endAngle,
                ArcDirection direction);
    void addRect(const Rect& r);
    void addEllipse(const Rect& r);
    // The radius is clamped to half the shorter side, as the platform does.
    void addRoundedRect(const Rect& r, double radius, unsigned corners = RectCornerAllCorners);
    void addPath(const Path& other);

    Path transformed(const AffineTransform& t) const;
    // Every subpath counts as closed, as when it is filled.
    bool contains(Point p, FillRule rule = FillRule::Winding) const;
    // The bounds of the drawn curves (not of their control points); empty
    // for an empty path.
    Rect bounds() const;

    bool isEmpty() const { return elements_.empty(); }
    std::optional<Point> currentPoint() const { return current_; }
    const std::vector<Element>& elements() const { return elements_; }

  private:
    // Flattened subpaths, used by contains() and bounds().
    std::vector<std::vector<Point>> polygons() const;

    std::vector<Element> elements_;
    std::optional<Point> current_;
    std::optional<Point> subpathStart_;
};

}  // namespace platform
