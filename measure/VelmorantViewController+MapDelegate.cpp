// The measuring screen as the platform map view's delegate: the renderers of
// its overlays, the views of its points and value labels, point selection,
// the map's movements with the centre coordinate label, a dragged point, and
// taking one shape's drawings off either engine.

#include <algorithm>
#include <any>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VEAnnotation.hpp"
#include "core/VECoreManager.hpp"
#include "core/VEGeoLimited.hpp"
#include "kit/SFCSBView.hpp"
#include "measure/ShapeDrawing.hpp"
#include "measure/VEAnnotationView.hpp"
#include "measure/VECircle.hpp"
#include "measure/VELine.hpp"
#include "measure/VEPointView.hpp"
#include "measure/VEPolygon.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/map/OverlayRenderer.hpp"
#include "platform/map/TileOverlay.hpp"
#include "platform/map/TileOverlayRenderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextField.hpp"

using platform::Color;

namespace {

// The renderers' colours when a shape has no colour of its own.
const Color kLineColor = Color::rgba8(29, 109, 230);
const Color kAsteriskColor = Color::rgba8(255, 126, 0);
const Color kRectangleColor = Color::rgba8(79, 57, 116);
const Color kPolygonColor = Color::rgba8(60, 185, 0);
const Color kCircleColor = Color::rgba8(253, 215, 55);
const Color kCenterLineColor = Color::rgba8(255, 0, 0);

// Both identifiers go to the view constructors, but only the note identifier is ever dequeued;
// point views are built new on each request.
constexpr const char* kNoteReuseIdentifier = "NoteAnnotationView";
constexpr const char* kPointReuseIdentifier = "VEPointView";
// The tag passed to showPopTip along with a selected point's altitude text.
constexpr int64_t kAltitudeTipTag = 5000;
// How long the centre coordinate label takes both to fade out when the map starts moving and to
// fade back in once its text is rebuilt.
constexpr double kLabelFadeSeconds = 0.1;

// Stroke width for every overlay renderer here: 4 points on a tablet, 2 on a phone.
double lineWidth() {
    return AppGlobals::shared().isPad ? 4 : 2;
}

// Polygons and circles are filled with their stroke colour at half strength.
void styleShape(platform::OverlayPathRenderer& renderer, std::optional<Color> stroke) {
    renderer.setLineWidth(lineWidth());
    // Without a colour, only the width is set and the renderer keeps its own stroke and fill.
    if (!stroke)
        return;
    renderer.setStrokeColor(*stroke);
    renderer.setFillColor(stroke->withAlpha(0.5));
}

// A shape's own hex string wins over the fallback; an empty string yields the fallback, which may
// itself be nullopt.
std::optional<Color> colorOf(const std::string& hex, std::optional<Color> fallback) {
    if (!hex.empty())
        return VECoreManager::colorByHex(hex);
    return fallback;
}

}  // namespace

// ---- Renderers and views -------------------------------------------------------------------

std::shared_ptr<platform::OverlayRenderer> VelmorantViewController::mapViewRendererForOverlay(
    platform::MapView&, const std::shared_ptr<platform::Overlay>& overlay) {
    // Overlays are matched by dynamic type in order: line, polygon, circle, tile overlay; any
    // other kind gets no renderer (nullptr).
    if (auto line = std::dynamic_pointer_cast<VELine>(overlay)) {
        auto renderer = std::make_shared<platform::PolylineRenderer>(line);
        std::optional<Color> stroke;
        // The centre line is picked out by its id before any shape type is checked, so it keeps
        // its fixed colour whatever shape type it carries.
        if (line->lineId == kCenterLineId) {
            stroke = kCenterLineColor;
        } else if (line->shapeType == ShapeTypeLine) {
            stroke = colorOf(line->strokeColor, kLineColor);
        } else if (line->shapeType == ShapeTypeAsterisk) {
            stroke = colorOf(line->strokeColor, kAsteriskColor);
        }
        // A line of any other shape type gets no stroke colour here and keeps the renderer's
        // default, though its width is still set.
        if (stroke)
            renderer->setStrokeColor(*stroke);
        renderer->setLineWidth(lineWidth());
        return renderer;
    }
    if (auto polygon = std::dynamic_pointer_cast<VEPolygon>(overlay)) {
        auto renderer = std::make_shared<platform::PolygonRenderer>(polygon);
        std::optional<Color> fallback;
        // Only rectangles and polygons have a fallback; a polygon of another type with no hex of
        // its own gets only the width.
        if (polygon->shapeType == ShapeTypeRectangle) {
            fallback = kRectangleColor;
        } else if (polygon->shapeType == ShapeTypePolygon) {
            fallback = kPolygonColor;
        }
        styleShape(*renderer, colorOf(polygon->strokeColor, fallback));
        return renderer;
    }
    if (auto circle = std::dynamic_pointer_cast<VECircle>(overlay)) {
        auto renderer = std::make_shared<platform::CircleRenderer>(circle);
        styleShape(*renderer, colorOf(circle->strokeColor, kCircleColor));
        return renderer;
    }
    if (auto tiles = std::dynamic_pointer_cast<platform::TileOverlay>(overlay))
        return std::make_shared<platform::TileOverlayRenderer>(tiles);
    return nullptr;
}

