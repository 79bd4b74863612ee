/*
 * Creates, loads, encodes and filters bitmap images on Cairo image surfaces. Image::draw allocates
 * a surface, scales a Canvas over it for a drawing callback and wraps the result through
 * ImageAccess::fromSurface, which the loaders also use; renderSVG draws through the same path with
 * librsvg. Image::named looks names up in resources/images once per name and scale. It keeps
 * results, empty ones included, and already logged names in a process-wide cache that a services
 * reset empties. blurAndTintImage copies, pads and box-blurs the premultiplied pixels, adjusts
 * saturation, then masks and tints the result.
 */
#include "platform/graphics/Image.hpp"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/graphics/CairoInternal.hpp"

namespace platform {

namespace detail {

// Takes ownership of the surface. A null one yields an empty Image, and a failed or zero-sized one
// is destroyed and yields an empty Image too. The flush comes before the pixels are read directly
// elsewhere.
Image ImageAccess::fromSurface(cairo_surface_t* surface, double scale) {
    if (!surface)
        return Image();
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_width(surface) <= 0 ||
        cairo_image_surface_get_height(surface) <= 0) {
        cairo_surface_destroy(surface);
        return Image();
    }
    cairo_surface_flush(surface);
    return Image(std::make_shared<const Image::Bitmap>(surface), scale);
}

int boxRadiusForSigma(double sigma) {
    // Zero, negative, NaN and infinite sigmas give 0, which boxBlurPlane treats as no blur.
    if (!(sigma > 0) || !std::isfinite(sigma))
        return 0;
    // Example: sigma 3 gives (sqrt(37) - 1) / 2, about 2.54, which rounds to 3, so each pass
    // averages 7 samples.
    return static_cast<int>(std::lround((std::sqrt(1 + 4 * sigma * sigma) - 1) / 2));
}

namespace {

// One box pass over `n` samples `stride` bytes apart, through `line` as
// scratch. Outside samples are 0.
void boxLine(uint8_t* first, int n, int stride, int radius, std::vector<int>& line) {
    // The samples are copied first because results are written back in place, and later windows
    // must still see the originals.
    line.resize(n);
    for (int i = 0; i < n; ++i)
        line[i] = first[static_cast<ptrdiff_t>(i) * stride];
    const int width = 2 * radius + 1;
    int sum = 0;
    // The first window covers samples 0..radius; its left half lies outside and adds nothing.
    for (int j = 0; j <= std::min(radius, n - 1); ++j)
        sum += line[j];
    for (int i = 0; i < n; ++i) {
        // Always divides by the full width, rounding to nearest, so near the ends the missing
        // outside samples pull values towards 0. Example: radius 1 over 0, 90, 0 writes 30 at the
        // first sample.
        first[static_cast<ptrdiff_t>(i) * stride] = static_cast<uint8_t>((sum + width / 2) / width);
        // The window slides by adding the sample that enters on the right and dropping the one
        // that leaves on the left.
        int in = i + radius + 1, out = i - radius;
        if (in < n)
            sum += line[in];
        if (out >= 0)
            sum -= line[out];
    }
}

}  // namespace

void boxBlurPlane(uint8_t* data, int width, int height, int stride, int step, int radius) {
    // step is the byte distance between samples in a row and stride is the distance between rows,
    // so one channel of an interleaved image can be blurred on its own.
    if (radius <= 0 || width <= 0 || height <= 0)
        return;
    std::vector<int> line;
    // Three box passes along every row, then three along every column.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxLine(data + static_cast<ptrdiff_t>(y) * stride, width, step, radius, line);
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (int x = 0; x < width; ++x)
            boxLine(data + static_cast<ptrdiff_t>(x) * step, height, stride, radius, line);
    }
}

}  // namespace detail

