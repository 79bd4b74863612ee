/*
 * Both crops draw the source at its pixel size into a new canvas of the crop's size at scale 1,
 * shifted so the crop's origin lands at (0, 0). The polygon crop first clips that canvas to the
 * polygon, moved into the same frame, which leaves everything outside the polygon transparent.
 */
#include "kit/Image+Crop.hpp"

#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Path.hpp"

using platform::Canvas;
using platform::Image;
using platform::Point;
using platform::Rect;

namespace {

// Where the whole image lands so that the pixel `origin` is at (0, 0).
Rect imageRectFrom(const Image& image, Point origin) {
    // A 100×50 image at scale 2 covers 200×100 here, and a crop origin of (30, 10) puts the
    // image's corner at (−30, −10).
    return Rect(-origin.x, -origin.y, image.size().width * image.scale(),
                image.size().height * image.scale());
}

}  // namespace

Image cropImageWithRect(const Image& image, const Rect& rect) {
    return Image::draw(rect.size, 1, Image::Opacity::Transparent, [&](Canvas& canvas) {
        canvas.clearRect(Rect({0, 0}, rect.size));
        canvas.drawImage(image, imageRectFrom(image, rect.origin));
    });
}

Image cropImageWithPath(const Image& image, const std::vector<Point>& points) {
    // Guarded because the path needs a first point to move to.
    if (points.empty())
        return Image();
    platform::Path polygon;
    polygon.moveTo(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        polygon.lineTo(points[i]);
    polygon.close();
    Rect box = polygon.bounds();
    return Image::draw(box.size, 1, Image::Opacity::Transparent, [&](Canvas& canvas) {
        canvas.clearRect(Rect({0, 0}, box.size));
        canvas.clip(
            polygon.transformed(platform::AffineTransform::translation(-box.minX(), -box.minY())));
        canvas.drawImage(image, imageRectFrom(image, box.origin));
    });
}