// Builds a value label's text: a plain distance with its unit when the label shows no area,
// otherwise perimeter and area lines, with a radius line first for circles.
std::string VelmorantViewController::valueTextOfLabel(const VEAnnotation& label) const {
    const AppGlobals& g = AppGlobals::shared();
    if (!label.showArea) {
        return platform::format("%@ %@", VECoreManager::stringFromDistance(label.distance, false),
                                g.distanceUnitLabel);
    }
    // The perimeter is formatted with the flag true and distance and radius with false; the flag
    // goes straight to stringFromDistance.
    const std::string perimeter = VECoreManager::stringFromDistance(label.perimeter, true);
    const std::string area = VECoreManager::stringFromArea(label.area);
    std::string text;
    if (label.shapeType == ShapeTypeCircle) {
        text = platform::format(
            "🅡 %@ %@\n🅟 %@ %@\n🅐 %@ %@", VECoreManager::stringFromDistance(label.radius, false),
            g.distanceUnitLabel, perimeter, g.perimeterUnitLabel, area, g.areaUnitLabel);
    } else {
        text = platform::format("🅓 %@ %@\n🅐 %@ %@", perimeter, g.perimeterUnitLabel, area,
                                g.areaUnitLabel);
    }
    // The text goes through assignValueToLastMarker, which as shown returns it unchanged.
    return assignValueToLastMarker(text, label.shapeId);
}

std::shared_ptr<platform::AnnotationView> VelmorantViewController::mapViewViewForAnnotation(
    platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) {
    if (auto label = std::dynamic_pointer_cast<VEAnnotation>(annotation)) {
        // A reused label view is re-pointed at the new annotation; a new view is made only when
        // the queue gives none, or one of another class.
        auto view = std::dynamic_pointer_cast<VEAnnotationView>(
            map.dequeueReusableAnnotationView(kNoteReuseIdentifier));
        if (view) {
            view->setAnnotation(annotation);
        } else {
            view = std::make_shared<VEAnnotationView>(annotation, kNoteReuseIdentifier);
        }
        // Area labels are full size and upright; distance labels are mini and turned by the
        // label's angle less the camera heading, e.g. angle 30 with heading 10 gives 20.
        if (label->showArea) {
            view->setMini(false);
            view->setAngle(0);
            view->setHidden(!areaDisplay);
        } else {
            view->setAngle(label->angle - map.camera().heading);
            view->setMini(true);
            view->setHidden(!distanceDisplay);
        }
        view->setValue(valueTextOfLabel(*label));
        return view;
    }
    if (auto marker = std::dynamic_pointer_cast<MarkerObj>(annotation)) {
        auto view = std::make_shared<VEPointView>(annotation, kPointReuseIdentifier);
        view->setMapView(mapView);
        view->setDelegate(self());
        view->setType(marker->shapeType);
        view->setIndex(marker->index);
        view->setMark(marker->mark);
        // Any other display mode leaves hideView uncalled, so the view keeps its own default.
        if (pointDisplayMode == PointDisplayModeFull) {
            view->hideView(false);
        } else if (pointDisplayMode == PointDisplayModeSmall) {
            view->hideView(true);
        }
        return view;
    }
    return nullptr;
}

// ---- Point selection -----------------------------------------------------------------------