namespace {

// Cairo's largest image side.
constexpr double kMaxPixelSide = 32767;

cairo_status_t readFromBytes(void* closure, unsigned char* data, unsigned int length) {
    // The closure holds the next byte and the count of bytes left. A request longer than what
    // remains fails the read rather than returning part of it.
    auto* cursor = static_cast<std::pair<const uint8_t*, size_t>*>(closure);
    if (cursor->second < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, cursor->first, length);
    cursor->first += length;
    cursor->second -= length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t appendToBytes(void* closure, const unsigned char* data, unsigned int length) {
    // Appends every chunk the encoder writes and never reports a failure.
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

bool validScale(double scale) {
    return scale > 0 && std::isfinite(scale);
}

// Keyed by name and normalised scale. An empty Image is stored for names that failed, so a failing
// lookup does not read the disk again. reported holds the names already logged.
struct NamedCache {
    std::mutex mutex;
    std::map<std::pair<std::string, double>, Image> images;
    std::set<std::string> reported;
};

NamedCache& namedCache() {
    static NamedCache cache;
    return cache;
}

// A fresh device starts with no images kept and nothing reported yet.
const bool namedCacheResets = addServicesResetHook([] { Image::clearNamedCache(); });

// Only a regular file: a FIFO among the resources must not hold the app.
bool fileExists(const std::string& path) {
    return FileManager::isRegularFile(path);
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Logs a problem with a named image once per name, so that a view drawn on
// every frame does not flood the log.
void reportOnce(const std::string& name, const std::string& message) {
    // insert returns false for a name already present. The log call happens after the lock is
    // released.
    NamedCache& cache = namedCache();
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (!cache.reported.insert(name).second)
            return;
    }
    log("%@", message);
}

Image renderSVG(const std::string& name, const std::string& path, double scale) {
    // The whole file is read into memory and handed to librsvg as a stream; the GFile only serves
    // as the base for relative references.
    std::optional<std::string> bytes = FileManager::readFile(path);
    if (!bytes) {
        reportOnce(name, format("Image \"%@\" could not be read from %@", name, path));
        return Image();
    }
    // Read through FileManager, which opens regular files only; the file's
    // path stays the base for anything the picture refers to.
    GInputStream* stream = g_memory_input_stream_new_from_data(
        bytes->data(), static_cast<gssize>(bytes->size()), nullptr);
    GFile* base = g_file_new_for_path(path.c_str());
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
    g_object_unref(base);
    g_object_unref(stream);
    if (!handle) {
        reportOnce(name, format("Image \"%@\" could not be read: %@", name,
                                error ? error->message : "unknown error"));
        if (error)
            g_error_free(error);
        return Image();
    }
    gdouble width = 0, height = 0;
    // When no size in pixels can be derived, width and height stay 0 unless there is a viewBox. A
    // zero size makes Image::draw return an empty image, which is reported below.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        // Only a viewBox: its size counts as points.
        gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
        RsvgLength w, h;
        RsvgRectangle viewBox;
        rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox,
                                             &viewBox);
        if (hasViewBox) {
            width = viewBox.width;
            height = viewBox.height;
        }
    }
    bool rendered = true;
    // The canvas is already scaled by scale, so librsvg draws a width by height viewport in points
    // into the scaled pixels. The flag, captured by reference, records a failed render.
    Image image = Image::draw({width, height}, scale, Image::Opacity::Transparent, [&](Canvas& c) {
        cairo_t* cr = detail::CanvasAccess::impl(c).cr;
        RsvgRectangle viewport{0, 0, width, height};
        GError* renderError = nullptr;
        if (!rsvg_handle_render_document(handle, cr, &viewport, &renderError)) {
            rendered = false;
            if (renderError)
                g_error_free(renderError);
        }
    });
    g_object_unref(handle);
    // A failed render is reported even when a surface was made, and only an empty Image is
    // returned.
    if (image.isEmpty() || !rendered) {
        reportOnce(name, format("Image \"%@\" could not be drawn from %@", name, path));
        return Image();
    }
    return image;
}

}  // namespace

// An invalid scale becomes 1, and the size in points is the pixel size divided by the scale.
Image::Image(std::shared_ptr<const Bitmap> bitmap, double scale)
    : bitmap_(std::move(bitmap)), scale_(validScale(scale) ? scale : 1) {
    size_ = {cairo_image_surface_get_width(bitmap_->surface) / scale_,
             cairo_image_surface_get_height(bitmap_->surface) / scale_};
}

