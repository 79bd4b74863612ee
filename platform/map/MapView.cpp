/*
 * Draws a map from one MapViewport, holding the centre in map points, the map points per point and
 * the heading, which every conversion, placement and draw reads. Changes go through clamped and
 * moveTo, which wrap them in the delegate's region will- and did-change calls and, when animated,
 * step a timer every 1/60 s. Tile loading for the base map and the tile overlay renderers is
 * coalesced into one request per main-loop turn after a region change ends, the size, window or
 * map type changes, or a tile overlay is added or removed. Annotation views are subviews placed
 * from their coordinates, and draw plans how runs of them are drawn from kept pictures, which
 * drawSubview then follows. A registry of live views lets annotationCoordinateDidChange move
 * annotation views.
 */
#include "platform/map/MapView.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>

#include "platform/foundation/Log.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/map/BaseMapTiles.hpp"
#include "platform/map/MapAttributionLabel.hpp"
#include "platform/map/MapBackground.hpp"
#include "platform/map/MapViewDelegate.hpp"
#include "platform/map/OverlayRenderer.hpp"
#include "platform/map/TileOverlayRenderer.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/Screen.hpp"

namespace platform {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The camera sees the view's height under this vertical field of view.
constexpr double kFieldOfViewDegrees = 30;
// setCamera clamps the pitch into 0 to this.
constexpr double kMaximumPitchDegrees = 60;

// The map views alive, for annotations that move. Views are made and
// dropped on the main thread; the lock lets other threads ask safely.
std::mutex& registryMutex() {
    // Function-local statics, built on first use and shared by every map view.
    static std::mutex m;
    return m;
}
std::vector<MapView*>& registry() {
    // Raw pointers. Each view adds itself in its constructor and removes itself in its destructor,
    // both under the lock.
    static std::vector<MapView*> views;
    return views;
}

// -90 becomes 270, 725 becomes 5, and a non-finite heading becomes 0.
double normalizedHeading(double degrees) {
    if (!std::isfinite(degrees))
        return 0;
    double h = std::fmod(degrees, 360.0);
    return h < 0 ? h + 360.0 : h;
}

// Equal up to the rounding of a region's round trip (a millionth of a map
// point, about 0.1 µm), so that showing the region shown changes nothing.
bool sameViewport(const MapViewport& a, const MapViewport& b) {
    // The scale is compared as a ratio, so the same tolerance holds at every zoom.
    return std::fabs(a.center.x - b.center.x) < 1e-6 && std::fabs(a.center.y - b.center.y) < 1e-6 &&
           std::fabs(a.mapPointsPerPoint / b.mapPointsPerPoint - 1) < 1e-12 &&
           std::fabs(a.headingDegrees - b.headingDegrees) < 1e-12;
}

// A tap on the map selects while the app's own recognisers on the map view
// see the same tap.
class TapTogether : public GestureRecognizerDelegate {
  public:
    // Always true, so the tap never waits for or blocks the app's recognisers.
    bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
        return true;
    }
};

}  // namespace

MapView::MapView(const Rect& frame)
    : View(frame),
      baseMap_(std::make_unique<BaseMapTiles>()),
      attribution_(std::make_shared<MapAttributionLabel>()) {
    setClipsToBounds(true);
    // The label is added first, and draw brings it back to the front when other subviews cover it.
    addSubview(attribution_);
    // The size is set before clamping, because the largest allowed scale depends on the width.
    viewport_.size = bounds().size;
    viewport_ = clamped(viewport_);
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        registry().push_back(this);
    }
    installGestures();
}

