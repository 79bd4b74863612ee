// The measuring screen's live results: each shape's values, the totals of
// the whole measurement, the statistics panel, and the red line from the
// followed shape to the map centre.
//
// Lengths are WGS-84 geodesic distances (GeographicLib) between the points'
// measuring coordinates: the WGS-84 one on the tile engine, the displayed one
// on the other two, as the drawing measures them. Polygon areas are shoelace
// areas over local metre offsets from the first point (accurate to a small
// fraction of a per cent for fields of a few kilometres); circles and
// rectangles use their closed formulas. Coincident points measure 0 and
// add nothing.

#include <algorithm>
#include <any>
#include <cmath>
#include <vector>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VEAnnotation.hpp"
#include "core/VECoreManager.hpp"
#include "core/VEGeoLimited.hpp"
#include "kit/SFCSBView.hpp"
#include "measure/ShapeDrawing.hpp"
#include "measure/VELabel.hpp"
#include "measure/VELine.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/graphics/TextLayout.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/ui/LayoutConstraint.hpp"

using platform::Coordinate;

namespace {

// The circle's constants as the app has always written them.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

double lengthBetween(const Coordinate& a, const Coordinate& b) {
    return platform::distanceBetweenLocations(a, b);
}

// The points' measuring coordinates (MarkerObj answers the WGS-84 one on the
// tile engine).
std::vector<Coordinate> coordinatesOf(const MeasurementObj& shape) {
    std::vector<Coordinate> out;
    out.reserve(shape.pointsArray->size());
    for (const auto& p : *shape.pointsArray)
        out.push_back(p->coordinate());
    return out;
}

// A shape's values and, when it is the selected one, its panel text. An
// empty text hides the panel.
struct ShapeResult {
    StatisticObj values;
    bool measured = false;  // enough points to measure anything
    std::string text;
};

// `m` keeps the lengths and offsets of the shape's points from the last
// time, so a point added measures only its own sides.
ShapeResult measureShape(const MeasurementObj& shape, const StatisticObj& previous,
                         PathMeasures& m) {
    const AppGlobals& g = AppGlobals::shared();
    m.setPoints(coordinatesOf(shape));
    const std::vector<Coordinate>& p = m.points();
    const size_t n = p.size();
    ShapeResult r;
    // Values this screen does not compute (a rectangle's width and height
    // come from the detail screen's measuring) stay as they were while the
    // shape is measured at all.
    r.values = previous;
    auto distanceText = [](double meters) {
        return VECoreManager::stringFromDistance(meters, false);
    };
    auto perimeterText = [](double meters) {
        return VECoreManager::stringFromDistance(meters, true);
    };
    switch (shape.shapeType) {
        case ShapeTypeRectangle: {
            if (n < 2)
                break;
            const Coordinate c1{p.front().latitude, p.front().longitude};
            const Coordinate c2{p.front().latitude, p.back().longitude};
            const Coordinate c3{p.back().latitude, p.back().longitude};
            const double w = lengthBetween(c2, c1);
            const double h = lengthBetween(c3, c2);
            r.measured = true;
            r.values.perimeterValue = 2 * (w + h);
            r.values.areaValue = w * h;
            r.text = platform::format(
                "🅟 %@%@\n🅐 %@%@", perimeterText(r.values.perimeterValue), g.perimeterUnitLabel,
                VECoreManager::stringFromArea(r.values.areaValue), g.areaUnitLabel);
            break;
        }
        case ShapeTypeCircle: {
            if (n < 2)
                break;
            const double radius = lengthBetween(p.back(), p.front());
            r.measured = true;
            r.values.perimeterValue = radius * kTwoPi;
            r.values.areaValue = radius * (radius * kPi);
            r.values.radiusValue = radius;
            r.text = platform::format(
                "🅡 %@%@ 🅟 %@%@\n🅐 %@%@", distanceText(radius), g.distanceUnitLabel,
                perimeterText(r.values.perimeterValue), g.perimeterUnitLabel,
                VECoreManager::stringFromArea(r.values.areaValue), g.areaUnitLabel);
            break;
        }
        case ShapeTypeLine:
        case ShapeTypeAsterisk: {
            if (n < 2)
                break;
            // A line runs from point to point, an asterisk's rays from its
            // first point.
            double total = 0;
            for (size_t k = 1; k < n; ++k)
                total += shape.shapeType == ShapeTypeLine ? m.forward(k) : m.fromFirst(k);
            r.measured = true;
            r.values.distanceValue = total;
            r.text = platform::format("🅓 %@%@", distanceText(total), g.distanceUnitLabel);
            break;
        }
        case ShapeTypePolygon: {
            double perimeter = 0;
            for (size_t k = 1; k < n; ++k) {
                const double d = m.back(k);
                if (d > 0)
                    perimeter += d;
            }
            if (n >= 3) {
                const double closing = m.toFirst(n - 1);
                if (closing > 0)
                    perimeter += closing;
                r.measured = true;
                r.values.perimeterValue = perimeter;
                r.values.areaValue = VECoreManager::areaCalculate(m.offsets());
                r.text = platform::format(
                    "🅟 %@%@\n🅐 %@%@", perimeterText(perimeter), g.perimeterUnitLabel,
                    VECoreManager::stringFromArea(r.values.areaValue), g.areaUnitLabel);
            } else if (n == 2 && perimeter > 0) {
                // One side: a length, and no area any more.
                r.measured = true;
                r.values.perimeterValue = perimeter;
                r.values.areaValue = 0;
                r.text = platform::format("🅓 %@%@", distanceText(perimeter), g.distanceUnitLabel);
            }
            break;
        }
        default:
            break;
    }
    // Too few (distinct) points: nothing is measured, so nothing may be left
    // of an earlier measuring to be saved or shared.
    if (!r.measured)
        r.values = StatisticObj{};
    return r;
}

}  // namespace

