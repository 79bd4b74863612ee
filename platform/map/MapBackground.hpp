#pragma once
// The map drawn where no tiles are: plain land in a tint of the map type,
// a graticule of parallels and meridians at a round spacing, and a colour
// beyond the Mercator world's top and bottom edges. Shared by the platform
// map view, its snapshotter and the map view kit.

#include "platform/graphics/Color.hpp"
#include "platform/map/MapType.hpp"
#include "platform/map/MapViewport.hpp"

namespace platform {

class Canvas;

struct MapBackgroundStyle {
    Color land;
    Color graticule;
    Color beyondWorld;

    static MapBackgroundStyle forMapType(MapType type);
};

// Paints the whole view of the viewport (0, 0, its size) on the canvas.
void paintMapBackground(Canvas& canvas, const MapViewport& viewport,
                        const MapBackgroundStyle& style);

// The graticule's spacing in degrees for a viewport: the finest round step
// (1, 2 or 5 times a power of ten, up to 30°) whose meridians lie at least
// 64 points apart.
double graticuleSpacingDegrees(const MapViewport& viewport);

}  // namespace platform
