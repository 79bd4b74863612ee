/*
 * Keeps the tiles of one tile overlay in a map from (z, x, y) to an entry that is Waiting, Loading
 * or Loaded, inside a State that the loading callbacks reach only through a weak pointer.
 * requestTiles works out the visible paths nearest the centre first, prunes the map, adds Waiting
 * entries unless the gate refuses them, and startWaitingTiles turns Waiting entries into loads up
 * to kMaxRequestsInFlight. Each result is decoded on the loading thread, and deliver then records
 * it on the main thread, reports it to the gate, starts the next waiting tile and calls the
 * arrival handler. draw only reads the Loaded entries at the viewport's rounded zoom.
 */
#include "platform/map/MapTileLayer.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "platform/foundation/Format.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/map/TileRequestGate.hpp"

namespace platform {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Tiles kept beyond those in view before the far ones are dropped.
constexpr size_t kKeptTiles = 256;
// Each tile reaches this far over its neighbours, so that every pixel along
// a seam is fully covered by one of them and no background shows through.
constexpr double kBleedPoints = 0.5;

using TileKey = std::tuple<long, long, long>;  // z, x, y

// The key puts z first, while the path's fields run x, y, z. The key leaves out
// contentScaleFactor, so one tile asked for at two scales shares a single entry.
TileKey keyOf(const TileOverlayPath& p) {
    return {p.z, p.x, p.y};
}

}  // namespace

// Shared between the layer and every load it starts. The callbacks hold it weakly, so once the
// layer is dropped, results that come late find nothing and are ignored.
struct MapTileLayer::State {
    enum class Status { Waiting, Loading, Loaded };
    // The path is kept so that deliver can name the tile with the scale it was asked at. The image
    // stays empty until the status is Loaded.
    struct Entry {
        Status status = Status::Waiting;
        TileOverlayPath path;
        Image image;
    };
    std::shared_ptr<TileOverlay> overlay;
    TileLoading loading = TileLoading::CacheAndServer;
    // None when nothing is asked of the server.
    std::shared_ptr<TileRequestGate> gate;
    // Holds every tile asked for that has not failed. Loaded tiles stay across requests until
    // requestTiles prunes them.
    std::map<TileKey, Entry> tiles;
    // The visible tiles of the last request, nearest the centre first: the
    // order in which waiting tiles are started.
    std::vector<TileKey> order;
    // Counts the loads started and not yet delivered. startWaitingTiles caps it at
    // kMaxRequestsInFlight, and each delivery lowers it by one.
    size_t inFlight = 0;
    std::function<void()> arrival;

    // The tile's name for the server's gate.
    std::string nameOf(const TileOverlayPath& p) const {
        // Puts the URL template, z/x/y and the scale together, so the gate can tell apart the
        // tiles of different overlays and scales.
        return format("%@ %ld/%ld/%ld@%g", overlay->URLTemplate(), p.z, p.x, p.y,
                      p.contentScaleFactor);
    }
};

