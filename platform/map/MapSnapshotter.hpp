#pragma once
// A picture of a region of the map without a map view: what a map view of
// the size would draw beneath the app's shapes. That is the background, the
// map's own tiles of the map type that the shared tile cache holds (the
// tiles the map views have loaded; nothing is asked of their server, so the
// picture never waits on it), the tiles of a tile overlay when one is given
// (asked for as a map view asks; none of the map's own under an overlay
// that replaces the map content), and, when any of the map's own tiles is
// drawn, their attribution in the bottom-left corner, as their service asks. Tiles that cannot
// be had are left as background. The completion runs on the main queue,
// once, with either a snapshot or an error.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.hpp"
#include "platform/map/CoordinateRegion.hpp"
#include "platform/map/MapType.hpp"
#include "platform/map/MapViewport.hpp"
#include "platform/map/TileOverlay.hpp"

namespace platform {

struct MapSnapshotOptions {
    // Fitted to the size as a map view fits a region.
    CoordinateRegion region{{0, 0}, {180, 360}};
    Size size{256, 256};
    // Pixels per point; 0 is the main screen's scale.
    double scale = 0;
    MapType mapType = MapType::Standard;
    // Stored for the app; the stand-in's map has neither.
    bool showsBuildings = true;
    bool showsPointsOfInterest = true;
    // Tiles drawn over the background, when set.
    std::shared_ptr<TileOverlay> tileOverlay;
};

class MapSnapshot {
  public:
    MapSnapshot(Image image, MapViewport viewport);
    const Image& image() const { return image_; }
    // Where a coordinate lies in the image, in points.
    Point pointForCoordinate(const Coordinate& coordinate) const;
    const MapViewport& viewport() const { return viewport_; }

  private:
    Image image_;
    MapViewport viewport_;
};

struct MapSnapshotError {
    std::string message;
};

class MapSnapshotter {
  public:
    using Completion = std::function<void(std::shared_ptr<MapSnapshot> snapshot,
                                          std::optional<MapSnapshotError> error)>;

    explicit MapSnapshotter(MapSnapshotOptions options);
    ~MapSnapshotter();
    MapSnapshotter(const MapSnapshotter&) = delete;
    MapSnapshotter& operator=(const MapSnapshotter&) = delete;

    const MapSnapshotOptions& options() const { return options_; }

    // Takes the snapshot; it goes on if the snapshotter is dropped. A second
    // start while one runs, an empty size or an invalid region completes
    // with an error.
    void start(Completion completion);
    // The completion is not called for a snapshot that is cancelled.
    void cancel();
    bool isLoading() const;

    struct Job;

  private:
    MapSnapshotOptions options_;
    std::shared_ptr<Job> job_;
};

}  // namespace platform
