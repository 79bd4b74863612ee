/*
 * Canvas draws on a Cairo context held in Canvas::Impl and keeps its own State (alpha, blend mode,
 * shadow, degenerate flag) beside Cairo's, saving and restoring the two together. Each drawing
 * call wraps its Cairo work in an operation and hands it to perform. When a shadow is set, perform
 * first draws the operation into an A8 mask, blurs it, and composites it tinted and offset under
 * the real drawing. Blurred masks of filled paths are reused through a per-thread cache of up to
 * 16 entries. Non-finite input is dropped, and a transform that collapses space stops all drawing
 * until a restore.
 */
#include "platform/graphics/Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/graphics/AttributedText.hpp"
#include "platform/graphics/CairoInternal.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/TextLayout.hpp"

namespace platform {
namespace {

using Op = std::function<void(cairo_t*)>;

// Checks every stored point of every element for NaN or infinity. fill and stroke then draw
// nothing, and clip clips to an empty rect.
bool finitePath(const Path& path) {
    for (const Path::Element& e : path.elements()) {
        for (const Point& p : e.points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
        }
    }
    return true;
}

bool finiteRect(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// Starts a new Cairo path, so segments left from an earlier call are never joined to this one. A
// curve takes three points: two controls, then the end.
void applyPath(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    for (const Path::Element& e : path.elements()) {
        const Point* p = e.points;
        switch (e.type) {
            case Path::ElementType::MoveTo:
                cairo_move_to(cr, p[0].x, p[0].y);
                break;
            case Path::ElementType::LineTo:
                cairo_line_to(cr, p[0].x, p[0].y);
                break;
            case Path::ElementType::CurveTo:
                cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
                break;
            case Path::ElementType::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

// The canvas alpha multiplies the colour's own alpha. For example, colour alpha 0.5 at canvas
// alpha 0.4 paints at 0.2.
void setColor(cairo_t* cr, const Color& c, double alpha) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

// The device-space box of a user-space rect under the current transform.
Rect deviceBounds(cairo_t* cr, const Rect& r) {
    // All four corners are transformed because under rotation the extreme points need not come
    // from the min and max corners. A 10×10 rect turned 45° gives a box about 14.1 wide.
    double xs[4] = {r.minX(), r.maxX(), r.maxX(), r.minX()};
    double ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        x0 = std::min(x0, xs[i]);
        y0 = std::min(y0, ys[i]);
        x1 = std::max(x1, xs[i]);
        y1 = std::max(y1, ys[i]);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// A blurred shadow of a filled path, by the path in the pixels of its mask
// (so a path moved by whole pixels finds it again), the fill rule, the blur
// and the mask's size. Panels and bubbles cast the same shadow frame after
// frame; blurring it is most of what drawing them costs.
struct ShadowKey {
    std::vector<double> path;  // element types and points, in mask pixels
    double opacity = 1;        // of the fill, which the mask takes on
    int rule = 0, radius = 0, width = 0, height = 0;
    // The cheap scalars are compared first, and the path vector only when they all match.
    bool operator==(const ShadowKey& o) const {
        return opacity == o.opacity && rule == o.rule && radius == o.radius && width == o.width &&
               height == o.height && path == o.path;
    }
};

// A most-recently-used list: the front is the latest hit. Each entry owns one reference to its
// mask, which is released on eviction or when the list is destroyed.
class ShadowMasks {
  public:
    ~ShadowMasks() {
        for (auto& e : entries_)
            cairo_surface_destroy(e.mask);
    }
    // The mask kept for the key (moved to the front), or null.
    cairo_surface_t* find(const ShadowKey& key) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].key == key) {
                // Moves only the hit to the front and keeps the others in order. A hit at index 3
                // turns [0,1,2,3,4] into [3,0,1,2,4].
                std::rotate(entries_.begin(), entries_.begin() + static_cast<long>(i),
                            entries_.begin() + static_cast<long>(i) + 1);
                return entries_.front().mask;
            }
        }
        return nullptr;
    }
    // Keeps a reference to the mask; the one used longest ago goes.
    void keep(ShadowKey key, cairo_surface_t* mask) {
        // When full, the back entry, which was used longest ago, is released before the new one
        // goes in front.
        if (entries_.size() == kCapacity) {
            cairo_surface_destroy(entries_.back().mask);
            entries_.pop_back();
        }
        // Takes its own reference, so the caller still releases the one it holds.
        entries_.insert(entries_.begin(), {std::move(key), cairo_surface_reference(mask)});
    }
    // Each thread gets its own list, so no locking is needed.
    static ShadowMasks& forThisThread() {
        thread_local ShadowMasks masks;
        return masks;
    }

  private:
    static constexpr size_t kCapacity = 16;
    struct Entry {
        ShadowKey key;
        cairo_surface_t* mask;
    };
    std::vector<Entry> entries_;
};

// The key of a filled path's shadow mask whose top-left pixel is (ax, ay).
ShadowKey shadowKeyOf(cairo_t* cr, const Path& path, double opacity, FillRule rule, int radius,
                      int ax, int ay, int width, int height) {
    ShadowKey key;
    key.opacity = opacity;
    key.rule = static_cast<int>(rule);
    key.radius = radius;
    key.width = width;
    key.height = height;
    // Seven doubles per element at most: one for the type and up to three points of two
    // coordinates each.
    key.path.reserve(path.elements().size() * 7);
    for (const Path::Element& e : path.elements()) {
        key.path.push_back(static_cast<double>(e.type));
        // The points an element uses: 3 for a curve, 0 for a close, 1 otherwise.
        const int count = e.type == Path::ElementType::CurveTo ? 3
                          : e.type == Path::ElementType::Close ? 0
                                                               : 1;
        for (int i = 0; i < count; ++i) {
            double x = e.points[i].x, y = e.points[i].y;
            // Points go to device space relative to the mask's top-left pixel. A point at device x
            // 105.5 with ax 100 stores 5.5; moved 3 whole pixels, with ax 103, it still stores
            // 5.5. A fractional move changes the key.
            cairo_user_to_device(cr, &x, &y);
            key.path.push_back(x - ax);
            key.path.push_back(y - ay);
        }
    }
    return key;
}

// Runs a drawing operation, first casting its shadow when one is set. The
// platform's context has shadows and Cairo has none, so the operation is
// drawn once more into an alpha-only offscreen, which is blurred, tinted
// with the shadow colour and composited, offset, under the real drawing.
// `userBounds` is where the operation can put ink. A filled path's blurred
// mask is kept for the next time the same shadow is cast.
struct FilledPath {
    // Referenced, not copied: fill builds this on its stack for the length of the call.
    const Path& path;
    double opacity;
    FillRule rule;
};

void perform(Canvas::Impl& im, const Op& op, const Rect& userBounds,
             const FilledPath* filled = nullptr) {
    const Canvas::Impl::State& st = im.state;
    // Under a collapsed transform nothing is drawn, not even the operation.
    if (st.degenerate)
        return;
    // Non-Normal blending (such as Clear) and empty bounds get no shadow; the operation is drawn
    // alone.
    if (!st.shadow || st.blend != BlendMode::Normal || userBounds.isEmpty()) {
        op(im.cr);
        return;
    }
    // The offset is in points, and the scale turns it into device pixels. An offset of 2 at scale
    // 2 shifts by 4 pixels.
    double dx = st.shadowOffset.width * im.scale, dy = st.shadowOffset.height * im.scale;
    // The platform's shadow blur is about twice the gaussian's deviation.
    int radius = detail::boxRadiusForSigma(st.shadowBlur * im.scale / 2);
    // Three box passes of radius r spread ink at most 3r pixels, plus 2 more. Radius 4 gives a
    // margin of 14.
    double margin = 3 * radius + 2;
    Rect content = deviceBounds(im.cr, userBounds).insetBy(-margin, -margin);
    // Only content whose shadow can land on the bitmap matters.
    double w = cairo_image_surface_get_width(im.surface),
           h = cairo_image_surface_get_height(im.surface);
    // The shadow lands at content + offset, so only content inside the bitmap shifted back by the
    // offset and widened by the margin can show. With a width of 100, dx 10 and margin 14, x runs
    // from -24 to 104.
    Rect reach(-dx - margin, -dy - margin, w + 2 * margin, h + 2 * margin);
    Rect area = content.intersection(reach);
    // Content that cannot cast a visible shadow is drawn without one.
    if (area.isEmpty()) {
        op(im.cr);
        return;
    }
    // The area grows outward to whole pixels. x from 3.4 to 20.1 gives ax 3 and aw 18.
    int ax = static_cast<int>(std::floor(area.minX())),
        ay = static_cast<int>(std::floor(area.minY()));
    int aw = static_cast<int>(std::ceil(area.maxX())) - ax;
    int ah = static_cast<int>(std::ceil(area.maxY())) - ay;
    ShadowKey key;
    cairo_surface_t* mask = nullptr;
    // Only fills use the cache. A hit gets an extra reference, so the single destroy at the end
    // balances both the cached and the new mask.
    if (filled) {
        key =
            shadowKeyOf(im.cr, filled->path, filled->opacity, filled->rule, radius, ax, ay, aw, ah);
        mask = ShadowMasks::forThisThread().find(key);
        if (mask)
            mask = cairo_surface_reference(mask);
    }
    if (!mask) {
        // Alpha-only: the mask holds coverage, and the shadow colour is applied at compositing.
        mask = cairo_image_surface_create(CAIRO_FORMAT_A8, aw, ah);
        if (cairo_surface_status(mask) == CAIRO_STATUS_SUCCESS) {
            // The offset puts device pixel (ax, ay) at the mask's (0, 0), so the operation, drawn
            // under the canvas's matrix, lands inside the mask.
            cairo_surface_set_device_offset(mask, -ax, -ay);
            cairo_t* mc = cairo_create(mask);
            cairo_matrix_t m;
            // Only the matrix is copied; the mask's context starts without the canvas's clip or
            // source.
            cairo_get_matrix(im.cr, &m);
            cairo_set_matrix(mc, &m);
            op(mc);
            cairo_destroy(mc);
            // Pending drawing is flushed before the bytes are touched directly. mark_dirty then
            // tells Cairo they changed.
            cairo_surface_flush(mask);
            // A step of 1 because an A8 pixel is one byte.
            detail::boxBlurPlane(cairo_image_surface_get_data(mask), aw, ah,
                                 cairo_image_surface_get_stride(mask), 1, radius);
            cairo_surface_mark_dirty(mask);
            // Kept without its offset: it is placed at the pixel it is used
            // for each time.
            cairo_surface_set_device_offset(mask, 0, 0);
            // keep takes its own reference, so this function's destroy still balances.
            if (filled)
                ShadowMasks::forThisThread().keep(std::move(key), mask);
        }
    }
    // An allocation that failed, for instance for a huge area, skips the shadow, but the operation
    // below is still drawn.
    if (cairo_surface_status(mask) == CAIRO_STATUS_SUCCESS) {
        cairo_save(im.cr);
        // Identity, so the mask is placed in device pixels, shifted by the offset. Canvas alpha is
        // not applied again: the mask already carries the operation's alpha, so a fill at 0.5
        // casts a half-strength shadow, which is why the key holds the opacity.
        cairo_identity_matrix(im.cr);
        setColor(im.cr, st.shadowColor, 1);
        cairo_mask_surface(im.cr, mask, ax + dx, ay + dy);
        cairo_restore(im.cr);
    }
    cairo_surface_destroy(mask);
    // Drawn last, so it lies over its own shadow.
    op(im.cr);
}

// The clip's extents in the user space of the current matrix.
Rect clipRect(cairo_t* cr) {
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Both pads past the ends with the end colours; any other setting leaves nothing painted outside.
void applyExtend(cairo_pattern_t* pattern, GradientExtend extend) {
    cairo_pattern_set_extend(pattern,
                             extend == GradientExtend::Both ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
}

// A stable sort keeps stops that share a location in their given order, so a hard colour change
// there keeps its direction. Locations are clamped to [0, 1].
void addStops(cairo_pattern_t* pattern, const Gradient& gradient) {
    std::vector<GradientStop> stops = gradient.stops;
    std::stable_sort(stops.begin(), stops.end(), [](const GradientStop& a, const GradientStop& b) {
        return a.location < b.location;
    });
    for (const GradientStop& s : stops) {
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(s.location, 0.0, 1.0), s.color.red,
                                          s.color.green, s.color.blue, s.color.alpha);
    }
}

// Paints the source pixel rect (sx, sy, sw, sh) of `surface` stretched over
// the user rect `dest`. Edge pixels are repeated rather than faded, so
// neighbouring slices meet without seams.
void paintSlice(cairo_t* cr, cairo_surface_t* surface, int sx, int sy, int sw, int sh,
                const Rect& dest, double alpha) {
    // An empty source or destination draws nothing and avoids dividing by a zero width.
    if (sw <= 0 || sh <= 0 || dest.isEmpty())
        return;
    int fullW = cairo_image_surface_get_width(surface),
        fullH = cairo_image_surface_get_height(surface);
    // The whole image uses the surface itself, with a reference taken so the destroy at the end
    // balances. A part uses a sub-surface view.
    bool whole = sx == 0 && sy == 0 && sw == fullW && sh == fullH;
    cairo_surface_t* source = whole ? cairo_surface_reference(surface)
                                    : cairo_surface_create_for_rectangle(surface, sx, sy, sw, sh);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_matrix_t m;
    // The pattern matrix maps user space to source pixels: translate, then scale. For a dest 40
    // wide at x 10 with a 20-pixel slice, user x 30 reads pixel (30 − 10) × 0.5 = 10.
    cairo_matrix_init_scale(&m, sw / dest.width(), sh / dest.height());
    cairo_matrix_translate(&m, -dest.minX(), -dest.minY());
    cairo_pattern_set_matrix(pattern, &m);
    cairo_save(cr);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, dest.minX(), dest.minY(), dest.width(), dest.height());
    // cairo_fill has no alpha, so a partial alpha clips to the rect and paints with it.
    if (alpha >= 1) {
        cairo_fill(cr);
    } else {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(source);
}

// Moves a slice boundary onto the nearest device pixel when the transform
// keeps axes, so that slices neither overlap nor leave a faint seam.
double snapX(cairo_t* cr, double x) {
    // Snaps only when the transform has no rotation or skew and a non-zero scale. With xx 2 and x0
    // 0, x 10.3 maps to 20.6, rounds to 21 and returns 10.5.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.yx != 0 || m.xy != 0 || m.xx == 0)
        return x;
    return (std::round(m.xx * x + m.x0) - m.x0) / m.xx;
}

double snapY(cairo_t* cr, double y) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.yx != 0 || m.xy != 0 || m.yy == 0)
        return y;
    return (std::round(m.yy * y + m.y0) - m.y0) / m.yy;
}

// One axis of a nine-slice draw: source pixel spans and destination spans
// of the start cap, the stretched middle and the end cap.
struct SliceAxis {
    int src[3][2];  // start, length in pixels
    double dst[4];  // boundaries in user space
};

SliceAxis sliceAxis(int pixels, double scale, double startCap, double endCap, double destStart,
                    double destLength) {
    SliceAxis a{};
    // Caps in points times scale give pixels, clamped so that start + end never exceed the image.
    // 30 pixels at scale 2 with 5-point caps gives 10, 10 and a 10-pixel middle.
    int start = std::clamp(static_cast<int>(std::lround(startCap * scale)), 0, pixels);
    int end = std::clamp(static_cast<int>(std::lround(endCap * scale)), 0, pixels - start);
    int middle = pixels - start - end;
    int middleStart = start;
    // For 20 pixels with 10-pixel caps, middle is 0, so pixel 10 is stretched. min keeps it inside
    // even when start equals pixels.
    if (middle <= 0) {
        // Caps that meet leave nothing to stretch: stretch the pixel where
        // they meet.
        middleStart = std::min(start, pixels - 1);
        middle = 1;
    }
    a.src[0][0] = 0;
    a.src[0][1] = start;
    a.src[1][0] = middleStart;
    a.src[1][1] = middle;
    a.src[2][0] = pixels - end;
    a.src[2][1] = end;
    // Back to points for the destination.
    double capStart = start / scale, capEnd = end / scale;
    // Caps of 10 + 10 points in a rect 15 wide scale by 0.75 to 7.5 each, leaving no middle.
    if (capStart + capEnd > destLength) {
        // A rect narrower than the caps shrinks them alike.
        double f = destLength / (capStart + capEnd);
        capStart *= f;
        capEnd *= f;
    }
    a.dst[0] = destStart;
    a.dst[1] = destStart + capStart;
    a.dst[2] = destStart + destLength - capEnd;
    a.dst[3] = destStart + destLength;
    return a;
}

}  // namespace

Canvas::Canvas(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// A canvas without an impl or context releases nothing. Otherwise the context goes first, then the
// surface is flushed so the drawing reaches its pixels.
Canvas::~Canvas() {
    if (impl_ && impl_->cr) {
        cairo_destroy(impl_->cr);
        cairo_surface_flush(impl_->surface);
    }
}

Size Canvas::size() const {
    return impl_->size;
}

double Canvas::scale() const {
    return impl_->scale;
}

// The canvas state is pushed with Cairo's save, so alpha, shadow and the degenerate flag come back
// with the matrix and clip.
void Canvas::save() {
    cairo_save(impl_->cr);
    impl_->saved.push_back(impl_->state);
}

void Canvas::restore() {
    if (impl_->saved.empty())
        return;  // unbalanced: Cairo would enter an error state
    cairo_restore(impl_->cr);
    impl_->state = impl_->saved.back();
    impl_->saved.pop_back();
}

void Canvas::translateBy(double dx, double dy) {
    concat(AffineTransform::translation(dx, dy));
}

void Canvas::scaleBy(double sx, double sy) {
    concat(AffineTransform::scale(sx, sy));
}

void Canvas::rotateBy(double radians) {
    concat(AffineTransform::rotation(radians));
}

// A non-finite matrix, or a determinant under 1e-12 (scaleBy(0, 1) gives 0), is not applied. It
// sets the degenerate flag instead, which every drawing and clipping call checks. Restoring a
// state saved before this clears the flag.
void Canvas::concat(const AffineTransform& t) {
    if (impl_->state.degenerate)
        return;
    double det = t.a * t.d - t.b * t.c;
    bool finite = std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) &&
                  std::isfinite(t.d) && std::isfinite(t.tx) && std::isfinite(t.ty);
    if (!finite || std::fabs(det) < 1e-12) {
        impl_->state.degenerate = true;
        return;
    }
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(impl_->cr, &m);
}

// The canvas's pixel scale is divided out. At scale 2, a device x0 of 20 answers a translation of
// 10 points.
AffineTransform Canvas::transform() const {
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr, &m);
    double s = impl_->scale;
    return {m.xx / s, m.yx / s, m.xy / s, m.yy / s, m.x0 / s, m.y0 / s};
}

