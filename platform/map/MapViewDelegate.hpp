#pragma once
// What a map view asks of and tells its delegate. Every operation has an
// empty default; the map view holds its delegate weakly.

#include <memory>
#include <vector>

#include "platform/map/AnnotationView.hpp"

namespace platform {

class Annotation;
class MapView;
class Overlay;
class OverlayRenderer;

class MapViewDelegate {
  public:
    virtual ~MapViewDelegate() = default;

    // The renderer of an overlay, asked once when it is added; none leaves
    // the overlay undrawn.
    virtual std::shared_ptr<OverlayRenderer> mapViewRendererForOverlay(
        MapView& mapView, const std::shared_ptr<Overlay>& overlay) {
        return nullptr;
    }
    // The view of an annotation, asked once when it is added; none gives the
    // map's default pin.
    virtual std::shared_ptr<AnnotationView> mapViewViewForAnnotation(
        MapView& mapView, const std::shared_ptr<Annotation>& annotation) {
        return nullptr;
    }
    virtual void mapViewDidAddAnnotationViews(
        MapView& mapView, const std::vector<std::shared_ptr<AnnotationView>>& views) {}
    virtual void mapViewDidSelectAnnotationView(MapView& mapView,
                                                const std::shared_ptr<AnnotationView>& view) {}
    virtual void mapViewDidDeselectAnnotationView(MapView& mapView,
                                                  const std::shared_ptr<AnnotationView>& view) {}

    // Around every change of the region: a finger's pan, a zoom, or a move
    // made in code (animated or not). One will-change comes before the first
    // step and one did-change after the last.
    virtual void mapViewRegionWillChangeAnimated(MapView& mapView, bool animated) {}
    virtual void mapViewRegionDidChangeAnimated(MapView& mapView, bool animated) {}

    // A draggable annotation view moved through the drag states.
    virtual void mapViewAnnotationViewDidChangeDragState(
        MapView& mapView, const std::shared_ptr<AnnotationView>& view,
        AnnotationViewDragState newState, AnnotationViewDragState oldState) {}
};

}  // namespace platform
