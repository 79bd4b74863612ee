// Drawing shapes on the platform map view (engines 0 and 2). Each builder
// plans a shape's overlays and value labels as drawing it from scratch makes
// them; what the shape had on the map and would be made the same stays there
// with its view or renderer, the rest is made, and the shape's labels and
// overlays end up last on the map in the order planned, exactly as if they
// had been taken off and made again (ShapeDrawing.hpp).
//
// Lengths are WGS-84 geodesic distances between the points' measuring
// coordinates (the WGS-84 one on the tile engine, whose tiles are WGS-84,
// else the displayed one); polygon areas come from the shoelace formula over
// local metre offsets from the first point. Both are kept per shape
// (PathMeasures), so a new point measures its own sides only.

#include <vector>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VEAnnotation.hpp"
#include "core/VECoreManager.hpp"
#include "core/VEGeoLimited.hpp"
#include "measure/OSMTileOverlay.hpp"
#include "measure/ShapeDrawing.hpp"
#include "measure/VECircle.hpp"
#include "measure/VELine.hpp"
#include "measure/VEPolygon.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/map/Geodesy.hpp"

using platform::Coordinate;
using Role = DrawnKey::Role;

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

std::shared_ptr<VEAnnotation> areaLabel(const Coordinate& place, double perimeter, double area,
                                        const MeasurementObj& shape, int64_t shapeType) {
    auto label = labelAt(place, shape, shapeType);
    label->perimeter = perimeter;
    label->area = area;
    label->showArea = true;
    return label;
}

// A side's label as the builders make it, turned by its role.
std::shared_ptr<VEAnnotation> makeLabel(const DrawnKey& key, const MeasurementObj& shape) {
    const double angle = sideLabelAngle(key);
    auto label = labelAt(Toolbox::getCoordinateBetween(key.a, key.b), shape, key.shapeType);
    label->distance = key.length;
    label->showArea = false;
    label->angle = angle;
    return label;
}

// The overlay of an outline: a filled polygon (polygon, rectangle), a circle,
// or one segment of a line or an asterisk.
std::shared_ptr<platform::Overlay> makeOverlay(const DrawnKey& key, const MeasurementObj& shape) {
    switch (key.shapeType) {
        case ShapeTypePolygon:
        case ShapeTypeRectangle: {
            auto polygon = VEPolygon::polygonWithCoordinates(key.coordinates);
            polygon->polygonId = shape.shapeId;
            polygon->shapeType = key.shapeType;
            polygon->strokeColor = key.color;
            return polygon;
        }
        case ShapeTypeCircle: {
            auto circle = VECircle::circleWithCenterCoordinate(key.coordinates.front(), key.radius);
            circle->circleId = shape.shapeId;
            circle->strokeColor = key.color;
            return circle;
        }
        default: {
            auto line = VELine::polylineWithCoordinates(key.coordinates);
            line->lineId = shape.shapeId;
            line->shapeType = key.shapeType;
            line->title = platform::format("%ld", static_cast<long>(line->lineId));
            line->strokeColor = key.color;
            return line;
        }
    }
}

}  // namespace

ShapeDrawings& VelmorantViewController::drawings() {
    if (!drawings_)
        drawings_ = std::make_unique<ShapeDrawings>();
    return *drawings_;
}

LabelStyle VelmorantViewController::labelStyle() const {
    const AppGlobals& g = AppGlobals::shared();
    LabelStyle s;
    s.engine = g.mapEngine;
    s.distanceUnit = g.distanceUnit;
    s.perimeterUnit = g.perimeterUnit;
    s.areaUnit = g.areaUnit;
    s.distanceDecimals = g.distanceDecimals;
    s.perimeterDecimals = g.perimeterDecimals;
    s.areaDecimals = g.areaDecimals;
    s.distanceUnitLabel = g.distanceUnitLabel;
    s.perimeterUnitLabel = g.perimeterUnitLabel;
    s.areaUnitLabel = g.areaUnitLabel;
    s.distanceDisplay = distanceDisplay;
    s.areaDisplay = areaDisplay;
    s.pad = g.isPad;
    if (g.mapEngine == MapEngineMapViewKit) {
        s.satellite = kitShowsSatellite();
    } else if (mapView) {
        s.heading = mapView->camera().heading;
    }
    return s;
}

