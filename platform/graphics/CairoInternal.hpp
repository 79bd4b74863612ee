#pragma once
// Private to platform/graphics: how images, canvases and text layouts sit on
// Cairo and Pango. Only .cpp files of this folder include it.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Font.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/TextLayout.hpp"

namespace platform {

// The pixels: a Cairo image surface (ARGB32 premultiplied, or RGB24 when
// opaque), never changed after the image is made.
struct Image::Bitmap {
    cairo_surface_t* surface = nullptr;
    explicit Bitmap(cairo_surface_t* s) : surface(s) {}
    ~Bitmap() { cairo_surface_destroy(surface); }
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
};

struct Canvas::Impl {
    struct State {
        double alpha = 1;
        BlendMode blend = BlendMode::Normal;
        bool shadow = false;
        Size shadowOffset;
        double shadowBlur = 0;
        Color shadowColor;
        // A transform that squashes space to nothing (scale 0): Cairo cannot
        // hold it, and nothing drawn under it would show, so drawing stops
        // until the state is restored.
        bool degenerate = false;
    };

    cairo_t* cr = nullptr;
    cairo_surface_t* surface = nullptr;
    double scale = 1;
    Size size;
    State state;
    std::vector<State> saved;
};

namespace detail {

struct ImageAccess {
    // Takes over a finished surface; a failed or empty one gives the empty image.
    static Image fromSurface(cairo_surface_t* surface, double scale);
    static cairo_surface_t* surface(const Image& image) {
        return image.bitmap_ ? image.bitmap_->surface : nullptr;
    }
};

// An opaque image surface of baseline or progressive JPEG data (greyscale,
// RGB or CMYK as libjpeg converts them to RGB); null when the data is no
// JPEG or is damaged. ImageJPEG.cpp.
cairo_surface_t* surfaceFromJPEG(const uint8_t* bytes, size_t length);

struct CanvasAccess {
    static Canvas make(std::unique_ptr<Canvas::Impl> impl) { return Canvas(std::move(impl)); }
    static Canvas::Impl& impl(Canvas& canvas) { return *canvas.impl_; }
};

// Three passes of a box blur over one 8-bit plane; three boxes of radius r
// approximate a gaussian with variance r (r + 1) (central limit theorem), to
// within a few per cent of its peak. Samples outside the plane count as 0.
void boxBlurPlane(uint8_t* data, int width, int height, int stride, int step, int radius);

// The Pango context of the calling thread (Pango objects are not shared
// between threads): hinting and metric rounding off, fractional glyph
// positions, English as the language, no transform.
PangoContext* pangoContext();
// A new description of the font (absolute size in points); free it.
PangoFontDescription* fontDescription(const Font& font);

// The box radius whose three passes come closest to a gaussian of `sigma`
// pixels.
int boxRadiusForSigma(double sigma);

}  // namespace detail

// The Pango side of a TextLayout. Rects are in points relative to the
// layout box's top-left corner.
struct TextLayout::Impl {
    PangoLayout* layout = nullptr;
    int lineCount = 0;  // lines drawn
    // When later lines are dropped, the height that keeps the drawn ones.
    bool clipsLines = false;
    double clipHeight = 0;
    // A one-line layout set without a Pango width is shifted for its
    // alignment and, in Clip mode, cut at clipWidth (0: not cut).
    double offsetX = 0;
    double clipWidth = 0;
    Rect logical;
    Rect ink;
    double baseline = 0;
    Color baseColor;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        if (layout)
            g_object_unref(layout);
    }
};

// Draws a layout on a Cairo context with its box at (x, y) in user space;
// `alpha` multiplies its colours.
void showTextLayout(cairo_t* cr, const TextLayout& layout, double x, double y, double alpha);
// The text's ink bounds in user space with the box at (x, y).
Rect textInkRect(const TextLayout& layout, double x, double y);

}  // namespace platform
