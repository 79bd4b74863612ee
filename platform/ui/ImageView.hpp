#pragma once
// Shows an image in its bounds by the content mode; a resizable image (cap
// insets) stretches only its middle when scaled to fill.

#include "platform/graphics/Image.hpp"
#include "platform/ui/View.hpp"

namespace platform {

class ImageView : public View {
  public:
    explicit ImageView(const Rect& frame = Rect());
    explicit ImageView(const Image& image);

    const Image& image() const { return image_; }
    void setImage(const Image& image);
    const Image& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const Image& image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // The image's size.
    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;
    // An image filling or centred in the bounds may reach beyond them.
    Rect drawingExtent() const override;
    bool setLayoutProperty(const std::string& name, const LayoutValue& value) override;

  private:
    const Image& shownImage() const;

    Image image_;
    Image highlightedImage_;
    bool highlighted_ = false;
};

// Draws an image into a rectangle by a content mode (shared with buttons).
void drawImageInRect(Canvas& canvas, const Image& image, const Rect& bounds, ContentMode mode);

// An image of the app's resources by name at the main screen's scale.
Image imageNamed(const std::string& name);

}  // namespace platform
