/*
 * Keeps a path as a list of move, line, cubic and close elements, plus the current point and the
 * start of the open subpath. The four builders keep that list regular: repeated moves merge, a
 * segment after a close gets its own move, and a close returns the current point to the subpath
 * start. Rects, ellipses, rounded rects and arcs are built only through those builders, with round
 * parts as cubics. contains() and bounds() both work on the flattened polygons from polygons(),
 * whose every polygon begins with a move.
 */
#include "platform/graphics/Path.hpp"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr double kTwoPi = 2 * M_PI;

// Control distance of a cubic that approximates a quarter circle of radius 1
// (the usual 4/3 (sqrt 2 - 1); radial error below 0.03 %).
constexpr double kKappa = 0.5522847498307936;

// The cubic Bézier in Bernstein form; t = 0 gives p0 and t = 1 gives p3.
Point onCubic(Point p0, Point p1, Point p2, Point p3, double t) {
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

double distance(Point a, Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

Path Path::rect(const Rect& r) {
    Path p;
    p.addRect(r);
    return p;
}

Path Path::ellipse(const Rect& r) {
    Path p;
    p.addEllipse(r);
    return p;
}

Path Path::roundedRect(const Rect& r, double radius, unsigned corners) {
    Path p;
    p.addRoundedRect(r, radius, corners);
    return p;
}

void Path::moveTo(Point p) {
    // A move right after a move only changes where the next subpath starts.
    if (!elements_.empty() && elements_.back().type == ElementType::MoveTo) {
        elements_.back().points[0] = p;
    } else {
        elements_.push_back({ElementType::MoveTo, {p}});
    }
    // Both points are set, so a later close() returns here.
    current_ = p;
    subpathStart_ = p;
}

void Path::lineTo(Point p) {
    if (!current_) {
        moveTo(p);
        return;
    }
    // After a close the next segment starts a new subpath where the closed
    // one began; saying so keeps every subpath explicit for the hit test.
    if (!elements_.empty() && elements_.back().type == ElementType::Close)
        moveTo(*current_);
    elements_.push_back({ElementType::LineTo, {p}});
    current_ = p;
}

void Path::curveTo(Point control1, Point control2, Point end) {
    if (!current_)
        moveTo(control1);
    // The element list is never empty here, because a missing current point was just replaced by a
    // move.
    if (elements_.back().type == ElementType::Close)
        moveTo(*current_);
    elements_.push_back({ElementType::CurveTo, {control1, control2, end}});
    current_ = end;
}

void Path::close() {
    if (!current_ || elements_.back().type == ElementType::Close)
        return;
    elements_.push_back({ElementType::Close, {}});
    // A second close in a row is ignored above, so each subpath holds at most one Close.
    current_ = subpathStart_;
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle,
                  ArcDirection direction) {
    if (!std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle))
        return;
    radius = std::fabs(radius);
    double sweep = endAngle - startAngle;
    // Clockwise needs a sweep from 0 to 2π. For example, start 0 and end -π/2 gives -π/2, which
    // fmod turns into 3π/2, three quarter turns.
    if (direction == ArcDirection::Clockwise) {
        if (sweep < 0)
            sweep = std::fmod(sweep, kTwoPi) + kTwoPi;
        sweep = std::min(sweep, kTwoPi);
    } else {
        if (sweep > 0)
            sweep = std::fmod(sweep, kTwoPi) - kTwoPi;
        sweep = std::max(sweep, -kTwoPi);
    }
    // The point at an angle on the circle; y grows downwards, so a growing angle turns clockwise
    // on screen.
    auto at = [&](double angle) {
        return Point{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
    };
    Point start = at(startAngle);
    // After a close, or with no current point, the arc begins its own subpath.
    if (current_ && !(elements_.back().type == ElementType::Close)) {
        lineTo(start);
    } else {
        moveTo(start);
    }
    // One cubic per quarter turn or less keeps the error invisible.
    int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (M_PI / 2) - 1e-9)));
    double step = sweep / segments;
    // For step = π/2 this gives 4/3·tan(π/8) ≈ 0.5523 times the radius, the same as kKappa. A
    // negative step makes k negative and flips the tangents.
    double k = 4.0 / 3.0 * std::tan(step / 4) * radius;
    double a0 = startAngle;
    for (int i = 0; i < segments; ++i) {
        double a1 = a0 + step;
        Point p0 = at(a0), p3 = at(a1);
        // The controls lie along the tangent (-sin a, cos a) at each end of the segment.
        Point c1{p0.x - k * std::sin(a0), p0.y + k * std::cos(a0)};
        Point c2{p3.x + k * std::sin(a1), p3.y - k * std::cos(a1)};
        curveTo(c1, c2, p3);
        a0 = a1;
    }
}

void Path::addRect(const Rect& r) {
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    close();
}

void Path::addEllipse(const Rect& r) {
    double cx = r.midX(), cy = r.midY();
    double rx = r.width() / 2, ry = r.height() / 2;
    double kx = rx * kKappa, ky = ry * kKappa;
    // Starts at the right middle and runs through the bottom first, so the ellipse turns clockwise
    // on screen.
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    close();
}

