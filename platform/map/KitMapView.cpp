/*
 * A map view holding a camera, a sorted set of overlays, a tile base map and three gestures. Every
 * camera change goes through changeCamera, which tells the delegate. setCamera and the animate
 * calls first stop any running animation. An idle report is posted once asynchronously after
 * motion ends. Overlays sit in a set ordered by DrawingOrder: shapes before markers, then z-index,
 * then insertion number. Anything that would move an overlay's key is done through changeOrder.
 * Taps pick a marker, then a shape, then a bare coordinate. Pans move the camera relative to where
 * the pan began, and long presses drag draggable markers.
 */
#include "platform/map/KitMapView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/map/BaseMapTiles.hpp"
#include "platform/map/KitServices.hpp"
#include "platform/map/MapAttributionLabel.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TimingFunction.hpp"

namespace platform {

// Lets a long press begin only on a draggable marker, so that elsewhere the
// finger's other gestures (pan, tap) keep the touch.
struct KitMapView::GestureDelegate : GestureRecognizerDelegate {
    explicit GestureDelegate(KitMapView* map) : map(map) {}
    // The press starts only over a visible draggable marker under the touch, as found by
    // draggableMarkerAtPoint.
    bool gestureRecognizerShouldBegin(GestureRecognizer& r) override {
        return map->draggableMarkerAtPoint(r.location(map)) != nullptr;
    }
    KitMapView* map;
};

namespace {

// The shortest turn from a to b, in degrees within (-180, 180].
double shortestTurn(double a, double b) {
    // fmod keeps the sign of b - a, so d lies in (-360, 360) before folding. With a=350 and b=10:
    // fmod(-340) is -340, which becomes +20. With a=10 and b=350: 340 becomes -20.
    double d = std::fmod(b - a, 360.0);
    if (d > 180)
        d -= 360;
    if (d <= -180)
        d += 360;
    return d;
}

}  // namespace

// The camera is normalized on the way in, so later comparisons with camera_ see normalized values.
KitMapView::KitMapView(const Rect& frame, const KitCameraPosition& camera)
    : View(frame),
      camera_(camera.normalized()),
      baseMap_(std::make_unique<BaseMapTiles>()),
      attribution_(std::make_shared<MapAttributionLabel>()) {
    KitServices::noteMapViewMade();
    setClipsToBounds(true);
    addSubview(attribution_);

    auto tap =
        std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& r) { handleTap(r); });
    auto pan =
        std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& r) { handlePan(r); });
    auto press = std::make_shared<LongPressGestureRecognizer>(
        [this](GestureRecognizer& r) { handleLongPress(r); });
    gestureDelegate_ = std::make_shared<GestureDelegate>(this);
    press->setDelegate(gestureDelegate_);
    addGestureRecognizer(tap);
    addGestureRecognizer(pan);
    addGestureRecognizer(press);
}

// The display link's callback captures this, so it is invalidated here. The overlays' map_ is
// reset so that objects outliving the view no longer refer back to it.
KitMapView::~KitMapView() {
    if (animation_ && animation_->link)
        animation_->link->invalidate();
    for (auto& object : objects_)
        object->map_.reset();
}

// ---- Camera -----------------------------------------------------------------------------------

void KitMapView::changeCamera(const KitCameraPosition& next) {
    // No equality check is made here, so callers decide whether a change is real before calling.
    camera_ = next;
    if (auto d = delegate())
        d->didChangeCameraPosition(*this, camera_);
}

// Calls made before the posted block runs collapse into a single report. The weak pointer lets the
// block do nothing if the view is gone.
void KitMapView::scheduleIdle() {
    if (idlePending_)
        return;
    idlePending_ = true;
    std::weak_ptr<Responder> weak = weak_from_this();
    RunLoop::main().async([weak] {
        auto self = std::static_pointer_cast<KitMapView>(weak.lock());
        if (!self)
            return;
        // The flag is cleared before the motion checks, so a later move can post again.
        self->idlePending_ = false;
        // Still moving: the end of that move reports the rest.
        if (self->animation_ || self->panning_)
            return;
        self->scheduleTileRequests();
        if (auto d = self->delegate())
            d->idleAtCameraPosition(*self, self->camera_);
    });
}