void VelmorantViewController::mapViewDidSelectAnnotationView(
    platform::MapView&, const std::shared_ptr<platform::AnnotationView>& view) {
    // Both casts must succeed, so only point views on a MarkerObj are handled; label views and any
    // others are ignored.
    auto pointView = std::dynamic_pointer_cast<VEPointView>(view);
    auto marker = std::dynamic_pointer_cast<MarkerObj>(view ? view->annotation() : nullptr);
    if (!pointView || !marker)
        return;
    const AppGlobals& g = AppGlobals::shared();
    // The previously tapped point is un-tapped first, so at most one point view shows as tapped.
    if (pointSelected)
        pointSelected->setTapped(false);
    pointSelected = pointView;
    pointView->setTapped(true);

    // The altitude tip shows only for a known altitude; movedAnnotation resets a dragged point's
    // altitude to AltitudeUnknown.
    if (marker->alt != AltitudeUnknown) {
        showPopTip(pointView,
                   platform::format("%@ %@", VECoreManager::stringFromAltitude(marker->alt),
                                    g.altitudeUnitLabel),
                   kAltitudeTipTag);
    }

    markerActionView->setAlpha(1);
    // Each action button gets the marker id plus its own offset (delete +0, left insert +10000,
    // right insert +20000, edit +30000), so one tag names both action and marker; marker 7 gives
    // 7, 10007, 20007 and 30007.
    deleteMarkerBtn->setTag(marker->mId);
    editMarkerBtn->setTag(marker->mId + 30000);
    // Insert buttons are offered only for lines, asterisks and polygons; rectangles and circles
    // hide them and get the shorter panel.
    const bool insertable = marker->shapeType == ShapeTypeLine ||
                            marker->shapeType == ShapeTypeAsterisk ||
                            marker->shapeType == ShapeTypePolygon;
    if (insertable) {
        leftInsertMarkerBtn->setAlpha(1);
        leftInsertMarkerBtn->setTag(marker->mId + 10000);
        rightInsertMarkerBtn->setAlpha(1);
        rightInsertMarkerBtn->setTag(marker->mId + 20000);
    } else {
        leftInsertMarkerBtn->setAlpha(0);
        rightInsertMarkerBtn->setAlpha(0);
    }
    // The panel height follows whether the insert buttons show; see pointActionsHeight.
    markerActionViewHeightLayout->setConstant(pointActionsHeight(insertable));
    markerIsSelected = true;
    // Selecting a point also dismisses the search field's keyboard.
    topbarSearchField->resignFirstResponder();
}

void VelmorantViewController::mapViewDidDeselectAnnotationView(
    platform::MapView&, const std::shared_ptr<platform::AnnotationView>& view) {
    // Only deselecting the tapped point view resets the point actions; deselecting any other view
    // leaves them as they are.
    if (view && view == pointSelected)
        resetMarkerSelected();
}

void VelmorantViewController::resetMarkerSelected() {
    if (pointSelected) {
        pointSelected->setTapped(false);
        pointSelected.reset();
    }
    // All five buttons go back to tag -1, queryAltMarkerBtn included, though selection here never
    // sets its tag.
    for (const auto& button : {deleteMarkerBtn, leftInsertMarkerBtn, rightInsertMarkerBtn,
                               editMarkerBtn, queryAltMarkerBtn}) {
        button->setTag(-1);
    }
    markerActionView->setAlpha(0);
}

// ---- Map movement and the centre label -----------------------------------------------------

void VelmorantViewController::mapViewRegionWillChangeAnimated(platform::MapView&, bool) {
    // draggingMap stays true from the start of a region change until
    // mapViewRegionDidChangeAnimated clears it.
    draggingMap = true;
    // The completion holds only a weak reference, so a screen gone by the time the fade ends is
    // not touched.
    std::weak_ptr<VelmorantViewController> weak = self();
    platform::View::animate(
        kLabelFadeSeconds, [this] { centerCoordinateLabel->setAlpha(0); },
        [weak](bool) {
            if (auto s = weak.lock())
                s->centerDisplayBtn->setBackgroundImage(platform::imageNamed("tt3"));
        });
}

void VelmorantViewController::mapViewRegionDidChangeAnimated(platform::MapView& map, bool) {
    draggingMap = false;
    const platform::Coordinate center = map.centerCoordinate();
    // With the AppleMapKit engine the map's centre goes through guobiaoToHuoXing before it is
    // stored; other engines store it as it is.
    realCoordinate = AppGlobals::shared().mapEngine == MapEngineAppleMapKit
                         ? VEGeoLimited::sharedInstance().guobiaoToHuoXing(center)
                         : center;
    // updateCenterRedline's result becomes redlineDistance, which decides below whether the label
    // shows a distance line.
    redlineDistance = updateCenterRedline();
    updateCenterCoordinateLabel();
}

