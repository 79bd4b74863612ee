// Drawing shapes on the map view kit (engine 1). Kit objects carry what
// they stand for as user data: a point marker its MarkerObj, a value-label
// marker its VEAnnotation, a line, circle or polygon the shape's id as an
// int64_t (removeShape finds them by it).
//
// The kit measures on the points' WGS-84 realCoordinate (the rectangle alone
// on the displayed coordinate, as it always has): WGS-84 geodesic lengths
// (GeographicLib) and the shoelace area over local metre offsets from the
// first point, as on the platform map. It draws in the datum of its map
// type: satellite and hybrid imagery is WGS-84, the other types show the
// shifted datum inside mainland China, so every object stands at the
// coordinate of the map type shown.

#include <type_traits>
#include <vector>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/ShapeLabelAngle.hpp"
#include "core/VEAnnotation.hpp"
#include "core/VECoreManager.hpp"
#include "core/VEGeoLimited.hpp"
#include "measure/GMapsPoint.hpp"
#include "measure/GMapsTxt.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/ui/LayoutFile.hpp"

using platform::Color;
using platform::Coordinate;

namespace {

// The circle's constants as the app has always written them.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

double lengthBetween(const Coordinate& a, const Coordinate& b) {
    return platform::distanceBetweenLocations(a, b);
}

double angleOf(const Coordinate& a, const Coordinate& b) {
    return shapeLabelAngle(a.latitude, a.longitude, b.latitude, b.longitude);
}

std::vector<Coordinate> realCoordinatesOf(const MeasurementObj& shape) {
    std::vector<Coordinate> out;
    out.reserve(shape.pointsArray->size());
    for (const auto& p : *shape.pointsArray)
        out.push_back(p->realCoordinate);
    return out;
}

// The type's own colour when the shape has none.
Color strokeColorOf(const MeasurementObj& shape) {
    if (!shape.strokeColor.empty())
        return VECoreManager::colorByHex(shape.strokeColor);
    switch (shape.shapeType) {
        case ShapeTypeRectangle:
            return Color::rgba8(79, 57, 116);
        case ShapeTypeCircle:
            return Color::rgba8(253, 215, 55);
        case ShapeTypeLine:
            return Color::rgba8(29, 109, 230);
        case ShapeTypeAsterisk:
            return Color::rgba8(255, 126, 0);
        case ShapeTypePolygon:
        default:
            return Color::rgba8(60, 185, 0);
    }
}

double strokeWidth() {
    return AppGlobals::shared().isPad ? 4 : 2;
}

// Stroke, tap and user data as every kit shape of the screen has them; the
// shape then goes on the map.
template <typename KitShape>
void putOnMap(const std::shared_ptr<KitShape>& object, const MeasurementObj& shape, bool filled,
              const std::shared_ptr<platform::KitMapView>& map) {
    const Color color = strokeColorOf(shape);
    object->setStrokeColor(color);
    if constexpr (!std::is_same_v<KitShape, platform::KitPolyline>) {
        if (filled)
            object->setFillColor(color.withAlpha(0.5));
    }
    object->setStrokeWidth(strokeWidth());
    object->setTappable(true);
    object->setUserData(shape.shapeId);
    object->setMap(map);
}

// A value label: its place in WGS-84, and that place in the shifted datum
// for the map types that show it.
std::shared_ptr<VEAnnotation> kitLabelAt(const Coordinate& real, const MeasurementObj& shape,
                                         int64_t shapeType) {
    auto label = std::make_shared<VEAnnotation>();
    label->realCoordinate = real;
    Coordinate shifted = real;
    VEGeoLimited::sharedInstance().transfromGuobiaoToMars(real.latitude, real.longitude,
                                                          shifted.latitude, shifted.longitude);
    label->setCoordinate(shifted);
    label->shapeId = shape.shapeId;
    label->shapeType = shapeType;
    return label;
}

std::shared_ptr<VEAnnotation> kitSideLabel(const Coordinate& a, const Coordinate& b, double length,
                                           double angle, const MeasurementObj& shape,
                                           int64_t shapeType) {
    auto label = kitLabelAt(Toolbox::getCoordinateBetween(a, b), shape, shapeType);
    label->distance = length;
    label->showArea = false;
    label->angle = angle;
    return label;
}

std::shared_ptr<VEAnnotation> kitAreaLabel(const Coordinate& real, double perimeter, double area,
                                           const MeasurementObj& shape, int64_t shapeType) {
    auto label = kitLabelAt(real, shape, shapeType);
    label->perimeter = perimeter;
    label->area = area;
    label->showArea = true;
    return label;
}

// The coordinate a point stands at on the kit's map type shown.
Coordinate drawingCoordinate(const MarkerObj& point, bool satellite) {
    return satellite ? point.realCoordinate : point.coordinate();
}

}  // namespace

