#pragma once
// An immutable bitmap with a size in points and a scale (pixels = points ×
// scale). Copies share the pixels. Size 0 is the empty image, which stands
// for "no image" wherever the platform would answer none.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Color.hpp"
#include "platform/graphics/Geometry.hpp"

namespace platform {

class Canvas;
namespace detail {
struct ImageAccess;
}

class Image {
  public:
    enum class Opacity { Transparent, Opaque };

    Image() = default;

    // Draws a new image: a canvas of `points` at `scale`, starting clear
    // (transparent) or black (opaque). The pixel size is points × scale
    // rounded up. A size that is zero, negative, not finite or too large for
    // a bitmap gives the empty image without calling `draw`.
    static Image draw(Size points, double scale, Opacity opacity,
                      const std::function<void(Canvas&)>& draw);

    // PNG data or file; anything unreadable gives the empty image.
    [[nodiscard]] static Image fromPNGData(const std::vector<uint8_t>& bytes, double scale = 1);
    // PNG or JPEG data (map tiles come in either), told apart by their first
    // bytes; anything else or unreadable gives the empty image.
    [[nodiscard]] static Image fromData(const std::vector<uint8_t>& bytes, double scale = 1);
    [[nodiscard]] static Image fromPNGFile(const std::string& path, double scale = 1);

    // An image of resources/images by name ("pin" finds pin.svg, else
    // pin.png), drawn at the given scale and kept for later calls. A name
    // without a file is logged once and gives the empty image.
    static Image named(const std::string& name, double scale);
    // Forgets the images kept by named() (after the resources folder moves).
    static void clearNamedCache();

    // Empty when the image is empty or encoding fails.
    std::vector<uint8_t> pngData() const;
    // Writes the PNG whole or not at all (FileManager::writeAtomically): on a
    // failure a file already at the path is left as it was.
    [[nodiscard]] bool writePNG(const std::string& path) const;

    bool isEmpty() const { return !bitmap_; }
    Size size() const { return size_; }
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    bool isOpaque() const;

    // The colour of a pixel, not premultiplied; clear outside the bitmap.
    Color pixelColor(int x, int y) const;
    // The colour of the pixel under a point.
    Color colorAt(Point p) const;

    // The pixels as they are kept, for handing to a window system: 32-bit
    // words in the machine's byte order, 0xAARRGGBB premultiplied (the alpha
    // byte means nothing in an opaque image), rows `strideBytes` apart. They
    // live as long as the image; the empty image has none.
    struct PixelRows {
        const uint8_t* data = nullptr;
        int width = 0;
        int height = 0;
        int strideBytes = 0;
    };
    PixelRows pixelRows() const;

    // The same pixels, drawn into a rect as nine slices: the corners keep
    // their size, the edges stretch along one axis and the middle along both.
    Image resizable(const EdgeInsets& capInsets) const;
    bool isResizable() const { return resizable_; }
    const EdgeInsets& capInsets() const { return capInsets_; }

    struct Bitmap;  // defined where the pixels are handled

  private:
    friend struct detail::ImageAccess;
    Image(std::shared_ptr<const Bitmap> bitmap, double scale);

    std::shared_ptr<const Bitmap> bitmap_;
    Size size_;
    double scale_ = 1;
    EdgeInsets capInsets_;
    bool resizable_ = false;
};

// Blurs an image and tints it, for frosted backgrounds. `radiusPoints` is the
// blur's standard deviation in points; `saturationDeltaFactor` scales the
// colour saturation (1 keeps it, 0 makes grey, negative inverts the hue);
// the tint colour is laid over the result where the image has pixels. When
// a mask image is given, the blurred picture shows only where the mask is
// opaque, the original elsewhere. A radius of 0 or less skips the blur.
Image blurAndTintImage(const Image& image, double radiusPoints, const Color& tint,
                       double saturationDeltaFactor, const Image& mask = Image());

}  // namespace platform