void KitMapView::stopAnimation() {
    if (!animation_)
        return;
    if (animation_->link)
        animation_->link->invalidate();
    animation_.reset();
}

namespace {

// A target or zoom that is no number (a drag of 1e308 points) is refused:
// the camera keeps its own rather than jumping to (0, 0) or the widest zoom.
KitCameraPosition refusingNonFinite(KitCameraPosition asked, const KitCameraPosition& current) {
    if (!std::isfinite(asked.target.latitude) || !std::isfinite(asked.target.longitude))
        asked.target = current.target;
    if (!std::isfinite(asked.zoom))
        asked.zoom = current.zoom;
    return asked;
}

}  // namespace

void KitMapView::setCamera(const KitCameraPosition& camera) {
    // Non-finite parts fall back to the current camera before normalizing, so the equality test
    // compares like with like.
    KitCameraPosition next = refusingNonFinite(camera, camera_).normalized();
    bool moving = animation_.has_value();
    bool changes = next != camera_;
    // The animation is stopped even when nothing changes: setting the same camera mid-flight halts
    // the flight, and idle is then scheduled because it was moving. willMove is sent only when no
    // animation had already reported the move.
    stopAnimation();
    if (!changes && !moving)
        return;
    if (changes) {
        if (!moving) {
            if (auto d = delegate())
                d->willMove(*this, false);
        }
        changeCamera(next);
    }
    // A stopped animation comes to rest here.
    scheduleIdle();
}

void KitMapView::moveCamera(const KitCameraUpdate& update) {
    setCamera(update.cameraFor(camera_, bounds().size));
}

// Successive animate calls build on the target of an animation in flight. So animateToZoom
// followed by animateToBearing keeps both changes.
KitCameraPosition KitMapView::animationBase() const {
    return animation_ ? animation_->to : camera_;
}

void KitMapView::animateToCameraPosition(const KitCameraPosition& camera, double durationSeconds) {
    // A zero, negative or NaN duration all jump straight to the camera.
    if (!(durationSeconds > 0)) {
        setCamera(camera);
        return;
    }
    KitCameraPosition to = refusingNonFinite(camera, animationBase()).normalized();
    bool moving = animation_.has_value();
    stopAnimation();
    // A target equal to the current camera stops any animation and starts none.
    if (to == camera_)
        return;
    if (!moving) {
        if (auto d = delegate())
            d->willMove(*this, false);
    }
    Animation a;
    a.from = camera_;
    a.to = to;
    a.start = RunLoop::main().now();
    a.duration = durationSeconds;
    // The link calls stepAnimation every frame until stopAnimation or the destructor invalidates
    // it.
    a.link = RunLoop::main().addDisplayLink([this](double now) { stepAnimation(now); });
    animation_ = std::move(a);
}

void KitMapView::stepAnimation(double now) {
    if (!animation_)
        return;
    const Animation& a = *animation_;
    double t = (now - a.start) / a.duration;
    // At or past the end, the camera snaps to the exact target rather than an eased value, and the
    // move is then reported idle.
    if (t >= 1) {
        KitCameraPosition to = a.to;
        stopAnimation();
        changeCamera(to);
        scheduleIdle();
        return;
    }
    double f = TimingFunction::easeInEaseOut().apply(t);
    // The target moves in map points, the short way round the antimeridian.
    MapPoint p0 = mapPointForCoordinate(a.from.target);
    MapPoint p1 = mapPointForCoordinate(a.to.target);
    double dx = p1.x - p0.x;
    // dx is folded to within half a world width. With p0 at 0.95 of the world and p1 at 0.05, dx
    // is -0.9W, which rounds to -1 world and becomes +0.1W, so the target crosses the edge
    // eastward instead of sweeping back.
    dx -= std::round(dx / kMapWorldSize) * kMapWorldSize;
    MapPoint p{p0.x + dx * f, p0.y + (p1.y - p0.y) * f};
    // The interpolated x is wrapped back into [0, world size) before it is turned into a
    // coordinate.
    p.x = std::fmod(p.x, kMapWorldSize);
    if (p.x < 0)
        p.x += kMapWorldSize;
    KitCameraPosition c;
    c.target = coordinateForMapPoint(p);
    c.zoom = static_cast<float>(a.from.zoom + (a.to.zoom - a.from.zoom) * f);
    // The bearing eases along the shortest turn, so 350 to 10 passes through 0 instead of turning
    // 340 degrees back.
    c.bearing = a.from.bearing + shortestTurn(a.from.bearing, a.to.bearing) * f;
    c.viewingAngle = a.from.viewingAngle + (a.to.viewingAngle - a.from.viewingAngle) * f;
    changeCamera(c.normalized());
}