void VelmorantViewController::refreshMapViewKit() {
    if (!gMapView)
        return;
    gMapView->clear();
    gMarkersArray.clear();
    gNoteMarkersArray.clear();
    gPolygonsArray.clear();
    gCirclesArray.clear();
    gLinesArray.clear();

    const bool pad = AppGlobals::shared().isPad;
    const bool satellite = kitShowsSatellite();
    for (const auto& shape : nMeasureObj->shapesArray) {
        switch (shape->shapeType) {
            case ShapeTypeLine:
                updateLineMapViewKit(shape);
                break;
            case ShapeTypeRectangle:
                updateRectangleMapViewKit(shape);
                break;
            case ShapeTypeCircle:
                updateCircleMapViewKit(shape);
                break;
            case ShapeTypeAsterisk:
                updateAsteriskMapViewKit(shape);
                break;
            case ShapeTypePolygon:
                updatePolygonMapViewKit(shape);
                break;
            default:
                break;
        }
        for (const auto& point : *shape->pointsArray) {
            auto marker = platform::KitMarker::make(drawingCoordinate(*point, satellite));
            marker->setAppearAnimation(platform::KitMarkerAnimation::None);
            marker->setFlat(true);
            marker->setDraggable(true);
            marker->setGroundAnchor({0.5, 0.5});
            marker->setUserData(point);
            platform::LayoutLoad load =
                platform::LayoutFile::load(pad ? "GMapsPointPad" : "GMapsPoint", this);
            auto icon = load.first<GMapsPoint>();
            if (icon) {
                icon->setMarker(point);
                if (pointDisplayMode == PointDisplayModeSmall) {
                    icon->hideView(true);
                } else if (pointDisplayMode == PointDisplayModeFull) {
                    icon->hideView(false);
                }
            }
            marker->setIconView(icon);
            marker->setMap(gMapView);
            marker->setZIndex(1);
            gMarkersArray.push_back(marker);
        }
    }
    updateCenterRedlineGMaps();
}

void VelmorantViewController::updatePolygonMapViewKit(
    const std::shared_ptr<MeasurementObj>& shape) {
    const std::vector<Coordinate> r = realCoordinatesOf(*shape);
    const size_t n = r.size();
    if (n < 2 || !gMapView)
        return;
    std::vector<platform::Point> offsets(n);
    for (size_t k = 1; k < n; ++k)
        offsets[k] = Toolbox::pointDistanceByPoint(r[k], r[0]);

    double perimeter = 0;
    for (size_t k = 1; k < n; ++k) {
        const double d = lengthBetween(r[k], r[k - 1]);
        if (d > 0) {
            createKitMarker(
                kitSideLabel(r[k], r[k - 1], d, angleOf(r[k], r[k - 1]), *shape, ShapeTypePolygon));
            perimeter += d;
        }
    }
    if (n < 3)
        return;
    const double closing = lengthBetween(r[0], r[n - 1]);
    if (closing > 0) {
        createKitMarker(kitSideLabel(r[0], r[n - 1], closing, angleOf(r[n - 1], r[0]), *shape,
                                     ShapeTypePolygon));
        perimeter += closing;
    }
    const double area = VECoreManager::areaCalculate(offsets);

    const bool satellite = kitShowsSatellite();
    platform::KitPath path;
    for (const auto& point : *shape->pointsArray)
        path.addCoordinate(drawingCoordinate(*point, satellite));
    auto polygon = platform::KitPolygon::make(path);
    putOnMap(polygon, *shape, true, gMapView);
    gPolygonsArray.push_back(polygon);

    createKitMarker(
        kitAreaLabel(centroidOfPoints(r.data(), n), perimeter, area, *shape, ShapeTypePolygon));
}