void VelmorantViewController::updateShape(const std::shared_ptr<MeasurementObj>& shape) {
    if (!shape)
        return;
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        drawShapeOnMapViewKit(shape);
        return;
    }
    if (!mapView)
        return;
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
        default: {
            // Not drawn: whatever it had goes.
            DrawingPlan nothing;
            drawOnAppleMaps(shape, nothing, false);
            break;
        }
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
    drawings().onMap.clear();
    // Every shape is drawn after what the shapes before it drew, as the map
    // holds nothing of them now. A shape's points go first, so that its value
    // labels lie over them as after any other drawing: a circle's results
    // stand on its centre point.
    drawingFresh_ = true;
    for (const auto& shape : nMeasureObj->shapesArray) {
        for (const auto& point : *shape->pointsArray)
            mapView->addAnnotation(point);
        drawShapeOnAppleMaps(shape);
    }
    drawingFresh_ = false;
    updateCenterRedline();
}

void VelmorantViewController::updatePolygon(const std::shared_ptr<MeasurementObj>& shape) {
    DrawingPlan plan;
    PathMeasures& m = drawings().measuresOf(shape).drawing;
    m.setPoints(measuringCoordinates(*shape));
    const std::vector<Coordinate>& p = m.points();
    const size_t n = p.size();
    if (n >= 2) {
        double perimeter = 0;
        for (size_t k = 1; k < n; ++k) {
            const double d = m.back(k);
            if (d > 0) {
                plan.addLabel(sideKey(Role::Side, ShapeTypePolygon, p[k], p[k - 1], d));
                perimeter += d;
            }
        }
        if (n >= 3) {
            const double closing = m.fromFirst(n - 1);
            if (closing > 0) {
                plan.addLabel(sideKey(Role::Closing, ShapeTypePolygon, p[0], p[n - 1], closing));
                perimeter += closing;
            }
            const double area = VECoreManager::areaCalculate(m.offsets());
            plan.addOutline(outlineKey(shape->shapeType, shape->strokeColor, p));
            auto label =
                areaLabel(centroidOfPoints(p.data(), n), perimeter, area, *shape, ShapeTypePolygon);
            plan.addLabel(resultsKey(*label), label);
        }
    }
    drawOnAppleMaps(shape, plan, false);
}

void VelmorantViewController::updateRectangle(const std::shared_ptr<MeasurementObj>& shape) {
    DrawingPlan plan;
    const MarkerList& points = *shape->pointsArray;
    if (points.size() != 2) {
        drawOnAppleMaps(shape, plan, false);
        return;
    }
    points.front()->isend = 0;
    points.back()->isend = 1;
    const Coordinate first = measuringCoordinate(*points.front());
    const Coordinate last = measuringCoordinate(*points.back());
    if (first.latitude == last.latitude && first.longitude == last.longitude) {
        drawOnAppleMaps(shape, plan, false);
        return;
    }
    const Coordinate a{first.latitude, first.longitude};
    const Coordinate b{first.latitude, last.longitude};
    const Coordinate c{last.latitude, last.longitude};
    const Coordinate d{last.latitude, first.longitude};
    const double width = lengthBetween(a, b);
    const double height = lengthBetween(b, c);
    const double perimeter = width + height + lengthBetween(c, d) + lengthBetween(d, a);
    const double area = width * height;

    plan.addOutline(outlineKey(ShapeTypeRectangle, shape->strokeColor, {a, b, c, d}));
    auto label =
        areaLabel(Toolbox::getCoordinateBetween(a, c), perimeter, area, *shape, ShapeTypeRectangle);
    plan.addLabel(resultsKey(*label), label);
    plan.addLabel(sideKey(Role::Width, ShapeTypeRectangle, a, b, width));
    plan.addLabel(sideKey(Role::Height, ShapeTypeRectangle, b, c, height));
    drawOnAppleMaps(shape, plan, true);
}

void VelmorantViewController::updateLine(const std::shared_ptr<MeasurementObj>& shape) {
    DrawingPlan plan;
    PathMeasures& m = drawings().measuresOf(shape).drawing;
    m.setPoints(measuringCoordinates(*shape));
    const std::vector<Coordinate>& p = m.points();
    // Segments of length 0 are drawn and labelled too.
    for (size_t k = 1; k < p.size(); ++k) {
        plan.addOutline(outlineKey(ShapeTypeLine, shape->strokeColor, {p[k - 1], p[k]}));
        plan.addLabel(sideKey(Role::Side, ShapeTypeLine, p[k - 1], p[k], m.forward(k)));
    }
    drawOnAppleMaps(shape, plan, false);
}

