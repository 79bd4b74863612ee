/*
 * Builds and drives the map row shared by the detail screens: it makes the map view the active
 * engine setting asks for, places it in the card outlet and applies the stored map layer. Shapes
 * reach a map through drawShapeOnAppleMap or drawShapeOnMapViewKit, which pick a builder by shape
 * type; each builder turns the shape's points into overlays. The platform map later colours those
 * overlays in mapViewRendererForOverlay. Camera fits frame the points' bounding box, then use the
 * file-local Marks helper to move the camera back when a stroke or point view would fall under the
 * attribution label. Touches that lie wholly on either map view are kept from the table cell, so a
 * map tap does not also select the row.
 */
#include "library/MapCell.hpp"

#include <algorithm>
#include <cmath>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "library/DeviceLayout.hpp"
#include "measure/GMapsPoint.hpp"
#include "measure/VECircle.hpp"
#include "measure/VELine.hpp"
#include "measure/VEPointView.hpp"
#include "measure/VEPolygon.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/map/KitCameraUpdate.hpp"
#include "platform/map/KitMapStyle.hpp"
#include "platform/map/KitProjection.hpp"
#include "platform/map/MapViewport.hpp"
#include "platform/map/OverlayRenderer.hpp"
#include "platform/map/TileOverlay.hpp"
#include "platform/map/TileOverlayRenderer.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/LayoutFile.hpp"

using platform::Color;
using platform::Coordinate;

