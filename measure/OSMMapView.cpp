/*
 * Keeps one tile overlay on the map view for the chosen tile source number, removing the old
 * overlay before the new one is inserted at index 0.
 */
#include "measure/OSMMapView.hpp"

#include "measure/OSMTileServer.hpp"

void OSMMapView::updateTileServer(int64_t source) {
    if (tileServerOverlay_) {
        removeOverlay(tileServerOverlay_);
        tileServerOverlay_.reset();
    }
    if (source > 0) {
        auto overlay = std::make_shared<OSMTileOverlay>(OSMTileServer::getTemplateUrl(source));
        overlay->setCanReplaceMapContent(true);
        overlay->setTileUrl(OSMTileServer::getTileUrl(source));
        tileServerOverlay_ = overlay;
        insertOverlay(overlay, 0);
    }
    osmType_ = source;
}
