// Picture shares of the measuring screen: the map as it shows, or on the
// phone's platform map a picture fitted to the whole measurement with every
// shape, point and value label drawn on it; both with the statistics text at
// the bottom. Also the thumbnail of a shape for the shapes table and saving.

#include <algorithm>
#include <cmath>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VEAnnotation.hpp"
#include "core/VECoreManager.hpp"
#include "measure/VELabel.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/TextLayout.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/map/MapSnapshotter.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/sheets/DocumentInteractionController.hpp"
#include "platform/widgets/ProgressDisplay.hpp"

using platform::Coordinate;
using platform::Point;

namespace {

// The statistics text stands this many pixels above the picture's bottom.
constexpr double kLabelBottomPixelsPhone = 50;
constexpr double kLabelBottomPixelsPad = 100;
// Snapshot sizes are whole tiles of 256 points on each side.
constexpr double kSnapshotTilePoints = 256;
// A side of the snapshot bitmap never passes this many pixels: a
// measurement far larger than the view would otherwise ask for a bitmap of
// hundreds of megabytes. The region is then fitted into fewer points.
constexpr double kMaxSnapshotPixels = 4096;
// The region is a tenth larger than the measurement on each axis (1.1 in
// single precision, as the app has always used).
constexpr double kRegionMargin = 1.100000023841858;
// The circle ring of getRegion: 12 points on a sphere of this radius.
constexpr double kRingEarthRadiusMeters = 6378100;
constexpr int kRingPoints = 12;
// Beyond the Mercator limit the longitude correction is held, so a circle
// near a pole still gives finite longitudes.
constexpr double kRingMaxLatitude = 85.05112877980659;

constexpr double kPi = 3.141592653589793;
constexpr double kDegreesToRadians = kPi / 180;

// At least one tile: a measurement along one parallel or one meridian has a
// box without height or width, and a snapshot of no size fails.
double roundUpToTiles(double points) {
    return std::max(1.0, std::ceil(points / kSnapshotTilePoints)) * kSnapshotTilePoints;
}

// The ring that stands for a circle of `radiusMeters` around `center`, every
// 30° from east, on a sphere of 6378100 m. Longitude offsets are divided by
// the cosine of the centre's latitude (as Toolbox::radiusSearchPoints does),
// so that the ring stays round away from the equator: at 60° a ring without
// it would be half as wide as the circle. Its extremes (0°, 90°, 180°,
// 270°) are on the ring, so its box is the circle's box to within the
// sphere's approximation (< 0.5 % against WGS-84 distances).
std::vector<Coordinate> circleRing(const Coordinate& center, double radiusMeters) {
    const double angular = radiusMeters / kRingEarthRadiusMeters;
    const double parallelScale =
        std::cos(std::min(std::fabs(center.latitude), kRingMaxLatitude) * kDegreesToRadians);
    std::vector<Coordinate> ring;
    for (int i = 0; i < kRingPoints; ++i) {
        const double a = i * 2 * kPi / kRingPoints;
        ring.push_back(
            {center.latitude + angular * std::sin(a) / kDegreesToRadians,
             center.longitude + angular * std::cos(a) / kDegreesToRadians / parallelScale});
    }
    return ring;
}

platform::Color typeColor(int64_t shapeType, double alpha = 1) {
    return Toolbox::getDefaultColorByShape(shapeType).withAlpha(alpha);
}

void fillAndStroke(platform::Canvas& canvas, const platform::Path& path, int64_t shapeType) {
    platform::StrokeStyle wide;
    wide.width = 4;
    canvas.fill(path, typeColor(shapeType, 0.5));
    canvas.stroke(path, typeColor(shapeType), wide);
}

// A text centred on a point, each line centred.
void drawCenteredText(platform::Canvas& canvas, const std::string& text, const platform::Font& font,
                      const platform::Color& color, Point center) {
    platform::ParagraphStyle style;
    style.alignment = platform::TextAlignment::Center;
    const platform::Size size = platform::TextLayout(text, font, 0, style).size();
    canvas.drawText(
        text, font, color,
        {center.x - size.width / 2, center.y - size.height / 2, size.width, size.height}, style);
}

}  // namespace