MapView::~MapView() {
    // Stops any animation timer before the view is taken out of the registry.
    animation_.cancel();
    std::lock_guard<std::mutex> lock(registryMutex());
    auto& views = registry();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void MapView::installGestures() {
    // The actions find the map through the recogniser, which outlives no map.
    pan_ = std::make_shared<PanGestureRecognizer>([](GestureRecognizer& r) {
        if (auto map = std::dynamic_pointer_cast<MapView>(r.view()))
            map->handlePan(r);
    });
    auto tap = std::make_shared<TapGestureRecognizer>([](GestureRecognizer& r) {
        if (auto map = std::dynamic_pointer_cast<MapView>(r.view()))
            map->handleTap(r);
    });
    // The tap lets touches through, so annotation views and other subviews still get them.
    tap->setCancelsTouchesInView(false);
    // The map holds the delegate itself.
    tapDelegate_ = std::make_shared<TapTogether>();
    tap->setDelegate(tapDelegate_);
    tap_ = tap;
    addGestureRecognizer(pan_);
    addGestureRecognizer(tap_);
}

// Null while no shared_ptr owns the view, as during construction. moveTo then applies the change
// at once instead of animating.
std::shared_ptr<MapView> MapView::self() {
    std::weak_ptr<Responder> weak = weak_from_this();
    return std::static_pointer_cast<MapView>(weak.lock());
}

// ---- Region and camera ----------------------------------------------------------------------

MapViewport MapView::clamped(MapViewport v) const {
    // The steps run in order: take the size, refuse non-finite values, clamp the scale (its upper
    // bound needs the width), wrap x, clamp y and normalise the heading.
    v.size = bounds().size;
    // A centre or scale that is no number (a drag of 1e308 points) is
    // refused: the map keeps its own, as a NaN taken in would stay for good.
    if (!std::isfinite(v.center.x) || !std::isfinite(v.center.y))
        v.center = viewport_.center;
    if (!std::isfinite(v.mapPointsPerPoint) || v.mapPointsPerPoint <= 0)
        v.mapPointsPerPoint = viewport_.mapPointsPerPoint;
    double lo = MapViewport::minimumMapPointsPerPoint();
    double hi = MapViewport::maximumMapPointsPerPoint(v.size.width);
    v.mapPointsPerPoint = std::clamp(v.mapPointsPerPoint, lo, hi);
    // Wraps x into [0, kMapWorldSize): x = -10 becomes kMapWorldSize - 10.
    v.center.x = std::fmod(v.center.x, kMapWorldSize);
    if (v.center.x < 0)
        v.center.x += kMapWorldSize;
    // Rows are clamped rather than wrapped, since the world does not repeat vertically.
    v.center.y = std::clamp(v.center.y, 0.0, kMapWorldSize);
    v.headingDegrees = normalizedHeading(v.headingDegrees);
    return v;
}

CoordinateRegion MapView::region() const {
    // While the view has no size, a region set earlier reads back unchanged.
    if (pendingRegion_)
        return *pendingRegion_;
    return viewport_.region();
}

void MapView::setRegion(const CoordinateRegion& region, bool animated) {
    if (!isValidRegion(region)) {
        log("Map view ignores an invalid region: center (%f, %f) span (%f, %f)",
            region.center.latitude, region.center.longitude, region.span.latitudeDelta,
            region.span.longitudeDelta);
        return;
    }
    Size size = bounds().size;
    // Without a usable size the region cannot be fitted, so it is kept. boundsSizeChanged applies
    // it once the size is nonzero.
    if (!(size.width > 0) || !(size.height > 0)) {
        pendingRegion_ = region;
        return;
    }
    pendingRegion_.reset();
    // Fitted at the current heading, so showing a region does not turn the map.
    moveTo(MapViewport::fitting(region, size, viewport_.headingDegrees), animated);
}

Coordinate MapView::centerCoordinate() const {
    if (pendingRegion_)
        return pendingRegion_->center;
    return viewport_.region().center;
}

void MapView::setCenterCoordinate(const Coordinate& center, bool animated) {
    if (!isValidCoordinate(center))
        return;
    if (pendingRegion_) {
        // Only the centre of the pending region changes, and its span is kept.
        pendingRegion_->center = center;
        return;
    }
    MapViewport v = viewport_;
    v.center = mapPointForCoordinate(center);
    moveTo(v, animated);
}

Rect MapView::rectForRegion(const CoordinateRegion& region, const View* toView) const {
    // The box takes the extremes of the four projected corners, converted to toView unless that is
    // the map itself.
    const double halfLat = region.span.latitudeDelta / 2, halfLon = region.span.longitudeDelta / 2;
    const Coordinate c = region.center;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Coordinate corner : {Coordinate{c.latitude + halfLat, c.longitude - halfLon},
                              Coordinate{c.latitude + halfLat, c.longitude + halfLon},
                              Coordinate{c.latitude - halfLat, c.longitude - halfLon},
                              Coordinate{c.latitude - halfLat, c.longitude + halfLon}}) {
        // Corners by map point next to the centre's, so a box across the
        // antimeridian stays whole.
        MapPoint m = mapPointForCoordinate(corner);
        // The centre's x is passed as a reference, so each corner is placed on the copy of the
        // world nearest to the centre.
        Point p = viewport_.pointForMapPoint(m, mapPointForCoordinate(c).x, nullptr);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    Rect local(x0, y0, x1 - x0, y1 - y0);
    return toView == this ? local : convertRectTo(local, toView);
}

CoordinateRegion MapView::regionThatFits(const CoordinateRegion& region) const {
    return MapViewport::regionThatFits(region, bounds().size);
}

MapRect MapView::visibleMapRect() const {
    return viewport_.visibleMapRect();
}

MapCamera MapView::camera() const {
    MapCamera camera;
    camera.centerCoordinate = centerCoordinate();
    camera.heading = viewport_.headingDegrees;
    camera.pitch = pitch_;
    double height = bounds().size.height;
    if (height > 0) {
        // The ground height the view shows, in metres. The altitude is that height over 2·tan 15°,
        // about 0.536, so a view showing 1000 m of ground reports about 1866 m.
        double meters = height * viewport_.mapPointsPerPoint /
                        mapPointsPerMeterAtLatitude(camera.centerCoordinate.latitude);
        camera.altitude = meters / (2 * std::tan(kFieldOfViewDegrees / 2 * kPi / 180));
    }
    return camera;
}

void MapView::setCamera(const MapCamera& camera, bool animated) {
    // A non-finite pitch becomes 0. The pitch is stored whether or not the move below changes
    // anything.
    pitch_ = std::isfinite(camera.pitch) ? std::clamp(camera.pitch, 0.0, kMaximumPitchDegrees) : 0;
    MapViewport v = viewport_;
    Coordinate center = centerCoordinate();
    // An invalid centre keeps the current one, and the scale at that centre is then used for the
    // altitude.
    if (isValidCoordinate(camera.centerCoordinate)) {
        center = camera.centerCoordinate;
        v.center = mapPointForCoordinate(center);
    }
    v.headingDegrees = normalizedHeading(camera.heading);
    double height = bounds().size.height;
    // The inverse of camera(). An altitude that is not positive, is not finite, or comes with no
    // view height leaves the scale as it is.
    if (camera.altitude > 0 && std::isfinite(camera.altitude) && height > 0) {
        double meters = camera.altitude * 2 * std::tan(kFieldOfViewDegrees / 2 * kPi / 180);
        v.mapPointsPerPoint = meters * mapPointsPerMeterAtLatitude(center.latitude) / height;
    }
    moveTo(v, animated);
}

void MapView::zoomBy(double factor, bool animated) {
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    MapViewport v = viewport_;
    // A factor of 2 halves the map points per point, showing twice the detail.
    v.mapPointsPerPoint /= factor;
    moveTo(v, animated);
}

void MapView::beginRegionChange(bool animated) {
    // The flag pairs begin with end: a second begin inside a change is ignored, and so is an end
    // with no begin.
    if (regionChanging_)
        return;
    regionChanging_ = true;
    if (auto d = delegate())
        d->mapViewRegionWillChangeAnimated(*this, animated);
}

void MapView::endRegionChange(bool animated) {
    if (!regionChanging_)
        return;
    regionChanging_ = false;
    // Tiles are asked for only when a change ends, not at each step of a pan or animation.
    scheduleTileRequests();
    if (auto d = delegate())
        d->mapViewRegionDidChangeAnimated(*this, animated);
}

void MapView::stopAnimation() {
    animation_.cancel();
    // Resetting the handle makes isValid false, which moveTo reads.
    animation_ = TimerHandle();
}

void MapView::applyViewport(const MapViewport& v) {
    // Each step clamps, places the annotation views and asks for a redraw. It makes no delegate
    // calls.
    viewport_ = clamped(v);
    placeAnnotationViews();
    setNeedsDisplay();
}

void MapView::moveTo(const MapViewport& requested, bool animated) {
    MapViewport target = clamped(requested);
    bool wasAnimating = animation_.isValid();
    stopAnimation();
    // A move to where the map already is does nothing. After a cancelled animation it still runs,
    // so the change that animation began is ended.
    if (!wasAnimating && sameViewport(target, viewport_))
        return;
    beginRegionChange(animated);
    std::shared_ptr<MapView> me = self();
    // Without an owner the view cannot be captured weakly, so it moves at once.
    if (!animated || !me) {
        applyViewport(target);
        endRegionChange(animated);
        return;
    }
    // Centre and heading the short way round, the scale evenly in zoom
    // levels, eased in and out.
    const MapViewport start = viewport_;
    const double startTime = RunLoop::main().now();
    double dx = target.center.x - start.center.x;
    // With start x at 0.9 W and target at 0.1 W, dx = -0.8 W, which rounds to -1 world and becomes
    // +0.2 W, so the map moves across the edge.
    dx -= std::round(dx / kMapWorldSize) * kMapWorldSize;
    double dh = target.headingDegrees - start.headingDegrees;
    // A heading going from 350 to 10 gives dh = -340, which becomes +20.
    dh -= std::round(dh / 360.0) * 360.0;
    // The scale is eased in logarithms, so each zoom level takes equal time.
    const double logScaleStart = std::log(start.mapPointsPerPoint);
    const double logScaleEnd = std::log(target.mapPointsPerPoint);
    std::weak_ptr<MapView> weak = me;
    animation_ = RunLoop::main().every(
        1.0 / 60, [weak, start, target, startTime, dx, dh, logScaleStart, logScaleEnd] {
            auto map = weak.lock();
            if (!map)
                return;
            double t = (RunLoop::main().now() - startTime) / kAnimationSeconds;
            // The last step applies the exact target and ends the change as animated.
            if (t >= 1) {
                map->stopAnimation();
                map->applyViewport(target);
                map->endRegionChange(true);
                return;
            }
            // Eases in and out: t = 0.25 gives 0.15625 and t = 0.5 gives 0.5.
            double s = t * t * (3 - 2 * t);
            MapViewport v = start;
            v.center = {start.center.x + dx * s,
                        start.center.y + (target.center.y - start.center.y) * s};
            v.mapPointsPerPoint = std::exp(logScaleStart + (logScaleEnd - logScaleStart) * s);
            // The heading may leave 0–360 here, and clamped brings it back.
            v.headingDegrees = start.headingDegrees + dh * s;
            map->applyViewport(v);
        });
}

void MapView::boundsSizeChanged() {
    View::boundsSizeChanged();
    // Clamped again because the allowed scale depends on the new width.
    viewport_ = clamped(viewport_);
    Size size = bounds().size;
    // A region kept while the view had no size is fitted now, without animation.
    if (pendingRegion_ && size.width > 0 && size.height > 0) {
        CoordinateRegion region = *pendingRegion_;
        pendingRegion_.reset();
        moveTo(MapViewport::fitting(region, size, viewport_.headingDegrees), false);
    }
    placeAnnotationViews();
    scheduleTileRequests();
}

void MapView::didMoveToWindow() {
    View::didMoveToWindow();
    if (window())
        scheduleTileRequests();
}

// ---- Gestures -------------------------------------------------------------------------------

void MapView::handlePan(GestureRecognizer& recognizer) {
    // Only the pan recogniser's action calls this, so the cast holds.
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    switch (pan.state()) {
        // Began stops any animation, opens the region change and records the start centre. It then
        // falls through so that the first translation is applied too.
        case GestureState::Began:
            stopAnimation();
            beginRegionChange(false);
            panStartCenter_ = viewport_.center;
            [[fallthrough]];
        case GestureState::Changed: {
            // The map follows the finger: the centre moves against it, in
            // the turned map's directions.
            Point t = pan.translation(this);
            // Turns the finger's translation by the heading into map directions.
            Point d = AffineTransform::rotation(viewport_.headingDegrees * kPi / 180).apply(t);
            MapViewport v = viewport_;
            // Dragging 100 points right at 10 map points per point moves the centre 1000 map
            // points left of where the pan began.
            v.center = {panStartCenter_.x - d.x * viewport_.mapPointsPerPoint,
                        panStartCenter_.y - d.y * viewport_.mapPointsPerPoint};
            applyViewport(v);
            break;
        }
        case GestureState::Ended:
        case GestureState::Cancelled:
            // Ends the change, and the end asks for tiles.
            endRegionChange(false);
            break;
        default:
            break;
    }
}

void MapView::handleTap(GestureRecognizer& recognizer) {
    if (recognizer.state() != GestureState::Ended)
        return;
    Point p = recognizer.location(this);
    std::shared_ptr<AnnotationView> hit;
    const auto& subs = subviews();
    // Subviews are tested from the front-most back, so the top annotation view under the finger
    // wins.
    for (auto it = subs.rbegin(); it != subs.rend() && !hit; ++it) {
        auto view = std::dynamic_pointer_cast<AnnotationView>(*it);
        if (view && view->hitTest(view->pointFromSuperview(p)))
            hit = view;
    }
    // A tap on an annotation view selects its annotation, and a tap elsewhere deselects the
    // current one.
    if (hit && hit->annotation()) {
        selectAnnotation(hit->annotation(), true);
    } else if (selected_) {
        deselectAnnotation(selected_, true);
    }
}

void MapView::dragStateChanged(AnnotationView& view, AnnotationViewDragState newState,
                               AnnotationViewDragState oldState) {
    // Hands the delegate a shared pointer to the same view.
    auto shared = std::static_pointer_cast<AnnotationView>(view.shared_from_this());
    if (auto d = delegate())
        d->mapViewAnnotationViewDidChangeDragState(*this, shared, newState, oldState);
}

// ---- Conversions ----------------------------------------------------------------------------

Point MapView::pointForCoordinate(const Coordinate& coordinate, const View* toView) const {
    Point p = viewport_.pointForCoordinate(coordinate);
    return toView == this ? p : convertPointTo(p, toView);
}

Coordinate MapView::coordinateForPoint(Point point, const View* fromView) const {
    Point local = fromView == this ? point : convertPointFrom(point, fromView);
    return viewport_.coordinateForPoint(local);
}

Point MapView::pointForMapPoint(const MapPoint& mapPoint) const {
    return viewport_.pointForMapPoint(mapPoint);
}

MapPoint MapView::mapPointForPoint(Point point) const {
    return viewport_.mapPointForPoint(point);
}

// ---- Overlays -------------------------------------------------------------------------------

std::shared_ptr<OverlayRenderer> MapView::makeRenderer(const std::shared_ptr<Overlay>& overlay) {
    // Without a delegate there is no renderer, and the overlay is listed but not drawn.
    std::shared_ptr<OverlayRenderer> renderer;
    if (auto d = delegate())
        renderer = d->mapViewRendererForOverlay(*this, overlay);
    if (auto tiles = std::dynamic_pointer_cast<TileOverlayRenderer>(renderer)) {
        // Every draw shows what has arrived, so an arrival needs no more
        // than the platform's redraw request.
        std::weak_ptr<Responder> weak = weak_from_this();
        // Held weakly, so the renderer does not keep the map alive.
        tiles->setTileArrivalHandler([weak] {
            if (auto map = std::static_pointer_cast<MapView>(weak.lock()))
                map->setNeedsDisplay();
        });
    }
    return renderer;
}

void MapView::addOverlay(const std::shared_ptr<Overlay>& overlay) {
    insertOverlay(overlay, overlays_.size());
}

void MapView::addOverlays(const std::vector<std::shared_ptr<Overlay>>& overlays) {
    for (const auto& o : overlays)
        addOverlay(o);
}

void MapView::insertOverlay(const std::shared_ptr<Overlay>& overlay, size_t index) {
    // A null overlay or one already listed is ignored.
    if (!overlay || overlays_.contains(overlay.get()))
        return;
    // Inserted with an empty renderer, which is filled once the delegate has made it.
    overlays_.insert(index, overlay, nullptr);
    // Made once the overlay is in the list, as the delegate may look for it.
    std::shared_ptr<OverlayRenderer> renderer = makeRenderer(overlay);
    // Looked up again, as the delegate may have removed the overlay meanwhile.
    if (auto* slot = overlays_.find(overlay.get()))
        *slot = std::move(renderer);
    setNeedsDisplay();
    // Only tile overlays change what tiles are needed.
    if (std::dynamic_pointer_cast<TileOverlay>(overlay))
        scheduleTileRequests();
}

void MapView::removeOverlay(const std::shared_ptr<Overlay>& overlay) {
    if (!overlay || !overlays_.erase(overlay.get()))
        return;
    setNeedsDisplay();
    // The map's own tiles may show again.
    if (std::dynamic_pointer_cast<TileOverlay>(overlay))
        scheduleTileRequests();
}

void MapView::removeOverlays(const std::vector<std::shared_ptr<Overlay>>& overlays) {
    // A copy: the list given may be this map's own.
    for (const auto& o : std::vector<std::shared_ptr<Overlay>>(overlays))
        removeOverlay(o);
}

void MapView::bringOverlaysToFront(const std::vector<std::shared_ptr<Overlay>>& overlays) {
    bool moved = false;
    for (const auto& o : overlays)
        moved = (o && overlays_.moveToBack(o.get())) || moved;
    if (moved)
        setNeedsDisplay();
}

std::shared_ptr<OverlayRenderer> MapView::rendererForOverlay(
    const std::shared_ptr<Overlay>& overlay) const {
    const auto* renderer = overlay ? overlays_.find(overlay.get()) : nullptr;
    return renderer ? *renderer : nullptr;
}

size_t MapView::pendingTileCount() const {
    // Sums the base map's pending tiles and those of every tile overlay renderer.
    size_t pending = baseMap_->pendingCount();
    for (const auto& entry : overlays_) {
        if (auto tiles = std::dynamic_pointer_cast<TileOverlayRenderer>(entry.value))
            pending += tiles->tiles().pendingCount();
    }
    return pending;
}

void MapView::setMapType(MapType type) {
    if (type == mapType_)
        return;
    // The base map is chosen again at the next tile request or draw.
    mapType_ = type;
    setNeedsDisplay();
    scheduleTileRequests();
}

void MapView::chooseBaseMap() {
    for (const auto& entry : overlays_) {
        auto tiles = std::dynamic_pointer_cast<TileOverlay>(entry.object);
        // Any listed tile overlay that replaces the map content and has a renderer turns off the
        // base map. Otherwise the map type's own base map is used.
        if (tiles && tiles->canReplaceMapContent() && entry.value) {
            baseMap_->setMap(std::nullopt);
            return;
        }
    }
    baseMap_->setMap(baseMapFor(mapType_));
}

Rect MapView::attributionFrame() {
    // The base map is chosen first, so the label matches what draw would show.
    chooseBaseMap();
    attribution_->update(baseMap_->attribution(), *this);
    return attribution_->isHidden() ? Rect() : attribution_->frame();
}

std::vector<std::string> MapView::baseMapURLTemplates() {
    chooseBaseMap();
    return baseMap_->URLTemplates();
}

void MapView::scheduleTileRequests() {
    if (tileRequestScheduled_)
        return;
    std::weak_ptr<Responder> weak = weak_from_this();
    // A view that no shared_ptr owns yet is skipped, and its first region or draw asks for tiles
    // instead.
    if (weak.expired())
        return;  // still being made: its first region or draw asks
    // The flag stays set until the queued request runs, so many calls in one turn make one
    // request.
    tileRequestScheduled_ = true;
    RunLoop::main().async([weak] {
        auto map = std::static_pointer_cast<MapView>(weak.lock());
        if (!map)
            return;
        // Cleared before the request, so anything that schedules during it is queued again.
        map->tileRequestScheduled_ = false;
        // Scheduled requests use the main screen's scale, while draw asks with the canvas's own.
        map->requestTiles(Screen::main().scale());
    });
}

void MapView::requestTiles(double screenScale) {
    if (!(viewport_.size.width > 0) || !(viewport_.size.height > 0))
        return;
    chooseBaseMap();
    baseMap_->requestTiles(viewport_, screenScale);
    for (const auto& entry : overlays_) {
        if (auto tiles = std::dynamic_pointer_cast<TileOverlayRenderer>(entry.value))
            tiles->tiles().requestTiles(viewport_, screenScale);
    }
}

// ---- Annotations ----------------------------------------------------------------------------

void MapView::addAnnotation(const std::shared_ptr<Annotation>& annotation) {
    addAnnotations({annotation});
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
    std::vector<std::shared_ptr<AnnotationView>> added;
    for (const auto& annotation : annotations) {
        // Null annotations and those already on the map are skipped.
        if (!annotation || annotations_.contains(annotation.get()))
            continue;
        // Listed before the delegate is asked, so the delegate can find it.
        annotations_.pushBack(annotation, nullptr);
        std::shared_ptr<AnnotationView> view;
        if (auto d = delegate())
            view = d->mapViewViewForAnnotation(*this, annotation);
        // Without a view from the delegate, the annotation gets a pin view with an empty reuse
        // identifier, which is never pooled.
        if (!view)
            view = std::make_shared<PinAnnotationView>(annotation, std::string());
        if (view->annotation() != annotation)
            view->setAnnotation(annotation);
        // The delegate may have taken the annotation off again.
        if (auto* slot = annotations_.find(annotation.get()))
            *slot = view;
        addSubview(view);
        placeAnnotationView(*annotation, *view);
        added.push_back(view);
    }
    if (added.empty())
        return;
    // The delegate hears once, with every view added in this call.
    if (auto d = delegate())
        d->mapViewDidAddAnnotationViews(*this, added);
}

void MapView::removeAnnotation(const std::shared_ptr<Annotation>& annotation) {
    if (!annotation || !annotations_.contains(annotation.get()))
        return;
    // Deselected without animation before its view is taken away.
    if (selected_ == annotation)
        deselectAnnotation(annotation, false);
    auto entry = annotations_.erase(annotation.get());
    if (!entry || !entry->value)
        return;
    std::shared_ptr<AnnotationView> view = entry->value;
    view->removeFromSuperview();
    if (!view->reuseIdentifier().empty()) {
        // Views that are made anew each time are never dequeued; the pool
        // stays small.
        auto& pool = reusable_[view->reuseIdentifier()];
        // Each identifier's pool is capped at kMaximumReusableViews, and views beyond that are
        // dropped.
        if (pool.size() < kMaximumReusableViews)
            pool.push_back(view);
    }
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
    // A copy: the list given may be this map's own.
    for (const auto& a : std::vector<std::shared_ptr<Annotation>>(annotations))
        removeAnnotation(a);
}

void MapView::bringAnnotationsToFront(const std::vector<std::shared_ptr<Annotation>>& annotations) {
    std::vector<std::shared_ptr<View>> views;
    views.reserve(annotations.size());
    for (const auto& a : annotations) {
        // Moved to the end of the annotation list, and their views are brought to the front in the
        // order given.
        if (!a || !annotations_.moveToBack(a.get()))
            continue;
        if (const auto* view = annotations_.find(a.get()); view && *view)
            views.push_back(*view);
    }
    bringSubviewsToFront(views);
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(
    const std::shared_ptr<Annotation>& annotation) const {
    const auto* view = annotation ? annotations_.find(annotation.get()) : nullptr;
    return view ? *view : nullptr;
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationView(
    const std::string& identifier) {
    auto it = reusable_.find(identifier);
    if (it == reusable_.end() || it->second.empty())
        return nullptr;
    // The view pooled last is handed out first, prepared for reuse.
    std::shared_ptr<AnnotationView> view = it->second.back();
    it->second.pop_back();
    view->prepareForReuse();
    return view;
}

std::vector<std::shared_ptr<Annotation>> MapView::selectedAnnotations() const {
    // At most one annotation is selected at a time.
    if (!selected_)
        return {};
    return {selected_};
}

void MapView::selectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated) {
    if (!annotation || annotation == selected_)
        return;
    std::shared_ptr<AnnotationView> view = viewForAnnotation(annotation);
    // An annotation without a view on this map cannot be selected.
    if (!view)
        return;
    // Deselecting the old one first gives the delegate deselect before select.
    if (selected_)
        deselectAnnotation(selected_, animated);
    selected_ = annotation;
    view->setSelected(true, animated);
    if (auto d = delegate())
        d->mapViewDidSelectAnnotationView(*this, view);
}

void MapView::deselectAnnotation(const std::shared_ptr<Annotation>& given, bool animated) {
    // A copy: the caller may pass the selected annotation itself.
    std::shared_ptr<Annotation> annotation = given;
    if (!annotation || annotation != selected_)
        return;
    // The selection is cleared even when the annotation has no view.
    selected_.reset();
    std::shared_ptr<AnnotationView> view = viewForAnnotation(annotation);
    if (!view)
        return;
    view->setSelected(false, animated);
    if (auto d = delegate())
        d->mapViewDidDeselectAnnotationView(*this, view);
}

void MapView::placeAnnotationView(const Annotation& annotation, AnnotationView& view) const {
    Point p = viewport_.pointForCoordinate(annotation.coordinate());
    Point offset = view.centerOffset();
    Point c{p.x + offset.x, p.y + offset.y};
    // The centre is set only when it changes.
    if (view.center() != c)
        view.setCenter(c);
}

void MapView::placeAnnotationViews() {
    for (const auto& entry : annotations_) {
        if (entry.value)
            placeAnnotationView(*entry.object, *entry.value);
    }
}

void MapView::annotationCoordinateDidChange(const Annotation& annotation) {
    std::vector<MapView*> maps;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        if (registry().empty())
            return;
        // The registry is copied under the lock, then the lock is released before any view is
        // touched.
        maps = registry();
    }
    // Off the main thread, views are not moved; the next draw places them.
    if (!isMainThread())
        return;
    // Only maps that list the annotation and have a view for it are updated.
    for (MapView* map : maps) {
        const auto* view = map->annotations_.find(&annotation);
        if (view && *view)
            map->placeAnnotationView(annotation, **view);
    }
}

// ---- Drawing --------------------------------------------------------------------------------

void MapView::layoutSubviews() {
    View::layoutSubviews();
    // Places the annotation views again after layout.
    placeAnnotationViews();
}

void MapView::draw(Canvas& canvas, const Rect& rect) {
    // A tile overlay that replaces the map content hides the map type's own
    // imagery: where its tiles have not come, the plain map shows.
    chooseBaseMap();
    // A replaced base map draws the standard background.
    const bool replaced = !baseMap_->map();
    paintMapBackground(canvas, viewport_,
                       MapBackgroundStyle::forMapType(replaced ? MapType::Standard : mapType_));
    baseMap_->draw(canvas, viewport_);
    // Asked on every draw, at the canvas's scale.
    baseMap_->requestTiles(viewport_, canvas.scale());
    // A copy of the overlay list is walked, so changes made during drawing do not disturb the
    // loop.
    for (const auto& overlay : std::vector<std::shared_ptr<Overlay>>(overlays())) {
        if (auto renderer = rendererForOverlay(overlay))
            renderer->draw(canvas, viewport_);
    }
    attribution_->update(baseMap_->attribution(), *this);
    // The attribution stays the top subview.
    if (subviews().back() != attribution_)
        bringSubviewToFront(attribution_);
    // An annotation may answer a new coordinate without saying so (one that
    // follows the engine); its view is placed before it is drawn.
    placeAnnotationViews();
    // Pictures of views taken off the map go.
    if (pictures_.size() > subviews().size()) {
        // Pictures of views that are no longer subviews are dropped, checked only when there are
        // more pictures than subviews.
        std::unordered_set<const View*> shown;
        for (const auto& sub : subviews())
            shown.insert(sub.get());
        for (auto it = pictures_.begin(); it != pictures_.end();)
            it = shown.count(it->first) ? std::next(it) : pictures_.erase(it);
    }
    // Plans the annotation subviews before they are drawn.
    planMarks(canvas);
}

void MapView::planMarks(Canvas& canvas) {
    // The subviews are drawn next, on this canvas as it stands now. While
    // nothing any view draws from changed, and the canvas is the same, the
    // plan and its pictures stand.
    const AffineTransform toPixels = canvas.deviceTransform();
    // A mark whose ink misses what the canvas shows is passed over. Its
    // picture is kept while it stands near enough for a pan to bring it
    // back, and the pictures kept stay within a budget, so that memory
    // follows what is shown, not how many marks the map has; a shown mark
    // beyond the budget is drawn as it is.
    const PixelRect shown = PixelRect::covering(canvas.clipBounds(), toPixels).outsetBy(1, 1);
    // Replanning is skipped while the change count, device transform, scale and shown pixels all
    // match the last plan.
    if (Layer::changeCount() == plannedAt_ && toPixels == plannedFor_ &&
        canvas.scale() == plannedScale_ && shown == plannedShown_)
        return;
    // An 800 × 600 shown area grows to 1600 × 1200, centred on it.
    const PixelRect near = shown.outsetBy(shown.width / 2, shown.height / 2);
    markPlan_.clear();
    size_t runs = 0;
    bool inRun = false;
    // Consecutive annotation views share one PictureStack. The first view of a run maps to its
    // index, and the rest map to -1. The run storage is reused between plans.
    auto run = [&](View* first) -> PictureStack& {
        if (!inRun) {
            if (markRuns_.size() <= runs)
                markRuns_.emplace_back();
            markRuns_[runs].clear();
            markPlan_[first] = static_cast<int>(runs++);
            inRun = true;
        } else {
            markPlan_[first] = -1;
        }
        return markRuns_[runs - 1];
    };
    size_t keptBytes = 0;
    std::vector<const View*> nearOnly;
    for (const auto& sub : subviews()) {
        // Any other subview breaks the run and stays out of the plan.
        if (!dynamic_cast<AnnotationView*>(sub.get())) {
            inRun = false;
            continue;
        }
        const std::optional<PixelRect> ink = ViewPicture::inkCovering(*sub, toPixels);
        // Ink that misses the shown area is drawn as nothing. Its picture is kept for the budget
        // check below only when it lies near and a picture already exists; otherwise the picture
        // is dropped. The run is not broken.
        if (ink && !ink->intersects(shown)) {
            if (ink->intersects(near) && pictures_.count(sub.get()))
                nearOnly.push_back(sub.get());
            else
                pictures_.erase(sub.get());
            // Drawn as nothing, in or out of a run.
            markPlan_[sub.get()] = -1;
            continue;
        }
        // Assumes 4 bytes per pixel: 40 × 50 pixels of ink is 8000 bytes.
        const size_t estimate =
            ink ? static_cast<size_t>(ink->width) * static_cast<size_t>(ink->height) * 4 : 0;
        // A view with no picture that would overrun the budget is drawn straight into the run when
        // it has a signature. Without one it breaks the run and stays out of the plan.
        if (!pictures_.count(sub.get()) && ink && keptBytes + estimate > kMarkPictureBudgetBytes) {
            if (const std::optional<uint64_t> signature = ViewPicture::signatureOf(*sub)) {
                run(sub.get()).addDrawn(*sub, toPixels, *signature, *ink);
                continue;
            }
            inRun = false;
            continue;
        }
        ViewPicture& picture = pictures_[sub.get()];
        // A picture that cannot be updated is dropped, and the view leaves the run and the plan.
        if (!picture.update(*sub, toPixels, canvas.scale())) {
            pictures_.erase(sub.get());
            inRun = false;
            continue;
        }
        keptBytes += picture.bytes();
        run(sub.get()).add(picture);
    }
    // Run storage beyond this plan's runs is released.
    markRuns_.resize(runs);
    // Pictures of marks beside the canvas stay only in what the shown ones
    // left of the budget.
    for (const View* view : nearOnly) {
        // Pictures near the shown area fill whatever budget the shown ones left, in subview order.
        const size_t bytes = pictures_[view].bytes();
        if (keptBytes + bytes <= kMarkPictureBudgetBytes)
            keptBytes += bytes;
        else
            pictures_.erase(view);
    }
    // Recorded so the next plan can be skipped while nothing has changed.
    plannedAt_ = Layer::changeCount();
    plannedFor_ = toPixels;
    plannedScale_ = canvas.scale();
    plannedShown_ = shown;
}

bool MapView::drawSubview(Canvas& canvas, View& subview) {
    // Returns false for views outside the plan. A run index draws the whole run, and -1 draws
    // nothing, since the run's first view or the off-screen rule already covers it.
    auto it = markPlan_.find(&subview);
    if (it == markPlan_.end())
        return false;
    if (it->second >= 0)
        markRuns_[static_cast<size_t>(it->second)].draw(canvas);
    return true;
}

}  // namespace platform
