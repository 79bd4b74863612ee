#include <algorithm>
#include <cmath>
#include <optional>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/ShapeType.hpp"
#include "core/VECoreManager.hpp"
#include "platform/foundation/FileManager.hpp"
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
// Screen positions of a shape that runs far off the map view can span
// millions of points; the bitmap stays within this many pixels a side and
// is drawn at a lower resolution instead.
constexpr double kMaxThumbnailPixels = 4096;

std::optional<std::string>& cacheFolder() {
    static std::optional<std::string> folder;
    return folder;
}

const bool cacheFolderResetRegistered =
    platform::addServicesResetHook([] { VECoreManager::resetCacheFolder(); });

void drawShape(platform::Canvas& canvas, const MeasurementObj& m, platform::Size size) {
    const MarkerList& points = *m.pointsArray;
    platform::Color color = Toolbox::getDefaultColorByShape(m.shapeType).withAlpha(1);
    platform::StrokeStyle stroke;
    stroke.width = AppGlobals::shared().isPad ? 16 : 8;
    stroke.cap = platform::LineCap::Round;

    platform::Path path;
    switch (m.shapeType) {
        case ShapeTypePolygon:
            for (const auto& p : points)
                path.lineTo(p->screenCoordinate);
            path.close();
            canvas.fill(path, color);
            canvas.stroke(path, color, stroke);
            break;
        case ShapeTypeLine:
            for (const auto& p : points)
                path.lineTo(p->screenCoordinate);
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
        case ShapeTypeAsterisk:
            for (size_t i = 1; i < points.size(); ++i) {
                path.moveTo(points[0]->screenCoordinate);
                path.lineTo(points[i]->screenCoordinate);
            }
            canvas.stroke(path, color, stroke);
            break;
        default:
            // An untyped shape gives a transparent picture.
            break;
    }
}

}  // namespace

std::shared_ptr<const platform::Image> VECoreManager::getShapeScreenshot(MeasurementObj& m) {
    if (!m.pointsArray || m.pointsArray->size() < 2)
        return nullptr;
    const MarkerList& points = *m.pointsArray;

    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const auto& p : points) {
        const platform::Point& s = p->screenCoordinate;
        // A point that was never placed on a view has no position to draw.
        if (!std::isfinite(s.x) || !std::isfinite(s.y))
            return nullptr;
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
    if (flat || !std::isfinite(width) || !std::isfinite(height)) {
        return nullptr;
    }

    for (const auto& p : points) {
        p->screenCoordinate.x -= minX;
        p->screenCoordinate.y -= minY;
    }

    platform::Size canvasSize{width, height};
    if (m.shapeType == ShapeTypeCircle) {
        double side = std::max(width, height);
        canvasSize = {side, side};
    }
    // The picture keeps its size in points; only its resolution drops when
    // the box is too large for a bitmap.
    double drawnSide = std::max(canvasSize.width, canvasSize.height);
    double drawScale = std::min(1.0, kMaxThumbnailPixels / drawnSide);
    double centeredScale =
        std::min(Toolbox::mainScreenScale(), kMaxThumbnailPixels / (drawnSide * kThumbnailMargin));

    platform::Image drawn =
        platform::Image::draw(canvasSize, drawScale, platform::Image::Opacity::Transparent,
                              [&](platform::Canvas& canvas) { drawShape(canvas, m, canvasSize); });
    // The factor is a hair above 1.2; to the nearest pixel, a 100-point box
    // gives 120 points and not a stray pixel more.
    auto enlarged = [&](double side) {
        return std::max(1.0, std::round(side * kThumbnailMargin * centeredScale)) / centeredScale;
    };
    platform::Image centered = Toolbox::centeredImage(
        drawn, {enlarged(canvasSize.width), enlarged(canvasSize.height)}, centeredScale);
    if (centered.isEmpty())
        return nullptr;
    return std::make_shared<const platform::Image>(std::move(centered));
}

std::optional<std::string> VECoreManager::filePath(const std::vector<uint8_t>& data) {
    std::string path =
        platform::appendPathComponent(platform::documentsDirectory(), "screenshot.png");
    platform::FileManager::removeItem(path);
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