namespace {

// Attached to each VEPointView made in mapViewViewForAnnotation.
constexpr const char* kPointReuseIdentifier = "VEPointView";

// Tile sources of the tile engine's standard, satellite and hybrid layers.
constexpr int64_t kTileSourceStandard = 3;
// Looked up by layers 0, 1 and 2 in updateMapLayer when a tile engine is active.
constexpr int64_t kTileSourceSatellite = 6;
constexpr int64_t kTileSourceHybrid = 7;

// Stroke width in points, shared by every builder, every renderer and the attribution check (which
// takes half of it as the stroke's reach): 4 on a tablet, 2 otherwise.
double lineWidth() {
    return AppGlobals::shared().isPad ? 4 : 2;
}

// The shape's own colour, or its type's when it has none.
Color shapeColor(const MeasurementObj& shape) {
    // An empty hex string means the shape has no colour of its own.
    if (shape.strokeColor.empty())
        return Toolbox::getDefaultColorByShape(shape.shapeType);
    return VECoreManager::colorByHex(shape.strokeColor);
}

// Like shapeColor, but for a bare hex string, and the caller chooses what an empty string falls
// back to, which may be no colour at all.
std::optional<Color> colorOf(const std::string& hex, std::optional<Color> fallback) {
    if (!hex.empty())
        return VECoreManager::colorByHex(hex);
    return fallback;
}

// Filled shapes take their colour at half strength inside.
void styleShape(platform::OverlayPathRenderer& renderer, std::optional<Color> stroke) {
    // The width is set even without a colour, so an uncoloured overlay still gets the common
    // stroke width.
    renderer.setLineWidth(lineWidth());
    // With no colour, the renderer keeps its own stroke and fill defaults.
    if (!stroke)
        return;
    renderer.setStrokeColor(*stroke);
    renderer.setFillColor(stroke->withAlpha(0.5));
}

// A shape with no points array counts as zero points, so each builder's minimum-count check also
// rejects it.
size_t countOf(const MeasurementObj& shape) {
    return shape.pointsArray ? shape.pointsArray->size() : 0;
}

// The corners of the rectangle whose opposite corners are a and b, in the
// order the shape is drawn.
std::vector<Coordinate> rectangleCorners(const Coordinate& a, const Coordinate& b) {
    // Example: a=(10,20) and b=(12,25) give (10,20),(10,25),(12,25),(12,20), which walks the four
    // edges without crossing itself.
    return {{a.latitude, a.longitude},
            {a.latitude, b.longitude},
            {b.latitude, b.longitude},
            {b.latitude, a.longitude}};
}

// Whether the segment from a to b passes through the rect (Liang-Barsky
// clipping: the part of the segment inside each pair of edges).
bool segmentMeets(platform::Point a, platform::Point b, const platform::Rect& r) {
    // t0 and t1 bound the part of a→b, by its parameter t, that is still inside every edge checked
    // so far; the segment meets the rect while t0 ≤ t1.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    // Entry i tests one edge (minX, maxX, minY, maxY): the point a+t·(b−a) is on the inner side
    // when t·p[i] ≤ q[i].
    const double q[4] = {a.x - r.minX(), r.maxX() - a.x, a.y - r.minY(), r.maxY() - a.y};
    for (int i = 0; i < 4; ++i) {
        // p is zero when the segment runs parallel to this edge, or when a equals b, which is how
        // a one-point path is tested.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;  // parallel to this edge and outside it
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment comes in through this edge as t grows, so it raises the
        // start. Example: a=(0,0), b=(10,0) and x from 4 to 6 give t0=0.4 and t1=0.6, so the
        // segment meets.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Between the attribution and a mark the camera stands back for.
constexpr double kAttributionGapPoints = 2;

// What a map row draws, in its map view's points, as the attribution sees
// it: the strokes of the shapes (their middle lines; a ring is a closed
// path) and the point views.
struct Marks {
    // paths and closed are parallel arrays that addPath keeps in step: closed[i] says whether
    // paths[i] also has an edge from its last point back to its first.
    std::vector<std::vector<platform::Point>> paths;
    std::vector<bool> closed;
    // Screen boxes of point views, tested as whole rectangles rather than as strokes.
    std::vector<platform::Rect> spots;

    void addPath(std::vector<platform::Point> points, bool isClosed) {
        paths.push_back(std::move(points));
        closed.push_back(isClosed);
    }

    // How many times further back, about the view's middle, the camera must
    // stand for every mark to lie above the label: 1 when none meets it as
    // it stands, none when the map is too low for that.
    std::optional<double> standBackFactor(const platform::Rect& label, double middleY,
                                          double halfStroke) const {
        // The label is widened by half a stroke on every side, so a centre line that passes just
        // outside it still counts when its painted width touches it.
        const platform::Rect reach = label.insetBy(-halfStroke, -halfStroke);
        bool meets = false;
        // The scan stops at the first mark that meets the label.
        for (size_t i = 0; i < paths.size() && !meets; ++i) {
            const std::vector<platform::Point>& p = paths[i];
            for (size_t j = 0; j + 1 < p.size() && !meets; ++j)
                meets = segmentMeets(p[j], p[j + 1], reach);
            // The closing edge is added only for rings of three or more points; for two points it
            // would repeat the one segment.
            if (closed[i] && p.size() > 2)
                meets = meets || segmentMeets(p.back(), p.front(), reach);
            // A one-point path still counts, tested as a zero-length segment.
            if (p.size() == 1)
                meets = meets || segmentMeets(p[0], p[0], reach);
        }
        for (const platform::Rect& spot : spots)
            meets = meets || spot.intersects(label);
        if (!meets)
            return 1.0;

        // Standing back by k brings every mark k times nearer the middle,
        // but not its reach beyond its middle line or centre (half a stroke,
        // half a point view). The lowest of each must end above the label.
        double k = 1;
        // A mark lying `below` under the middle lies below/k under it after the camera moves back
        // by k. It must stay within `room`, the space down to the gap above the label less its own
        // reach, so k ≥ below/room. Example: middle 120, label top 222, half stroke 1 give a room
        // of 99; a point at y 318 lies 198 below, so k becomes 2.
        auto fit = [&](double lowestY, double halfReach) {
            const double below = lowestY - middleY;
            const double room = label.minY() - kAttributionGapPoints - middleY - halfReach;
            // A mark at or above the middle only moves toward it as the camera moves back, so it
            // never sets k.
            if (below <= 0)
                return true;
            // When the label's top, less the gap and the reach, is at or above the middle, no move
            // back can lift a lower mark clear of it.
            if (room <= 0)
                return false;
            k = std::max(k, below / room);
            return true;
        };
        // Every point below the middle is held to the label's top, whatever its horizontal
        // position, so k can exceed what the label's width alone would need.
        for (const auto& path : paths) {
            for (const platform::Point& point : path) {
                if (!fit(point.y, halfStroke))
                    return std::nullopt;
            }
        }
        for (const platform::Rect& spot : spots) {
            // A point view is measured from its centre, with half its height as its reach.
            if (!fit(spot.midY(), spot.height() / 2))
                return std::nullopt;
        }
        return k;
    }
};

// Finishes every kit overlay the same way: width, tappable, the shape's id as user data, and the
// map attached last, after all the other settings.
template <typename Shape>
void putOnKit(const std::shared_ptr<Shape>& object, const MeasurementObj& shape,
              const std::shared_ptr<platform::KitMapView>& map) {
    object->setStrokeWidth(lineWidth());
    object->setTappable(true);
    object->setUserData(static_cast<int64_t>(shape.shapeId));
    object->setMap(map);
}

}  // namespace

// Turns the View base's shared_from_this back into a MapCell, so it needs the cell to be owned by
// a shared_ptr already.
std::shared_ptr<MapCell> MapCell::self() {
    return std::static_pointer_cast<MapCell>(platform::View::shared_from_this());
}

void MapCell::registerOutlets(platform::OutletRegistry& registry) {
    platform::TableViewCell::registerOutlets(registry);
    registry.outlet("bgView", bgView);
}

// The base runs first so the outlets are connected; bgView is weak, so a missing card skips only
// the rounding, and updateMapUnit then makes and places the map.
void MapCell::awakeFromNib() {
    platform::TableViewCell::awakeFromNib();
    if (auto card = bgView.lock()) {
        card->layer().setCornerRadius(AppGlobals::shared().appCornerRadius);
        card->setClipsToBounds(true);
    }
    updateMapUnit();
}

platform::Size MapCell::mapSize() const {
    const AppGlobals& g = AppGlobals::shared();
    // Only the height depends on the device; the width comes from the shared layout constant.
    return {g.widthLayoutConstant, g.isPad ? 380.0 : 240.0};
}

// ---- Map view per engine -------------------------------------------------------------------

void MapCell::makeMapViewKit(const platform::Rect& frame) {
    // Later calls only resize the view, so the existing view and its camera are kept.
    if (gMapView) {
        gMapView->setFrame(frame);
        return;
    }
    // The camera starts with an invalid target, so it shows no place until a fit moves it.
    const platform::KitCameraPosition camera(platform::kCoordinateInvalid, kInitialKitZoom, 0, 0);
    gMapView = std::make_shared<platform::KitMapView>(frame, camera);
    gMapView->setDelegate(self());
}

void MapCell::makeAppleMap(const platform::Rect& frame) {
    if (mapView) {
        mapView->setFrame(frame);
        return;
    }
    // Later calls do not repeat any of this set-up, including the tap recogniser, because they
    // return early above.
    mapView = std::make_shared<OSMMapView>(frame);
    mapView->setDelegate(self());
    mapView->setUserTrackingMode(platform::UserTrackingMode::None);
    mapView->setUserInteractionEnabled(true);
    mapView->setShowsScale(true);
    mapView->setShowsCompass(true);
    // The closure holds the cell weakly, so the recogniser does not keep the cell alive; once the
    // cell is gone, taps are dropped.
    std::weak_ptr<MapCell> weak = self();
    auto tap =
        std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer& r) {
            // Only finished taps are forwarded.
            if (r.state() != platform::GestureState::Ended)
                return;
            if (auto cell = weak.lock())
                cell->handleMapTap(r);
        });
    tap->setNumberOfTapsRequired(1);
    // Recognising the tap does not cancel the map view's own handling of the same touches.
    tap->setCancelsTouchesInView(false);
    mapView->addGestureRecognizer(tap);
}