void VelmorantViewController::updateRectangleMapViewKit(
    const std::shared_ptr<MeasurementObj>& shape) {
    const MarkerList& points = *shape->pointsArray;
    if (points.size() != 2 || !gMapView)
        return;
    points.front()->isend = 0;
    points.back()->isend = 1;
    // Deliberately measured on the displayed coordinates, unlike the kit's
    // other shapes: the rectangle has always been measured this way.
    const Coordinate first = points.front()->coordinate();
    const Coordinate last = points.back()->coordinate();
    if (first.latitude == last.latitude && first.longitude == last.longitude)
        return;
    const Coordinate a{first.latitude, first.longitude};
    const Coordinate b{first.latitude, last.longitude};
    const Coordinate c{last.latitude, last.longitude};
    const Coordinate d{last.latitude, first.longitude};
    const Coordinate realFirst = points.front()->realCoordinate;
    const Coordinate realLast = points.back()->realCoordinate;
    const Coordinate ra{realFirst.latitude, realFirst.longitude};
    const Coordinate rb{realFirst.latitude, realLast.longitude};
    const Coordinate rc{realLast.latitude, realLast.longitude};
    const Coordinate rd{realLast.latitude, realFirst.longitude};

    const double width = lengthBetween(a, b);
    const double height = lengthBetween(b, c);
    const double perimeter = width + height + lengthBetween(c, d) + lengthBetween(d, a);
    const double area = width * height;

    const std::vector<Coordinate> corners = kitShowsSatellite()
                                                ? std::vector<Coordinate>{ra, rb, rc, rd}
                                                : std::vector<Coordinate>{a, b, c, d};
    auto polygon = platform::KitPolygon::make(platform::KitPath(corners));
    putOnMap(polygon, *shape, true, gMapView);
    gPolygonsArray.push_back(polygon);

    createKitMarker(kitAreaLabel(Toolbox::getCoordinateBetween(ra, rc), perimeter, area, *shape,
                                 ShapeTypeRectangle));
    createKitMarker(kitSideLabel(ra, rb, width, 0, *shape, ShapeTypeRectangle));
    createKitMarker(kitSideLabel(rb, rc, height, 90, *shape, ShapeTypeRectangle));
}

void VelmorantViewController::updateCircleMapViewKit(const std::shared_ptr<MeasurementObj>& shape) {
    const MarkerList& points = *shape->pointsArray;
    if (points.size() != 2 || !gMapView)
        return;
    points.front()->isend = 0;
    points.back()->isend = 1;
    const Coordinate center = points.front()->realCoordinate;
    const Coordinate rim = points.back()->realCoordinate;
    if (center == rim)
        return;
    const double r = lengthBetween(center, rim);
    auto circle =
        platform::KitCircle::make(drawingCoordinate(*points.front(), kitShowsSatellite()), r);
    putOnMap(circle, *shape, true, gMapView);
    gCirclesArray.push_back(circle);

    auto label = kitAreaLabel(center, r * kTwoPi, r * (r * kPi), *shape, ShapeTypeCircle);
    label->radius = r;
    createKitMarker(label);
}

