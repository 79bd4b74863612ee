// The selected point's actions: a new point at the map centre before or
// after it, its editor, deleting it (also when the editor asks), and showing
// its mark. The panel's buttons carry the selected point's id in their tags:
// delete mId, insert before mId + 10000, insert after mId + 20000, edit
// mId + 30000; -1 while no point is selected.

#include <algorithm>
#include <any>
#include <optional>

#include "core/AppGlobals.hpp"
#include "core/VEGeoLimited.hpp"
#include "kit/DeviceFeedback.hpp"
#include "library/MarkerViewController.hpp"
#include "measure/GMapsPoint.hpp"
#include "measure/VEPointView.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TableView.hpp"

using platform::Coordinate;

namespace {

constexpr int64_t kInsertBeforeTag = 10000;
constexpr int64_t kInsertAfterTag = 20000;
constexpr int64_t kEditTag = 30000;

// The position of the point whose id plus `offset` is the sender's tag.
std::optional<size_t> pointForTag(const MarkerList& points,
                                  const std::shared_ptr<platform::Control>& sender,
                                  int64_t offset) {
    if (!sender || sender->tag() == -1)
        return std::nullopt;
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i]->mId + offset == sender->tag())
            return i;
    }
    return std::nullopt;
}

std::optional<size_t> positionOf(const MarkerList& points, const MarkerObj& point) {
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].get() == &point)
            return i;
    }
    return std::nullopt;
}

std::shared_ptr<MeasurementObj> shapeOf(const ShapeList& shapes, const MarkerObj& point) {
    auto it = std::find_if(shapes.begin(), shapes.end(),
                           [&](const auto& s) { return s->shapeId == point.shapeId; });
    return it == shapes.end() ? nullptr : *it;
}

}  // namespace

std::shared_ptr<platform::KitMarker> VelmorantViewController::kitMarkerOfPoint(
    const MarkerObj& point) const {
    for (const auto& marker : gMarkersArray) {
        const auto* shown = std::any_cast<std::shared_ptr<MarkerObj>>(&marker->userData());
        if (shown && shown->get() == &point)
            return marker;
    }
    return nullptr;
}

std::shared_ptr<MarkerObj> VelmorantViewController::markerAtMapCenter(
    const MarkerObj& beside) const {
    const VEGeoLimited& geo = VEGeoLimited::sharedInstance();
    Coordinate displayed = platform::kCoordinateInvalid;
    Coordinate real = platform::kCoordinateInvalid;
    switch (AppGlobals::shared().mapEngine) {
        case MapEngineMapViewKit: {
            const Coordinate target = gMapView ? gMapView->camera().target : Coordinate{0, 0};
            displayed = real = target;
            if (kitShowsSatellite()) {
                geo.transform_earth_2_mars(target.latitude, target.longitude, displayed.latitude,
                                           displayed.longitude);
            } else {
                geo.transform_mars_2_earth(target.latitude, target.longitude, real.latitude,
                                           real.longitude);
            }
            break;
        }
        case MapEngineTileOverlay: {
            const Coordinate center = mapView->centerCoordinate();
            displayed = real = center;
            geo.transfromGuobiaoToMars(center.latitude, center.longitude, displayed.latitude,
                                       displayed.longitude);
            break;
        }
        default: {
            displayed = mapView->centerCoordinate();
            real = geo.guobiaoToHuoXing(displayed);
            break;
        }
    }
    auto marker = std::make_shared<MarkerObj>();
    marker->setCoordinate(displayed);
    marker->realCoordinate = real;
    marker->shapeType = beside.shapeType;
    marker->shapeId = beside.shapeId;
    // One more than the largest id: after an insert the last point of the
    // list need not hold the largest, and counting on from it gave two points
    // one id, so the panel's tags found the wrong one.
    int64_t largest = 0;
    for (const auto& p : *pointsArray)
        largest = std::max(largest, p->mId);
    marker->mId = largest + 1;
    return marker;
}

void VelmorantViewController::markUpdate(const std::shared_ptr<MarkerObj>& marker) {
    if (!marker)
        return;
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        if (auto kit = kitMarkerOfPoint(*marker)) {
            if (auto icon = std::dynamic_pointer_cast<GMapsPoint>(kit->iconView()))
                icon->setMark(marker->mark);
        }
    } else if (mapView) {
        if (auto view = std::dynamic_pointer_cast<VEPointView>(mapView->viewForAnnotation(marker)))
            view->setMark(marker->mark);
    }
}

namespace {

// Numbers the shape's points from `from` on by their place, and shows the
// new numbers on their marks.
void renumber(VelmorantViewController& screen, MeasurementObj& shape, size_t from) {
    MarkerList& points = *shape.pointsArray;
    const bool kit = AppGlobals::shared().mapEngine == MapEngineMapViewKit;
    for (size_t k = from; k < points.size(); ++k) {
        const auto& point = points[k];
        point->index = static_cast<int64_t>(k) + 1;
        if (kit) {
            if (auto marker = screen.kitMarkerOfPoint(*point)) {
                if (auto icon = std::dynamic_pointer_cast<GMapsPoint>(marker->iconView()))
                    icon->setMarker(point);
            }
        } else if (screen.mapView) {
            if (auto view = std::dynamic_pointer_cast<VEPointView>(
                    screen.mapView->viewForAnnotation(point)))
                view->setIndex(point->index);
        }
    }
}

enum class InsertSide { Before, After };

// Both inserts: a new point at the map centre next to the tagged one, in the
// screen's list and in its shape, with the shape renumbered and redrawn.
void insertMarker(VelmorantViewController& screen, const std::shared_ptr<platform::Control>& sender,
                  InsertSide side) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    MarkerList& all = *screen.pointsArray;
    const auto at =
        pointForTag(all, sender, side == InsertSide::Before ? kInsertBeforeTag : kInsertAfterTag);
    if (!at)
        return;
    const std::shared_ptr<MarkerObj> selected = all[*at];
    const auto shape = shapeOf(screen.nMeasureObj->shapesArray, *selected);
    const auto inShape = shape ? positionOf(*shape->pointsArray, *selected) : std::nullopt;
    if (!inShape)
        return;