namespace {

// Declared ahead because the two functions call each other: a load's callback ends in deliver, and
// deliver starts the next waiting tiles.
void deliver(const std::weak_ptr<MapTileLayer::State>& weak, TileKey key, Image image,
             std::optional<HTTPError> error);

// Starts waiting tiles, in order, while there is room on the way.
void startWaitingTiles(const std::shared_ptr<MapTileLayer::State>& state) {
    using Status = MapTileLayer::State::Status;
    const double now = RunLoop::main().now();
    // While the gate's pause lasts, Waiting entries are erased rather than kept, so pendingCount
    // stops counting them and nothing waits on the pause. The next requestTiles asks the gate
    // again before it re-adds them. Loading entries are left alone.
    if (state->gate && now < state->gate->pausedUntil()) {
        // The server asked for quiet: nothing waits on it meanwhile.
        for (auto it = state->tiles.begin(); it != state->tiles.end();)
            it = it->second.status == Status::Waiting ? state->tiles.erase(it) : std::next(it);
        return;
    }
    // Walks the order of the last request rather than the map. Keys in it that were erased or have
    // already started are skipped at the check below.
    for (const TileKey& key : state->order) {
        // With six loads in flight, no seventh starts. Each delivery frees a slot and calls back
        // in here to fill it.
        if (state->inFlight >= MapTileLayer::kMaxRequestsInFlight)
            return;
        auto it = state->tiles.find(key);
        if (it == state->tiles.end() || it->second.status != Status::Waiting)
            continue;
        // Marked Loading before the dispatch, so a later pass skips the entry, and pruning in
        // requestTiles keeps it.
        it->second.status = Status::Loading;
        ++state->inFlight;
        // The state is captured weakly, while the overlay is captured strongly, so the load can
        // finish even if the layer goes away.
        std::weak_ptr<MapTileLayer::State> weak = state;
        std::shared_ptr<TileOverlay> overlay = state->overlay;
        const TileOverlayPath path = it->second.path;
        // The result may come on any thread, at once or later; the tile is
        // decoded there and handed to the main thread.
        auto result = [weak, key](std::optional<std::vector<uint8_t>> data,
                                  std::optional<HTTPError> error) {
            // No data or an error leaves the image empty, and deliver treats any empty image as a
            // failure.
            Image image;
            if (data && !error)
                image = Image::fromData(*data);
            deliver(weak, key, image, std::move(error));
        };
        // In cache-only mode a miss becomes an error, so the tile is counted as failed and erased.
        // The constructor makes no gate in this mode, so failures here are never reported to one.
        if (state->loading == TileLoading::CacheOnly) {
            RunLoop::main().dispatchGlobal([overlay, path, result] {
                std::optional<std::vector<uint8_t>> data = overlay->cachedTileAtPath(path);
                std::optional<HTTPError> miss;
                if (!data)
                    miss = HTTPError{HTTPErrorCode::Other, "the tile is not on the device"};
                result(std::move(data), std::move(miss));
            });
        } else {
            // loadTileAtPath receives the result callback and may call it on any thread.
            RunLoop::main().dispatchGlobal(
                [overlay, path, result] { overlay->loadTileAtPath(path, result); });
        }
    }
}

// Every result passes through the main loop before it touches the state.
void deliver(const std::weak_ptr<MapTileLayer::State>& weak, TileKey key, Image image,
             std::optional<HTTPError> error) {
    // Possibly on an overlay's own queue, while a reset replaces the main
    // loop.
    RunLoop::asyncOnMain([weak, key, image, error = std::move(error)] {
        auto state = weak.lock();
        if (!state)
            return;
        // The guard keeps the unsigned counter from wrapping below zero.
        if (state->inFlight > 0)
            --state->inFlight;
        auto it = state->tiles.find(key);
        const auto [z, x, y] = key;
        // When the entry is gone, the path is rebuilt from the key with a scale of 1, only so the
        // gate has a name to record.
        const TileOverlayPath path =
            it != state->tiles.end() ? it->second.path : TileOverlayPath{x, y, z, 1};
        // A failure goes to the gate with the load's own error, or with a bad-response error when
        // data came but gave no image. Erasing the entry lets a later requestTiles ask for the
        // tile again once the gate allows it.
        if (image.isEmpty()) {
            if (state->gate) {
                state->gate->tileFailed(
                    state->nameOf(path),
                    error ? *error
                          : HTTPError{HTTPErrorCode::BadServerResponse, "the tile is no picture"},
                    RunLoop::main().now());
            }
            if (it != state->tiles.end())
                state->tiles.erase(it);
        } else {
            if (state->gate)
                state->gate->tileArrived(state->nameOf(path));
            if (it != state->tiles.end()) {
                it->second.status = MapTileLayer::State::Status::Loaded;
                it->second.image = image;
            }
        }
        // The freed slot is filled before the handler runs, so the handler sees the counts after
        // the next loads have started.
        startWaitingTiles(state);
        if (state->arrival)
            state->arrival();
    });
}

}  // namespace