Image Image::draw(Size points, double scale, Opacity opacity,
                  const std::function<void(Canvas&)>& draw) {
    // Non-positive, NaN or infinite sizes and invalid scales give an empty Image without calling
    // draw.
    if (!(points.width > 0) || !(points.height > 0) || !std::isfinite(points.width) ||
        !std::isfinite(points.height) || !validScale(scale)) {
        return Image();
    }
    // A hair below the product so that 100 × 1.1 does not become 111 pixels.
    double pw = std::ceil(points.width * scale - 1e-6);
    double ph = std::ceil(points.height * scale - 1e-6);
    // The limit applies after rounding: 20000 points at scale 2 makes 40000 pixels and is refused.
    if (pw > kMaxPixelSide || ph > kMaxPixelSide) {
        log("Image of %.0f x %.0f pixels is too large to draw", pw, ph);
        return Image();
    }
    // An opaque image uses a format with no alpha channel, which isOpaque and pixelColor later
    // rely on.
    cairo_format_t fmt = opacity == Opacity::Opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    cairo_surface_t* surface =
        cairo_image_surface_create(fmt, static_cast<int>(pw), static_cast<int>(ph));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return Image();
    }
    {
        auto impl = std::make_unique<Canvas::Impl>();
        impl->surface = surface;
        impl->cr = cairo_create(surface);
        impl->scale = scale;
        // The canvas size comes from the rounded pixels, so it can exceed the request: 10.3 points
        // at scale 2 becomes 21 pixels and a size of 10.5.
        impl->size = {pw / scale, ph / scale};
        cairo_scale(impl->cr, scale, scale);
        // The inner scope ends the canvas, and with it its Impl, before the surface is wrapped.
        Canvas canvas = detail::CanvasAccess::make(std::move(impl));
        if (draw)
            draw(canvas);
    }
    return detail::ImageAccess::fromSurface(surface, scale);
}

Image Image::fromPNGData(const std::vector<uint8_t>& bytes, double scale) {
    if (bytes.empty())
        return Image();
    std::pair<const uint8_t*, size_t> cursor{bytes.data(), bytes.size()};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readFromBytes, &cursor);
    return detail::ImageAccess::fromSurface(s, scale);
}

Image Image::fromData(const std::vector<uint8_t>& bytes, double scale) {
    // Only the leading bytes are compared with kPNG and kJPEG; anything else gives an empty Image.
    static const uint8_t kPNG[] = {0x89, 'P', 'N', 'G'};
    static const uint8_t kJPEG[] = {0xff, 0xd8, 0xff};
    if (bytes.size() >= sizeof kPNG && std::equal(kPNG, kPNG + sizeof kPNG, bytes.begin()))
        return fromPNGData(bytes, scale);
    if (bytes.size() >= sizeof kJPEG && std::equal(kJPEG, kJPEG + sizeof kJPEG, bytes.begin()))
        return detail::ImageAccess::fromSurface(detail::surfaceFromJPEG(bytes.data(), bytes.size()),
                                                scale);
    return Image();
}

Image Image::fromPNGFile(const std::string& path, double scale) {
    // A folder or a FIFO at the path gives no picture (logged), rather than
    // a read that fails inside the stream library or waits for a writer.
    std::optional<std::vector<uint8_t>> bytes = FileManager::readBytes(path);
    return bytes ? fromPNGData(*bytes, scale) : Image();
}

Image Image::named(const std::string& name, double scale) {
    // An invalid scale is replaced before the cache key is built, so scales 0 and 1 share one
    // entry.
    if (!validScale(scale))
        scale = 1;
    NamedCache& cache = namedCache();
    auto key = std::make_pair(name, scale);
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto it = cache.images.find(key);
        if (it != cache.images.end())
            return it->second;
    }
    Image image;
    // Resolved before the checks; an empty name is rejected next without touching the disk.
    std::string base = resourcePath("images/" + name);
    if (name.empty()) {
        reportOnce(name, "Image with an empty name requested");
    } else if (endsWith(name, ".svg") || endsWith(name, ".png")) {
        if (!fileExists(base)) {
            reportOnce(name, format("Image \"%@\" not found in resources/images", name));
        } else if (endsWith(name, ".svg")) {
            image = renderSVG(name, base, scale);
        } else {
            image = fromPNGFile(base, scale);
            if (image.isEmpty())
                reportOnce(name, format("Image \"%@\" is not a PNG", name));
        }
    } else if (fileExists(base + ".svg")) {
        image = renderSVG(name, base + ".svg", scale);
    } else if (fileExists(base + ".png")) {
        image = fromPNGFile(base + ".png", scale);
        if (image.isEmpty())
            reportOnce(name, format("Image \"%@\" is not a PNG", name));
    } else {
        reportOnce(name, format("Image \"%@\" not found in resources/images", name));
    }
    // Stored even when empty. Two threads missing the same key at once both load it, and the later
    // store wins.
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.images[key] = image;
    return image;
}

void Image::clearNamedCache() {
    NamedCache& cache = namedCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.images.clear();
    // reported is cleared too, so a problem is logged again after a reset.
    cache.reported.clear();
}