void VelmorantViewController::generateShapes() {
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        refreshMapViewKit();
    } else {
        refreshAppleMaps();
    }
    statisticMeasurements();
}

void VelmorantViewController::clampShapeSelectedIdx() {
    const int64_t count = nMeasureObj ? static_cast<int64_t>(nMeasureObj->shapesArray.size()) : 0;
    shapeSelectedIdx = std::clamp<int64_t>(shapeSelectedIdx, 0, count);
}

std::shared_ptr<MeasurementObj> VelmorantViewController::followedShape() {
    clampShapeSelectedIdx();
    if (!nMeasureObj || nMeasureObj->shapesArray.empty())
        return nullptr;
    const auto& shapes = nMeasureObj->shapesArray;
    return shapeSelectedIdx == 0 ? shapes.back() : shapes[shapeSelectedIdx - 1];
}

void VelmorantViewController::statisticMeasurements() {
    clampShapeSelectedIdx();
    const ShapeList& shapes = nMeasureObj->shapesArray;

    if (!pointsArray || pointsArray->size() < 2) {
        // Nothing is measured below two points; zero what an earlier
        // measuring left, so the totals row and a save see no old values.
        totalDistance = totalPerimeter = totalArea = 0;
        for (const auto& shape : shapes) {
            if (shape->statObj && shape->shapeType != ShapeTypeUntyped)
                *shape->statObj = StatisticObj{};
        }
        updateStatisticValueLabel("");
        return;
    }

    // Totals from the value labels on the active map, hidden ones included,
    // in the map's order.
    double distance = 0, perimeter = 0, area = 0;
    auto add = [&](const VEAnnotation& label) {
        if (label.shapeType == ShapeTypeLine || label.shapeType == ShapeTypeAsterisk)
            distance += label.distance;
        perimeter += label.perimeter;
        area += label.area;
    };
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        for (const auto& marker : gNoteMarkersArray) {
            if (const auto* label =
                    std::any_cast<std::shared_ptr<VEAnnotation>>(&marker->userData())) {
                if (*label)
                    add(**label);
            }
        }
    } else if (mapView) {
        for (const auto& annotation : mapView->annotations()) {
            if (const auto* label = dynamic_cast<const VEAnnotation*>(annotation.get()))
                add(*label);
        }
    }
    totalDistance = distance;
    totalPerimeter = perimeter;
    totalArea = area;

    if (shapeSelectedIdx == 0)
        updateStatisticValueLabel(updateTotalStatisticValue(false));

    for (size_t i = 0; i < shapes.size(); ++i) {
        const auto& shape = shapes[i];
        if (shape->shapeType == ShapeTypeUntyped || !shape->statObj)
            continue;
        const ShapeResult result =
            measureShape(*shape, *shape->statObj, drawings().measuresOf(shape).statistics);
        *shape->statObj = result.values;
        if (static_cast<int64_t>(i) + 1 == shapeSelectedIdx)
            updateStatisticValueLabel(result.text);
    }
}

std::string VelmorantViewController::updateTotalStatisticValue(bool shortForm) const {
    const AppGlobals& g = AppGlobals::shared();
    const std::string distance = VECoreManager::stringFromDistance(totalDistance, false);
    const std::string perimeter = VECoreManager::stringFromDistance(totalPerimeter, true);
    const std::string area = VECoreManager::stringFromArea(totalArea);
    if (totalArea > 0 && totalDistance > 0) {
        return platform::format(shortForm ? "D%@ %@\nA%@ %@" : "∑(🅓) %@ %@\n∑(🅐) %@ %@", distance,
                                g.distanceUnitLabel, area, g.areaUnitLabel);
    }
    if (totalArea == 0 && totalDistance > 0) {
        return platform::format(shortForm ? "🅓 %@%@" : "∑(🅓) %@ %@", distance, g.distanceUnitLabel);
    }
    if (totalArea > 0 && totalDistance == 0) {
        return platform::format(shortForm ? "🅟%@%@\n🅐%@%@" : "∑(🅟) %@ %@\n∑(🅐) %@ %@", perimeter,
                                g.perimeterUnitLabel, area, g.areaUnitLabel);
    }
    return "";
}

