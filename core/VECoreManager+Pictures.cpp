#include <algorithm>
#include <cmath>
#include <optional>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/ShapeType.hpp"
#include "core/VECoreManager.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Hash.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/Path.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/View.hpp"

namespace {

// The thumbnail's canvas is this much larger than the drawing on each axis
// (1.2 in single precision, as the app has always used).
constexpr double kThumbnailMargin = 1.2000000476837158;
// A shape is shown at a few sizes (the shapes table, the detail rows, the
// list thumbnail); each keeps its picture until the shape changes.
constexpr size_t kKeptPictures = 3;
// A side of the photo-library picture never passes this many pixels.
constexpr double kMaxPhotoPixels = 4096;
// Positions closer than this part of a pixel draw the same picture.
constexpr double kSignatureSteps = 256;
// Points of a shape's outline nearer than this part of a pixel of its
// picture to the line through their neighbours are not drawn.
constexpr double kToleratedPixels = 0.125;

std::optional<std::string>& cacheFolder() {
    static std::optional<std::string> folder;
    return folder;
}

const bool cacheFolderResetRegistered =
    platform::addServicesResetHook([] { VECoreManager::resetCacheFolder(); });

// The points that matter to a picture: of each run, those that stand
// farther than `tolerance` from the straight line between the points kept
// on either side (Douglas and Peucker, 1973); the first and the last always.
// A shape of thousands of points drawn a few hundred pixels wide has many to
// a pixel, and a smooth edge many on one line: they change nothing a person
// can see but cost their share of the stroke.
std::vector<platform::Point> simplified(const MarkerList& points, double tolerance) {
    const size_t n = points.size();
    std::vector<bool> keep(n, false);
    keep.front() = keep.back() = true;
    std::vector<std::pair<size_t, size_t>> runs = {{0, n - 1}};
    while (!runs.empty()) {
        const auto [first, last] = runs.back();
        runs.pop_back();
        const platform::Point a = points[first]->screenCoordinate;
        const platform::Point b = points[last]->screenCoordinate;
        const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
        double farthest = -1;
        size_t at = first;
        for (size_t i = first + 1; i < last; ++i) {
            const platform::Point p = points[i]->screenCoordinate;
            // From the line through a and b; from a itself when they meet.
            const double d = length > 0 ? std::fabs(dx * (a.y - p.y) - dy * (a.x - p.x)) / length
                                        : std::hypot(p.x - a.x, p.y - a.y);
            if (d > farthest) {
                farthest = d;
                at = i;
            }
        }
        if (farthest > tolerance) {
            keep[at] = true;
            runs.push_back({first, at});
            runs.push_back({at, last});
        }
    }
    std::vector<platform::Point> kept;
    for (size_t i = 0; i < n; ++i) {
        if (keep[i])
            kept.push_back(points[i]->screenCoordinate);
    }
    return kept;
}

void drawShape(platform::Canvas& canvas, const MeasurementObj& m, platform::Size size,
               const platform::Color& color, double lineWidth, double tolerance) {
    const MarkerList& points = *m.pointsArray;
    platform::StrokeStyle stroke;
    stroke.width = lineWidth;
    stroke.cap = platform::LineCap::Round;

    platform::Path path;
    switch (m.shapeType) {
        case ShapeTypePolygon:
            for (const platform::Point& p : simplified(points, tolerance))
                path.lineTo(p);
            path.close();
            canvas.fill(path, color);
            canvas.stroke(path, color, stroke);
            break;
        case ShapeTypeLine:
            for (const platform::Point& p : simplified(points, tolerance))
                path.lineTo(p);
            canvas.stroke(path, color, stroke);
            break;
        case ShapeTypeRectangle:
            path = platform::Path::rect({0, 0, size.width, size.height});
            canvas.fill(path, color);
            canvas.stroke(path, color, stroke);
            break;
        case ShapeTypeCircle:
            path = platform::Path::ellipse({3, 3, size.width - 6, size.height - 6});
            canvas.fill(path, color);
            canvas.stroke(path, color, stroke);
            break;
        case ShapeTypeAsterisk: {
            const platform::Point* last = nullptr;
            for (size_t i = 1; i < points.size(); ++i) {
                // A ray ending by the last one drawn adds nothing to see.
                const platform::Point& end = points[i]->screenCoordinate;
                if (last && std::hypot(end.x - last->x, end.y - last->y) < tolerance)
                    continue;
                path.moveTo(points[0]->screenCoordinate);
                path.lineTo(end);
                last = &end;
            }
            canvas.stroke(path, color, stroke);
            break;
        }
        default:
            // An untyped shape gives a transparent picture.
            break;
    }
}

// The canvas the drawing is centred on: the box 1.2 times as large.
platform::Size marginedSize(platform::Size canvasSize) {
    return {canvasSize.width * kThumbnailMargin, canvasSize.height * kThumbnailMargin};
}

// The size of a shape's drawing, with its points' screenCoordinate moved so
// that their box starts at (0, 0); nothing, and no point moved, when there
// is nothing to draw.
std::optional<platform::Size> startAtOrigin(MeasurementObj& m) {
    if (!m.pointsArray || m.pointsArray->size() < 2)
        return std::nullopt;
    const MarkerList& points = *m.pointsArray;

    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const auto& p : points) {
        const platform::Point& s = p->screenCoordinate;
        // A point that was never placed on a view has no position to draw.
        if (!std::isfinite(s.x) || !std::isfinite(s.y))
            return std::nullopt;
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y);
        maxY = std::max(maxY, s.y);
    }
    double width = maxX - minX;
    double height = maxY - minY;
    // A circle is drawn in a square as wide as its larger side, so its centre
    // and a rim point on one row or column of the screen still make a disc;
    // every other shape on one line has nothing to fill. Also refuses a box
    // so wide that its size overflows.
    const bool flat = m.shapeType == ShapeTypeCircle ? !(std::max(width, height) > 0)
                                                     : !(width > 0) || !(height > 0);
    if (flat || !std::isfinite(width) || !std::isfinite(height))
        return std::nullopt;

    for (const auto& p : points) {
        p->screenCoordinate.x -= minX;
        p->screenCoordinate.y -= minY;
    }
    if (m.shapeType == ShapeTypeCircle) {
        const double side = std::max(width, height);
        return platform::Size{side, side};
    }
    return platform::Size{width, height};
}