// ---- The map as shown ----------------------------------------------------------------------

void VelmorantViewController::screenshotPressed() {
    shareScreenShot();
}

void VelmorantViewController::shareScreenShot() {
    std::shared_ptr<platform::View> map = AppGlobals::shared().mapEngine == MapEngineMapViewKit
                                              ? std::static_pointer_cast<platform::View>(gMapView)
                                              : std::static_pointer_cast<platform::View>(mapView);
    if (!map)
        return;
    if (!sharePicture(platform::renderView(*map, Toolbox::mainScreenScale())))
        platform::ProgressDisplay::shared().showText(platform::localizedString("FILEERROR"));
}

bool VelmorantViewController::sharePicture(const platform::Image& picture) {
    const AppGlobals& g = AppGlobals::shared();
    platform::Image label;
    if (!statisticValueLabel->text().empty()) {
        // The label gets a backing of its own only for the picture.
        statisticValueLabel->setBackgroundColor(platform::Color::whiteColor().withAlpha(0.5));
        statisticValueLabel->layer().setCornerRadius(g.appCornerRadius);
        statisticValueLabel->setClipsToBounds(true);
        label = platform::renderView(*statisticValueLabel, Toolbox::mainScreenScale());
        statisticValueLabel->setBackgroundColor(platform::Color::clear());
        statisticValueLabel->layer().setCornerRadius(0);
    }

    // Composed in pixels: the map at its full resolution, the label at its own.
    const platform::Size pixels{picture.size().width * picture.scale(),
                                picture.size().height * picture.scale()};
    const double bottom = g.isPad ? kLabelBottomPixelsPad : kLabelBottomPixelsPhone;
    const platform::Image composed = platform::Image::draw(
        pixels, 1, platform::Image::Opacity::Transparent, [&](platform::Canvas& canvas) {
            canvas.drawImage(picture, platform::Rect({0, 0}, pixels));
            if (label.isEmpty())
                return;
            const platform::Size labelPixels{label.size().width * label.scale(),
                                             label.size().height * label.scale()};
            canvas.drawImage(label, platform::Rect({(pixels.width - labelPixels.width) / 2,
                                                    pixels.height - bottom - labelPixels.height},
                                                   labelPixels));
        });
    std::optional<std::string> path = VECoreManager::filePath(composed.pngData());
    if (!path)
        return false;

    if (documentController)
        documentController->dismissMenu(false);
    documentController = platform::DocumentInteractionController::make(*path);
    documentController->name = platform::localizedString("TITLE");
    documentController->UTI = "public.image";
    documentController->setDelegate(
        std::static_pointer_cast<platform::DocumentInteractionControllerDelegate>(self()));
    documentController->presentOptionsMenuFromRect(
        saveBtn->convertRectTo(saveBtn->bounds(), view().get()), view(), true);
    return true;
}

// ---- The picture fitted to the measurement ------------------------------------------------