void VelmorantViewController::updateLineMapViewKit(const std::shared_ptr<MeasurementObj>& shape) {
    const MarkerList& points = *shape->pointsArray;
    if (points.size() < 2 || !gMapView)
        return;
    const bool satellite = kitShowsSatellite();
    // One polyline for the whole line; each inner point stands in the path
    // twice, as the end of one segment and the start of the next. Segments
    // of length 0 are labelled too.
    platform::KitPath path;
    for (size_t k = 1; k < points.size(); ++k) {
        const Coordinate from = points[k - 1]->realCoordinate;
        const Coordinate to = points[k]->realCoordinate;
        path.addCoordinate(drawingCoordinate(*points[k - 1], satellite));
        path.addCoordinate(drawingCoordinate(*points[k], satellite));
        createKitMarker(kitSideLabel(from, to, lengthBetween(from, to), angleOf(from, to), *shape,
                                     ShapeTypeLine));
    }
    auto line = platform::KitPolyline::make(path);
    putOnMap(line, *shape, false, gMapView);
    gLinesArray.push_back(line);
}

void VelmorantViewController::updateAsteriskMapViewKit(
    const std::shared_ptr<MeasurementObj>& shape) {
    const MarkerList& points = *shape->pointsArray;
    if (points.size() < 2 || !gMapView)
        return;
    const bool satellite = kitShowsSatellite();
    // Back and forth through the first point: one polyline draws every ray.
    platform::KitPath path;
    const Coordinate origin = points.front()->realCoordinate;
    for (size_t k = 1; k < points.size(); ++k) {
        const Coordinate to = points[k]->realCoordinate;
        path.addCoordinate(drawingCoordinate(*points.front(), satellite));
        path.addCoordinate(drawingCoordinate(*points[k], satellite));
        createKitMarker(kitSideLabel(origin, to, lengthBetween(origin, to), angleOf(origin, to),
                                     *shape, ShapeTypeAsterisk));
    }
    auto line = platform::KitPolyline::make(path);
    putOnMap(line, *shape, false, gMapView);
    gLinesArray.push_back(line);
}

std::shared_ptr<platform::KitMarker> VelmorantViewController::createKitMarker(
    const std::shared_ptr<VEAnnotation>& label) {
    const AppGlobals& g = AppGlobals::shared();
    auto bubble = std::make_shared<GMapsTxt>();
    if (label->showArea) {
        const std::string perimeter = VECoreManager::stringFromDistance(label->perimeter, true);
        const std::string area = VECoreManager::stringFromArea(label->area);
        std::string text;
        if (label->shapeType == ShapeTypeCircle) {
            text = platform::format("🅡 %@ %@\n🅟 %@ %@\n🅐 %@ %@",
                                    VECoreManager::stringFromDistance(label->radius, false),
                                    g.distanceUnitLabel, perimeter, g.perimeterUnitLabel, area,
                                    g.areaUnitLabel);
        } else {
            text = platform::format("🅓 %@ %@\n🅐 %@ %@", perimeter, g.perimeterUnitLabel, area,
                                    g.areaUnitLabel);
        }
        bubble->setValue(assignValueToLastMarker(text, label->shapeId));
        bubble->setHidden(!areaDisplay);
    } else {
        if (label->shapeType != ShapeTypeCircle)
            bubble->setMini(true);
        bubble->setValue(platform::format("%@ %@",
                                          VECoreManager::stringFromDistance(label->distance, false),
                                          g.distanceUnitLabel));
        bubble->setHidden(!distanceDisplay);
    }

    auto marker = platform::KitMarker::make(kitShowsSatellite() ? label->realCoordinate
                                                                : label->coordinate());
    marker->setAppearAnimation(platform::KitMarkerAnimation::None);
    marker->setFlat(true);
    marker->setDraggable(false);
    marker->setGroundAnchor({0.5, 0.5});
    marker->setIconView(bubble);
    // Flat: the bubble lies along its side and turns with the map.
    marker->setRotation(label->angle);
    marker->setMap(gMapView);
    marker->setUserData(label);
    marker->setZIndex(1);
    // The red line's label is not a result: it stays out of the totals.
    if (label->shapeId != kCenterLineId)
        gNoteMarkersArray.push_back(marker);
    return marker;
}
