// Drawing shapes on the platform map view (engines 0 and 2): every change of
// a shape's points takes its overlays and value labels off the map and
// builds them again. Lengths are WGS-84 geodesic distances between the
// points' measuring coordinates (the WGS-84 one on the tile engine, whose
// tiles are WGS-84, else the displayed one); polygon areas come from the
// shoelace formula over local metre offsets from the first point.

#include <vector>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/ShapeLabelAngle.hpp"
#include "core/VEAnnotation.hpp"
#include "core/VECoreManager.hpp"
#include "core/VEGeoLimited.hpp"
#include "measure/OSMTileOverlay.hpp"
#include "measure/VECircle.hpp"
#include "measure/VELine.hpp"
#include "measure/VEPolygon.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/map/Geodesy.hpp"

using platform::Coordinate;

namespace {

// The circle's constants as the app has always written them.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

bool onTileEngine() {
    return AppGlobals::shared().mapEngine == MapEngineTileOverlay;
}

Coordinate measuringCoordinate(const MarkerObj& point) {
    return onTileEngine() ? point.realCoordinate : point.coordinate();
}

std::vector<Coordinate> measuringCoordinates(const MeasurementObj& shape) {
    std::vector<Coordinate> out;
    out.reserve(shape.pointsArray->size());
    for (const auto& p : *shape.pointsArray)
        out.push_back(measuringCoordinate(*p));
    return out;
}

double lengthBetween(const Coordinate& a, const Coordinate& b) {
    return platform::distanceBetweenLocations(a, b);
}

double angleOf(const Coordinate& a, const Coordinate& b) {
    return shapeLabelAngle(a.latitude, a.longitude, b.latitude, b.longitude);
}

// A label at a place on the map; its WGS-84 place is shifted back from the
// displayed datum on the platform map engine and is the place itself on the
// tile engine.
std::shared_ptr<VEAnnotation> labelAt(const Coordinate& place, const MeasurementObj& shape,
                                      int64_t shapeType) {
    auto label = std::make_shared<VEAnnotation>();
    label->setCoordinate(place);
    label->realCoordinate =
        onTileEngine() ? place : VEGeoLimited::sharedInstance().guobiaoToHuoXing(place);
    label->shapeId = shape.shapeId;
    label->shapeType = shapeType;
    return label;
}

std::shared_ptr<VEAnnotation> sideLabel(const Coordinate& a, const Coordinate& b, double length,
                                        double angle, const MeasurementObj& shape,
                                        int64_t shapeType) {
    auto label = labelAt(Toolbox::getCoordinateBetween(a, b), shape, shapeType);
    label->distance = length;
    label->showArea = false;
    label->angle = angle;
    return label;
}

std::shared_ptr<VEAnnotation> areaLabel(const Coordinate& place, double perimeter, double area,
                                        const MeasurementObj& shape, int64_t shapeType) {
    auto label = labelAt(place, shape, shapeType);
    label->perimeter = perimeter;
    label->area = area;
    label->showArea = true;
    return label;
}

std::shared_ptr<VELine> lineOf(const Coordinate& a, const Coordinate& b,
                               const MeasurementObj& shape, int64_t shapeType) {
    auto line = VELine::polylineWithCoordinates({a, b});
    line->lineId = shape.shapeId;
    line->shapeType = shapeType;
    line->title = platform::format("%ld", static_cast<long>(line->lineId));
    line->strokeColor = shape.strokeColor;
    return line;
}

}  // namespace

void VelmorantViewController::updateShape(const std::shared_ptr<MeasurementObj>& shape) {
    if (!shape)
        return;
    removeShape(shape);
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        switch (shape->shapeType) {
            case ShapeTypePolygon:
                updatePolygonMapViewKit(shape);
                break;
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
            default:
                break;
        }
        return;
    }
    drawShapeOnAppleMaps(shape);
}

void VelmorantViewController::drawShapeOnAppleMaps(const std::shared_ptr<MeasurementObj>& shape) {
    if (!mapView)
        return;
    switch (shape->shapeType) {
        case ShapeTypePolygon:
            updatePolygon(shape);
            break;
        case ShapeTypeLine:
            updateLine(shape);
            break;
        case ShapeTypeRectangle:
            updateRectangle(shape);
            break;
        case ShapeTypeCircle:
            updateCircle(shape);
            break;
        case ShapeTypeAsterisk:
            updateAsterisk(shape);
            break;
        default:
            break;
    }
}

void VelmorantViewController::refreshAppleMaps() {
    if (!mapView)
        return;
    std::vector<std::shared_ptr<platform::Overlay>> drawn;
    for (const auto& overlay : mapView->overlays()) {
        if (!std::dynamic_pointer_cast<OSMTileOverlay>(overlay))
            drawn.push_back(overlay);
    }
    mapView->removeOverlays(drawn);
    mapView->removeAnnotations(mapView->annotations());
    for (const auto& shape : nMeasureObj->shapesArray) {
        drawShapeOnAppleMaps(shape);
        for (const auto& point : *shape->pointsArray)
            mapView->addAnnotation(point);
    }
    updateCenterRedline();
}