void VelmorantViewController::bigScreenshotPressed() {
    const AppGlobals& g = AppGlobals::shared();
    if (g.mapEngine != MapEngineAppleMapKit || g.isPad || !mapView) {
        shareScreenShot();
        return;
    }
    platform::MapSnapshotOptions options;
    options.region = getRegion();
    options.scale = Toolbox::mainScreenScale();
    options.mapType = mapView->mapType();
    options.showsBuildings = true;
    options.showsPointsOfInterest = true;
    const platform::Rect shown = mapView->rectForRegion(options.region, mapView.get());
    platform::Size size{roundUpToTiles(shown.width()), roundUpToTiles(shown.height())};
    const double longestPoints = kMaxSnapshotPixels / options.scale;
    if (std::max(size.width, size.height) > longestPoints) {
        // Fewer points, whole tiles still: the region is fitted into them.
        const double factor = longestPoints / std::max(size.width, size.height);
        auto tiles = [&](double side) {
            const double whole = std::max(1.0, std::floor(side * factor / kSnapshotTilePoints));
            return std::min(whole * kSnapshotTilePoints, longestPoints);
        };
        size = {tiles(size.width), tiles(size.height)};
    }
    options.size = size;

    std::weak_ptr<VelmorantViewController> weak = self();
    platform::MapSnapshotter snapshotter(options);
    snapshotter.start([weak](std::shared_ptr<platform::MapSnapshot> snapshot,
                             std::optional<platform::MapSnapshotError>) {
        auto s = weak.lock();
        if (!s)
            return;
        const platform::Image picture =
            snapshot ? s->drawMeasurementOnSnapshot(*snapshot) : platform::Image();
        if (picture.isEmpty() || !s->sharePicture(picture))
            s->shareScreenShot();
    });
}

platform::CoordinateRegion VelmorantViewController::getRegion() const {
    double minLat = 90, maxLat = -90, minLng = 180, maxLng = -180;
    auto include = [&](const Coordinate& c) {
        minLat = std::min(minLat, c.latitude);
        maxLat = std::max(maxLat, c.latitude);
        minLng = std::min(minLng, c.longitude);
        maxLng = std::max(maxLng, c.longitude);
    };
    // Shape by shape: a circle is its first point (the centre) and its last
    // (on the rim), wherever they stand in the screen's list of points.
    for (const auto& shape : nMeasureObj->shapesArray) {
        const MarkerList& points = *shape->pointsArray;
        for (const auto& p : points)
            include(p->coordinate());
        if (shape->shapeType == ShapeTypeCircle && points.size() >= 2) {
            const Coordinate center = points.front()->coordinate();
            const double radius =
                platform::distanceBetweenLocations(center, points.back()->coordinate());
            for (const auto& c : circleRing(center, radius))
                include(c);
        }
    }
    if (minLat > maxLat)
        return platform::makeCoordinateRegion(platform::kCoordinateInvalid, 0, 0);
    return platform::makeCoordinateRegion({(minLat + maxLat) / 2, (minLng + maxLng) / 2},
                                          (maxLat - minLat) * kRegionMargin,
                                          (maxLng - minLng) * kRegionMargin);
}