void MapCell::updateMapUnit() {
    // Switching engines leaves the other engine's view alive but outside the card, so switching
    // back reuses it.
    const int64_t engine = AppGlobals::shared().mapEngine;
    const platform::Size size = mapSize();
    const platform::Rect frame(0, 0, size.width, size.height);
    auto card = bgView.lock();
    if (engine == MapEngineMapViewKit) {
        makeMapViewKit(frame);
        if (mapView && card && mapView->isDescendantOf(card.get()))
            mapView->removeFromSuperview();
        if (card)
            card->addSubview(gMapView);
    } else {
        makeAppleMap(frame);
        if (gMapView && card && gMapView->isDescendantOf(card.get()))
            gMapView->removeFromSuperview();
        // Any engine value other than the kit is passed on as the tile server, before the stored
        // layer below may replace it.
        mapView->updateTileServer(engine);
        if (card)
            card->addSubview(mapView);
    }
    // The layer is applied last because updateMapLayer does nothing until the active engine's view
    // exists.
    updateMapLayer(platform::UserDefaults::standard().integerForKey(kKeyMapLayer));
}

void MapCell::updateMapLayer(int64_t layer) {
    const int64_t engine = AppGlobals::shared().mapEngine;
    if (engine == MapEngineMapViewKit) {
        if (!gMapView)
            return;
        // Layers 4, 5 and 6 pick these style names by layer − 4.
        static const char* const kStyles[] = {"mapstyle-retro", "mapstyle-silver",
                                              "mapstyle-night"};
        switch (layer) {
            case 0:
                gMapView->setMapType(platform::KitMapType::Normal);
                // Only the standard case clears a style left by layers 4–6; the satellite, hybrid
                // and terrain cases leave the style as it is.
                gMapView->setMapStyle(std::nullopt);
                break;
            case 1:
                gMapView->setMapType(platform::KitMapType::Satellite);
                break;
            case 2:
                gMapView->setMapType(platform::KitMapType::Hybrid);
                break;
            case 3:
                gMapView->setMapType(platform::KitMapType::Terrain);
                break;
            case 4:
            case 5:
            case 6:
                gMapView->setMapType(platform::KitMapType::Normal);
                gMapView->setMapStyle(platform::KitMapStyle::named(kStyles[layer - 4]));
                break;
            // Out-of-range layers change nothing.
            default:
                break;
        }
        return;
    }
    if (!mapView)
        return;
    // Layers 0–2 are cast straight to the platform's MapType, so they rely on lining up with its
    // first three values.
    if (engine == MapEngineAppleMapKit) {
        if (layer >= 0 && layer <= 2)
            mapView->setMapType(static_cast<platform::MapType>(layer));
        return;
    }
    // Any other engine is a tile engine: layers 0–2 swap the tile source, and other layers leave
    // the tiles as they are.
    static const int64_t kSources[] = {kTileSourceStandard, kTileSourceSatellite,
                                       kTileSourceHybrid};
    if (layer >= 0 && layer <= 2)
        mapView->updateTileServer(kSources[layer]);
}

