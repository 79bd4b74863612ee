/*
 * Carries out an object's moves between maps, z-index changes that keep its map's drawing order, a
 * process-wide count of marker changes, the make functions and the circle's ring. Objects are made
 * through make() so each is held by a shared pointer from the start.
 */
#include "platform/map/KitOverlay.hpp"

#include <atomic>

#include "platform/map/Geodesy.hpp"
#include "platform/map/KitMapView.hpp"
#include "platform/map/KitMarker.hpp"

namespace platform {

KitOverlay::~KitOverlay() = default;

namespace {
// One count shared by every marker and every map; relaxed order, since it orders no other memory.
std::atomic<uint64_t> markerChanges{0};
}  // namespace

uint64_t KitOverlay::markerChangeCount() {
    return markerChanges.load(std::memory_order_relaxed);
}

void KitOverlay::noteMarkerChange() {
    markerChanges.fetch_add(1, std::memory_order_relaxed);
}

void KitOverlay::setMap(const std::shared_ptr<KitMapView>& map) {
    auto current = map_.lock();
    // Setting the map it is already on, or null on an object on none, changes nothing.
    if (current == map)
        return;
    // shared_from_this needs a shared owner, which make() gives.
    auto self = shared_from_this();
    if (current)
        current->removeObject(self);
    if (map)
        map->addObject(map, self);
}

void KitOverlay::setZIndex(int32_t z) {
    if (z == zIndex_)
        return;
    if (auto map = map_.lock()) {
        // The map's set is ordered by z-index, so the change runs inside changeOrder and never in
        // place.
        map->changeOrder(*this, [this, z] { zIndex_ = z; });
    } else {
        zIndex_ = z;
    }
}

std::shared_ptr<KitPolyline> KitPolyline::make(const KitPath& path) {
    return std::shared_ptr<KitPolyline>(new KitPolyline(path));
}

std::shared_ptr<KitPolygon> KitPolygon::make(const KitPath& path) {
    return std::shared_ptr<KitPolygon>(new KitPolygon(path));
}

std::shared_ptr<KitCircle> KitCircle::make(const Coordinate& position, double radiusMeters) {
    return std::shared_ptr<KitCircle>(new KitCircle(position, radiusMeters));
}

std::vector<Coordinate> KitCircle::ring(int count) const {
    // Geodesic destinations on the WGS-84 ellipsoid (GeographicLib through
    // Geodesy), so the ring is true on the ground at any size; a radius of 0
    // or less, or an invalid centre, gives no ring.
    std::vector<Coordinate> points;
    // The negated test also rejects a NaN radius.
    if (!(radius_ > 0) || !isValidCoordinate(position_) || count < 3)
        return points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        // With count 90 the azimuths are 0, 4, 8 and so on up to 356 degrees.
        points.push_back(destination(position_, 360.0 * i / count, radius_));
    }
    return points;
}

std::shared_ptr<KitMarker> KitMarker::make(const Coordinate& position) {
    return std::shared_ptr<KitMarker>(new KitMarker(position));
}

}  // namespace platform