MapTileLayer::MapTileLayer(std::shared_ptr<TileOverlay> overlay, TileLoading loading)
    : overlay_(std::move(overlay)), state_(std::make_shared<State>()) {
    state_->overlay = overlay_;
    state_->loading = loading;
    // Only server loading gets a gate, and it is looked up by URL template.
    if (overlay_ && loading == TileLoading::CacheAndServer)
        state_->gate = TileRequestGate::forTemplate(overlay_->URLTemplate());
}

MapTileLayer::~MapTileLayer() = default;

void MapTileLayer::setArrivalHandler(std::function<void()> handler) {
    state_->arrival = std::move(handler);
}

// Counts both Waiting and Loading entries, walking the whole map each time.
size_t MapTileLayer::pendingCount() const {
    return std::count_if(state_->tiles.begin(), state_->tiles.end(),
                         [](const auto& e) { return e.second.status != State::Status::Loaded; });
}

size_t MapTileLayer::inFlightCount() const {
    return state_->inFlight;
}

size_t MapTileLayer::loadedCount() const {
    // Entries that are not pending can only be Loaded, so the difference is the number on hand.
    return state_->tiles.size() - pendingCount();
}

// A zoom level of 3.6 rounds to 4 and is then clamped into [minimumZ, maximumZ]. A NaN or infinite
// zoom falls back to minimumZ.
long MapTileLayer::tileZoom(const MapViewport& viewport, long minimumZ, long maximumZ) {
    double z = std::round(viewport.zoomLevel());
    if (!std::isfinite(z))
        z = static_cast<double>(minimumZ);
    return std::clamp(static_cast<long>(z), minimumZ, maximumZ);
}