std::vector<uint8_t> Image::pngData() const {
    std::vector<uint8_t> out;
    // An empty vector means no bitmap or a failed encoding, which writePNG takes as failure.
    if (!bitmap_)
        return out;
    if (cairo_surface_write_to_png_stream(bitmap_->surface, appendToBytes, &out) !=
        CAIRO_STATUS_SUCCESS) {
        out.clear();
    }
    return out;
}

bool Image::writePNG(const std::string& path) const {
    std::vector<uint8_t> bytes = pngData();
    if (bytes.empty())
        return false;
    // Whole or not at all: a full disk must not leave a picture cut short
    // under the name of a finished one.
    return FileManager::writeAtomically(path, bytes);
}

int Image::pixelWidth() const {
    return bitmap_ ? cairo_image_surface_get_width(bitmap_->surface) : 0;
}

int Image::pixelHeight() const {
    return bitmap_ ? cairo_image_surface_get_height(bitmap_->surface) : 0;
}

bool Image::isOpaque() const {
    return bitmap_ && cairo_image_surface_get_format(bitmap_->surface) == CAIRO_FORMAT_RGB24;
}

Image::PixelRows Image::pixelRows() const {
    // Hands out the raw bytes, width, height and stride of the surface; an Image without a bitmap
    // gives a default PixelRows.
    if (!bitmap_)
        return {};
    cairo_surface_t* s = bitmap_->surface;
    return {cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
            cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s)};
}

