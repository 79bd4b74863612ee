/*
 * Hashes everything a view tree draws from, draws the tree into a picture image, and puts that
 * image at a whole pixel for each frame. `update` redraws only when the signature, the scale or
 * the transform's linear part changes; a change of translation alone just moves the placement.
 * `inkCovering` finds the pixels a view can mark without hashing or drawing anything.
 * `PictureStack` gathers a frame's pictures and drawn views in order. When a run stays the same
 * from one frame to the next, it blends the run into one image and reuses it.
 */
#include "platform/ui/ViewPicture.hpp"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

#include "platform/foundation/Hash.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/View.hpp"

namespace platform {
namespace {

// Pictures larger than this many pixels a side are not kept: a view that
// big is cheaper to draw than to hold.
constexpr int kLargestSide = 4096;

// What a view draws from, with the looks a layer has.
class ViewHash : public Hash {
  public:
    using Hash::add;
    // Each channel goes into the hash on its own, so a change to any one of them, alpha included,
    // changes the signature.
    void add(const Color& c) {
        add(c.red);
        add(c.green);
        add(c.blue);
        add(c.alpha);
    }
    void add(const Rect& r) {
        add(r.origin.x);
        add(r.origin.y);
        add(r.size.width);
        add(r.size.height);
    }
};

// Returns false as soon as any view in the tree can't be pictured; the partial hash is then thrown
// away by the caller. The root's position is left out so that moving the view keeps its signature,
// while a subview's position goes in because it moves inside the picture. The view's address ties
// the signature to this view object.
bool addView(ViewHash& hash, const View& view, bool root) {
    const Layer& layer = view.layer();
    if (!view.keepsItsDrawing() || layer.hasAnimations() || !layer.sublayers().empty() ||
        layer.mask())
        return false;
    const LayerState& s = layer.model();
    hash.add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&view)));
    // The display generation stands in for the view's own drawing, which the layer state does not
    // show.
    hash.add(view.displayGeneration());
    hash.add(s.bounds);
    if (!root) {
        hash.add(s.position.x);
        hash.add(s.position.y);
    }
    hash.add(s.anchorPoint.x);
    hash.add(s.anchorPoint.y);
    const AffineTransform t = s.transform.affine();
    for (double v : {t.a, t.b, t.c, t.d, t.tx, t.ty})
        hash.add(v);
    hash.add(s.opacity);
    hash.add(static_cast<uint64_t>(s.hidden));
    hash.add(s.backgroundColor);
    hash.add(s.cornerRadius);
    hash.add(s.borderWidth);
    hash.add(s.borderColor);
    hash.add(s.shadowColor);
    hash.add(s.shadowOpacity);
    hash.add(s.shadowOffset.width);
    hash.add(s.shadowOffset.height);
    hash.add(s.shadowRadius);
    hash.add(static_cast<uint64_t>(layer.masksToBounds()));
    // A shadow path goes in only by its bounds and its element count.
    if (const auto& path = layer.shadowPath()) {
        hash.add(path->bounds());
        hash.add(static_cast<uint64_t>(path->elements().size()));
    }
    hash.add(static_cast<uint64_t>(view.contentMode()));
    // The count goes in before the subviews, so two trees whose hashed subviews run together the
    // same way still differ when their counts differ.
    hash.add(static_cast<uint64_t>(view.subviews().size()));
    for (const auto& sub : view.subviews()) {
        if (!addView(hash, *sub, false))
            return false;
    }
    return true;
}