class Signature : public platform::Hash {
  public:
    using Hash::add;
    // A position in pixels, to a fraction of a pixel: a pan moves a shape's
    // box without changing how it is fitted, but not without rounding in the
    // last digits.
    void addPixels(double v) { add(static_cast<uint64_t>(std::llround(v * kSignatureSteps))); }
};

}  // namespace

// The pictures a shape keeps, newest first, each with what it was drawn
// from.
struct ShapePictures {
    struct Kept {
        uint64_t signature = 0;
        std::shared_ptr<const platform::Image> image;
    };
    std::vector<Kept> kept;
};

std::shared_ptr<const platform::Image> VECoreManager::getShapeScreenshot(MeasurementObj& m,
                                                                         platform::Size shownSize) {
    if (!(shownSize.width > 0) || !(shownSize.height > 0) || !std::isfinite(shownSize.width) ||
        !std::isfinite(shownSize.height))
        return nullptr;
    const std::optional<platform::Size> drawn = startAtOrigin(m);
    if (!drawn)
        return nullptr;
    const MarkerList& points = *m.pointsArray;
    const platform::Size canvasSize = *drawn;
    // The drawing is centred on a canvas 1.2 times its size, and that canvas
    // fitted into the size shown, as a picture view fits it: so the drawing
    // is made straight at the size shown, its lines as thin as they appear
    // there, instead of at the shape's size on the screen first.
    const double scale = Toolbox::mainScreenScale();
    const platform::Size margined = marginedSize(canvasSize);
    const double fit =
        std::min(shownSize.width / margined.width, shownSize.height / margined.height);
    const platform::Color color = Toolbox::getDefaultColorByShape(m.shapeType).withAlpha(1);
    const double lineWidth = AppGlobals::shared().isPad ? 16 : 8;
    auto toShown = [&](double v, double shownLength, double canvasLength) {
        return (shownLength / 2 + fit * (v - canvasLength / 2)) * scale;
    };

    Signature signature;
    signature.add(static_cast<uint64_t>(m.shapeType));
    for (double v :
         {color.red, color.green, color.blue, lineWidth, scale, shownSize.width, shownSize.height})
        signature.add(v);
    signature.addPixels(fit * canvasSize.width * scale);
    signature.addPixels(fit * canvasSize.height * scale);
    signature.addPixels(fit * lineWidth * scale);
    if (m.shapeType != ShapeTypeRectangle && m.shapeType != ShapeTypeCircle) {
        for (const auto& p : points) {
            signature.addPixels(toShown(p->screenCoordinate.x, shownSize.width, canvasSize.width));
            signature.addPixels(
                toShown(p->screenCoordinate.y, shownSize.height, canvasSize.height));
        }
    }
    if (!m.pictures)
        m.pictures = std::make_shared<ShapePictures>();
    std::vector<ShapePictures::Kept>& kept = m.pictures->kept;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->signature == signature.value()) {
            std::rotate(kept.begin(), it, std::next(it));
            return kept.front().image;
        }
    }

    platform::Image picture = platform::Image::draw(
        shownSize, scale, platform::Image::Opacity::Transparent, [&](platform::Canvas& canvas) {
            canvas.translateBy(shownSize.width / 2, shownSize.height / 2);
            canvas.scaleBy(fit, fit);
            canvas.translateBy(-canvasSize.width / 2, -canvasSize.height / 2);
            // Ink beyond the box never made it onto
            // the drawing's canvas.
            canvas.clipToRect({0, 0, canvasSize.width, canvasSize.height});
            drawShape(canvas, m, canvasSize, color, lineWidth, kToleratedPixels / (fit * scale));
        });
    if (picture.isEmpty())
        return nullptr;
    auto image = std::make_shared<const platform::Image>(std::move(picture));
    kept.insert(kept.begin(), {signature.value(), image});
    if (kept.size() > kKeptPictures)
        kept.resize(kKeptPictures);
    return image;
}

