/*
 * Draws a tile overlay's arrived tiles through its tile layer at the renderer's alpha, then has
 * the layer request the tiles this viewport still lacks.
 */
#include "platform/map/TileOverlayRenderer.hpp"

namespace platform {

TileOverlayRenderer::TileOverlayRenderer(std::shared_ptr<TileOverlay> overlay)
    : OverlayRenderer(overlay), layer_(overlay) {}

std::shared_ptr<TileOverlay> TileOverlayRenderer::tileOverlay() const {
    return std::static_pointer_cast<TileOverlay>(overlay());
}

void TileOverlayRenderer::draw(Canvas& canvas, const MapViewport& viewport) {
    // Fully transparent: nothing is drawn and no tiles are requested.
    if (alpha() <= 0)
        return;
    canvas.save();
    if (alpha() < 1)
        canvas.setAlpha(canvas.alpha() * alpha());
    layer_.draw(canvas, viewport);
    canvas.restore();
    layer_.requestTiles(viewport, canvas.scale());
}

}  // namespace platform
