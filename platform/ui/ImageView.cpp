/*
 * Image views show either the normal or the highlighted image, drawn by drawImageInRect according
 * to the content mode. Each setter marks the view for redisplay. drawingExtent reports how far the
 * placed image may spill past the bounds. Layout files set images by resource name through
 * imageNamed, at the main screen's scale.
 */
#include "platform/ui/ImageView.hpp"

#include "platform/graphics/Canvas.hpp"
#include "platform/ui/LayoutValue.hpp"
#include "platform/ui/Screen.hpp"

namespace platform {

Image imageNamed(const std::string& name) {
    return Image::named(name, Screen::main().scale());
}

ImageView::ImageView(const Rect& frame) : View(frame) {
    // Image views do not take touches unless this is turned back on.
    setUserInteractionEnabled(false);
}

// The frame starts at the origin, sized to the image.
ImageView::ImageView(const Image& image) : View(Rect(Point{0, 0}, image.size())), image_(image) {
    setUserInteractionEnabled(false);
}

Size ImageView::sizeThatFits(Size) const {
    return image_.size();
}

void drawImageInRect(Canvas& canvas, const Image& image, const Rect& bounds, ContentMode mode) {
    if (image.isEmpty())
        return;
    // Only a resizable image with ScaleToFill takes the whole bounds and stretches its middle.
    // Every other case places the image's own size by the content mode.
    Rect target = image.isResizable() && mode == ContentMode::ScaleToFill
                      ? bounds
                      : rectForContentMode(mode, bounds, image.size());
    // What spills over the bounds (aspect fill, a large centred image) is
    // drawn too; only the view's clipping hides it, as on the platform.
    canvas.drawImage(image, target);
}

void ImageView::setImage(const Image& image) {
    image_ = image;
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(const Image& image) {
    highlightedImage_ = image;
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    setNeedsDisplay();
}

const Image& ImageView::shownImage() const {
    // When highlighted with no highlighted image set, it falls back to the normal image.
    return highlighted_ && !highlightedImage_.isEmpty() ? highlightedImage_ : image_;
}

void ImageView::draw(Canvas& canvas, const Rect& rect) {
    drawImageInRect(canvas, shownImage(), bounds(), contentMode());
}

Rect ImageView::drawingExtent() const {
    const Image& shown = shownImage();
    if (shown.isEmpty())
        return bounds();
    // The union keeps the extent from ever being smaller than the bounds.
    return bounds().unionWith(rectForContentMode(contentMode(), bounds(), shown.size()));
}

bool ImageView::setLayoutProperty(const std::string& name, const LayoutValue& value) {
    if (name == "image") {
        if (auto t = value.text())
            return setImage(imageNamed(*t)), true;
    } else if (name == "highlightedImage") {
        if (auto t = value.text())
            return setHighlightedImage(imageNamed(*t)), true;
    } else if (name == "capInsets") {
        if (auto e = value.insets())
            return setImage(image_.resizable(*e)), true;
    }
    return View::setLayoutProperty(name, value);
}

}  // namespace platform