void VelmorantViewController::updateCircle(const std::shared_ptr<MeasurementObj>& shape) {
    DrawingPlan plan;
    const MarkerList& points = *shape->pointsArray;
    if (points.size() == 2) {
        points.front()->isend = 0;
        points.back()->isend = 1;
        const Coordinate center = measuringCoordinate(*points.front());
        const Coordinate rim = measuringCoordinate(*points.back());
        if (center != rim) {
            const double r = lengthBetween(rim, center);
            plan.addOutline(outlineKey(ShapeTypeCircle, shape->strokeColor, {center}, r));
            auto label = areaLabel(center, r * kTwoPi, r * (r * kPi), *shape, ShapeTypeCircle);
            label->radius = r;
            plan.addLabel(resultsKey(*label), label);
        }
    }
    drawOnAppleMaps(shape, plan, false);
}

void VelmorantViewController::updateAsterisk(const std::shared_ptr<MeasurementObj>& shape) {
    DrawingPlan plan;
    PathMeasures& m = drawings().measuresOf(shape).drawing;
    m.setPoints(measuringCoordinates(*shape));
    const std::vector<Coordinate>& p = m.points();
    for (size_t k = 1; k < p.size(); ++k) {
        plan.addOutline(outlineKey(ShapeTypeAsterisk, shape->strokeColor, {p[0], p[k]}));
        plan.addLabel(sideKey(Role::Side, ShapeTypeAsterisk, p[0], p[k], m.fromFirst(k)));
    }
    drawOnAppleMaps(shape, plan, false);
}

// ---- Putting a plan on the map -------------------------------------------------------------

void VelmorantViewController::forgetGoneFromMap(MapShapeDrawing& drawn) const {
    size_t kept = 0;
    for (size_t i = 0; i < drawn.labels.size(); ++i) {
        if (mapView->viewForAnnotation(drawn.labels[i])) {
            if (i != kept) {
                drawn.labels[kept] = std::move(drawn.labels[i]);
                drawn.labelKeys[kept] = std::move(drawn.labelKeys[i]);
            }
            ++kept;
        }
    }
    drawn.labels.resize(kept);
    drawn.labelKeys.resize(kept);
    kept = 0;
    for (size_t i = 0; i < drawn.overlays.size(); ++i) {
        if (mapView->containsOverlay(drawn.overlays[i])) {
            if (i != kept) {
                drawn.overlays[kept] = std::move(drawn.overlays[i]);
                drawn.overlayKeys[kept] = std::move(drawn.overlayKeys[i]);
            }
            ++kept;
        }
    }
    drawn.overlays.resize(kept);
    drawn.overlayKeys.resize(kept);
}

bool VelmorantViewController::takesOffAtOnce(const MapShapeDrawing& drawn) {
    // Taking a shape off removes its lines, and the first of its polygons or
    // circles with the lines before it: the shape's overlays are exactly
    // those when they are all lines, or one polygon or circle alone.
    size_t lines = 0;
    for (const auto& overlay : drawn.overlays)
        lines += std::dynamic_pointer_cast<VELine>(overlay) ? 1 : 0;
    return lines == drawn.overlays.size() || drawn.overlays.size() == 1;
}