void VelmorantViewController::updateCenterCoordinateLabel() {
    const AppGlobals& g = AppGlobals::shared();
    const std::string coordinate = VECoreManager::stringFromCoordinate(realCoordinate);
    std::string text;
    double height = 0;
    double wider = 0;
    // A positive red line distance gives two lines, the distance with its unit over the
    // coordinate, and a taller pill; on a phone that is 32 points high against 22 for the single
    // coordinate line.
    if (redlineDistance > 0) {
        text = platform::format(
            "%@\n%@",
            platform::format("%@ %@", VECoreManager::stringFromDistance(redlineDistance, false),
                             g.distanceUnitLabel),
            coordinate);
        height = g.isPad ? 64 : 32;
        wider = g.isPad ? 30 : 15;
    } else {
        text = coordinate;
        height = g.isPad ? 40 : 22;
        wider = g.isPad ? 25 : 15;
    }
    // The width is measured from the text and font with the extra width and height passed in, so
    // the width constraint fits the text.
    const double width = Toolbox::widthOfText(text, centerCoordinateLabel->font(), wider, height);
    centerCoordinateLabelHeightLayout->setConstant(height);
    centerCoorindateLabelWidthLayout->setConstant(width);
    // A corner radius of half the height rounds the ends fully: 16 for a 32-point label.
    centerCoordinateLabel->layer().setCornerRadius(height / 2);
    centerCoordinateLabel->setText(text);
    // Only a label faded out by a region change is faded back in, and updateCenterDisplay runs
    // once that fade ends.
    if (centerCoordinateLabel->alpha() == 0) {
        std::weak_ptr<VelmorantViewController> weak = self();
        platform::View::animate(
            kLabelFadeSeconds, [this] { centerCoordinateLabel->setAlpha(1); },
            [weak](bool) {
                if (auto s = weak.lock())
                    s->updateCenterDisplay();
            });
    }
}

// ---- A dragged point -----------------------------------------------------------------------

void VelmorantViewController::movedAnnotation(const std::shared_ptr<MarkerObj>& marker) {
    if (!marker)
        return;
    // The moved point's altitude is reset first, so it stays reset even when an early return below
    // is taken.
    marker->alt = AltitudeUnknown;
    const auto& shapes = nMeasureObj->shapesArray;
    auto it = std::find_if(shapes.begin(), shapes.end(),
                           [&](const auto& s) { return s->shapeId == marker->shapeId; });
    // A point whose shape is not in the list, or whose shape has fewer than two points, changes
    // nothing more.
    if (it == shapes.end() || (*it)->pointsArray->size() < 2)
        return;
    // The red line follows the selected shape, or the last one while the
    // totals are shown.
    std::shared_ptr<MeasurementObj> followed;
    // shapeSelectedIdx counts from 1, with 0 standing for all shapes; 2 follows shapes[1], and any
    // value out of range follows nothing.
    if (shapeSelectedIdx >= 1 && shapeSelectedIdx <= static_cast<int64_t>(shapes.size())) {
        followed = shapes[shapeSelectedIdx - 1];
    } else if (shapeSelectedIdx == 0 && !shapes.empty()) {
        followed = shapes.back();
    }
    // The red line is redrawn only when the moved point is the followed shape's last point.
    if (followed && !followed->pointsArray->empty() && followed->pointsArray->back() == marker)
        updateCenterRedline();
    // Then the moved point's own shape is redrawn, the totals recomputed and the table reloaded,
    // in that order.
    updateShape(*it);
    statisticMeasurements();
    shapesTableView->reloadData();
}

// ---- Taking a shape off the map ------------------------------------------------------------

namespace {

template <typename T>
bool hasShapeId(const std::shared_ptr<T>& object, int64_t shapeId) {
    // userData must hold exactly an int64_t; any other type or an empty value gives a null pointer
    // and no match.
    const int64_t* id = std::any_cast<int64_t>(&object->userData());
    return id && *id == shapeId;
}

// Takes the objects that match off the kit map and out of the list; only the
// first when `firstOnly`.
template <typename T, typename Match>
void takeOff(std::vector<std::shared_ptr<T>>& list, Match match, bool firstOnly) {
    // erase returns the next element, so the iterator advances only on a non-match; incrementing
    // after an erase would skip an element or run past the end.
    for (auto it = list.begin(); it != list.end();) {
        if (match(*it)) {
            (*it)->setMap(nullptr);
            it = list.erase(it);
            // With firstOnly the loop stops after the first object taken off, leaving any later
            // matches in place.
            if (firstOnly)
                return;
        } else {
            ++it;
        }
    }
}

}  // namespace

