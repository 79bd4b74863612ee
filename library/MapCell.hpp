#pragma once
// The map row that opens each detail screen: a rounded card holding the
// platform map view (engines 0 and 2, with the tile overlay on engine 2) or
// the map view kit (engine 1), the shapes and points drawn on it without
// value labels, and the camera fitted to the points. The measurement, shape
// and point rows derive from it and state only what they draw, how far the
// camera stands back and what a tap does.
//
// Datum: the platform map view draws each point at its `coordinate` (the
// WGS-84 one on the tile engine, the displayed one otherwise); the kit draws
// at the WGS-84 `realCoordinate` on its satellite and hybrid types, whose
// imagery is WGS-84, and at `coordinate` on the others.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/MarkerObj.hpp"
#include "core/MeasurementObj.hpp"
#include "measure/OSMMapView.hpp"
#include "platform/map/CoordinateRegion.hpp"
#include "platform/map/KitMapView.hpp"
#include "platform/map/MapViewDelegate.hpp"
#include "platform/ui/TableViewCell.hpp"

class GMapsPoint;

namespace platform {
class GestureRecognizer;
}

class MapCell : public platform::TableViewCell,
                public platform::MapViewDelegate,
                public platform::KitMapViewDelegate {
  public:
    using platform::TableViewCell::TableViewCell;

    // The kit camera a new kit map view starts with: no target, a close zoom.
    static constexpr float kInitialKitZoom = 16.059f;
    // The room left around the points when the kit camera is fitted.
    static constexpr double kKitFitMarginPoints = 66;

    // The card inside the row that holds the map view (layout outlet).
    std::weak_ptr<platform::View> bgView;
    // Each made the first time its engine is active, then kept.
    std::shared_ptr<OSMMapView> mapView;
    std::shared_ptr<platform::KitMapView> gMapView;

    // Rounds and clips the card, then shows the active engine's map.
    void awakeFromNib() override;
    void registerOutlets(platform::OutletRegistry& registry) override;

    // Makes or resizes the active engine's map view, puts it into the card in
    // place of the other engine's, and applies the tile source and the map
    // layer of the settings. The detail screens send it on every layout
    // update, so the map follows rotations; the kit keeps its camera.
    virtual void updateMapUnit();
    // Applies a map layer (0 standard ... 6 night) to the active engine;
    // values an engine has no use for change nothing.
    void updateMapLayer(int64_t layer);

    // Takes everything off the kit map.
    void resetMapViewKit();
    // Takes every shape and point off the platform map; the tile overlay stays.
    void resetAppleMaps();

    // ---- Builders: one shape on the platform map view. Shapes with too few
    // points, or whose two defining points coincide, draw nothing.
    void addPolygon(const std::shared_ptr<MeasurementObj>& shape);
    void addLine(const std::shared_ptr<MeasurementObj>& shape);
    void addRectangle(const std::shared_ptr<MeasurementObj>& shape);
    void addCircle(const std::shared_ptr<MeasurementObj>& shape);
    void addAsterisk(const std::shared_ptr<MeasurementObj>& shape);

    // ---- Builders: one shape on the kit map. The rectangle and circle
    // builders mark the second of their two points as the shape's end.
    void addPolygonMapViewKit(const std::shared_ptr<MeasurementObj>& shape);
    void addLineMapViewKit(const std::shared_ptr<MeasurementObj>& shape);
    void addRectangleMapViewKit(const std::shared_ptr<MeasurementObj>& shape);
    void addCircleMapViewKit(const std::shared_ptr<MeasurementObj>& shape);
    void addAsteriskMapViewKit(const std::shared_ptr<MeasurementObj>& shape);

    // ---- Camera fits; no points leave the camera where it is.
    // The platform region centred on the points' box with spans `factor`
    // times its sides, then fitted to the view and set animated; when the
    // shapes or point views would reach under the map's attribution, the
    // camera stands further back (see clearOfAttribution).
    virtual void centerSelectShapeOnAppleMap(const MarkerList& points);
    // At once, the kit camera that shows the points' box inside a margin.
    virtual void centerSelectShapeOnMapViewKit(const MarkerList& points);

    // The region a platform fit asks for: the middle of the box of the
    // points' `coordinate`, spans `factor` times the box's sides. The spans
    // never pass the whole world (180° of latitude, 360° of longitude): the
    // platform refuses a larger region. None for no points.
    static std::optional<platform::CoordinateRegion> fittingRegion(const MarkerList& points,
                                                                   double factor);

    // ---- Map callbacks.
    std::shared_ptr<platform::OverlayRenderer> mapViewRendererForOverlay(
        platform::MapView& map, const std::shared_ptr<platform::Overlay>& overlay) override;
    std::shared_ptr<platform::AnnotationView> mapViewViewForAnnotation(
        platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
    void didTapAtCoordinate(platform::KitMapView& map,
                            const platform::Coordinate& coordinate) override;
    // A single tap on the platform map view.
    void handleMapTap(platform::GestureRecognizer& recognizer);

    // A finger on the map belongs to the map, on either engine: the row is
    // neither highlighted nor selected by it, so one tap on the map is one
    // map tap and not a row selection as well.
    void touchesBegan(const platform::Touches& touches) override;
    void touchesEnded(const platform::Touches& touches) override;
    void touchesCancelled(const platform::Touches& touches) override;

  protected:
    // The map view's size: as wide as the layout, 380 high on a tablet and
    // 240 on a phone.
    virtual platform::Size mapSize() const;
    // How much larger than the points' box the platform fit shows.
    virtual double appleFitFactor() const = 0;
    // True: the point views show the small form without numbers.
    virtual bool smallPointViews() const { return false; }
    // A tap on the map outside any shape or point.
    virtual void mapTapped() {}

    // The shape with the builder of its type on the active engine (other
    // types draw nothing).
    void drawShapeOnAppleMap(const std::shared_ptr<MeasurementObj>& shape);
    void drawShapeOnMapViewKit(const std::shared_ptr<MeasurementObj>& shape);
    // One kit marker per point, labelled 1 to n in the list's order. The
    // label is the marker's only: each point keeps its own index, which is
    // its number within its shape and is stored with it.
    void addPointMarkers(const MarkerList& points);
    // The point's icon on the kit: the "GMapsPoint" view of the device.
    static std::shared_ptr<GMapsPoint> makePointIcon(const std::shared_ptr<MarkerObj>& point);
    // Fits the kit camera to coordinates already in the kit's datum, clear
    // of the attribution.
    void fitMapViewKit(const std::vector<platform::Coordinate>& coordinates);
    // The attribution in the map's bottom-left corner is drawn over whatever
    // lies there, and a fit as close as the platform one hides the points at
    // the bottom of a shape under it. When anything on the platform map (a
    // shape, with its stroke, or a point view) would meet the attribution
    // in the region given, the answer is the region about the same centre
    // that shows all of it above the attribution; otherwise the region
    // itself.
    platform::CoordinateRegion clearOfAttribution(const platform::CoordinateRegion& fitted) const;
    // The same for the kit's camera as it stands: its 66-point margin keeps
    // the points clear, but a circle's ring reaches far beyond its points.
    void standKitBackFromAttribution();

    bool kitShowsSatellite() const;
    // Where the kit draws a point.
    platform::Coordinate kitCoordinate(const MarkerObj& point) const;

    std::shared_ptr<MapCell> self();

  private:
    bool onTheMap(const platform::Touches& touches) const;
    void makeMapViewKit(const platform::Rect& frame);
    void makeAppleMap(const platform::Rect& frame);
};