std::shared_ptr<const platform::Image> VECoreManager::getShapeScreenshot(MeasurementObj& m) {
    const std::optional<platform::Size> drawn = startAtOrigin(m);
    if (!drawn)
        return nullptr;
    const platform::Size canvasSize = *drawn;
    const platform::Size margined = marginedSize(canvasSize);
    // At the screen's resolution, so the kept picture is as sharp as the
    // shape looked; a shape far larger than the screen keeps its size in
    // points and loses resolution instead of asking for a huge bitmap.
    const double scale = std::min(Toolbox::mainScreenScale(),
                                  kMaxPhotoPixels / std::max(margined.width, margined.height));
    // The factor is a hair above 1.2: to the nearest pixel, a 100-point box
    // gives 120 points and not a stray pixel more.
    auto whole = [&](double side) { return std::max(1.0, std::round(side * scale)) / scale; };
    const platform::Size pictureSize{whole(margined.width), whole(margined.height)};
    const platform::Color color = Toolbox::getDefaultColorByShape(m.shapeType).withAlpha(1);
    const double lineWidth = AppGlobals::shared().isPad ? 16 : 8;
    platform::Image picture = platform::Image::draw(
        pictureSize, scale, platform::Image::Opacity::Transparent, [&](platform::Canvas& canvas) {
            canvas.translateBy((pictureSize.width - canvasSize.width) / 2,
                               (pictureSize.height - canvasSize.height) / 2);
            canvas.clipToRect({0, 0, canvasSize.width, canvasSize.height});
            drawShape(canvas, m, canvasSize, color, lineWidth, kToleratedPixels / scale);
        });
    if (picture.isEmpty())
        return nullptr;
    return std::make_shared<const platform::Image>(std::move(picture));
}

std::shared_ptr<const platform::Image> VECoreManager::shapeImgFitting(MeasurementObj& m,
                                                                      platform::Size shownSize) {
    if (!m.shapeImg)
        return nullptr;
    const bool drawnHere =
        m.pictures && std::any_of(m.pictures->kept.begin(), m.pictures->kept.end(),
                                  [&](const auto& k) { return k.image == m.shapeImg; });
    if (!drawnHere)
        return m.shapeImg;
    auto fitted = getShapeScreenshot(m, shownSize);
    return fitted ? fitted : m.shapeImg;
}

std::optional<std::string> VECoreManager::filePath(const std::vector<uint8_t>& data) {
    std::string path =
        platform::appendPathComponent(platform::documentsDirectory(), "screenshot.png");
    platform::FileManager::removeFile(path);
    if (!platform::FileManager::writeAtomically(path, data))
        return std::nullopt;
    return path;
}

void VECoreManager::addShadow(const std::shared_ptr<platform::View>& view, double radius) {
    if (!view)
        return;
    platform::Layer& layer = view->layer();
    layer.setCornerRadius(radius);
    layer.setShadowColor(platform::Color::rgba8(29, 29, 29, 0.5));
    layer.setShadowOffset({1, 1});
    layer.setShadowOpacity(0.7);
    layer.setShadowRadius(2);
}

uint64_t VECoreManager::sizeOfFolder(const std::string& path) {
    return platform::FileManager::folderSize(path);
}

void VECoreManager::removeFolder(const std::string& path) {
    if (path.empty())
        return;
    platform::FileManager::removeItem(path);
}

std::string VECoreManager::getCacheFolder() {
    if (!cacheFolder())
        cacheFolder() = platform::cachesDirectory();
    return *cacheFolder();
}

void VECoreManager::resetCacheFolder() {
    cacheFolder().reset();
}