// Takes the axis-aligned box of the four transformed corners. A 0,0,10,20 rect turned a quarter
// (a=0, b=1, c=-1, d=0) maps its corners to (0,0), (0,10), (-20,10) and (-20,0), which gives
// Rect(-20, 0, 20, 10).
Rect boxThrough(const AffineTransform& t, const Rect& r) {
    const Point corners[4] = {t.apply({r.minX(), r.minY()}), t.apply({r.maxX(), r.minY()}),
                              t.apply({r.maxX(), r.maxY()}), t.apply({r.minX(), r.maxY()})};
    double x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Where a view and its subviews can put ink, in its bounds' coordinates.
Rect extentOf(const View& view, const LayerState& s) {
    const Layer& layer = view.layer();
    // When the layer clips to its bounds, nothing inside reaches past them, so the subviews and
    // the shadow are not looked at.
    if (layer.masksToBounds())
        return s.bounds;
    Rect extent = view.drawingExtent().unionWith(s.bounds);
    if (s.shadowOpacity > 0 && !s.shadowColor.isClear()) {
        // The shadow's blur is taken to reach 3 × radius + 2 points. A radius of 4 widens the
        // offset copy of the extent by 14 points on each side before it is joined to the extent.
        const double reach = 3 * s.shadowRadius + 2;
        extent = extent.unionWith(
            extent.offsetBy(s.shadowOffset.width, s.shadowOffset.height).insetBy(-reach, -reach));
    }
    for (const auto& sub : view.subviews()) {
        const LayerState& cs = sub->layer().model();
        // Hidden or fully transparent subviews put no ink, so they don't widen the extent.
        if (cs.hidden || cs.opacity <= 0)
            continue;
        // A subview's extent is in its own bounds; it is brought into this view's bounds through
        // its layer's transform.
        extent = extent.unionWith(boxThrough(layerToSuperlayer(cs), extentOf(*sub, cs)));
    }
    return extent;
}

// Uses pre-increment, so the first version handed out is 1 and the initial version_ of 0 never
// names drawn pixels.
uint64_t nextVersion() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

}  // namespace

