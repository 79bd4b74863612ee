/*
 * Works out from the service settings which tile URL templates a BaseMap draws, and keeps one
 * MapTileLayer per template. services() resolves the templates and attribution once per BaseMap
 * and caches them. requestTiles and draw walk those templates bottom first, and layers are made
 * lazily through layerFor with the shared loading mode and arrival handler. A process-wide flag
 * limits the missing-imagery message to one log, and the services reset hook clears it.
 */
#include "platform/map/BaseMapTiles.hpp"

#include <atomic>

#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/map/CachedTileOverlay.hpp"
#include "platform/map/MapTileLayer.hpp"
#include "platform/net/ServiceSettings.hpp"

namespace platform {
namespace {

std::atomic<bool>& imageryMissingNoted() {
    static std::atomic<bool> noted{false};
    return noted;
}

// Registered during static initialisation. A services reset clears the flag, so the next missing
// imagery is logged again.
const bool registered = addServicesResetHook([] { imageryMissingNoted() = false; });

}  // namespace

TileService TileService::standard() {
    auto settings = ServiceSettings::current();
    TileService s;
    s.URLTemplate = settings->text(servicekeys::kMapsStandardURL);
    // An explicit URL wins; otherwise one is built from the standard host. With neither set the
    // template stays empty, and the street map draws nothing.
    if (s.URLTemplate.empty()) {
        // The street map of the tile engine's standard server.
        std::string host = settings->text(servicekeys::kTilesStandardHost);
        if (!host.empty()) {
            s.URLTemplate = format("%@://%@/{z}/{x}/{y}.png",
                                   settings->text(servicekeys::kTilesStandardScheme), host);
        }
    }
    s.attribution = settings->text(servicekeys::kMapsStandardAttribution);
    return s;
}

TileService TileService::imagery() {
    auto settings = ServiceSettings::current();
    return {settings->text(servicekeys::kMapsImageryURL),
            settings->text(servicekeys::kMapsImageryAttribution)};
}

TileService TileService::imageryLabels() {
    auto settings = ServiceSettings::current();
    return {settings->text(servicekeys::kMapsImageryLabelsURL),
            settings->text(servicekeys::kMapsImageryAttribution)};
}

BaseMap baseMapFor(MapType type) {
    switch (type) {
        case MapType::Satellite:
            return BaseMap::Imagery;
        case MapType::Hybrid:
            return BaseMap::ImageryWithLabels;
        case MapType::Standard:
        default:
            return BaseMap::Street;
    }
}

BaseMapTiles::BaseMapTiles() : BaseMapTiles(TileLoading::CacheAndServer) {}

BaseMapTiles::BaseMapTiles(TileLoading loading) : loading_(loading) {}

BaseMapTiles::~BaseMapTiles() = default;

void BaseMapTiles::setMap(std::optional<BaseMap> map) {
    map_ = map;
}

const BaseMapTiles::Services& BaseMapTiles::services() {
    static const Services none;
    // With no map set, an empty Services is returned that outlives every caller.
    if (!map_)
        return none;
    auto found = services_.find(*map_);
    // Each BaseMap's settings are read once per object; later changes to the settings are not seen
    // here.
    if (found != services_.end())
        return found->second;
    Services s;
    if (*map_ == BaseMap::Street) {
        TileService street = TileService::standard();
        if (!street.URLTemplate.empty())
            s = {{street.URLTemplate}, street.attribution};
    } else {
        TileService imagery = TileService::imagery();
        if (imagery.URLTemplate.empty()) {
            // exchange returns the previous value, so only the first caller of the process logs.
            if (!imageryMissingNoted().exchange(true)) {
                log("Map views: no imagery service is set (%@); satellite and hybrid maps show "
                    "a plain background",
                    std::string(servicekeys::kMapsImageryURL));
            }
        } else {
            s = {{imagery.URLTemplate}, imagery.attribution};
            TileService labels = TileService::imageryLabels();
            // Labels are added only for hybrid, only when imagery exists, and above it.
            if (*map_ == BaseMap::ImageryWithLabels && !labels.URLTemplate.empty())
                s.templates.push_back(labels.URLTemplate);
        }
    }
    // Even an empty result is cached, so the settings are not read again.
    return services_.emplace(*map_, std::move(s)).first->second;
}

MapTileLayer& BaseMapTiles::layerFor(const std::string& URLTemplate) {
    // operator[] inserts an empty slot for a new template, which is filled below.
    auto& layer = layers_[URLTemplate];
    if (!layer) {
        layer = std::make_unique<MapTileLayer>(std::make_shared<CachedTileOverlay>(URLTemplate),
                                               loading_);
        // New layers take the current handler, and setArrivalHandler updates the layers that
        // already exist.
        layer->setArrivalHandler(arrival_);
    }
    return *layer;
}

void BaseMapTiles::setArrivalHandler(std::function<void()> handler) {
    arrival_ = std::move(handler);
    for (auto& [t, layer] : layers_)
        layer->setArrivalHandler(arrival_);
}

std::vector<std::string> BaseMapTiles::URLTemplates() {
    return services().templates;
}

std::string BaseMapTiles::attribution() {
    const Services& s = services();
    // The attribution is shown only when a template is drawn.
    return s.templates.empty() ? std::string() : s.attribution;
}

void BaseMapTiles::requestTiles(const MapViewport& viewport, double screenScale) {
    for (const std::string& t : services().templates)
        layerFor(t).requestTiles(viewport, screenScale);
}

void BaseMapTiles::draw(Canvas& canvas, const MapViewport& viewport) {
    for (const std::string& t : services().templates)
        layerFor(t).draw(canvas, viewport);
}

size_t BaseMapTiles::loadedCount() const {
    // Sums over every layer made so far, including those of maps that are no longer set.
    size_t loaded = 0;
    for (const auto& [t, layer] : layers_)
        loaded += layer->loadedCount();
    return loaded;
}

size_t BaseMapTiles::pendingCount() const {
    size_t pending = 0;
    for (const auto& [t, layer] : layers_)
        pending += layer->pendingCount();
    return pending;
}

}  // namespace platform