void MapCell::resetMapViewKit() {
    if (gMapView)
        gMapView->clear();
}

void MapCell::resetAppleMaps() {
    if (!mapView)
        return;
    std::vector<std::shared_ptr<platform::Overlay>> shapes;
    for (const auto& overlay : mapView->overlays()) {
        // Only overlays that are not OSMTileOverlay are collected, so the base tiles stay on the
        // map.
        if (!std::dynamic_pointer_cast<OSMTileOverlay>(overlay))
            shapes.push_back(overlay);
    }
    mapView->removeOverlays(shapes);
    const auto annotations = mapView->annotations();
    mapView->removeAnnotations(annotations);
}

// ---- Datum ---------------------------------------------------------------------------------

bool MapCell::kitShowsSatellite() const {
    // Without a kit view the answer is false, so kitCoordinate falls back to coordinate().
    if (!gMapView)
        return false;
    const platform::KitMapType type = gMapView->mapType();
    return type == platform::KitMapType::Satellite || type == platform::KitMapType::Hybrid;
}

Coordinate MapCell::kitCoordinate(const MarkerObj& point) const {
    // Decided on each call from the current map type, so overlays drawn before a layer change keep
    // their datum until they are drawn again.
    return kitShowsSatellite() ? point.realCoordinate : point.coordinate();
}

// ---- Platform map builders -----------------------------------------------------------------
// MarkerObj::coordinate() already answers the WGS-84 coordinate on the tile
// engine, so it is the platform map's position of a point on both engines.

void MapCell::addRectangle(const std::shared_ptr<MeasurementObj>& shape) {
    // A rectangle needs exactly two points, its opposite corners.
    if (!mapView || !shape || countOf(*shape) != 2)
        return;
    const Coordinate a = shape->pointsArray->front()->coordinate();
    const Coordinate b = shape->pointsArray->back()->coordinate();
    // Corners that coincide would give a zero-area polygon, so nothing is drawn.
    if (a == b)
        return;
    auto polygon = VEPolygon::polygonWithCoordinates(rectangleCorners(a, b));
    polygon->polygonId = shape->shapeId;
    polygon->shapeType = ShapeTypeRectangle;
    // The colour is copied as hex; an empty string leaves the choice to the renderer's type
    // fallback.
    polygon->strokeColor = shape->strokeColor;
    mapView->addOverlay(polygon);
}

void MapCell::addCircle(const std::shared_ptr<MeasurementObj>& shape) {
    if (!mapView || !shape || countOf(*shape) != 2)
        return;
    const Coordinate center = shape->pointsArray->front()->coordinate();
    const Coordinate rim = shape->pointsArray->back()->coordinate();
    if (center == rim)
        return;
    // The radius is the distance from the rim point to the centre.
    auto circle = VECircle::circleWithCenterCoordinate(
        center, platform::distanceBetweenLocations(rim, center));
    circle->circleId = shape->shapeId;
    circle->strokeColor = shape->strokeColor;
    mapView->addOverlay(circle);
}

void MapCell::addPolygon(const std::shared_ptr<MeasurementObj>& shape) {
    if (!mapView || !shape || countOf(*shape) < 3)
        return;
    // The ring is not closed by repeating the first point; the polygon joins last to first itself.
    std::vector<Coordinate> ring;
    for (const auto& p : *shape->pointsArray)
        ring.push_back(p->coordinate());
    auto polygon = VEPolygon::polygonWithCoordinates(ring);
    polygon->polygonId = shape->shapeId;
    polygon->shapeType = ShapeTypePolygon;
    polygon->strokeColor = shape->strokeColor;
    mapView->addOverlay(polygon);
}

namespace {

// Builds one two-point line that carries the shape's id, type and colour; its title is the id as
// decimal text.
std::shared_ptr<VELine> segment(const MarkerObj& a, const MarkerObj& b, const MeasurementObj& shape,
                                int64_t shapeType) {
    auto line = VELine::polylineWithCoordinates({a.coordinate(), b.coordinate()});
    line->lineId = shape.shapeId;
    line->shapeType = shapeType;
    line->title = platform::format("%ld", static_cast<long>(line->lineId));
    line->strokeColor = shape.strokeColor;
    return line;
}

}  // namespace

// Neighbouring points pair up, so n points give n−1 separate overlays: four points give 1–2, 2–3
// and 3–4.
void MapCell::addLine(const std::shared_ptr<MeasurementObj>& shape) {
    if (!mapView || !shape || countOf(*shape) < 2)
        return;
    const MarkerList& points = *shape->pointsArray;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        mapView->addOverlay(segment(*points[i], *points[i + 1], *shape, ShapeTypeLine));
}

