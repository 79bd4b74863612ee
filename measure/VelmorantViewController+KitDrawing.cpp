// Drawing shapes on the map view kit (engine 1). Kit objects carry what
// they stand for as user data: a point marker its MarkerObj, a value-label
// marker its VEAnnotation, a line, circle or polygon the shape's id as an
// int64_t (removeShape finds them by it). As on the platform map, a shape
// drawn again keeps the label markers and kit shapes that would be made the
// same (ShapeDrawing.hpp); they go back on the map after everything else,
// in the order planned, as if made again.
//
// The kit measures on the points' WGS-84 realCoordinate (the rectangle alone
// on the displayed coordinate, as it always has): WGS-84 geodesic lengths
// (GeographicLib) and the shoelace area over local metre offsets from the
// first point, as on the platform map. It draws in the datum of its map
// type: satellite and hybrid imagery is WGS-84, the other types show the
// shifted datum inside mainland China, so every object stands at the
// coordinate of the map type shown.

#include <algorithm>
#include <any>
#include <iterator>
#include <type_traits>
#include <vector>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VEAnnotation.hpp"
#include "core/VECoreManager.hpp"
#include "core/VEGeoLimited.hpp"
#include "measure/GMapsPoint.hpp"
#include "measure/GMapsTxt.hpp"
#include "measure/ShapeDrawing.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/ui/LayoutFile.hpp"

using platform::Color;
using platform::Coordinate;
using Role = DrawnKey::Role;