// Non-finite or empty input gives an empty rect. The min edges are floored and the max edges are
// ceiled, so partly touched pixels count: x from 2.3 to 5.1 gives x = 2, width 4. The clamp keeps
// the int casts in range.
PixelRect PixelRect::covering(const Rect& device) {
    if (!std::isfinite(device.minX()) || !std::isfinite(device.minY()) ||
        !std::isfinite(device.maxX()) || !std::isfinite(device.maxY()) || device.isEmpty())
        return {};
    // Far outside any canvas is as good as its edge.
    auto clampInt = [](double v) { return std::clamp(v, -1e7, 1e7); };
    const int x0 = static_cast<int>(std::floor(clampInt(device.minX())));
    const int y0 = static_cast<int>(std::floor(clampInt(device.minY())));
    const int x1 = static_cast<int>(std::ceil(clampInt(device.maxX())));
    const int y1 = static_cast<int>(std::ceil(clampInt(device.maxY())));
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::covering(const Rect& rect, const AffineTransform& toDevice) {
    return covering(boxThrough(toDevice, rect));
}

std::optional<uint64_t> ViewPicture::signatureOf(const View& view) {
    ViewHash hash;
    if (!addView(hash, view, true))
        return std::nullopt;
    // The root's tint color is added once, after the whole tree.
    hash.add(view.tintColor());
    return hash.value();
}

namespace {

// Whether the view and its subviews draw only what their model state says
// (what extentOf reads): no animation, no free-standing layer, no mask.
bool drawsAsModelled(const View& view) {
    const Layer& layer = view.layer();
    if (!view.keepsItsDrawing() || layer.hasAnimations() || !layer.sublayers().empty() ||
        layer.mask())
        return false;
    for (const auto& sub : view.subviews()) {
        if (!drawsAsModelled(*sub))
            return false;
    }
    return true;
}

}  // namespace

std::optional<PixelRect> ViewPicture::inkCovering(const View& view,
                                                  const AffineTransform& superviewToPixels) {
    // Uses the same test as the signature but skips hashing. A hidden or transparent root answers
    // an empty rect, not none.
    if (!drawsAsModelled(view))
        return std::nullopt;
    const LayerState& s = view.layer().model();
    if (s.hidden || s.opacity <= 0)
        return PixelRect{};
    const AffineTransform toPixels = layerToSuperlayer(s).concat(superviewToPixels);
    return PixelRect::covering(boxThrough(toPixels, extentOf(view, s)));
}

bool ViewPicture::update(const View& view, const AffineTransform& superviewToPixels, double scale) {
    // redrawn_ is reset first, so it reports only this call.
    redrawn_ = false;
    const std::optional<uint64_t> signature = signatureOf(view);
    // A tree that can't be pictured drops its image and placement, so draw() and PictureStack::add
    // skip it.
    if (!signature) {
        image_ = Image();
        placement_ = {};
        return false;
    }
    const LayerState& s = view.layer().model();
    // A hidden view keeps its image for when it shows again; only the placement is emptied.
    if (s.hidden || s.opacity <= 0) {
        placement_ = {};
        return true;
    }
    const AffineTransform toPixels = layerToSuperlayer(s).concat(superviewToPixels);
    // Only a, b, c and d are compared, so a view that only translates, as when a map pans, keeps
    // its picture.
    const bool same = !image_.isEmpty() && *signature == signature_ && scale == scale_ &&
                      linear_[0] == toPixels.a && linear_[1] == toPixels.b &&
                      linear_[2] == toPixels.c && linear_[3] == toPixels.d;
    if (!same) {
        AffineTransform turn = toPixels;
        // The picture is drawn without translation. covered is then in pixels from the view's
        // origin seen through the turn only.
        turn.tx = turn.ty = 0;
        const Rect box = boxThrough(turn, extentOf(view, s));
        const PixelRect covered = PixelRect::covering(box);
        if (covered.isEmpty()) {
            image_ = Image();
            placement_ = {};
            signature_ = *signature;
            return true;
        }
        // A picture too large to keep is neither drawn nor stored.
        if (covered.width > kLargestSide || covered.height > kLargestSide)
            return false;
        // From the superview's coordinates to the picture's pixels, then
        // back to the points the canvas counts in.
        const AffineTransform superviewToPicture =
            layerToSuperlayer(s)
                .inverted()
                .concat(turn)
                .concat(AffineTransform::translation(-covered.x, -covered.y))
                .concat(AffineTransform::scale(1 / scale, 1 / scale));
        // The image is sized in points, pixels divided by scale: 300 × 120 pixels at scale 3 gives
        // 100 × 40 points.
        image_ = Image::draw(Size{covered.width / scale, covered.height / scale}, scale,
                             Image::Opacity::Transparent, [&](Canvas& c) {
                                 c.concat(superviewToPicture);
                                 // const_cast is needed because drawViewTree takes a non-const
                                 // View.
                                 drawViewTree(c, const_cast<View&>(view));
                             });
        signature_ = *signature;
        scale_ = scale;
        linear_[0] = toPixels.a;
        linear_[1] = toPixels.b;
        linear_[2] = toPixels.c;
        linear_[3] = toPixels.d;
        // The covered origin is kept so that later frames can place the picture from the new
        // translation alone.
        offset_ = {static_cast<double>(covered.x), static_cast<double>(covered.y)};
        version_ = nextVersion();
        redrawn_ = true;
    }
    if (image_.isEmpty()) {
        placement_ = {};
        return true;
    }
    // Placement is the rounded translation plus the stored offset. With tx 100.6 and an offset x
    // of -5, x becomes 101 - 5 = 96. The size comes from the image's pixels.
    placement_ = {static_cast<int>(std::lround(toPixels.tx) + offset_.x),
                  static_cast<int>(std::lround(toPixels.ty) + offset_.y), image_.pixelWidth(),
                  image_.pixelHeight()};
    return true;
}

void ViewPicture::draw(Canvas& pixels) const {
    if (!image_.isEmpty() && !placement_.isEmpty())
        pixels.drawImagePixels(image_, placement_.x, placement_.y);
}

// The entry keeps a pointer to the picture's image, not a copy. Pictures with no pixels or an
// empty placement are left out of the run.
void PictureStack::add(const ViewPicture& picture) {
    if (!picture.image().isEmpty() && !picture.placement().isEmpty()) {
        Entry e;
        e.image = &picture.image();
        e.version = picture.version();
        e.placement = picture.placement();
        entries_.push_back(e);
    }
}

// An empty ink rect adds nothing. The placement is the ink widened by one pixel on each side.
void PictureStack::addDrawn(View& view, const AffineTransform& superviewToPixels,
                            uint64_t signature, const PixelRect& ink) {
    if (ink.isEmpty())
        return;
    Entry e;
    e.version = signature;
    e.placement = ink.outsetBy(1, 1);
    e.view = &view;
    // Put at the whole pixel its picture would stand at, so that it looks
    // the same drawn either way.
    const AffineTransform own = layerToSuperlayer(view.layer().model());
    // Only the translation is rounded, as update() does for a picture. toPixels then equals
    // superviewToPixels with its translation snapped.
    AffineTransform snapped = own.concat(superviewToPixels);
    snapped.tx = static_cast<double>(std::lround(snapped.tx));
    snapped.ty = static_cast<double>(std::lround(snapped.ty));
    e.toPixels = own.inverted().concat(snapped);
    // The signature leaves out where the view stands.
    e.place = own;
    entries_.push_back(e);
}

// The run matches the last shown one only if the scale, the area and every entry, in order, are
// equal.
bool PictureStack::sameAsShown(const PixelRect& area, double scale) const {
    return scale == shownScale_ && area == shownArea_ && entries_ == shown_;
}

// Puts an entry on a canvas whose pixels stand (dx, dy) from those the
// entry was planned for.
void PictureStack::drawEntry(Canvas& canvas, const Entry& e, int dx, int dy) {
    // A picture is copied with its pixels shifted by (dx, dy). A drawn view is sent through the
    // canvas's inverse device transform, because concat works in user space.
    if (e.image) {
        canvas.drawImagePixels(*e.image, e.placement.x - dx, e.placement.y - dy);
        return;
    }
    // From the canvas's user space to the pixels planned for, then to its
    // own.
    const AffineTransform superviewToUser =
        e.toPixels.concat(AffineTransform::translation(-dx, -dy))
            .concat(canvas.deviceTransform().inverted());
    canvas.save();
    canvas.concat(superviewToUser);
    drawViewTree(canvas, *e.view);
    canvas.restore();
}

void PictureStack::draw(Canvas& canvas) {
    const std::optional<Rect> clip = canvas.pixelClip();
    const bool drawsViews =
        std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.image; });
    // Blending is used only with a clip, full alpha, and more than one entry or any drawn view. A
    // single picture is already one copy.
    const bool exact = clip && canvas.alpha() >= 1 && (entries_.size() > 1 || drawsViews);
    // The pixels the run can cover inside the clip.
    PixelRect area;
    // The area is the union of the placements, cut to the clip's pixels. With no entries it stays
    // empty.
    if (clip) {
        int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
        for (const Entry& e : entries_) {
            x0 = std::min(x0, e.placement.x);
            y0 = std::min(y0, e.placement.y);
            x1 = std::max(x1, e.placement.x + e.placement.width);
            y1 = std::max(y1, e.placement.y + e.placement.height);
        }
        const PixelRect c = PixelRect::covering(*clip);
        x0 = std::max(x0, c.x);
        y0 = std::max(y0, c.y);
        x1 = std::min(x1, c.x + c.width);
        y1 = std::min(y1, c.y + c.height);
        if (x1 > x0 && y1 > y0)
            area = {x0, y0, x1 - x0, y1 - y0};
    }
    const bool same = exact && !area.isEmpty() && sameAsShown(area, canvas.scale());
    // Pictures alone are put together on the second frame alike (from the
    // third on, only shown); a run that draws views, on the first.
    if (!exact || area.isEmpty() || (!same && !drawsViews)) {
        for (const Entry& e : entries_)
            drawEntry(canvas, e, 0, 0);
        together_ = Image();
        if (exact) {
            shown_ = entries_;
            shownArea_ = area;
            shownScale_ = canvas.scale();
        } else {
            shown_.clear();
        }
        return;
    }
    // Rebuilt when the run changed, or when it matches but has not yet been blended.
    if (!same || together_.isEmpty()) {
        const double scale = canvas.scale();
        together_ = Image::draw(Size{area.width / scale, area.height / scale}, scale,
                                Image::Opacity::Transparent, [&](Canvas& c) {
                                    for (const Entry& e : entries_)
                                        drawEntry(c, e, area.x, area.y);
                                });
        shown_ = entries_;
        shownArea_ = area;
        shownScale_ = scale;
    }
    canvas.drawImagePixels(together_, area.x, area.y);
}

}  // namespace platform