void KitMapView::animateWithCameraUpdate(const KitCameraUpdate& update, double durationSeconds) {
    animateToCameraPosition(update.cameraFor(animationBase(), bounds().size), durationSeconds);
}

void KitMapView::animateToLocation(const Coordinate& target, double durationSeconds) {
    KitCameraPosition c = animationBase();
    c.target = target;
    animateToCameraPosition(c, durationSeconds);
}

void KitMapView::animateToZoom(float zoom, double durationSeconds) {
    KitCameraPosition c = animationBase();
    c.zoom = zoom;
    animateToCameraPosition(c, durationSeconds);
}

void KitMapView::animateToBearing(double bearing, double durationSeconds) {
    KitCameraPosition c = animationBase();
    c.bearing = bearing;
    animateToCameraPosition(c, durationSeconds);
}

void KitMapView::animateToViewingAngle(double viewingAngle, double durationSeconds) {
    KitCameraPosition c = animationBase();
    c.viewingAngle = viewingAngle;
    animateToCameraPosition(c, durationSeconds);
}

std::optional<KitCameraPosition> KitMapView::cameraForBounds(const KitCoordinateBounds& bounds,
                                                             const EdgeInsets& insets) const {
    // The qualification reaches the free function, which the member of the same name would
    // otherwise hide.
    return platform::cameraForBounds(bounds, insets, this->bounds().size);
}

KitProjection KitMapView::projection() const {
    return KitProjection(camera_, bounds().size);
}

// ---- Look -------------------------------------------------------------------------------------

void KitMapView::setMapType(KitMapType type) {
    // Setting the same type redraws nothing and requests no tiles.
    if (type == mapType_)
        return;
    mapType_ = type;
    setNeedsDisplay();
    scheduleTileRequests();
}

// ---- Tiles ------------------------------------------------------------------------------------

void KitMapView::chooseBaseMap() {
    // Terrain and Normal share the street tiles; terrain differs only in backgroundStyle.
    switch (mapType_) {
        case KitMapType::Satellite:
            baseMap_->setMap(BaseMap::Imagery);
            break;
        case KitMapType::Hybrid:
            baseMap_->setMap(BaseMap::ImageryWithLabels);
            break;
        case KitMapType::Terrain:
        case KitMapType::Normal:
        default:
            baseMap_->setMap(BaseMap::Street);
            break;
    }
}

Rect KitMapView::attributionFrame() {
    // The base map is chosen first, so the attribution matches the current map type even before
    // the first draw.
    chooseBaseMap();
    attribution_->update(baseMap_->attribution(), *this);
    return attribution_->isHidden() ? Rect() : attribution_->frame();
}

std::vector<std::string> KitMapView::tileURLTemplates() {
    chooseBaseMap();
    return baseMap_->URLTemplates();
}

size_t KitMapView::pendingTileCount() const {
    return baseMap_->pendingCount();
}

void KitMapView::scheduleTileRequests() {
    // This coalesces like scheduleIdle: one request per run-loop turn however many calls arrive.
    if (tileRequestScheduled_)
        return;
    std::weak_ptr<Responder> weak = weak_from_this();
    if (weak.expired())
        return;  // still being made: its first draw asks
    tileRequestScheduled_ = true;
    RunLoop::main().async([weak] {
        auto map = std::static_pointer_cast<KitMapView>(weak.lock());
        if (!map)
            return;
        map->tileRequestScheduled_ = false;
        map->chooseBaseMap();
        // The screen's scale stands in for the canvas scale that draw uses, since no canvas exists
        // here.
        map->baseMap_->requestTiles(map->projection().viewport(), Screen::main().scale());
    });
}