void Path::addRoundedRect(const Rect& r, double radius, unsigned corners) {
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    // With a 100×40 rect, radius 30 is clamped to 20. A NaN radius fails the test below, and the
    // shape falls back to a plain rect.
    double rad = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (!(rad > 0) || (corners & 0xF) == 0) {
        addRect(r);
        return;
    }
    // Only the low four bits name corners, so RectCornerAllCorners rounds all four.
    auto radiusAt = [&](unsigned corner) { return (corners & corner) ? rad : 0.0; };
    double tl = radiusAt(RectCornerTopLeft), tr = radiusAt(RectCornerTopRight);
    double bl = radiusAt(RectCornerBottomLeft), br = radiusAt(RectCornerBottomRight);
    double k = kKappa;
    moveTo({x0 + tl, y0});
    lineTo({x1 - tr, y0});
    if (tr > 0)
        curveTo({x1 - tr + tr * k, y0}, {x1, y0 + tr - tr * k}, {x1, y0 + tr});
    lineTo({x1, y1 - br});
    if (br > 0)
        curveTo({x1, y1 - br + br * k}, {x1 - br + br * k, y1}, {x1 - br, y1});
    lineTo({x0 + bl, y1});
    if (bl > 0)
        curveTo({x0 + bl - bl * k, y1}, {x0, y1 - bl + bl * k}, {x0, y1 - bl});
    lineTo({x0, y0 + tl});
    if (tl > 0)
        curveTo({x0, y0 + tl - tl * k}, {x0 + tl - tl * k, y0}, {x0 + tl, y0});
    close();
}

// Replays the other path through the builders, so the merge and explicit-move rules also hold
// across the join.
void Path::addPath(const Path& other) {
    for (const Element& e : other.elements_) {
        switch (e.type) {
            case ElementType::MoveTo:
                moveTo(e.points[0]);
                break;
            case ElementType::LineTo:
                lineTo(e.points[0]);
                break;
            case ElementType::CurveTo:
                curveTo(e.points[0], e.points[1], e.points[2]);
                break;
            case ElementType::Close:
                close();
                break;
        }
    }
}

Path Path::transformed(const AffineTransform& t) const {
    Path out = *this;
    for (Element& e : out.elements_) {
        // All three slots are mapped, including the ones a MoveTo or LineTo leaves unused.
        for (Point& p : e.points)
            p = t.apply(p);
    }
    if (out.current_)
        out.current_ = t.apply(*out.current_);
    if (out.subpathStart_)
        out.subpathStart_ = t.apply(*out.subpathStart_);
    return out;
}

std::vector<std::vector<Point>> Path::polygons() const {
    std::vector<std::vector<Point>> out;
    for (const Element& e : elements_) {
        if (e.type == ElementType::MoveTo) {
            // Close adds no point, because contains() joins the last point to the first anyway.
            out.push_back({e.points[0]});
        } else if (e.type == ElementType::LineTo) {
            out.back().push_back(e.points[0]);
        } else if (e.type == ElementType::CurveTo) {
            Point p0 = out.back().back();
            // The control polygon is never shorter than the curve. For a length of 10 points, this
            // gives 40 chords.
            double length = distance(p0, e.points[0]) + distance(e.points[0], e.points[1]) +
                            distance(e.points[1], e.points[2]);
            // About one chord per quarter point keeps the hit test exact
            // to well under a pixel.
            int n = std::clamp(static_cast<int>(std::ceil(length * 4)), 4, 512);
            for (int i = 1; i <= n; ++i) {
                out.back().push_back(
                    onCubic(p0, e.points[0], e.points[1], e.points[2], double(i) / n));
            }
        }
    }
    return out;
}

bool Path::contains(Point p, FillRule rule) const {
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return false;
    int winding = 0, crossings = 0;
    for (const auto& poly : polygons()) {
        size_t n = poly.size();
        for (size_t i = 0; i < n; ++i) {
            Point a = poly[i], b = poly[(i + 1) % n];
            // The sign of the cross product tells which side of the edge a→b the point lies on.
            // The wrap to index 0 closes every polygon.
            double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            // Each edge spans the half-open range a.y ≤ p.y < b.y (or the reverse), so a vertex at
            // exactly p.y is counted once. Upward crossings add one to the winding number and
            // downward ones subtract one, while both count toward the even-odd parity.
            if (a.y <= p.y) {
                if (b.y > p.y && side > 0) {
                    ++winding;
                    ++crossings;
                }
            } else if (b.y <= p.y && side < 0) {
                --winding;
                ++crossings;
            }
        }
    }
    return rule == FillRule::Winding ? winding != 0 : (crossings % 2) == 1;
}

Rect Path::bounds() const {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& poly : polygons()) {
        // Only a polygon that is a lone move point has fewer than two points.
        if (poly.size() < 2)
            continue;  // a lone move draws nothing
        // The points include the flattened curve points but no control points, so the box follows
        // the drawn curve to within the chord error.
        for (Point q : poly) {
            if (!any) {
                x0 = x1 = q.x;
                y0 = y1 = q.y;
                any = true;
            }
            x0 = std::min(x0, q.x);
            y0 = std::min(y0, q.y);
            x1 = std::max(x1, q.x);
            y1 = std::max(y1, q.y);
        }
    }
    return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

}  // namespace platform