// Each point after the first makes a ray from the first: four points give 1–2, 1–3 and 1–4.
void MapCell::addAsterisk(const std::shared_ptr<MeasurementObj>& shape) {
    if (!mapView || !shape || countOf(*shape) < 2)
        return;
    const MarkerList& points = *shape->pointsArray;
    for (size_t i = 1; i < points.size(); ++i)
        mapView->addOverlay(segment(*points[0], *points[i], *shape, ShapeTypeAsterisk));
}

void MapCell::drawShapeOnAppleMap(const std::shared_ptr<MeasurementObj>& shape) {
    if (!shape)
        return;
    switch (shape->shapeType) {
        case ShapeTypePolygon:
            addPolygon(shape);
            break;
        case ShapeTypeLine:
            addLine(shape);
            break;
        case ShapeTypeRectangle:
            addRectangle(shape);
            break;
        case ShapeTypeCircle:
            addCircle(shape);
            break;
        case ShapeTypeAsterisk:
            addAsterisk(shape);
            break;
        default:
            break;
    }
}

// ---- Kit builders --------------------------------------------------------------------------

void MapCell::addRectangleMapViewKit(const std::shared_ptr<MeasurementObj>& shape) {
    if (!gMapView || !shape || countOf(*shape) != 2)
        return;
    MarkerObj& first = *shape->pointsArray->front();
    MarkerObj& last = *shape->pointsArray->back();
    // The start and end flags are set before the coincidence check, so they hold even for a
    // rectangle that draws nothing.
    first.isend = 0;
    last.isend = 1;
    if (first.coordinate() == last.coordinate())
        return;
    const Color color = shapeColor(*shape);
    auto polygon = platform::KitPolygon::make(
        platform::KitPath(rectangleCorners(kitCoordinate(first), kitCoordinate(last))));
    polygon->setFillColor(color.withAlpha(0.5));
    polygon->setStrokeColor(color);
    putOnKit(polygon, *shape, gMapView);
}

void MapCell::addCircleMapViewKit(const std::shared_ptr<MeasurementObj>& shape) {
    if (!gMapView || !shape || countOf(*shape) != 2)
        return;
    MarkerObj& center = *shape->pointsArray->front();
    MarkerObj& rim = *shape->pointsArray->back();
    center.isend = 0;
    rim.isend = 1;
    // Coincidence and radius both use realCoordinate, so the radius is the same whichever datum
    // the centre is drawn in.
    if (center.realCoordinate == rim.realCoordinate)
        return;
    const Color color = shapeColor(*shape);
    auto circle = platform::KitCircle::make(
        kitCoordinate(center),
        platform::distanceBetweenLocations(rim.realCoordinate, center.realCoordinate));
    circle->setFillColor(color.withAlpha(0.5));
    circle->setStrokeColor(color);
    putOnKit(circle, *shape, gMapView);
}

void MapCell::addPolygonMapViewKit(const std::shared_ptr<MeasurementObj>& shape) {
    if (!gMapView || !shape || countOf(*shape) < 3)
        return;
    // As on the platform map, the path is not closed by hand; the polygon joins its ends.
    platform::KitPath path;
    for (const auto& p : *shape->pointsArray)
        path.addCoordinate(kitCoordinate(*p));
    const Color color = shapeColor(*shape);
    auto polygon = platform::KitPolygon::make(path);
    polygon->setFillColor(color.withAlpha(0.5));
    polygon->setStrokeColor(color);
    putOnKit(polygon, *shape, gMapView);
}

void MapCell::addLineMapViewKit(const std::shared_ptr<MeasurementObj>& shape) {
    if (!gMapView || !shape || countOf(*shape) < 2)
        return;
    const MarkerList& points = *shape->pointsArray;
    // Side by side: every inner point closes one side and opens the next.
    platform::KitPath path;
    // Points A, B, C give the path A, B, B, C.
    for (size_t i = 1; i < points.size(); ++i) {
        path.addCoordinate(kitCoordinate(*points[i - 1]));
        path.addCoordinate(kitCoordinate(*points[i]));
    }
    auto line = platform::KitPolyline::make(path);
    line->setStrokeColor(shapeColor(*shape));
    putOnKit(line, *shape, gMapView);
}

void MapCell::addAsteriskMapViewKit(const std::shared_ptr<MeasurementObj>& shape) {
    if (!gMapView || !shape || countOf(*shape) < 2)
        return;
    const MarkerList& points = *shape->pointsArray;
    // Out along each ray and back to the first point.
    platform::KitPath path;
    // Points A, B, C give A, B, A, C, so the one polyline goes back over each ray to reach the
    // next.
    for (size_t i = 1; i < points.size(); ++i) {
        path.addCoordinate(kitCoordinate(*points[0]));
        path.addCoordinate(kitCoordinate(*points[i]));
    }
    auto line = platform::KitPolyline::make(path);
    line->setStrokeColor(shapeColor(*shape));
    putOnKit(line, *shape, gMapView);
}