void VelmorantViewController::drawOnAppleMaps(const std::shared_ptr<MeasurementObj>& shape,
                                              DrawingPlan& plan, bool rectangle) {
    MapShapeDrawing& drawn = drawings().onMap[shape->shapeId];
    forgetGoneFromMap(drawn);
    const LabelStyle style = labelStyle();
    const bool fresh = drawingFresh_ || !takesOffAtOnce(drawn);
    if (!drawingFresh_ && fresh) {
        removeShapeFromAppleMaps(shape->shapeId);
        forgetGoneFromMap(drawn);
    }
    if (fresh) {
        // After what is on the map, as the shape's builder has always added.
        if (rectangle) {
            for (size_t i = 0; i < drawn.overlays.size(); ++i) {
                if (std::dynamic_pointer_cast<VEPolygon>(drawn.overlays[i])) {
                    mapView->removeOverlay(drawn.overlays[i]);
                    drawn.overlays.erase(drawn.overlays.begin() + static_cast<std::ptrdiff_t>(i));
                    drawn.overlayKeys.erase(drawn.overlayKeys.begin() +
                                            static_cast<std::ptrdiff_t>(i));
                    break;
                }
            }
        }
        for (size_t i = 0; i < plan.outlineKeys.size(); ++i) {
            auto overlay = makeOverlay(plan.outlineKeys[i], *shape);
            mapView->addOverlay(overlay);
            drawn.overlays.push_back(overlay);
            drawn.overlayKeys.push_back(std::move(plan.outlineKeys[i]));
        }
        for (size_t i = 0; i < plan.labelKeys.size(); ++i) {
            auto label = plan.labels[i] ? plan.labels[i] : makeLabel(plan.labelKeys[i], *shape);
            mapView->addAnnotation(label);
            drawn.labels.push_back(label);
            drawn.labelKeys.push_back(std::move(plan.labelKeys[i]));
        }
        drawn.style = style;
        return;
    }

    // Overlays: the ones no longer planned go, then the shape's overlays come
    // last in the order planned, kept or made.
    const std::vector<long> keptOverlays = matchDrawn(drawn.overlayKeys, plan.outlineKeys);
    std::vector<std::shared_ptr<platform::Overlay>> overlays(plan.outlineKeys.size());
    std::vector<bool> overlayStays(drawn.overlays.size(), false);
    for (size_t i = 0; i < keptOverlays.size(); ++i) {
        if (keptOverlays[i] >= 0) {
            overlays[i] = drawn.overlays[static_cast<size_t>(keptOverlays[i])];
            overlayStays[static_cast<size_t>(keptOverlays[i])] = true;
        }
    }
    for (size_t i = 0; i < drawn.overlays.size(); ++i) {
        if (!overlayStays[i])
            mapView->removeOverlay(drawn.overlays[i]);
    }
    forEachRun(keptOverlays, [&](size_t from, size_t to, bool kept) {
        if (kept) {
            mapView->bringOverlaysToFront({overlays.begin() + static_cast<std::ptrdiff_t>(from),
                                           overlays.begin() + static_cast<std::ptrdiff_t>(to)});
            return;
        }
        for (size_t i = from; i < to; ++i) {
            overlays[i] = makeOverlay(plan.outlineKeys[i], *shape);
            mapView->addOverlay(overlays[i]);
        }
    });

    // Labels likewise; their views show units and switches, so none is kept
    // when those changed.
    std::vector<long> keptLabels = style == drawn.style
                                       ? matchDrawn(drawn.labelKeys, plan.labelKeys)
                                       : std::vector<long>(plan.labelKeys.size(), -1);
    std::vector<std::shared_ptr<platform::Annotation>> labels(plan.labelKeys.size());
    std::vector<bool> labelStays(drawn.labels.size(), false);
    for (size_t i = 0; i < keptLabels.size(); ++i) {
        if (keptLabels[i] >= 0) {
            labels[i] = drawn.labels[static_cast<size_t>(keptLabels[i])];
            labelStays[static_cast<size_t>(keptLabels[i])] = true;
        }
    }
    std::vector<std::shared_ptr<platform::Annotation>> gone;
    for (size_t i = 0; i < drawn.labels.size(); ++i) {
        if (!labelStays[i])
            gone.push_back(drawn.labels[i]);
    }
    mapView->removeAnnotations(gone);
    forEachRun(keptLabels, [&](size_t from, size_t to, bool kept) {
        if (kept) {
            mapView->bringAnnotationsToFront({labels.begin() + static_cast<std::ptrdiff_t>(from),
                                              labels.begin() + static_cast<std::ptrdiff_t>(to)});
            return;
        }
        for (size_t i = from; i < to; ++i)
            labels[i] = plan.labels[i] ? plan.labels[i] : makeLabel(plan.labelKeys[i], *shape);
        mapView->addAnnotations({labels.begin() + static_cast<std::ptrdiff_t>(from),
                                 labels.begin() + static_cast<std::ptrdiff_t>(to)});
    });

    drawn.overlays = std::move(overlays);
    drawn.overlayKeys = std::move(plan.outlineKeys);
    drawn.labels.resize(labels.size());
    for (size_t i = 0; i < labels.size(); ++i)
        drawn.labels[i] = std::static_pointer_cast<VEAnnotation>(labels[i]);
    drawn.labelKeys = std::move(plan.labelKeys);
    drawn.style = style;
}
