#include "platform/map/MapTileLayer.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Image.hpp"

namespace platform {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Tiles kept beyond those in view before the far ones are dropped.
constexpr size_t kKeptTiles = 256;
// Each tile reaches this far over its neighbours, so that every pixel along
// a seam is fully covered by one of them and no background shows through.
constexpr double kBleedPoints = 0.5;

using TileKey = std::tuple<long, long, long>;  // z, x, y

TileKey keyOf(const TileOverlayPath& p) {
    return {p.z, p.x, p.y};
}

}  // namespace

struct MapTileLayer::State {
    enum class Status { Pending, Loaded };
    struct Entry {
        Status status = Status::Pending;
        Image image;
    };
    std::map<TileKey, Entry> tiles;
    std::function<void()> arrival;
};

MapTileLayer::MapTileLayer(std::shared_ptr<TileOverlay> overlay)
    : overlay_(std::move(overlay)), state_(std::make_shared<State>()) {}

MapTileLayer::~MapTileLayer() = default;

void MapTileLayer::setArrivalHandler(std::function<void()> handler) {
    state_->arrival = std::move(handler);
}

size_t MapTileLayer::pendingCount() const {
    return std::count_if(state_->tiles.begin(), state_->tiles.end(),
                         [](const auto& e) { return e.second.status == State::Status::Pending; });
}

size_t MapTileLayer::loadedCount() const {
    return state_->tiles.size() - pendingCount();
}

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
    const long count = 1L << z;
    const double tileSize = kMapWorldSize / static_cast<double>(count);
    const MapRect r = viewport.visibleMapRect();
    long x0 = static_cast<long>(std::floor(r.minX() / tileSize));
    long x1 = static_cast<long>(std::floor(r.maxX() / tileSize));
    long y0 = std::max(0L, static_cast<long>(std::floor(r.minY() / tileSize)));
    long y1 = std::min(count - 1, static_cast<long>(std::floor(r.maxY() / tileSize)));
    // A view wider than the world sees each column once.
    if (x1 - x0 + 1 > count)
        x1 = x0 + count - 1;
    for (long y = y0; y <= y1; ++y) {
        for (long x = x0; x <= x1; ++x) {
            long wrapped = ((x % count) + count) % count;
            paths.push_back({wrapped, y, z, screenScale});
        }
    }
    // Nearest the centre first, so the middle of the view fills in first.
    const double cx = viewport.center.x / tileSize - 0.5, cy = viewport.center.y / tileSize - 0.5;
    auto distance = [&](const TileOverlayPath& p) {
        double dx = std::fabs(static_cast<double>(p.x) - cx);
        dx = std::min(dx, static_cast<double>(count) - dx);
        return std::hypot(dx, static_cast<double>(p.y) - cy);
    };
    std::stable_sort(paths.begin(), paths.end(),
                     [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
    return paths;
}

void MapTileLayer::requestTiles(const MapViewport& viewport, double screenScale) {
    if (!overlay_)
        return;
    std::vector<TileOverlayPath> paths =
        visibleTilePaths(viewport, overlay_->minimumZ(), overlay_->maximumZ(), screenScale);

    // Keep the cache small: drop tiles that are far from view.
    if (state_->tiles.size() > kKeptTiles + paths.size()) {
        std::map<TileKey, State::Entry> kept;
        for (const auto& p : paths) {
            auto it = state_->tiles.find(keyOf(p));
            if (it != state_->tiles.end())
                kept.insert(*it);
        }
        for (const auto& [key, entry] : state_->tiles) {
            if (entry.status == State::Status::Pending)
                kept.insert({key, entry});
        }
        state_->tiles.swap(kept);
    }

    for (const TileOverlayPath& path : paths) {
        TileKey key = keyOf(path);
        if (state_->tiles.count(key))
            continue;
        state_->tiles[key] = State::Entry{};
        std::weak_ptr<State> weak = state_;
        std::shared_ptr<TileOverlay> overlay = overlay_;
        // The result may come on any thread, at once or later; the tile is
        // decoded there and handed to the main thread.
        auto deliver = [weak, key](std::optional<std::vector<uint8_t>> data,
                                   std::optional<HTTPError> error) {
            Image image;
            if (data && !error)
                image = Image::fromData(*data);
            // Possibly on an overlay's own queue, while a reset replaces
            // the main loop.
            RunLoop::asyncOnMain([weak, key, image] {
                auto state = weak.lock();
                if (!state)
                    return;
                auto it = state->tiles.find(key);
                if (it == state->tiles.end())
                    return;
                if (image.isEmpty()) {
                    state->tiles.erase(it);
                } else {
                    it->second.status = State::Status::Loaded;
                    it->second.image = image;
                }
                if (state->arrival)
                    state->arrival();
            });
        };
        RunLoop::main().dispatchGlobal(
            [overlay, path, deliver] { overlay->loadTileAtPath(path, deliver); });
    }
}

void MapTileLayer::draw(Canvas& canvas, const MapViewport& viewport) const {
    if (!overlay_)
        return;
    const long z = tileZoom(viewport, overlay_->minimumZ(), overlay_->maximumZ());
    const long count = 1L << z;
    const double tileSize = kMapWorldSize / static_cast<double>(count);
    const double mpp = viewport.mapPointsPerPoint;
    const MapRect r = viewport.visibleMapRect();
    long x0 = static_cast<long>(std::floor(r.minX() / tileSize));
    long x1 = static_cast<long>(std::floor(r.maxX() / tileSize));
    long y0 = std::max(0L, static_cast<long>(std::floor(r.minY() / tileSize)));
    long y1 = std::min(count - 1, static_cast<long>(std::floor(r.maxY() / tileSize)));

    canvas.save();
    canvas.clipToRect({0, 0, viewport.size.width, viewport.size.height});
    Point c = viewport.viewCenter();
    canvas.translateBy(c.x, c.y);
    canvas.rotateBy(-viewport.headingDegrees * kPi / 180);
    for (long y = y0; y <= y1; ++y) {
        for (long x = x0; x <= x1; ++x) {
            long wrapped = ((x % count) + count) % count;
            auto it = state_->tiles.find({z, wrapped, y});
            if (it == state_->tiles.end() || it->second.status != State::Status::Loaded)
                continue;
            // Tile corners relative to the centre, unwrapped column kept so
            // that copies of the world sit side by side.
            double left = (static_cast<double>(x) * tileSize - viewport.center.x) / mpp;
            double top = (static_cast<double>(y) * tileSize - viewport.center.y) / mpp;
            double side = tileSize / mpp;
            canvas.drawImage(it->second.image,
                             Rect(left - kBleedPoints, top - kBleedPoints, side + 2 * kBleedPoints,
                                  side + 2 * kBleedPoints));
        }
    }
    canvas.restore();
}

}  // namespace platform
