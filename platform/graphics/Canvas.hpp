#pragma once
// A drawing context over a bitmap, in points with y down. It is made by
// Image::draw and lives only during that call. Settings (transform, clip,
// alpha, blend mode, shadow) are saved and restored as a stack.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/graphics/Path.hpp"

namespace platform {

class Image;
class Font;
class AttributedText;
class TextLayout;
struct ParagraphStyle;
namespace detail {
struct CanvasAccess;
}

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

struct StrokeStyle {
    double width = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double miterLimit = 10;
    std::vector<double> dashes;  // on, off, ... lengths in points; empty is solid
    double dashPhase = 0;
};

// Normal paints over; Clear makes what it covers transparent.
enum class BlendMode { Normal, Clear };

struct GradientStop {
    double location = 0;  // 0 at the start point, 1 at the end
    Color color;
};

struct Gradient {
    std::vector<GradientStop> stops;
    static Gradient between(const Color& start, const Color& end) {
        return Gradient{{{0, start}, {1, end}}};
    }
};

// Whether a gradient also paints before its start and after its end, with
// its end colours.
enum class GradientExtend { None, Both };

class Canvas {
  public:
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Size size() const;     // in points
    double scale() const;  // pixels per point

    void save();
    void restore();

    void translateBy(double dx, double dy);
    void scaleBy(double sx, double sy);
    void rotateBy(double radians);
    // `t` is applied to points before the current transform.
    void concat(const AffineTransform& t);
    // The current transform from user space to the canvas's points.
    AffineTransform transform() const;
    // The current transform from user space to the canvas's pixels.
    AffineTransform deviceTransform() const;

    // Multiplies the alpha of everything drawn next (0..1).
    void setAlpha(double alpha);
    double alpha() const;
    void setBlendMode(BlendMode mode);

    // Everything drawn next casts a shadow: offset and blur in canvas points
    // (the current transform does not change them), offset y positive is
    // downwards, blur about twice the standard deviation of the softening.
    // A blur of 0 gives a hard shadow; a clear colour turns shadows off.
    void setShadow(Size offset, double blurRadius, const Color& color);
    void clearShadow();

    // Narrows the clip to the path or rect (never widens it).
    void clip(const Path& path, FillRule rule = FillRule::Winding);
    void clipToRect(const Rect& rect);
    // The bounds of the clip in user space.
    Rect clipBounds() const;
    // Whether anything drawn in the rect (user space) can land inside the
    // clip: false only when its box, turned to the device, lies wholly
    // outside the clip's.
    bool mayDrawIn(const Rect& rect) const;
    // The clip in the canvas's pixels when it is a set of whole-pixel
    // rects (the box about them); none when it has a soft or slanted edge.
    std::optional<Rect> pixelClip() const;

    void fill(const Path& path, const Color& color, FillRule rule = FillRule::Winding);
    void fillRect(const Rect& rect, const Color& color);
    void stroke(const Path& path, const Color& color, const StrokeStyle& style);
    // Makes the rect transparent whatever the blend mode.
    void clearRect(const Rect& rect);

    // Paint the gradient inside the current clip.
    void drawLinearGradient(const Gradient& gradient, Point start, Point end,
                            GradientExtend extend = GradientExtend::None);
    void drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
                            Point endCenter, double endRadius,
                            GradientExtend extend = GradientExtend::None);

    // At its own size with its top-left corner at the point.
    void drawImage(const Image& image, Point at);
    // Stretched to the rect; a resizable image in nine slices.
    void drawImage(const Image& image, const Rect& rect);

    // The pixels of an image, one for one, with its top-left pixel on the
    // canvas's pixel (x, y) whatever the transform; the clip and the alpha
    // apply.
    void drawImagePixels(const Image& image, int x, int y);
    // Text set in the rect's width (see TextLayout), from its top-left corner.
    void drawText(const std::string& text, const Font& font, const Color& color, const Rect& rect,
                  const ParagraphStyle& style);
    void drawText(const AttributedText& text, const Rect& rect, const ParagraphStyle& style);
    // A layout drawn with its box's top-left corner at the point.
    void drawTextLayout(const TextLayout& layout, Point at);

    struct Impl;

  private:
    friend struct detail::CanvasAccess;
    explicit Canvas(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
