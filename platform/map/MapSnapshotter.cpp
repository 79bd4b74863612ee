#include "platform/map/MapSnapshotter.hpp"

#include <cmath>

#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/map/BaseMapTiles.hpp"
#include "platform/map/MapAttributionLabel.hpp"
#include "platform/map/MapBackground.hpp"
#include "platform/map/MapTileLayer.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Screen.hpp"

namespace platform {

MapSnapshot::MapSnapshot(Image image, MapViewport viewport)
    : image_(std::move(image)), viewport_(viewport) {}

Point MapSnapshot::pointForCoordinate(const Coordinate& coordinate) const {
    return viewport_.pointForCoordinate(coordinate);
}

struct MapSnapshotter::Job : std::enable_shared_from_this<Job> {
    MapSnapshotOptions options;
    MapViewport viewport;
    double scale = 1;
    Completion completion;
    // The map's own tiles; none under a tile overlay that replaces them.
    std::unique_ptr<BaseMapTiles> baseMap;
    std::unique_ptr<MapTileLayer> tiles;
    bool finished = false;
    bool cancelled = false;
    // The job keeps itself while it runs, so that dropping the snapshotter
    // does not stop it.
    std::shared_ptr<Job> running;

    void fail(const std::string& message) {
        finished = true;
        std::shared_ptr<Job> hold = std::move(running);
        auto self = shared_from_this();
        RunLoop::main().async([self, message] {
            if (!self->cancelled && self->completion)
                self->completion(nullptr, MapSnapshotError{message});
        });
    }

    // Where a map view of the picture's size shows it, and as it shows it.
    void drawAttribution(Canvas& canvas, const std::string& text) const {
        if (text.empty())
            return;
        auto map = std::make_shared<View>(Rect({0, 0}, viewport.size));
        auto label = std::make_shared<MapAttributionLabel>();
        map->addSubview(label);
        label->update(text, *map);
        drawViewTree(canvas, *label);
    }

    // Draws once every tile asked for has come in or failed.
    void finishWhenLoaded() {
        if (finished || cancelled)
            return;
        if ((tiles && tiles->pendingCount() > 0) || (baseMap && baseMap->pendingCount() > 0))
            return;
        finished = true;
        std::shared_ptr<Job> hold = std::move(running);
        Image image =
            Image::draw(viewport.size, scale, Image::Opacity::Opaque, [&](Canvas& canvas) {
                // As a map view draws: the plain standard map where tiles
                // that replace the map's own have not come.
                paintMapBackground(
                    canvas, viewport,
                    MapBackgroundStyle::forMapType(baseMap ? options.mapType : MapType::Standard));
                if (baseMap)
                    baseMap->draw(canvas, viewport);
                if (tiles)
                    tiles->draw(canvas, viewport);
                // Their service asks for its name beside its tiles.
                if (baseMap && baseMap->loadedCount() > 0)
                    drawAttribution(canvas, baseMap->attribution());
            });
        tiles.reset();
        baseMap.reset();
        auto snapshot = std::make_shared<MapSnapshot>(image, viewport);
        auto self = shared_from_this();
        RunLoop::main().async([self, snapshot] {
            if (self->cancelled || !self->completion)
                return;
            if (snapshot->image().isEmpty())
                self->completion(nullptr,
                                 MapSnapshotError{"the snapshot image could not be drawn"});
            else
                self->completion(snapshot, std::nullopt);
        });
    }
};

MapSnapshotter::MapSnapshotter(MapSnapshotOptions options) : options_(std::move(options)) {}

MapSnapshotter::~MapSnapshotter() = default;

bool MapSnapshotter::isLoading() const {
    return job_ && !job_->finished && !job_->cancelled;
}

void MapSnapshotter::cancel() {
    if (!job_)
        return;
    job_->cancelled = true;
    job_->running.reset();
}

void MapSnapshotter::start(Completion completion) {
    auto job = std::make_shared<Job>();
    job->options = options_;
    job->completion = std::move(completion);
    if (isLoading()) {
        job->fail("a snapshot is already being taken");
        return;
    }
    job_ = job;
    job->running = job;
    Size size = options_.size;
    if (!(size.width > 0) || !(size.height > 0) || !std::isfinite(size.width) ||
        !std::isfinite(size.height)) {
        job->fail("the snapshot size is empty");
        return;
    }
    if (!isValidRegion(options_.region)) {
        job->fail("the snapshot region is invalid");
        return;
    }
    job->scale = options_.scale > 0 ? options_.scale : Screen::main().scale();
    job->viewport = MapViewport::fitting(options_.region, size);
    std::weak_ptr<Job> weakJob = job;
    auto arrived = [weakJob] {
        if (auto j = weakJob.lock())
            j->finishWhenLoaded();
    };
    if (!options_.tileOverlay || !options_.tileOverlay->canReplaceMapContent()) {
        // What the cache holds, at once: the share waits on no server.
        job->baseMap = std::make_unique<BaseMapTiles>(TileLoading::CacheOnly);
        job->baseMap->setMap(baseMapFor(options_.mapType));
        job->baseMap->setArrivalHandler(arrived);
        job->baseMap->requestTiles(job->viewport, job->scale);
    }
    if (options_.tileOverlay) {
        job->tiles = std::make_unique<MapTileLayer>(options_.tileOverlay);
        job->tiles->setArrivalHandler(arrived);
        job->tiles->requestTiles(job->viewport, job->scale);
    }
    // Drawn on a later turn of the main loop, also when nothing is to load.
    RunLoop::main().async([job] { job->finishWhenLoaded(); });
}

}  // namespace platform