void MapCell::drawShapeOnMapViewKit(const std::shared_ptr<MeasurementObj>& shape) {
    if (!shape)
        return;
    switch (shape->shapeType) {
        case ShapeTypePolygon:
            addPolygonMapViewKit(shape);
            break;
        case ShapeTypeLine:
            addLineMapViewKit(shape);
            break;
        case ShapeTypeRectangle:
            addRectangleMapViewKit(shape);
            break;
        case ShapeTypeCircle:
            addCircleMapViewKit(shape);
            break;
        case ShapeTypeAsterisk:
            addAsteriskMapViewKit(shape);
            break;
        default:
            break;
    }
}

std::shared_ptr<GMapsPoint> MapCell::makePointIcon(const std::shared_ptr<MarkerObj>& point) {
    // Null when the layout file yields no view; the marker then gets no icon view.
    auto icon = GMapsPoint::loadFromLayoutFile();
    if (icon)
        icon->setMarker(point);
    return icon;
}

void MapCell::addPointMarkers(const MarkerList& points) {
    if (!gMapView)
        return;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& point = points[i];
        // Null entries are skipped but still use up a number, so labels follow list positions:
        // with a null at index 1, the next point is labelled 3.
        if (!point)
            continue;
        auto marker = platform::KitMarker::make(kitCoordinate(*point));
        marker->setAppearAnimation(platform::KitMarkerAnimation::None);
        marker->setFlat(true);
        marker->setDraggable(false);
        // With a flat marker and the anchor at its middle, the icon is centred on the coordinate;
        // standKitBackFromAttribution places the icon's box by this same anchor.
        marker->setGroundAnchor({0.5, 0.5});
        marker->setZIndex(1);
        // The point itself rides on the marker as its user data.
        marker->setUserData(point);
        auto icon = makePointIcon(point);
        if (icon && icon->idxLabel())
            icon->idxLabel()->setText(platform::format("%ld", static_cast<long>(i + 1)));
        marker->setIconView(icon);
        marker->setMap(gMapView);
        if (icon)
            icon->hideView(false);
    }
}

// ---- Camera fits ---------------------------------------------------------------------------

std::optional<platform::CoordinateRegion> MapCell::fittingRegion(const MarkerList& points,
                                                                 double factor) {
    if (points.empty())
        return std::nullopt;
    // The bounds start at the opposite extremes, so the first non-null point sets all four.
    double minLatitude = 90, maxLatitude = -90, minLongitude = 180, maxLongitude = -180;
    for (const auto& p : points) {
        if (!p)
            continue;
        const Coordinate c = p->coordinate();
        minLatitude = std::min(minLatitude, c.latitude);
        maxLatitude = std::max(maxLatitude, c.latitude);
        minLongitude = std::min(minLongitude, c.longitude);
        maxLongitude = std::max(maxLongitude, c.longitude);
    }
    // Example: latitudes 10 to 12 with factor 1.5 give a centre latitude of 11 and a span of 3.
    const Coordinate center{(minLatitude + maxLatitude) / 2, (minLongitude + maxLongitude) / 2};
    return platform::makeCoordinateRegion(center,
                                          std::min(180.0, (maxLatitude - minLatitude) * factor),
                                          std::min(360.0, (maxLongitude - minLongitude) * factor));
}

void MapCell::centerSelectShapeOnAppleMap(const MarkerList& points) {
    if (!mapView)
        return;
    const auto region = fittingRegion(points, appleFitFactor());
    if (!region)
        return;
    // regionThatFits first shapes the region to the view, then clearOfAttribution may widen it;
    // the result is set animated.
    mapView->setRegion(clearOfAttribution(mapView->regionThatFits(*region)), true);
}

