#pragma once
// A tile server on the loopback interface for tests of the map views: a
// layer is a path prefix ("/street", or "" for "/{z}/{x}/{y}.png") and a
// colour. Each tile of a layer is that colour, lighter on the odd squares of
// a checkerboard ((x + y) odd) so that a tile drawn one place off shows, with
// a thin darker edge so that a person sees the grid in a screenshot. A path
// of no layer, or a tile the test has made fail, answers 404.
//
//     testsupport::LoopbackTileServer tiles;
//     tiles.addLayer("/street", 0xd8e4c8ff);
//     ... settings with tiles.templateFor("/street") ...
//     ... probe a pixel against tiles.colorOf("/street", x, y) ...

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/graphics/Color.hpp"
#include "tests/support/LoopbackServer.hpp"

namespace testsupport {

class LoopbackTileServer {
  public:
    static constexpr int kEdgePixels = 2;

    LoopbackTileServer();

    LoopbackServer& server() { return server_; }
    // "http://localhost:<port><prefix>/{z}/{x}/{y}.png"
    std::string templateFor(const std::string& prefix) const;

    void addLayer(const std::string& prefix, uint32_t rgba);
    // Every tile answers this much later (real time), as a slow server does.
    void setReplyDelay(double seconds);
    // The tile answers 404 until restored.
    void failTile(const std::string& prefix, long z, long x, long y);
    void restoreTile(const std::string& prefix, long z, long x, long y);

    // The colour inside a tile, away from its edge.
    platform::Color colorOf(const std::string& prefix, long x, long y) const;
    static std::string pathOf(const std::string& prefix, long z, long x, long y);

  private:
    LoopbackReply answer(const LoopbackRequest& request);

    LoopbackServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, uint32_t> layers_;
    std::set<std::string> failing_;
    double delaySeconds_ = 0;
};

// The tile of a slippy-map zoom that holds a coordinate, by the published
// formulas (x from the longitude, y from the Mercator latitude).
struct TileIndex {
    long x = 0;
    long y = 0;
};
TileIndex tileIndexFor(double latitude, double longitude, long z);

}  // namespace testsupport