AffineTransform Canvas::deviceTransform() const {
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr, &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

namespace {

// Places the image pixel for pixel at device pixel (x, y), ignoring the transform. It bypasses
// perform, so no shadow is cast, and it honours only alpha and the degenerate flag.
void paintPixels(Canvas::Impl& im, cairo_surface_t* surface, int x, int y) {
    if (!surface || im.state.degenerate || im.state.alpha <= 0)
        return;
    cairo_t* cr = im.cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, surface, x, y);
    cairo_rectangle(cr, x, y, cairo_image_surface_get_width(surface),
                    cairo_image_surface_get_height(surface));
    if (im.state.alpha >= 1) {
        cairo_fill(cr);
    } else {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, im.state.alpha);
    }
    cairo_restore(cr);
}

}  // namespace

void Canvas::drawImagePixels(const Image& image, int x, int y) {
    paintPixels(*impl_, detail::ImageAccess::surface(image), x, y);
}

void Canvas::setAlpha(double alpha) {
    // Clamped to [0, 1]; NaN or infinity gives 1. For example, 1.5 becomes 1.
    impl_->state.alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
}

double Canvas::alpha() const {
    return impl_->state.alpha;
}

void Canvas::setBlendMode(BlendMode mode) {
    // Only Clear maps to a Cairo operator of its own; every other mode draws over. perform casts
    // shadows only for Normal.
    impl_->state.blend = mode;
    cairo_set_operator(impl_->cr,
                       mode == BlendMode::Clear ? CAIRO_OPERATOR_CLEAR : CAIRO_OPERATOR_OVER);
}