void KitMapView::boundsSizeChanged() {
    View::boundsSizeChanged();
    scheduleTileRequests();
}

void KitMapView::didMoveToWindow() {
    View::didMoveToWindow();
    if (window())
        scheduleTileRequests();
}

MapBackgroundStyle KitMapView::backgroundStyle() const {
    switch (mapType_) {
        case KitMapType::Satellite:
            return MapBackgroundStyle::forMapType(MapType::Satellite);
        case KitMapType::Hybrid:
            return MapBackgroundStyle::forMapType(MapType::Hybrid);
        case KitMapType::Terrain: {
            // The standard map in the greener land of relief maps.
            MapBackgroundStyle s = MapBackgroundStyle::forMapType(MapType::Standard);
            s.land = Color::rgba8(223, 228, 206);
            s.graticule = Color::rgba8(196, 204, 176);
            return s;
        }
        case KitMapType::Normal:
        default:
            break;
    }
    // A JSON style applies only to the Normal type; the other types have returned above.
    MapBackgroundStyle s = MapBackgroundStyle::forMapType(MapType::Standard);
    if (!style_)
        return s;
    if (auto land = style_->landColor()) {
        s.land = *land;
        // Lines a little darker on light land and lighter on dark land.
        double luminance = 0.2126 * land->red + 0.7152 * land->green + 0.0722 * land->blue;
        double toward = luminance > 0.5 ? 0.0 : 1.0;
        auto mix = [toward](double v) { return v + (toward - v) * 0.15; };
        s.graticule = Color::rgba(mix(land->red), mix(land->green), mix(land->blue), land->alpha);
    }
    if (auto water = style_->waterColor())
        s.beyondWorld = *water;
    return s;
}

// ---- Objects ----------------------------------------------------------------------------------

bool KitMapView::DrawingOrder::less(const KitOverlay& a, const KitOverlay& b) {
    // order_ comes from nextOrder_, so two objects of one map never compare equal.
    if (a.marker_ != b.marker_)
        return b.marker_;  // shapes first
    if (a.zIndex_ != b.zIndex_)
        return a.zIndex_ < b.zIndex_;
    return a.order_ < b.order_;
}

void KitMapView::addObject(const std::shared_ptr<KitMapView>& self,
                           const std::shared_ptr<KitOverlay>& object) {
    // Bumping the change count makes the next draw replan its markers.
    KitOverlay::noteMarkerChange();
    object->map_ = self;
    // order_ must be set before insertion, because the set places an object by it. The end hint
    // fits because the newest object sorts last within its z-index.
    object->order_ = ++nextOrder_;
    if (auto marker = std::dynamic_pointer_cast<KitMarker>(object)) {
        // appearedAt_ is where a marker's pop animation begins in drawing.
        marker->appearedAt_ = RunLoop::main().now();
    }
    // The newest comes last among its z-index, most often at the very end.
    objects_.insert(objects_.end(), object);
}

void KitMapView::removeObject(const std::shared_ptr<KitOverlay>& object) {
    KitOverlay::noteMarkerChange();
    auto it = objects_.find(object.get());
    // find goes by drawing order, so an object of another map with the same kind, z-index and
    // order number could match. The identity check keeps that object from being erased.
    if (it != objects_.end() && *it == object)
        objects_.erase(it);
    // map_ is reset whether or not the object was found.
    object->map_.reset();
    if (selected_ == object)
        selected_.reset();
    if (dragged_ == object)
        dragged_.reset();
}

void KitMapView::changeOrder(KitOverlay& object, const std::function<void()>& change) {
    KitOverlay::noteMarkerChange();
    auto it = objects_.find(&object);
    if (it == objects_.end() || it->get() != &object) {
        change();
        return;
    }
    // A set's keys cannot change in place. The node is taken out, the change is run, and the node
    // is reinserted at its new rank.
    auto node = objects_.extract(it);
    change();
    objects_.insert(std::move(node));
}