void VelmorantViewController::updateStatisticValueLabel(const std::string& text) {
    if (text.empty()) {
        statisticValueLabel->setText("");
        statisticView->setHidden(true);
        return;
    }
    statisticView->setHidden(false);
    // Sized one turn later, as the panel has always been: a text set twice in
    // one turn sizes the panel once, to the last text.
    std::weak_ptr<VelmorantViewController> weak = self();
    platform::RunLoop::main().async([weak, text] {
        auto s = weak.lock();
        if (!s)
            return;
        const bool pad = AppGlobals::shared().isPad;
        const platform::Size size = platform::measureText(text, s->statisticValueLabel->font());
        s->statisticValueLabel->setText(text);
        const double width = std::ceil(size.width) + (pad ? 25 + 78 + 30 : 15 + 44 + 15);
        double height = std::ceil(size.height) + (pad ? 4 + 20 : 4 + 10);
        if (!pad)
            height = std::max(height, 44.0);
        s->statisticWidthLayout->setConstant(width);
        s->statisticHeightLayout->setConstant(height);
    });
}

// ---- The red line --------------------------------------------------------------------------

double VelmorantViewController::updateCenterRedline() {
    if (fullScreen || targetDisplayMode > CenterDisplayModeTargetLine)
        return 0;
    auto removeLine = [this] {
        if (centerLine && mapView)
            mapView->removeOverlay(centerLine);
        centerLine.reset();
    };
    const auto shape = followedShape();
    if (!mapView || !shape || shape->pointsArray->empty()) {
        removeLine();
        return 0;
    }
    // An asterisk's rays start at its first point; every other shape grows
    // from its last.
    const auto& anchor = shape->shapeType == ShapeTypeAsterisk ? shape->pointsArray->front()
                                                               : shape->pointsArray->back();
    const Coordinate center = mapView->centerCoordinate();
    // Measured in WGS-84: the platform map shows the shifted datum inside
    // China, the tile engine's map is WGS-84 already.
    const Coordinate centerWgs84 = AppGlobals::shared().mapEngine == MapEngineAppleMapKit
                                       ? VEGeoLimited::sharedInstance().guobiaoToHuoXing(center)
                                       : center;
    const double distance = lengthBetween(centerWgs84, anchor->realCoordinate);
    if (!(distance > 0)) {
        removeLine();
        return 0;
    }
    auto line = VELine::polylineWithCoordinates({center, anchor->coordinate()});
    line->lineId = kCenterLineId;
    line->shapeType = ShapeTypePolygon;
    line->title = platform::format("%ld", static_cast<long>(line->lineId));
    // The new line goes on before the old one comes off, so the map never
    // shows a frame without it.
    mapView->addOverlay(line);
    if (centerLine)
        mapView->removeOverlay(centerLine);
    centerLine = line;
    return distance;
}

double VelmorantViewController::updateCenterRedlineGMaps() {
    if (fullScreen || targetDisplayMode > CenterDisplayModeTargetLine)
        return 0;
    if (centerLineGMaps) {
        centerLineGMaps->setMap(nullptr);
        centerLineGMaps.reset();
    }
    const auto shape = followedShape();
    if (!gMapView || !shape || shape->pointsArray->empty())
        return 0;
    const auto& anchor = shape->shapeType == ShapeTypeAsterisk ? shape->pointsArray->front()
                                                               : shape->pointsArray->back();
    // Both ends in the datum of the map type shown: WGS-84 on satellite and
    // hybrid imagery, the shifted datum otherwise.
    const Coordinate target = gMapView->camera().target;
    const Coordinate end = kitShowsSatellite() ? anchor->realCoordinate : anchor->coordinate();
    const double distance = lengthBetween(target, end);
    if (!(distance > 0))
        return 0;
    platform::KitPath path;
    path.addCoordinate(target);
    path.addCoordinate(end);
    auto line = platform::KitPolyline::make(path);
    line->setStrokeWidth(AppGlobals::shared().isPad ? 4 : 2);
    line->setStrokeColor(platform::Color::rgba8(255, 0, 0));
    line->setUserData(kCenterLineId);
    line->setMap(gMapView);
    centerLineGMaps = line;
    return distance;
}