void Canvas::setShadow(Size offset, double blurRadius, const Color& color) {
    Impl::State& st = impl_->state;
    // The shadow is on only for a visible colour and finite offset and blur. The values are stored
    // either way, and a negative blur becomes 0.
    st.shadow = color.alpha > 0 && std::isfinite(offset.width) && std::isfinite(offset.height) &&
                std::isfinite(blurRadius);
    st.shadowOffset = offset;
    st.shadowBlur = std::max(0.0, blurRadius);
    st.shadowColor = color;
}

void Canvas::clearShadow() {
    impl_->state.shadow = false;
}

void Canvas::clip(const Path& path, FillRule rule) {
    if (impl_->state.degenerate)
        return;
    // A path with a non-finite point clips everything away until restore.
    if (!finitePath(path)) {
        clipToRect(Rect());
        return;
    }
    applyPath(impl_->cr, path);
    cairo_set_fill_rule(
        impl_->cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(impl_->cr);
}

void Canvas::clipToRect(const Rect& rect) {
    if (impl_->state.degenerate)
        return;
    // A non-finite rect leaves the path empty, and clipping to an empty path lets nothing through.
    cairo_new_path(impl_->cr);
    if (finiteRect(rect))
        cairo_rectangle(impl_->cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(impl_->cr);
}

Rect Canvas::clipBounds() const {
    if (impl_->state.degenerate)
        return Rect();
    return clipRect(impl_->cr);
}

// The rect's device box is compared with the clip extents in device space, with the matrix set
// back afterwards. Edges that touch count as overlap. A non-finite rect answers true.
bool Canvas::mayDrawIn(const Rect& rect) const {
    if (impl_->state.degenerate)
        return false;
    if (!finiteRect(rect))
        return true;
    cairo_t* cr = impl_->cr;
    const Rect box = deviceBounds(cr, rect);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_set_matrix(cr, &m);
    return box.maxX() >= x0 && box.minX() <= x1 && box.maxY() >= y0 && box.minY() <= y1;
}

// Answers the clip's device-space extents only when Cairo can list the clip as rectangles that all
// lie on whole pixels, and nullopt otherwise. A collapsed transform answers an empty rect.
std::optional<Rect> Canvas::pixelClip() const {
    if (impl_->state.degenerate)
        return Rect();
    cairo_t* cr = impl_->cr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_set_matrix(cr, &m);
    bool whole = list->status == CAIRO_STATUS_SUCCESS;
    for (int k = 0; whole && k < list->num_rectangles; ++k) {
        const cairo_rectangle_t& r = list->rectangles[k];
        whole = r.x == std::floor(r.x) && r.y == std::floor(r.y) &&
                r.width == std::floor(r.width) && r.height == std::floor(r.height);
    }
    cairo_rectangle_list_destroy(list);
    if (!whole)
        return std::nullopt;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void Canvas::fill(const Path& path, const Color& color, FillRule rule) {
    if (path.isEmpty() || !finitePath(path))
        return;
    double alpha = impl_->state.alpha;
    // The fill's own opacity, colour alpha times canvas alpha, goes into the shadow key because
    // the mask takes it on.
    const FilledPath filled{path, color.alpha * alpha, rule};
    perform(
        *impl_,
        [&](cairo_t* cr) {
            applyPath(cr, path);
            cairo_set_fill_rule(
                cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            setColor(cr, color, alpha);
            cairo_fill(cr);
        },
        path.bounds(), &filled);
}

// Going through fill lets rect shadows use the mask cache too.
void Canvas::fillRect(const Rect& rect, const Color& color) {
    if (!finiteRect(rect))
        return;
    fill(Path::rect(rect), color);
}

void Canvas::stroke(const Path& path, const Color& color, const StrokeStyle& style) {
    // !(width > 0) also rejects NaN.
    if (path.isEmpty() || !finitePath(path) || !(style.width > 0) || !std::isfinite(style.width))
        return;
    double alpha = impl_->state.alpha;
    // Cairo refuses negative dashes or all-zero ones (and stops drawing
    // altogether), so such a pattern strokes solid.
    bool dashed = !style.dashes.empty();
    double dashTotal = 0;
    // {0, 0} or {4, -1} strokes solid; so does any NaN or infinity.
    for (double d : style.dashes) {
        if (!(d >= 0) || !std::isfinite(d))
            dashed = false;
        dashTotal += d;
    }
    if (!(dashTotal > 0))
        dashed = false;
    Op op = [&](cairo_t* cr) {
        applyPath(cr, path);
        cairo_set_line_width(cr, style.width);
        cairo_set_line_cap(cr, style.cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                               : style.cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                              : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, style.join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                : style.join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                : CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr, std::max(1.0, style.miterLimit));
        if (dashed) {
            cairo_set_dash(cr, style.dashes.data(), static_cast<int>(style.dashes.size()),
                           style.dashPhase);
        } else {
            cairo_set_dash(cr, nullptr, 0, 0);
        }
        setColor(cr, color, alpha);
        cairo_stroke(cr);
    };
    // A miter can reach miterLimit × width / 2 beyond the path.
    double reach = style.width / 2 * std::max({1.0, style.miterLimit, std::sqrt(2.0)});
    // No FilledPath is passed, so stroke shadows are blurred anew each time.
    perform(*impl_, op, path.bounds().insetBy(-reach, -reach));
}

void Canvas::clearRect(const Rect& rect) {
    // CLEAR runs under save, so the canvas's blend operator is untouched. Alpha and shadow do not
    // apply.
    if (impl_->state.degenerate || !finiteRect(rect))
        return;
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_fill(cr);
    cairo_restore(cr);
}

void Canvas::drawLinearGradient(const Gradient& gradient, Point start, Point end,
                                GradientExtend extend) {
    // Without stops nothing is drawn.
    if (gradient.stops.empty())
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    addStops(pattern, gradient);
    applyExtend(pattern, extend);
    double alpha = impl_->state.alpha;
    perform(
        *impl_,
        [&](cairo_t* cr) {
            cairo_set_source(cr, pattern);
            cairo_paint_with_alpha(cr, alpha);
        },
        clipRect(impl_->cr));
    // Freed only after perform, which runs the operation that uses it.
    cairo_pattern_destroy(pattern);
}

void Canvas::drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
                                Point endCenter, double endRadius, GradientExtend extend) {
    if (gradient.stops.empty())
        return;
    cairo_pattern_t* pattern =
        cairo_pattern_create_radial(startCenter.x, startCenter.y, std::max(0.0, startRadius),
                                    endCenter.x, endCenter.y, std::max(0.0, endRadius));
    addStops(pattern, gradient);
    applyExtend(pattern, extend);
    double alpha = impl_->state.alpha;
    perform(
        *impl_,
        [&](cairo_t* cr) {
            cairo_set_source(cr, pattern);
            cairo_paint_with_alpha(cr, alpha);
        },
        clipRect(impl_->cr));
    cairo_pattern_destroy(pattern);
}

void Canvas::drawImage(const Image& image, Point at) {
    drawImage(image, Rect(at, image.size()));
}

void Canvas::drawImage(const Image& image, const Rect& rect) {
    if (image.isEmpty() || rect.isEmpty() || !finiteRect(rect))
        return;
    cairo_surface_t* surface = detail::ImageAccess::surface(image);
    int w = image.pixelWidth(), h = image.pixelHeight();
    double alpha = impl_->state.alpha;
    Op op;
    // A plain image is one slice: the whole bitmap stretched over the rect.
    if (!image.isResizable()) {
        op = [&](cairo_t* cr) { paintSlice(cr, surface, 0, 0, w, h, rect, alpha); };
    } else {
        const EdgeInsets& caps = image.capInsets();
        op = [&](cairo_t* cr) {
            SliceAxis xs =
                sliceAxis(w, image.scale(), caps.left, caps.right, rect.minX(), rect.width());
            SliceAxis ys =
                sliceAxis(h, image.scale(), caps.top, caps.bottom, rect.minY(), rect.height());
            // Snapping runs inside the operation, so the mask pass and the real pass snap with the
            // same matrix and place slices alike.
            for (double& x : xs.dst)
                x = snapX(cr, x);
            for (double& y : ys.dst)
                y = snapY(cr, y);
            // Rows and columns of three: corners keep their size, edge slices stretch one way and
            // the middle both ways.
            for (int row = 0; row < 3; ++row) {
                for (int col = 0; col < 3; ++col) {
                    Rect dest(xs.dst[col], ys.dst[row], xs.dst[col + 1] - xs.dst[col],
                              ys.dst[row + 1] - ys.dst[row]);
                    paintSlice(cr, surface, xs.src[col][0], ys.src[row][0], xs.src[col][1],
                               ys.src[row][1], dest, alpha);
                }
            }
        };
    }
    perform(*impl_, op, rect);
}

void Canvas::drawText(const std::string& text, const Font& font, const Color& color,
                      const Rect& rect, const ParagraphStyle& style) {
    // Plain text becomes an attributed text with no spans.
    drawText(AttributedText(text, font, color), rect, style);
}

void Canvas::drawText(const AttributedText& text, const Rect& rect, const ParagraphStyle& style) {
    if (!finiteRect(rect))
        return;
    // Only the rect's width and origin reach the layout; its height is not used here.
    TextLayout layout(text, rect.width(), style);
    drawTextLayout(layout, rect.origin);
}

void Canvas::drawTextLayout(const TextLayout& layout, Point at) {
    if (!std::isfinite(at.x) || !std::isfinite(at.y))
        return;
    double alpha = impl_->state.alpha;
    // The shadow area comes from the text's ink bounds at the drawing point.
    perform(
        *impl_, [&](cairo_t* cr) { showTextLayout(cr, layout, at.x, at.y, alpha); },
        textInkRect(layout, at.x, at.y));
}

}  // namespace platform