void VelmorantViewController::removeShape(const std::shared_ptr<MeasurementObj>& shape) {
    if (!shape)
        return;
    const int64_t shapeId = shape->shapeId;
    // On the kit engine the shape's objects come off the kit lists first, then forgetGoneFromKit
    // gets the shape's kit drawing record.
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        removeShapeFromMapViewKit(shapeId);
        forgetGoneFromKit(drawings().onKit[shapeId]);
        return;
    }
    if (!mapView)
        return;
    // What the shape drew is known, so it is found without looking through
    // everything on the map.
    MapShapeDrawing& drawn = drawings().onMap[shapeId];
    forgetGoneFromMap(drawn);
    // When takesOffAtOnce rejects the record, the shape is found by searching the whole map
    // instead, and the record is cleaned again afterwards.
    if (!takesOffAtOnce(drawn)) {
        removeShapeFromAppleMaps(shapeId);
        forgetGoneFromMap(drawn);
        return;
    }
    // Otherwise the recorded labels and overlays are removed directly and the shape's record is
    // dropped.
    mapView->removeAnnotations({drawn.labels.begin(), drawn.labels.end()});
    mapView->removeOverlays(drawn.overlays);
    drawings().onMap.erase(shapeId);
}

// Labels and lines lose every match; circles and polygons lose only the first.
void VelmorantViewController::removeShapeFromMapViewKit(int64_t shapeId) {
    // Kit objects carry their shape: a label marker its VEAnnotation, a
    // line, circle or polygon the shape's id.
    takeOff(
        gNoteMarkersArray,
        [shapeId](const auto& marker) {
            // Label markers carry a shared_ptr to a VEAnnotation rather than an id, so the cast
            // and a non-null check come before the id compare.
            const auto* label = std::any_cast<std::shared_ptr<VEAnnotation>>(&marker->userData());
            return label && *label && (*label)->shapeId == shapeId;
        },
        false);
    takeOff(
        gLinesArray, [shapeId](const auto& line) { return hasShapeId(line, shapeId); }, false);
    takeOff(
        gCirclesArray, [shapeId](const auto& c) { return hasShapeId(c, shapeId); }, true);
    takeOff(
        gPolygonsArray, [shapeId](const auto& p) { return hasShapeId(p, shapeId); }, true);
}

// Searches everything on the platform map; all of the shape's labels are collected and removed in
// one call.
void VelmorantViewController::removeShapeFromAppleMaps(int64_t shapeId) {
    std::vector<std::shared_ptr<platform::Annotation>> labels;
    for (const auto& annotation : mapView->annotations()) {
        auto label = std::dynamic_pointer_cast<VEAnnotation>(annotation);
        if (label && label->shapeId == shapeId)
            labels.push_back(label);
    }
    mapView->removeAnnotations(labels);
    // auto drops the reference, so the loop runs over a local copy and removing overlays from the
    // map does not disturb it.
    const auto overlays = mapView->overlays();
    for (const auto& overlay : overlays) {
        if (auto line = std::dynamic_pointer_cast<VELine>(overlay)) {
            // Lines are matched by lineId, and every matching line is removed while the loop goes
            // on.
            if (line->lineId == shapeId)
                mapView->removeOverlay(line);
            continue;
        }
        auto polygon = std::dynamic_pointer_cast<VEPolygon>(overlay);
        auto circle = std::dynamic_pointer_cast<VECircle>(overlay);
        // The first matching polygon or circle ends the search, so any overlay after it stays,
        // lines included.
        if ((polygon && polygon->polygonId == shapeId) || (circle && circle->circleId == shapeId)) {
            mapView->removeOverlay(overlay);
            break;
        }
    }
}

// Returns the text as given; the shape id is ignored.
std::string VelmorantViewController::assignValueToLastMarker(const std::string& text,
                                                             int64_t) const {
    return text;
}

// ---- User location -------------------------------------------------------------------------

void VelmorantViewController::mapViewDidUpdateUserLocation(platform::MapView&,
                                                           const platform::Coordinate& location) {
    // Each user location update recentres the platform map on it.
    setRegionByCoordinate(location);
}

void VelmorantViewController::setRegionByCoordinate(const platform::Coordinate& coordinate) {
    // An animated region of a fixed 0.01-degree span both ways; nothing happens without a platform
    // map view.
    if (mapView)
        mapView->setRegion(platform::makeCoordinateRegion(coordinate, 0.01, 0.01), true);
}

double VelmorantViewController::pointActionsHeight(bool insertable) {
    // A tablet's three buttons end at 206 points; at 205 the altitude
    // button lost its last point, so the panel keeps the 2-point margin it
    // has above them.
    if (AppGlobals::shared().isPad)
        return insertable ? 344 : 208;
    // On a phone the panel is 224 points with the insert buttons and 135 without.
    return insertable ? 224 : 135;
}