platform::Image VelmorantViewController::drawMeasurementOnSnapshot(
    const platform::MapSnapshot& snapshot) const {
    const platform::Image& base = snapshot.image();
    const bool pad = AppGlobals::shared().isPad;
    const bool fullPoints = pointDisplayMode != PointDisplayModeSmall;
    auto at = [&snapshot](const MarkerObj& p) {
        return snapshot.pointForCoordinate(p.coordinate());
    };

    return platform::Image::draw(
        base.size(), base.scale(), platform::Image::Opacity::Opaque, [&](platform::Canvas& canvas) {
            canvas.drawImage(base, Point{0, 0});
            const platform::Rect picture({0, 0}, base.size());

            // Shapes, each from its own points in its own type's colour.
            for (const auto& shape : nMeasureObj->shapesArray) {
                const MarkerList& points = *shape->pointsArray;
                if (points.empty())
                    continue;
                const Point first = at(*points.front());
                const Point last = at(*points.back());
                platform::Path path;
                switch (shape->shapeType) {
                    case ShapeTypePolygon:
                        for (const auto& p : points)
                            path.lineTo(at(*p));
                        path.close();
                        fillAndStroke(canvas, path, shape->shapeType);
                        break;
                    case ShapeTypeRectangle:
                        path.moveTo(first);
                        path.lineTo({last.x, first.y});
                        path.lineTo(last);
                        path.lineTo({first.x, last.y});
                        path.close();
                        fillAndStroke(canvas, path, shape->shapeType);
                        break;
                    case ShapeTypeLine:
                        for (const auto& p : points)
                            path.lineTo(at(*p));
                        canvas.stroke(path, typeColor(shape->shapeType), {});
                        break;
                    case ShapeTypeAsterisk:
                        for (size_t i = 1; i < points.size(); ++i) {
                            path.moveTo(first);
                            path.lineTo(at(*points[i]));
                        }
                        canvas.stroke(path, typeColor(shape->shapeType), {});
                        break;
                    case ShapeTypeCircle: {
                        if (points.size() < 2)
                            break;
                        const double r = std::hypot(last.x - first.x, last.y - first.y);
                        const platform::Rect bounds(first.x - r, first.y - r, 2 * r, 2 * r);
                        if (bounds.intersection(picture).isEmpty())
                            break;
                        fillAndStroke(canvas, platform::Path::ellipse(bounds), shape->shapeType);
                        break;
                    }
                    default:
                        break;
                }
            }

            // Points, numbered within their shape in full display.
            const platform::Image mark = platform::imageNamed(fullPoints ? "mm" : "mmm");
            const platform::Font numberFont =
                Toolbox::manropeFont(ManropeWeightSemiBold, pad ? 30 : 17);
            for (const auto& shape : nMeasureObj->shapesArray) {
                long number = 0;
                for (const auto& p : *shape->pointsArray) {
                    ++number;
                    const Point c = at(*p);
                    const platform::Rect rect(
                        {c.x - mark.size().width / 2, c.y - mark.size().height / 2}, mark.size());
                    canvas.drawImage(mark, rect);
                    if (fullPoints) {
                        drawCenteredText(canvas, platform::format("%ld", number), numberFont,
                                         platform::Color::black(), c);
                    }
                }
            }

            // Value labels from their values, as the bubbles show them, so
            // labels outside the view (which have no bubble) are drawn too.
            const platform::Font labelFont =
                Toolbox::manropeFont(ManropeWeightMedium, pad ? 16 : 10);
            for (const auto& label : valueLabelsOnMap()) {
                if (label->showArea ? !areaDisplay : !distanceDisplay)
                    continue;
                const std::string text = valueTextOfLabel(*label);
                if (text.empty())
                    continue;
                platform::ParagraphStyle style;
                style.alignment = platform::TextAlignment::Center;
                const platform::Size textSize =
                    platform::TextLayout(text, labelFont, 0, style).size();
                const double width = std::ceil(textSize.width) + (pad ? 8 : 4);
                const double height = std::ceil(textSize.height);
                const Point c = snapshot.pointForCoordinate(label->coordinate());
                canvas.fill(platform::Path::roundedRect(
                                {c.x - width / 2, c.y - height / 2, width, height}, 2),
                            platform::Color::black().withAlpha(0.5));
                drawCenteredText(canvas, text, labelFont, platform::Color::whiteColor(), c);
            }
        });
}

// ---- Shape thumbnails ----------------------------------------------------------------------

bool VelmorantViewController::placeOnScreen(MeasurementObj& shape) {
    if (!shape.pointsArray || shape.pointsArray->size() < 2)
        return false;
    const bool kit = AppGlobals::shared().mapEngine == MapEngineMapViewKit;
    if (kit ? !gMapView : !mapView)
        return false;
    for (const auto& p : *shape.pointsArray) {
        p->screenCoordinate = kit ? gMapView->projection().pointForCoordinate(p->realCoordinate)
                                  : mapView->pointForCoordinate(p->realCoordinate, view().get());
    }
    return true;
}

std::shared_ptr<const platform::Image> VelmorantViewController::getShapeScreenshot(
    MeasurementObj& shape, platform::Size shownSize) {
    return placeOnScreen(shape) ? VECoreManager::getShapeScreenshot(shape, shownSize) : nullptr;
}

std::shared_ptr<const platform::Image> VelmorantViewController::getShapeScreenshot(
    MeasurementObj& shape) {
    return placeOnScreen(shape) ? VECoreManager::getShapeScreenshot(shape) : nullptr;
}