platform::CoordinateRegion MapCell::clearOfAttribution(
    const platform::CoordinateRegion& fitted) const {
    if (!mapView)
        return fitted;
    const platform::Rect label = mapView->attributionFrame();
    const platform::Size size = mapView->bounds().size;
    // With no label or an unsized view there is nothing to test, so the region is returned
    // unchanged.
    if (label.isEmpty() || size.width <= 0 || size.height <= 0)
        return fitted;
    // Marks are projected through the viewport the fitted region would have, not through the
    // current camera, which has not moved yet.
    const platform::MapViewport viewport = platform::MapViewport::fitting(fitted, size);
    auto at = [&](const platform::MapPoint& m) { return viewport.pointForMapPoint(m); };

    Marks marks;
    for (const auto& overlay : mapView->overlays()) {
        if (!overlay || std::dynamic_pointer_cast<platform::TileOverlay>(overlay))
            continue;
        if (std::dynamic_pointer_cast<platform::CircleOverlay>(overlay)) {
            // Drawn round in map points, as its box is.
            const platform::MapRect box = overlay->boundingMapRect();
            const platform::Point centre = at({box.midX(), box.midY()});
            const double radius = box.size.width / 2 / viewport.mapPointsPerPoint;
            std::vector<platform::Point> ring;
            for (int i = 0; i < 90; ++i) {
                const double a = i * 2 * M_PI / 90;
                ring.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
            }
            marks.addPath(std::move(ring), true);
        } else if (auto path = std::dynamic_pointer_cast<platform::MultiPoint>(overlay)) {
            std::vector<platform::Point> points;
            for (const platform::MapPoint& m : path->points())
                points.push_back(at(m));
            marks.addPath(std::move(points),
                          std::dynamic_pointer_cast<platform::Polygon>(overlay) != nullptr);
        }
    }
    // Hidden annotations, and those without a view, are left out; each box is centred on the
    // annotation's point shifted by the view's centre offset.
    for (const auto& annotation : mapView->annotations()) {
        auto view = mapView->viewForAnnotation(annotation);
        if (!view || view->isHidden())
            continue;
        const platform::Point p = viewport.pointForCoordinate(annotation->coordinate());
        const platform::Size s = view->bounds().size;
        marks.spots.push_back(platform::Rect(p.x + view->centerOffset().x - s.width / 2,
                                             p.y + view->centerOffset().y - s.height / 2, s.width,
                                             s.height));
    }
    const std::optional<double> k =
        marks.standBackFactor(label, viewport.viewCenter().y, lineWidth() / 2);
    // A factor of 1 or less means nothing meets the label, and none means no move back can help;
    // both keep the fitted region.
    if (!k || *k <= 1)
        return fitted;
    platform::MapViewport back = viewport;
    // Moving back by k multiplies map points per point by k, capped at the widest scale the view's
    // width allows; the viewport keeps its centre.
    back.mapPointsPerPoint = std::min(viewport.mapPointsPerPoint * *k,
                                      platform::MapViewport::maximumMapPointsPerPoint(size.width));
    return back.region();
}

void MapCell::standKitBackFromAttribution() {
    if (!gMapView)
        return;
    const platform::Rect label = gMapView->attributionFrame();
    if (label.isEmpty())
        return;
    // Reads the kit's current projection, so this must run after the camera has reached its fit,
    // as fitMapViewKit does.
    const platform::KitProjection projection = gMapView->projection();
    auto pathOf = [&](const std::vector<Coordinate>& coordinates) {
        std::vector<platform::Point> points;
        for (const Coordinate& c : coordinates)
            points.push_back(projection.pointForCoordinate(c));
        return points;
    };
    Marks marks;
    for (const auto& object : gMapView->overlays()) {
        if (auto circle = std::dynamic_pointer_cast<platform::KitCircle>(object)) {
            // Kit circles give their ring coordinates directly; polygons count as closed and
            // polylines as open.
            marks.addPath(pathOf(circle->ring()), true);
        } else if (auto polygon = std::dynamic_pointer_cast<platform::KitPolygon>(object)) {
            marks.addPath(pathOf(polygon->path().coordinates()), true);
        } else if (auto line = std::dynamic_pointer_cast<platform::KitPolyline>(object)) {
            marks.addPath(pathOf(line->path().coordinates()), false);
        } else if (auto marker = std::dynamic_pointer_cast<platform::KitMarker>(object)) {
            // Markers without an icon view have no box to test and are skipped.
            if (!marker->iconView())
                continue;
            const platform::Point p = projection.pointForCoordinate(marker->position());
            const platform::Size s = marker->iconView()->bounds().size;
            marks.spots.push_back(platform::Rect(p.x - s.width * marker->groundAnchor().x,
                                                 p.y - s.height * marker->groundAnchor().y, s.width,
                                                 s.height));
        }
    }
    const std::optional<double> k =
        marks.standBackFactor(label, projection.viewport().viewCenter().y, lineWidth() / 2);
    if (!k || *k <= 1)
        return;
    platform::KitCameraPosition camera = gMapView->camera();
    // Each zoom step is treated as a doubling, so moving back by k lowers the zoom by log2 k: k=2
    // lowers it by 1 and k=4 by 2.
    camera.zoom -= static_cast<float>(std::log2(*k));
    gMapView->moveCamera(platform::KitCameraUpdate::setCamera(camera));
}

void MapCell::fitMapViewKit(const std::vector<Coordinate>& coordinates) {
    if (!gMapView || coordinates.empty())
        return;
    // The bounds are seeded with the first coordinate and then grown, so a single coordinate gives
    // a box of zero size.
    platform::KitCoordinateBounds bounds(coordinates.front(), coordinates.front());
    for (const auto& c : coordinates)
        bounds = bounds.including(c);
    gMapView->moveCamera(platform::KitCameraUpdate::fitBounds(bounds, kKitFitMarginPoints));
    // This must follow the fit, since it reads the camera and projection the fit leaves behind.
    standKitBackFromAttribution();
}