std::vector<std::shared_ptr<KitOverlay>> KitMapView::overlays() const {
    return {objects_.begin(), objects_.end()};
}

void KitMapView::clear() {
    ObjectSet all;
    // The objects are swapped out first, so objects_ is already empty while each object is
    // detached.
    all.swap(objects_);
    for (const auto& object : all)
        object->map_.reset();
    selected_.reset();
    dragged_.reset();
}

void KitMapView::setSelectedMarker(const std::shared_ptr<KitMarker>& marker) {
    // Only a marker on this map can be selected; a null marker clears the selection.
    if (marker && marker->map().get() != this)
        return;
    selected_ = marker;
}

// ---- Gestures ---------------------------------------------------------------------------------

void KitMapView::handleTap(GestureRecognizer& recognizer) {
    if (recognizer.state() != GestureState::Ended)
        return;
    Point p = recognizer.location(this);
    auto d = delegate();
    if (auto marker = markerAtPoint(p)) {
        // A delegate returning true suppresses the default select-and-centre.
        bool handled = d && d->didTapMarker(*this, marker);
        if (!handled) {
            setSelectedMarker(marker);
            animateToLocation(marker->position());
        }
        return;
    }
    if (auto shape = shapeAtPoint(p)) {
        if (d)
            d->didTapOverlay(*this, shape);
        return;
    }
    // A tap on empty map clears the selection before reporting the coordinate.
    selected_.reset();
    if (d)
        d->didTapAtCoordinate(*this, projection().coordinateForPoint(p));
}

void KitMapView::handlePan(GestureRecognizer& recognizer) {
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    switch (pan.state()) {
        case GestureState::Began:
            stopAnimation();
            panning_ = true;
            // Each Changed step recomputes from panStart_ and the total translation, so per-step
            // rounding never accumulates.
            panStart_ = camera_;
            if (auto d = delegate())
                d->willMove(*this, true);
            // Falling through lets the Began event already move the camera by its translation.
            [[fallthrough]];
        case GestureState::Changed: {
            // The ground under the finger where it went down stays under it.
            Point t = pan.translation(this);
            KitProjection start(panStart_, bounds().size);
            Point c = start.viewport().viewCenter();
            KitCameraPosition next = panStart_;
            // The centre shifts against the finger: dragging right by 10 points makes the target
            // the coordinate 10 points left of the start centre.
            next.target = start.coordinateForPoint({c.x - t.x, c.y - t.y});
            changeCamera(refusingNonFinite(next, camera_).normalized());
            break;
        }
        case GestureState::Ended:
        case GestureState::Cancelled:
            // Idle is reported only after the pan ends, since scheduleIdle's block skips while
            // panning_ is set.
            panning_ = false;
            scheduleIdle();
            break;
        default:
            break;
    }
}

void KitMapView::handleLongPress(GestureRecognizer& recognizer) {
    Point p = recognizer.location(this);
    auto d = delegate();
    switch (recognizer.state()) {
        case GestureState::Began: {
            // draggableMarkerAtPoint returns null for a non-draggable top marker, so the drag then
            // never starts.
            dragged_ = draggableMarkerAtPoint(p);
            if (!dragged_)
                return;
            Point at = projection().pointForCoordinate(dragged_->position());
            // The offset keeps the marker where it sat relative to the finger, so it does not jump
            // to sit under it.
            dragOffset_ = {at.x - p.x, at.y - p.y};
            if (d)
                d->didBeginDraggingMarker(*this, dragged_);
            break;
        }
        case GestureState::Changed: {
            if (!dragged_)
                return;
            auto marker = dragged_;
            marker->setPosition(
                projection().coordinateForPoint({p.x + dragOffset_.x, p.y + dragOffset_.y}));
            if (d)
                d->didDragMarker(*this, marker);
            break;
        }
        case GestureState::Ended:
        case GestureState::Cancelled: {
            if (!dragged_)
                return;
            auto marker = dragged_;
            // The drag is cleared before the delegate hears of its end.
            dragged_.reset();
            if (d)
                d->didEndDraggingMarker(*this, marker);
            break;
        }
        default:
            break;
    }
}

}  // namespace platform
