/*
 * Paints what lies under the map tiles. First a fill covers the whole view with the colour for
 * beyond the world. Then the world's land band is filled, and a graticule of meridians and
 * parallels is drawn. All of this is painted in the viewport's turned frame around its centre.
 * graticuleSpacingDegrees picks the smallest round degree step whose lines stand at least
 * kMinimumLineGapPoints apart. paintMapBackground uses that step to find the round longitudes and
 * latitudes inside the visible map rect.
 */
#include "platform/map/MapBackground.hpp"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Path.hpp"

namespace platform {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMinimumLineGapPoints = 64;
// More lines than this on one side means the scale is degenerate.
constexpr int kMaximumLines = 400;

}  // namespace

MapBackgroundStyle MapBackgroundStyle::forMapType(MapType type) {
    // Standard also covers any map type not listed.
    switch (type) {
        case MapType::Satellite:
            return {Color::rgba8(62, 78, 54), Color::rgba8(96, 116, 88), Color::rgba8(18, 32, 52)};
        case MapType::Hybrid:
            return {Color::rgba8(62, 78, 54), Color::rgba8(214, 214, 200, 0.6),
                    Color::rgba8(18, 32, 52)};
        case MapType::Standard:
        default:
            return {Color::rgba8(242, 239, 233), Color::rgba8(214, 208, 196),
                    Color::rgba8(170, 200, 225)};
    }
}

double graticuleSpacingDegrees(const MapViewport& viewport) {
    // View points per degree of longitude, which is linear in x.
    double pointsPerDegree = kMapWorldSize / 360.0 / viewport.mapPointsPerPoint;
    // Tries steps of 1, 2 and 5 times each power of ten, from 1e-6 up to 50 degrees. For example,
    // at 10 points per degree, steps 1, 2 and 5 give gaps of 10, 20 and 50 points, and 10 gives
    // 100 ≥ 64, so 10 is returned.
    for (double decade = 1e-6; decade <= 10; decade *= 10) {
        for (double m : {1.0, 2.0, 5.0}) {
            double step = m * decade;
            if (step * pointsPerDegree >= kMinimumLineGapPoints)
                return step;
        }
    }
    // Reached when even 50 degrees is narrower than 64 points, that is, a degree spans under 1.28
    // points.
    return 30;
}

void paintMapBackground(Canvas& canvas, const MapViewport& viewport,
                        const MapBackgroundStyle& style) {
    const Size size = viewport.size;
    // The negated tests also reject NaN sizes and scales.
    if (!(size.width > 0) || !(size.height > 0) || !(viewport.mapPointsPerPoint > 0))
        return;
    canvas.save();
    canvas.clipToRect({0, 0, size.width, size.height});
    canvas.fillRect({0, 0, size.width, size.height}, style.beyondWorld);

    // Unturned view space: x east and y south of the centre, in points.
    Point c = viewport.viewCenter();
    canvas.translateBy(c.x, c.y);
    // Turning by minus the heading puts the heading at the top of the view.
    canvas.rotateBy(-viewport.headingDegrees * kPi / 180);
    const double mpp = viewport.mapPointsPerPoint;
    const MapRect visible = viewport.visibleMapRect();
    auto toX = [&](double mapX) { return (mapX - viewport.center.x) / mpp; };
    auto toY = [&](double mapY) { return (mapY - viewport.center.y) / mpp; };
    const double left = toX(visible.minX()) - 1, right = toX(visible.maxX()) + 1;

    // Only y is clamped to the world, because x wraps around to the copies of the world.
    double top = std::max(visible.minY(), 0.0), bottom = std::min(visible.maxY(), kMapWorldSize);
    if (bottom > top)
        canvas.fillRect({left, toY(top), right - left, toY(bottom) - toY(top)}, style.land);

    double step = graticuleSpacingDegrees(viewport);
    StrokeStyle line;
    line.width = 1;
    Path lines;
    // Meridians: x is linear in longitude; longitudes past ±180 are the
    // wrapped copies of the world.
    double lonFirst = std::ceil((visible.minX() / kMapWorldSize * 360.0 - 180.0) / step);
    double lonLast = std::floor((visible.maxX() / kMapWorldSize * 360.0 - 180.0) / step);
    // Meridians are skipped when there are too many or when no rows of the world are visible.
    if (lonLast - lonFirst <= kMaximumLines && bottom > top) {
        for (double k = lonFirst; k <= lonLast; ++k) {
            double x = toX((k * step + 180.0) / 360.0 * kMapWorldSize);
            lines.moveTo({x, toY(top)});
            lines.lineTo({x, toY(bottom)});
        }
    }
    // Parallels: Mercator y of each round latitude.
    double latSouth = latitudeForMapY(bottom), latNorth = latitudeForMapY(top);
    double latFirst = std::ceil(latSouth / step), latLast = std::floor(latNorth / step);
    if (latLast - latFirst <= kMaximumLines) {
        for (double k = latFirst; k <= latLast; ++k) {
            double y = toY(mapPointForCoordinate({k * step, 0}).y);
            lines.moveTo({left, y});
            lines.lineTo({right, y});
        }
    }
    // All meridians and parallels are stroked together in one path and one call.
    canvas.stroke(lines, style.graticule, line);
    canvas.restore();
}

}  // namespace platform