void MapCell::centerSelectShapeOnMapViewKit(const MarkerList& points) {
    std::vector<Coordinate> coordinates;
    // Null points are dropped, and the rest are put into the kit's datum before the fit.
    for (const auto& p : points) {
        if (p)
            coordinates.push_back(kitCoordinate(*p));
    }
    fitMapViewKit(coordinates);
}

// ---- Map callbacks -------------------------------------------------------------------------

std::shared_ptr<platform::OverlayRenderer> MapCell::mapViewRendererForOverlay(
    platform::MapView&, const std::shared_ptr<platform::Overlay>& overlay) {
    if (auto line = std::dynamic_pointer_cast<VELine>(overlay)) {
        auto renderer = std::make_shared<platform::PolylineRenderer>(line);
        // Only line and asterisk overlays get a colour here; other line types keep the renderer's
        // default stroke.
        if (line->shapeType == ShapeTypeLine || line->shapeType == ShapeTypeAsterisk) {
            if (line->strokeColor.empty()) {
                // The line keeps the colour it was drawn in; the shape's own
                // text stays empty, meaning "the type's colour".
                const Color color = Toolbox::getDefaultColorByShape(line->shapeType);
                renderer->setStrokeColor(color);
                line->strokeColor = VECoreManager::hexByColor(color);
            } else {
                renderer->setStrokeColor(VECoreManager::colorByHex(line->strokeColor));
            }
        }
        renderer->setLineWidth(lineWidth());
        return renderer;
    }
    if (auto polygon = std::dynamic_pointer_cast<VEPolygon>(overlay)) {
        auto renderer = std::make_shared<platform::PolygonRenderer>(polygon);
        std::optional<Color> fallback;
        // Only rectangles and polygons fall back to their type's colour; any other uncoloured
        // polygon gets no colour and keeps the renderer's defaults.
        if (polygon->shapeType == ShapeTypeRectangle || polygon->shapeType == ShapeTypePolygon)
            fallback = Toolbox::getDefaultColorByShape(polygon->shapeType);
        styleShape(*renderer, colorOf(polygon->strokeColor, fallback));
        return renderer;
    }
    if (auto circle = std::dynamic_pointer_cast<VECircle>(overlay)) {
        auto renderer = std::make_shared<platform::CircleRenderer>(circle);
        // Circles always have a fallback, the circle type's colour.
        styleShape(*renderer,
                   colorOf(circle->strokeColor, Toolbox::getDefaultColorByShape(ShapeTypeCircle)));
        return renderer;
    }
    // Tile overlays get a tile renderer; any overlay type not handled above gets none.
    if (auto tiles = std::dynamic_pointer_cast<platform::TileOverlay>(overlay))
        return std::make_shared<platform::TileOverlayRenderer>(tiles);
    return nullptr;
}

std::shared_ptr<platform::AnnotationView> MapCell::mapViewViewForAnnotation(
    platform::MapView&, const std::shared_ptr<platform::Annotation>& annotation) {
    auto point = std::dynamic_pointer_cast<MarkerObj>(annotation);
    // Annotations that are not points get no view from this delegate.
    if (!point)
        return nullptr;
    auto view = std::make_shared<VEPointView>(annotation, kPointReuseIdentifier);
    view->setMapView(mapView);
    view->setType(point->shapeType);
    view->setIndex(point->index);
    view->setMark(point->mark);
    // Subclasses choose the small form through smallPointViews.
    view->hideView(smallPointViews());
    return view;
}

void MapCell::didTapAtCoordinate(platform::KitMapView&, const Coordinate&) {
    // A kit tap and a platform single tap both end in mapTapped.
    mapTapped();
}

void MapCell::handleMapTap(platform::GestureRecognizer&) {
    mapTapped();
}

// True only when every touch lies in a view inside one of the two map views; an empty set, a null
// touch or a touch anywhere else counts as off the map.
bool MapCell::onTheMap(const platform::Touches& touches) const {
    if (touches.empty())
        return false;
    for (const auto& touch : touches) {
        auto view = touch ? touch->view() : nullptr;
        const bool inMap = view && ((mapView && view->isDescendantOf(mapView.get())) ||
                                    (gMapView && view->isDescendantOf(gMapView.get())));
        if (!inMap)
            return false;
    }
    return true;
}

void MapCell::touchesBegan(const platform::Touches& touches) {
    // Touch sets that are mixed or off the map reach the base cell as usual.
    if (!onTheMap(touches))
        platform::TableViewCell::touchesBegan(touches);
}

void MapCell::touchesEnded(const platform::Touches& touches) {
    if (!onTheMap(touches))
        platform::TableViewCell::touchesEnded(touches);
}

void MapCell::touchesCancelled(const platform::Touches& touches) {
    if (!onTheMap(touches))
        platform::TableViewCell::touchesCancelled(touches);
}