void VelmorantViewController::updatePolygon(const std::shared_ptr<MeasurementObj>& shape) {
    const std::vector<Coordinate> p = measuringCoordinates(*shape);
    const size_t n = p.size();
    if (n < 2)
        return;
    std::vector<platform::Point> offsets(n);
    for (size_t k = 1; k < n; ++k)
        offsets[k] = Toolbox::pointDistanceByPoint(p[k], p[0]);

    double perimeter = 0;
    for (size_t k = 1; k < n; ++k) {
        const double d = lengthBetween(p[k], p[k - 1]);
        if (d > 0) {
            mapView->addAnnotation(
                sideLabel(p[k], p[k - 1], d, angleOf(p[k], p[k - 1]), *shape, ShapeTypePolygon));
            perimeter += d;
        }
    }
    if (n < 3)
        return;
    const double closing = lengthBetween(p[0], p[n - 1]);
    if (closing > 0) {
        mapView->addAnnotation(
            sideLabel(p[0], p[n - 1], closing, angleOf(p[n - 1], p[0]), *shape, ShapeTypePolygon));
        perimeter += closing;
    }
    const double area = VECoreManager::areaCalculate(offsets);
    auto polygon = VEPolygon::polygonWithCoordinates(p);
    polygon->polygonId = shape->shapeId;
    polygon->shapeType = shape->shapeType;
    polygon->strokeColor = shape->strokeColor;
    mapView->addOverlay(polygon);
    mapView->addAnnotation(
        areaLabel(centroidOfPoints(p.data(), n), perimeter, area, *shape, ShapeTypePolygon));
}

void VelmorantViewController::updateRectangle(const std::shared_ptr<MeasurementObj>& shape) {
    const MarkerList& points = *shape->pointsArray;
    if (points.size() != 2)
        return;
    points.front()->isend = 0;
    points.back()->isend = 1;
    const Coordinate first = measuringCoordinate(*points.front());
    const Coordinate last = measuringCoordinate(*points.back());
    if (first.latitude == last.latitude && first.longitude == last.longitude)
        return;
    const Coordinate a{first.latitude, first.longitude};
    const Coordinate b{first.latitude, last.longitude};
    const Coordinate c{last.latitude, last.longitude};
    const Coordinate d{last.latitude, first.longitude};
    const double width = lengthBetween(a, b);
    const double height = lengthBetween(b, c);
    const double perimeter = width + height + lengthBetween(c, d) + lengthBetween(d, a);
    const double area = width * height;

    for (const auto& overlay : mapView->overlays()) {
        auto old = std::dynamic_pointer_cast<VEPolygon>(overlay);
        if (old && old->polygonId == shape->shapeId) {
            mapView->removeOverlay(old);
            break;
        }
    }
    auto polygon = VEPolygon::polygonWithCoordinates({a, b, c, d});
    polygon->polygonId = shape->shapeId;
    polygon->shapeType = ShapeTypeRectangle;
    polygon->strokeColor = shape->strokeColor;
    mapView->addOverlay(polygon);

    mapView->addAnnotation(areaLabel(Toolbox::getCoordinateBetween(a, c), perimeter, area, *shape,
                                     ShapeTypeRectangle));
    mapView->addAnnotation(sideLabel(a, b, width, 0, *shape, ShapeTypeRectangle));
    mapView->addAnnotation(sideLabel(b, c, height, 90, *shape, ShapeTypeRectangle));
}

void VelmorantViewController::updateLine(const std::shared_ptr<MeasurementObj>& shape) {
    const std::vector<Coordinate> p = measuringCoordinates(*shape);
    // Segments of length 0 are drawn and labelled too.
    for (size_t k = 1; k < p.size(); ++k) {
        mapView->addOverlay(lineOf(p[k - 1], p[k], *shape, ShapeTypeLine));
        mapView->addAnnotation(sideLabel(p[k - 1], p[k], lengthBetween(p[k - 1], p[k]),
                                         angleOf(p[k - 1], p[k]), *shape, ShapeTypeLine));
    }
}

void VelmorantViewController::updateCircle(const std::shared_ptr<MeasurementObj>& shape) {
    const MarkerList& points = *shape->pointsArray;
    if (points.size() != 2)
        return;
    points.front()->isend = 0;
    points.back()->isend = 1;
    const Coordinate center = measuringCoordinate(*points.front());
    const Coordinate rim = measuringCoordinate(*points.back());
    if (center == rim)
        return;
    const double r = lengthBetween(rim, center);
    auto circle = VECircle::circleWithCenterCoordinate(center, r);
    circle->circleId = shape->shapeId;
    circle->strokeColor = shape->strokeColor;
    mapView->addOverlay(circle);
    auto label = areaLabel(center, r * kTwoPi, r * (r * kPi), *shape, ShapeTypeCircle);
    label->radius = r;
    mapView->addAnnotation(label);
}

void VelmorantViewController::updateAsterisk(const std::shared_ptr<MeasurementObj>& shape) {
    const std::vector<Coordinate> p = measuringCoordinates(*shape);
    for (size_t k = 1; k < p.size(); ++k) {
        mapView->addOverlay(lineOf(p[0], p[k], *shape, ShapeTypeAsterisk));
        mapView->addAnnotation(sideLabel(p[0], p[k], lengthBetween(p[0], p[k]), angleOf(p[0], p[k]),
                                         *shape, ShapeTypeAsterisk));
    }
}
