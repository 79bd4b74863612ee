#pragma once
// A view and its subviews drawn once into pixels, put on a canvas again for
// as long as they stay the same: a map's marks, thousands of them, cost a
// copy of their pixels each time they are shown instead of their drawing.
//
// The picture is drawn for the turn and scale the view is seen at and put at
// the nearest whole pixel of where the view stands, so a view that only
// moves (the map panned) keeps its picture; it stands at most half a pixel
// from where drawing it would put it. It is drawn again when anything it
// draws from changes: a layer of it (other than where the view itself
// stands), its subviews, or a view's drawing (View::setNeedsDisplay). A view
// with an animation running, or with a view that draws from what it cannot
// report (View::keepsItsDrawing), or with a free-standing layer or a mask,
// is not pictured: it is drawn afresh each time. Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/graphics/Geometry.hpp"
#include "platform/graphics/Image.hpp"

namespace platform {

class Canvas;

// A rect of whole pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool intersects(const PixelRect& o) const {
        return !isEmpty() && !o.isEmpty() && x < o.x + o.width && o.x < x + width &&
               y < o.y + o.height && o.y < y + height;
    }
    PixelRect outsetBy(int dx, int dy) const {
        return {x - dx, y - dy, width + 2 * dx, height + 2 * dy};
    }
    // The pixels a rect of device space touches.
    static PixelRect covering(const Rect& device);
    // The pixels a rect touches, seen through a transform to device space.
    static PixelRect covering(const Rect& rect, const AffineTransform& toDevice);
};
class View;

// The pixels a map keeps in pictures of its marks at most; beyond, a mark
// on the screen is drawn as it is. About five screens of a large phone's
// pixels: the marks of a field of a thousand points.
constexpr size_t kMarkPictureBudgetBytes = size_t{64} << 20;

class ViewPicture {
  public:
    // A hash of everything the view and its subviews draw from, but the
    // view's own place in its superview; none when it cannot be told (see
    // above).
    static std::optional<uint64_t> signatureOf(const View& view);

    // The pixels the view and its subviews can put ink on, seen through the
    // transform from its superview's coordinates to a canvas's pixels (empty
    // for a hidden view); none when it cannot be told (see above). Draws and
    // hashes nothing, so it can be asked of every mark of a large map to
    // find the few a canvas shows.
    static std::optional<PixelRect> inkCovering(const View& view,
                                                const AffineTransform& superviewToPixels);

    // Makes the picture fit the view as it is now, seen through the
    // transform from its superview's coordinates to a canvas's pixels (which
    // has the canvas's scale in it); false when the view cannot be pictured.
    // `scale`: the canvas's pixels per point.
    bool update(const View& view, const AffineTransform& superviewToPixels, double scale);
    // The pixels the picture covers, as last updated (empty for a hidden
    // view).
    const PixelRect& placement() const { return placement_; }
    // Puts the picture on a canvas whose pixels the transform given to
    // update() leads to.
    void draw(Canvas& pixels) const;
    // Whether the last update drew the picture again (not only moved it).
    bool redrawn() const { return redrawn_; }
    // Unique to the pixels of the picture: no two pictures, nor one picture
    // before and after it is drawn again, share a value.
    uint64_t version() const { return version_; }
    const Image& image() const { return image_; }
    // The memory its pixels take.
    size_t bytes() const {
        return static_cast<size_t>(image_.pixelWidth()) *
               static_cast<size_t>(image_.pixelHeight()) * 4;
    }

  private:
    Image image_;
    uint64_t version_ = 0;
    uint64_t signature_ = 0;
    double linear_[4] = {0, 0, 0, 0};
    double scale_ = 0;
    Point offset_;  // of the picture's first pixel from the view's snapped origin
    PixelRect placement_;
    bool redrawn_ = false;
};

// The pictures of a run of views drawn one over the other, put together
// into one image once they stood still for a frame: while none of them
// changes or moves, and the canvas's clip stays, a frame costs one copy
// instead of one for each. Used only where that gives the same pixels (no
// alpha on the canvas, a clip of whole pixels); else each picture is drawn.
//
// A run may also hold views that have no picture (there were too many to
// keep one of each): those are drawn as they are, and a run that has any is
// put together at once, so that the next frame alike shows it with one copy
// instead of drawing them all again.
class PictureStack {
  public:
    // Starts the run of a new frame.
    void clear() { entries_.clear(); }
    // The picture must stay until draw().
    void add(const ViewPicture& picture);
    // A view without a picture, drawn with its superview's coordinates led
    // to the canvas's pixels by the transform; `signature` and `ink` as
    // ViewPicture::signatureOf and inkCovering answer for it. The view must
    // stay until draw().
    void addDrawn(View& view, const AffineTransform& superviewToPixels, uint64_t signature,
                  const PixelRect& ink);
    bool isEmpty() const { return entries_.empty(); }
    // Puts the run on the canvas the pictures were updated for.
    void draw(Canvas& canvas);

  private:
    struct Entry {
        const Image* image = nullptr;  // none for a view drawn as it is
        uint64_t version = 0;          // the picture's, or the view's signature
        PixelRect placement;           // the picture's pixels, or the view's ink
        View* view = nullptr;
        AffineTransform toPixels;
        AffineTransform place;  // the view's own, in its superview
        bool operator==(const Entry& o) const {
            return (image == nullptr) == (o.image == nullptr) && version == o.version &&
                   placement == o.placement && view == o.view && toPixels == o.toPixels &&
                   place == o.place;
        }
    };
    bool sameAsShown(const PixelRect& area, double scale) const;
    static void drawEntry(Canvas& canvas, const Entry& e, int dx, int dy);

    std::vector<Entry> entries_, shown_;
    PixelRect shownArea_;
    double shownScale_ = 0;
    Image together_;  // the run as last shown, once it stood still
};

}  // namespace platform