Color Image::pixelColor(int x, int y) const {
    if (!bitmap_ || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return Color::clear();
    cairo_surface_t* s = bitmap_->surface;
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    uint32_t px;
    // Each pixel is one native-endian 32-bit word, with alpha in the top byte and premultiplied
    // red, green and blue below it.
    std::memcpy(&px, data + static_cast<ptrdiff_t>(y) * stride + x * 4, 4);
    // An opaque surface's top byte is unused, so alpha is taken as 255.
    double a = isOpaque() ? 255 : ((px >> 24) & 0xFF);
    if (a == 0)
        return Color::clear();
    double r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
    // Channels are divided by alpha to undo premultiplication and clamped to 1. Example: alpha 128
    // with red 64 gives red 0.5 at an alpha of about 0.502.
    return Color::rgba(std::min(1.0, r / a), std::min(1.0, g / a), std::min(1.0, b / a), a / 255);
}

Color Image::colorAt(Point p) const {
    // Points map to pixels by scaling and flooring: (1.6, 0.2) at scale 2 reads pixel (3, 0).
    return pixelColor(static_cast<int>(std::floor(p.x * scale_)),
                      static_cast<int>(std::floor(p.y * scale_)));
}

Image Image::resizable(const EdgeInsets& capInsets) const {
    // The copy shares the bitmap, and negative insets become 0.
    Image copy = *this;
    copy.capInsets_ = {std::max(0.0, capInsets.top), std::max(0.0, capInsets.left),
                       std::max(0.0, capInsets.bottom), std::max(0.0, capInsets.right)};
    copy.resizable_ = true;
    return copy;
}

Image blurAndTintImage(const Image& image, double radiusPoints, const Color& tint,
                       double saturationDeltaFactor, const Image& mask) {
    if (image.isEmpty())
        return image;
    cairo_surface_t* source = detail::ImageAccess::surface(image);
    int w = image.pixelWidth(), h = image.pixelHeight();
    // The working copy is always ARGB32, so an opaque source gains an alpha channel set to full.
    cairo_surface_t* blurred = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(blurred) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(blurred);
        return image;
    }
    cairo_t* cr = cairo_create(blurred);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(blurred);

    unsigned char* data = cairo_image_surface_get_data(blurred);
    int stride = cairo_image_surface_get_stride(blurred);
    // radiusPoints acts as the blur's sigma, turned into pixels by the image's scale: 1.5 points
    // at scale 2 is sigma 3 and a box radius of 3.
    int radius = detail::boxRadiusForSigma(radiusPoints * image.scale());
    if (radius > 0) {
        // The premultiplied channels blur independently. The edges would
        // fade into the transparent outside, so the picture is padded with
        // copies of its border first.
        int pad = 3 * radius;
        // The pad of 3 * radius covers the three passes, each of which reaches radius pixels
        // further out; radius 3 pads by 9 on every side.
        int pw = w + 2 * pad, ph = h + 2 * pad;
        cairo_surface_t* padded = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
        if (cairo_surface_status(padded) == CAIRO_STATUS_SUCCESS) {
            cairo_t* pc = cairo_create(padded);
            cairo_set_source_surface(pc, blurred, pad, pad);
            // Pad extension with nearest filtering repeats the border pixels outward.
            cairo_pattern_set_extend(cairo_get_source(pc), CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(cairo_get_source(pc), CAIRO_FILTER_NEAREST);
            cairo_paint(pc);
            cairo_destroy(pc);
            cairo_surface_flush(padded);
            unsigned char* pd = cairo_image_surface_get_data(padded);
            int ps = cairo_image_surface_get_stride(padded);
            for (int channel = 0; channel < 4; ++channel) {
                // Offsetting the data pointer by channel, with a step of 4, blurs one byte of each
                // pixel as its own plane.
                detail::boxBlurPlane(pd + channel, pw, ph, ps, 4, radius);
            }
            // Only the centre, without the pad, is copied back. If the padded surface could not be
            // made, the pixels stay unblurred.
            for (int y = 0; y < h; ++y) {
                std::memcpy(data + static_cast<ptrdiff_t>(y) * stride,
                            pd + static_cast<ptrdiff_t>(y + pad) * ps + pad * 4,
                            static_cast<size_t>(w) * 4);
            }
        }
        cairo_surface_destroy(padded);
    }
    // Factors within 1e-4 of 1, or not finite, skip this pass.
    if (std::fabs(saturationDeltaFactor - 1) > 1e-4 && std::isfinite(saturationDeltaFactor)) {
        // The luminance-keeping saturation matrix (Rec. 709 weights), applied
        // to premultiplied values and clamped to the pixel's alpha.
        double s = saturationDeltaFactor;
        // Each row sums to 1 whatever s is, so greys stay grey. s = 0 turns every pixel into its
        // luminance, and s = 1 is the identity.
        const double m[3][3] = {
            {0.2126 + 0.7874 * s, 0.7152 - 0.7152 * s, 0.0722 - 0.0722 * s},
            {0.2126 - 0.2126 * s, 0.7152 + 0.2848 * s, 0.0722 - 0.0722 * s},
            {0.2126 - 0.2126 * s, 0.7152 - 0.7152 * s, 0.0722 + 0.9278 * s},
        };
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            for (int x = 0; x < w; ++x) {
                uint32_t px = row[x];
                double a = (px >> 24) & 0xFF;
                double in[3] = {double((px >> 16) & 0xFF), double((px >> 8) & 0xFF),
                                double(px & 0xFF)};
                uint32_t out[3];
                for (int i = 0; i < 3; ++i) {
                    double v = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
                    // Clamping to alpha keeps each channel a valid premultiplied value.
                    out[i] = static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, a)));
                }
                row[x] = (px & 0xFF000000u) | (out[0] << 16) | (out[1] << 8) | out[2];
            }
        }
    }
    // Marks the pixels written directly, before Cairo reads the surface again.
    cairo_surface_mark_dirty(blurred);

    cairo_surface_t* result = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(result);
    // With a mask, the unblurred source is painted first and the blurred copy shows through the
    // mask, so the blur appears only where the mask has alpha.
    if (!mask.isEmpty()) {
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_paint(cr);
        cairo_pattern_t* maskPattern =
            cairo_pattern_create_for_surface(detail::ImageAccess::surface(mask));
        cairo_matrix_t mm;
        // The pattern matrix maps result pixels to mask pixels, stretching the mask over the whole
        // image: a 50-pixel mask over 100 pixels is sampled at half the coordinate.
        cairo_matrix_init_scale(&mm, double(mask.pixelWidth()) / w, double(mask.pixelHeight()) / h);
        cairo_pattern_set_matrix(maskPattern, &mm);
        cairo_set_source_surface(cr, blurred, 0, 0);
        cairo_mask(cr, maskPattern);
        cairo_pattern_destroy(maskPattern);
    } else {
        cairo_set_source_surface(cr, blurred, 0, 0);
        cairo_paint(cr);
    }
    if (tint.alpha > 0) {
        // ATOP paints the tint only where the result already has alpha, and it leaves that alpha
        // unchanged.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_set_source_rgba(cr, tint.red, tint.green, tint.blue, tint.alpha);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(blurred);
    // The result keeps the source image's scale.
    return detail::ImageAccess::fromSurface(result, image.scale());
}

}  // namespace platform