std::vector<TileOverlayPath> MapTileLayer::visibleTilePaths(const MapViewport& viewport,
                                                            long minimumZ, long maximumZ,
                                                            double screenScale) {
    std::vector<TileOverlayPath> paths;
    if (!(viewport.size.width > 0) || !(viewport.size.height > 0))
        return paths;
    const long z = tileZoom(viewport, minimumZ, maximumZ);
    // At z = 3 there are 8 columns and 8 rows, each kMapWorldSize / 8 map points wide.
    const long count = 1L << z;
    const double tileSize = kMapWorldSize / static_cast<double>(count);
    const MapRect r = viewport.visibleMapRect();
    // Columns are not clamped, so they may be negative or at least count; they are wrapped below.
    // Rows are clamped to the world.
    long x0 = static_cast<long>(std::floor(r.minX() / tileSize));
    long x1 = static_cast<long>(std::floor(r.maxX() / tileSize));
    long y0 = std::max(0L, static_cast<long>(std::floor(r.minY() / tileSize)));
    long y1 = std::min(count - 1, static_cast<long>(std::floor(r.maxY() / tileSize)));
    // A view wider than the world sees each column once.
    if (x1 - x0 + 1 > count)
        x1 = x0 + count - 1;
    for (long y = y0; y <= y1; ++y) {
        for (long x = x0; x <= x1; ++x) {
            // Wraps the column, so with count 8, x = -1 becomes 7 and x = 9 becomes 1.
            long wrapped = ((x % count) + count) % count;
            paths.push_back({wrapped, y, z, screenScale});
        }
    }
    // Nearest the centre first, so the middle of the view fills in first.
    const double cx = viewport.center.x / tileSize - 0.5, cy = viewport.center.y / tileSize - 0.5;
    // The centre is given in tile units minus 0.5, so it is compared with each tile's middle. dx
    // goes the short way round the world: with count 8, a gap of 7 counts as 1.
    auto distance = [&](const TileOverlayPath& p) {
        double dx = std::fabs(static_cast<double>(p.x) - cx);
        dx = std::min(dx, static_cast<double>(count) - dx);
        return std::hypot(dx, static_cast<double>(p.y) - cy);
    };
    // A stable sort keeps the row-by-row order among tiles at equal distance.
    std::stable_sort(paths.begin(), paths.end(),
                     [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
    return paths;
}

void MapTileLayer::requestTiles(const MapViewport& viewport, double screenScale) {
    if (!overlay_)
        return;
    std::vector<TileOverlayPath> paths =
        visibleTilePaths(viewport, overlay_->minimumZ(), overlay_->maximumZ(), screenScale);
    std::set<TileKey> visible;
    for (const auto& p : paths)
        visible.insert(keyOf(p));

    // Keep the cache small: drop tiles that are far from view.
    if (state_->tiles.size() > kKeptTiles + paths.size()) {
        std::map<TileKey, State::Entry> kept;
        for (const auto& [key, entry] : state_->tiles) {
            if (visible.count(key) || entry.status == State::Status::Loading)
                kept.insert({key, entry});
        }
        state_->tiles.swap(kept);
    }
    // Tiles that left the view before their turn came are not asked for.
    for (auto it = state_->tiles.begin(); it != state_->tiles.end();) {
        const bool gone = it->second.status == State::Status::Waiting && !visible.count(it->first);
        it = gone ? state_->tiles.erase(it) : std::next(it);
    }

    const double now = RunLoop::main().now();
    // Rebuilt on every request, so waiting tiles start in the order of the newest view.
    state_->order.clear();
    for (const TileOverlayPath& path : paths) {
        TileKey key = keyOf(path);
        auto it = state_->tiles.find(key);
        if (it == state_->tiles.end()) {
            // A refused tile gets no entry, so it is neither drawn nor counted as pending.
            if (state_->gate && !state_->gate->mayRequest(state_->nameOf(path), now))
                continue;  // backing off: neither drawn nor waited for
            it = state_->tiles.emplace(key, State::Entry{State::Status::Waiting, path, {}}).first;
        }
        // Tiles already Loading or Loaded are not queued again.
        if (it->second.status == State::Status::Waiting)
            state_->order.push_back(key);
    }
    startWaitingTiles(state_);
}

void MapTileLayer::draw(Canvas& canvas, const MapViewport& viewport) const {
    if (!overlay_)
        return;
    const long z = tileZoom(viewport, overlay_->minimumZ(), overlay_->maximumZ());
    const long count = 1L << z;
    const double tileSize = kMapWorldSize / static_cast<double>(count);
    const double mpp = viewport.mapPointsPerPoint;
    const MapRect r = viewport.visibleMapRect();
    // Same tile range as visibleTilePaths, but the columns are kept unwrapped. Where the view
    // shows more than one copy of the world, tiles are drawn into each copy.
    long x0 = static_cast<long>(std::floor(r.minX() / tileSize));
    long x1 = static_cast<long>(std::floor(r.maxX() / tileSize));
    long y0 = std::max(0L, static_cast<long>(std::floor(r.minY() / tileSize)));
    long y1 = std::min(count - 1, static_cast<long>(std::floor(r.maxY() / tileSize)));

    // Works in points relative to the view's centre, turned against the heading. restore undoes
    // the clip and both transforms.
    canvas.save();
    canvas.clipToRect({0, 0, viewport.size.width, viewport.size.height});
    Point c = viewport.viewCenter();
    canvas.translateBy(c.x, c.y);
    canvas.rotateBy(-viewport.headingDegrees * kPi / 180);
    for (long y = y0; y <= y1; ++y) {
        for (long x = x0; x <= x1; ++x) {
            long wrapped = ((x % count) + count) % count;
            auto it = state_->tiles.find({z, wrapped, y});
            // Only Loaded tiles at this zoom are drawn. Tiles kept at other zooms stay in the map
            // but are not drawn.
            if (it == state_->tiles.end() || it->second.status != State::Status::Loaded)
                continue;
            // Tile corners relative to the centre, unwrapped column kept so
            // that copies of the world sit side by side.
            double left = (static_cast<double>(x) * tileSize - viewport.center.x) / mpp;
            double top = (static_cast<double>(y) * tileSize - viewport.center.y) / mpp;
            // A tile of 1000 map points seen at 4 map points per point is 250 points wide.
            double side = tileSize / mpp;
            // The rect grows by kBleedPoints on every side, so neighbouring tiles overlap by one
            // point.
            canvas.drawImage(it->second.image,
                             Rect(left - kBleedPoints, top - kBleedPoints, side + 2 * kBleedPoints,
                                  side + 2 * kBleedPoints));
        }
    }
    canvas.restore();
}

}  // namespace platform