namespace {

// The circle's constants as the app has always written them.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

double lengthBetween(const Coordinate& a, const Coordinate& b) {
    return platform::distanceBetweenLocations(a, b);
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

std::shared_ptr<VEAnnotation> makeKitLabel(const DrawnKey& key, const MeasurementObj& shape) {
    return kitSideLabel(key.a, key.b, key.length, sideLabelAngle(key), shape, key.shapeType);
}

template <typename T>
bool hasShapeId(const std::shared_ptr<T>& object, int64_t shapeId) {
    const int64_t* id = std::any_cast<int64_t>(&object->userData());
    return id && *id == shapeId;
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
    drawings().onKit.clear();

    const bool pad = AppGlobals::shared().isPad;
    const bool satellite = kitShowsSatellite();
    // Every shape is drawn after what the shapes before it drew, as the map
    // holds nothing of them now. A shape's points go first, so that its value
    // labels lie over them as after any other drawing: a circle's results
    // stand on its centre point.
    drawingFresh_ = true;
    for (const auto& shape : nMeasureObj->shapesArray) {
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
    }
    drawingFresh_ = false;
    updateCenterRedlineGMaps();
}

void VelmorantViewController::drawShapeOnMapViewKit(const std::shared_ptr<MeasurementObj>& shape) {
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
        default: {
            // Not drawn: whatever it had goes.
            DrawingPlan nothing;
            drawOnMapViewKit(shape, nothing);
            break;
        }
    }
}

void VelmorantViewController::updatePolygonMapViewKit(
    const std::shared_ptr<MeasurementObj>& shape) {
    DrawingPlan plan;
    PathMeasures& m = drawings().measuresOf(shape).drawing;
    m.setPoints(realCoordinatesOf(*shape));
    const std::vector<Coordinate>& r = m.points();
    const size_t n = r.size();
    if (n >= 2 && gMapView) {
        double perimeter = 0;
        for (size_t k = 1; k < n; ++k) {
            const double d = m.back(k);
            if (d > 0) {
                plan.addLabel(sideKey(Role::Side, ShapeTypePolygon, r[k], r[k - 1], d));
                perimeter += d;
            }
        }
        if (n >= 3) {
            const double closing = m.fromFirst(n - 1);
            if (closing > 0) {
                plan.addLabel(sideKey(Role::Closing, ShapeTypePolygon, r[0], r[n - 1], closing));
                perimeter += closing;
            }
            const double area = VECoreManager::areaCalculate(m.offsets());
            const bool satellite = kitShowsSatellite();
            std::vector<Coordinate> path;
            path.reserve(n);
            for (const auto& point : *shape->pointsArray)
                path.push_back(drawingCoordinate(*point, satellite));
            plan.addOutline(outlineKey(shape->shapeType, shape->strokeColor, std::move(path)));
            auto label = kitAreaLabel(centroidOfPoints(r.data(), n), perimeter, area, *shape,
                                      ShapeTypePolygon);
            plan.addLabel(resultsKey(*label), label);
        }
    }
    drawOnMapViewKit(shape, plan);
}

void VelmorantViewController::updateRectangleMapViewKit(
    const std::shared_ptr<MeasurementObj>& shape) {
    DrawingPlan plan;
    const MarkerList& points = *shape->pointsArray;
    if (points.size() != 2 || !gMapView) {
        drawOnMapViewKit(shape, plan);
        return;
    }
    points.front()->isend = 0;
    points.back()->isend = 1;
    // Deliberately measured on the displayed coordinates, unlike the kit's
    // other shapes: the rectangle has always been measured this way.
    const Coordinate first = points.front()->coordinate();
    const Coordinate last = points.back()->coordinate();
    if (first.latitude == last.latitude && first.longitude == last.longitude) {
        drawOnMapViewKit(shape, plan);
        return;
    }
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

    plan.addOutline(outlineKey(ShapeTypeRectangle, shape->strokeColor,
                               kitShowsSatellite() ? std::vector<Coordinate>{ra, rb, rc, rd}
                                                   : std::vector<Coordinate>{a, b, c, d}));
    auto label = kitAreaLabel(Toolbox::getCoordinateBetween(ra, rc), perimeter, area, *shape,
                              ShapeTypeRectangle);
    plan.addLabel(resultsKey(*label), label);
    plan.addLabel(sideKey(Role::Width, ShapeTypeRectangle, ra, rb, width));
    plan.addLabel(sideKey(Role::Height, ShapeTypeRectangle, rb, rc, height));
    drawOnMapViewKit(shape, plan);
}

void VelmorantViewController::updateCircleMapViewKit(const std::shared_ptr<MeasurementObj>& shape) {
    DrawingPlan plan;
    const MarkerList& points = *shape->pointsArray;
    if (points.size() == 2 && gMapView) {
        points.front()->isend = 0;
        points.back()->isend = 1;
        const Coordinate center = points.front()->realCoordinate;
        const Coordinate rim = points.back()->realCoordinate;
        if (center != rim) {
            const double r = lengthBetween(center, rim);
            plan.addOutline(outlineKey(ShapeTypeCircle, shape->strokeColor,
                                       {drawingCoordinate(*points.front(), kitShowsSatellite())},
                                       r));
            auto label = kitAreaLabel(center, r * kTwoPi, r * (r * kPi), *shape, ShapeTypeCircle);
            label->radius = r;
            plan.addLabel(resultsKey(*label), label);
        }
    }
    drawOnMapViewKit(shape, plan);
}

void VelmorantViewController::updateLineMapViewKit(const std::shared_ptr<MeasurementObj>& shape) {
    DrawingPlan plan;
    const MarkerList& points = *shape->pointsArray;
    if (points.size() >= 2 && gMapView) {
        PathMeasures& m = drawings().measuresOf(shape).drawing;
        m.setPoints(realCoordinatesOf(*shape));
        const std::vector<Coordinate>& r = m.points();
        const bool satellite = kitShowsSatellite();
        // One polyline for the whole line; each inner point stands in the
        // path twice, as the end of one segment and the start of the next.
        // Segments of length 0 are labelled too.
        std::vector<Coordinate> path;
        path.reserve(2 * (points.size() - 1));
        for (size_t k = 1; k < points.size(); ++k) {
            path.push_back(drawingCoordinate(*points[k - 1], satellite));
            path.push_back(drawingCoordinate(*points[k], satellite));
            plan.addLabel(sideKey(Role::Side, ShapeTypeLine, r[k - 1], r[k], m.forward(k)));
        }
        plan.addOutline(outlineKey(ShapeTypeLine, shape->strokeColor, std::move(path)));
    }
    drawOnMapViewKit(shape, plan);
}

void VelmorantViewController::updateAsteriskMapViewKit(
    const std::shared_ptr<MeasurementObj>& shape) {
    DrawingPlan plan;
    const MarkerList& points = *shape->pointsArray;
    if (points.size() >= 2 && gMapView) {
        PathMeasures& m = drawings().measuresOf(shape).drawing;
        m.setPoints(realCoordinatesOf(*shape));
        const std::vector<Coordinate>& r = m.points();
        const bool satellite = kitShowsSatellite();
        // Back and forth through the first point: one polyline draws every
        // ray.
        std::vector<Coordinate> path;
        path.reserve(2 * (points.size() - 1));
        for (size_t k = 1; k < points.size(); ++k) {
            path.push_back(drawingCoordinate(*points.front(), satellite));
            path.push_back(drawingCoordinate(*points[k], satellite));
            plan.addLabel(sideKey(Role::Side, ShapeTypeAsterisk, r[0], r[k], m.fromFirst(k)));
        }
        plan.addOutline(outlineKey(ShapeTypeAsterisk, shape->strokeColor, std::move(path)));
    }
    drawOnMapViewKit(shape, plan);
}

// ---- Putting a plan on the kit -------------------------------------------------------------

void VelmorantViewController::forgetGoneFromKit(KitShapeDrawing& drawn) const {
    auto onKit = [this](const auto& object) { return gMapView && object->map() == gMapView; };
    size_t kept = 0;
    for (size_t i = 0; i < drawn.labels.size(); ++i) {
        if (onKit(drawn.labels[i])) {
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
    for (size_t i = 0; i < drawn.shapes.size(); ++i) {
        if (onKit(drawn.shapes[i])) {
            if (i != kept) {
                drawn.shapes[kept] = std::move(drawn.shapes[i]);
                drawn.shapeKeys[kept] = std::move(drawn.shapeKeys[i]);
            }
            ++kept;
        }
    }
    drawn.shapes.resize(kept);
    drawn.shapeKeys.resize(kept);
}

bool VelmorantViewController::takesOffAtOnce(const KitShapeDrawing& drawn) {
    // Taking a shape off the kit removes its lines and its first circle and
    // first polygon: exactly what it drew while it has at most one of each.
    size_t circles = 0, polygons = 0;
    for (const auto& object : drawn.shapes) {
        circles += std::dynamic_pointer_cast<platform::KitCircle>(object) ? 1 : 0;
        polygons += std::dynamic_pointer_cast<platform::KitPolygon>(object) ? 1 : 0;
    }
    return circles <= 1 && polygons <= 1;
}

void VelmorantViewController::drawOnMapViewKit(const std::shared_ptr<MeasurementObj>& shape,
                                               DrawingPlan& plan) {
    const int64_t shapeId = shape->shapeId;
    KitShapeDrawing& drawn = drawings().onKit[shapeId];
    forgetGoneFromKit(drawn);
    const LabelStyle style = labelStyle();
    const bool fresh = drawingFresh_ || !takesOffAtOnce(drawn) || style != drawn.style;
    if (!drawingFresh_ && fresh) {
        removeShapeFromMapViewKit(shapeId);
        forgetGoneFromKit(drawn);
    }
    std::vector<long> keptShapes(plan.outlineKeys.size(), -1);
    std::vector<long> keptLabels(plan.labelKeys.size(), -1);
    if (!fresh) {
        keptShapes = matchDrawn(drawn.shapeKeys, plan.outlineKeys);
        keptLabels = matchDrawn(drawn.labelKeys, plan.labelKeys);
        // The shape's objects leave their lists and the map, the kept ones to
        // come back after everything else, as if made again.
        auto isOurs = [shapeId](const auto& object) { return hasShapeId(object, shapeId); };
        gLinesArray.erase(std::remove_if(gLinesArray.begin(), gLinesArray.end(), isOurs),
                          gLinesArray.end());
        auto dropFirst = [&](auto& list) {
            auto it = std::find_if(list.begin(), list.end(), isOurs);
            if (it != list.end())
                list.erase(it);
        };
        dropFirst(gCirclesArray);
        dropFirst(gPolygonsArray);
        gNoteMarkersArray.erase(
            std::remove_if(gNoteMarkersArray.begin(), gNoteMarkersArray.end(),
                           [shapeId](const auto& marker) {
                               const auto* label = std::any_cast<std::shared_ptr<VEAnnotation>>(
                                   &marker->userData());
                               return label && *label && (*label)->shapeId == shapeId;
                           }),
            gNoteMarkersArray.end());
        for (const auto& object : drawn.shapes)
            object->setMap(nullptr);
        for (const auto& marker : drawn.labels)
            marker->setMap(nullptr);
    }

    std::vector<std::shared_ptr<platform::KitOverlay>> shapes(plan.outlineKeys.size());
    for (size_t i = 0; i < plan.outlineKeys.size(); ++i) {
        const DrawnKey& key = plan.outlineKeys[i];
        std::shared_ptr<platform::KitOverlay> object;
        if (keptShapes[i] >= 0) {
            object = drawn.shapes[static_cast<size_t>(keptShapes[i])];
            object->setMap(gMapView);
        } else if (key.shapeType == ShapeTypeCircle) {
            auto circle = platform::KitCircle::make(key.coordinates.front(), key.radius);
            putOnMap(circle, *shape, true, gMapView);
            object = circle;
        } else if (key.shapeType == ShapeTypeLine || key.shapeType == ShapeTypeAsterisk) {
            auto line = platform::KitPolyline::make(platform::KitPath(key.coordinates));
            putOnMap(line, *shape, false, gMapView);
            object = line;
        } else {
            auto polygon = platform::KitPolygon::make(platform::KitPath(key.coordinates));
            putOnMap(polygon, *shape, true, gMapView);
            object = polygon;
        }
        if (auto circle = std::dynamic_pointer_cast<platform::KitCircle>(object)) {
            gCirclesArray.push_back(circle);
        } else if (auto line = std::dynamic_pointer_cast<platform::KitPolyline>(object)) {
            gLinesArray.push_back(line);
        } else if (auto polygon = std::dynamic_pointer_cast<platform::KitPolygon>(object)) {
            gPolygonsArray.push_back(polygon);
        }
        shapes[i] = object;
    }

    std::vector<std::shared_ptr<platform::KitMarker>> labels(plan.labelKeys.size());
    for (size_t i = 0; i < plan.labelKeys.size(); ++i) {
        if (keptLabels[i] >= 0) {
            labels[i] = drawn.labels[static_cast<size_t>(keptLabels[i])];
            labels[i]->setMap(gMapView);
            gNoteMarkersArray.push_back(labels[i]);
        } else {
            labels[i] = createKitMarker(plan.labels[i] ? plan.labels[i]
                                                       : makeKitLabel(plan.labelKeys[i], *shape));
        }
    }

    if (fresh) {
        // Added to what the shape id still has.
        drawn.shapes.insert(drawn.shapes.end(), shapes.begin(), shapes.end());
        std::move(plan.outlineKeys.begin(), plan.outlineKeys.end(),
                  std::back_inserter(drawn.shapeKeys));
        drawn.labels.insert(drawn.labels.end(), labels.begin(), labels.end());
        std::move(plan.labelKeys.begin(), plan.labelKeys.end(),
                  std::back_inserter(drawn.labelKeys));
    } else {
        drawn.shapes = std::move(shapes);
        drawn.shapeKeys = std::move(plan.outlineKeys);
        drawn.labels = std::move(labels);
        drawn.labelKeys = std::move(plan.labelKeys);
    }
    drawn.style = style;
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