    auto added = screen.markerAtMapCenter(*selected);
    size_t listAt = *at;
    size_t shapeAt = *inShape;
    if (side == InsertSide::Before) {
        added->index = selected->index;
    } else {
        added->index = selected->index + 1;
        added->isend = selected->isend;
        selected->isend = 0;
        ++listAt;
        ++shapeAt;
    }
    all.insert(all.begin() + static_cast<std::ptrdiff_t>(listAt), added);
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        screen.addKitMarker(added);
    } else if (screen.mapView) {
        screen.mapView->addAnnotation(added);
    }
    shape->pointsArray->insert(shape->pointsArray->begin() + static_cast<std::ptrdiff_t>(shapeAt),
                               added);
    renumber(screen, *shape, shapeAt);
    screen.updateShape(shape);
    screen.shapesTableView->reloadData();
    screen.statisticMeasurements();
}

}  // namespace

void VelmorantViewController::leftMarkerPressed(const std::shared_ptr<platform::Control>& sender) {
    insertMarker(*this, sender, InsertSide::Before);
}

void VelmorantViewController::rightMarkerPressed(const std::shared_ptr<platform::Control>& sender) {
    insertMarker(*this, sender, InsertSide::After);
}

void VelmorantViewController::editMarkerPressed(const std::shared_ptr<platform::Control>& sender) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    const auto at = pointForTag(*pointsArray, sender, kEditTag);
    if (!at)
        return;
    auto editor = std::make_shared<MarkerViewController>(
        AppGlobals::shared().isPad ? "MarkerViewControllerPad" : "MarkerViewController");
    editor->delegate = self();
    editor->marker = (*pointsArray)[*at];
    if (auto navigation = navigationController())
        navigation->pushViewController(editor, true);
}

void VelmorantViewController::deleteMarkerPressed(
    const std::shared_ptr<platform::Control>& sender) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    const auto at = pointForTag(*pointsArray, sender, 0);
    if (!at)
        return;
    const std::shared_ptr<MarkerObj> point = (*pointsArray)[*at];
    pointsArray->erase(pointsArray->begin() + static_cast<std::ptrdiff_t>(*at));
    deleteMarkerNow(point);
}

void VelmorantViewController::deleteMarker(const std::shared_ptr<MarkerObj>& marker) {
    if (!marker)
        return;
    pointsArray->erase(std::remove(pointsArray->begin(), pointsArray->end(), marker),
                       pointsArray->end());
    deleteMarkerNow(marker);
}

void VelmorantViewController::deleteMarkerNow(const std::shared_ptr<MarkerObj>& marker) {
    if (!marker)
        return;
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        if (auto kit = kitMarkerOfPoint(*marker)) {
            kit->setMap(nullptr);
            gMarkersArray.erase(std::remove(gMarkersArray.begin(), gMarkersArray.end(), kit),
                                gMarkersArray.end());
        }
    } else if (mapView) {
        mapView->removeAnnotation(marker);
    }

    ShapeList& shapes = nMeasureObj->shapesArray;
    std::shared_ptr<MeasurementObj> shape = shapeOf(shapes, *marker);
    if (!shape) {
        shapesTableView->reloadData();
        statisticMeasurements();
        return;
    }
    // The selection is kept by the shape it names, so that shapes taken away
    // below cannot leave it naming another shape or none.
    const std::shared_ptr<MeasurementObj> selected =
        shapeSelectedIdx >= 1 && shapeSelectedIdx <= static_cast<int64_t>(shapes.size())
            ? shapes[shapeSelectedIdx - 1]
            : nullptr;

    if (const auto former = positionOf(*shape->pointsArray, *marker)) {
        shape->pointsArray->erase(shape->pointsArray->begin() +
                                  static_cast<std::ptrdiff_t>(*former));
        if (!shape->pointsArray->empty()) {
            // The point before a deleted last one ends the shape from now on,
            // not only once a save has marked it.
            shape->pointsArray->back()->isend = 1;
            renumber(*this, *shape, *former);
        }
    }

    // Shapes left without points go, from this one to the end; the
    // measurement keeps its last shape.
    auto from = std::find(shapes.begin(), shapes.end(), shape);
    for (auto it = from; it != shapes.end();) {
        if (!(*it)->pointsArray->empty()) {
            ++it;
            continue;
        }
        if (shapes.size() == 1)
            break;
        it = shapes.erase(it);
    }

    const int64_t count = static_cast<int64_t>(shapes.size());
    const bool shapeRemoved = std::find(shapes.begin(), shapes.end(), shape) == shapes.end();
    if (shapeRemoved) {
        shape = shapes.back();
        shapeSelectedIdx = count;
    } else if (selected) {
        auto still = std::find(shapes.begin(), shapes.end(), selected);
        shapeSelectedIdx = still == shapes.end() ? count : (still - shapes.begin()) + 1;
    }
    updateShape(shape);
    shapesTableView->reloadData();
    statisticMeasurements();
}
