// How the maps ask a tile server for tiles: a tile that failed is asked for
// again only after a back-off that doubles up to a minute, a server that
// asks for quiet (429, Retry-After) gets it from every map, and only a few
// requests are on their way at once, however fast the map moves. A loopback
// server counts the requests; the main loop's clock is virtual.

#include "platform/map/MapTileLayer.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "platform/map/CachedTileOverlay.hpp"
#include "platform/map/TileRequestGate.hpp"
#include "platform/net/NetworkActivity.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/Gate.hpp"
#include "tests/support/LoopbackServer.hpp"

namespace {

using namespace platform;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

constexpr long kZoom = 12;

std::string pathOf(long x, long y) {
    return "/" + std::to_string(kZoom) + "/" + std::to_string(x) + "/" + std::to_string(y) + ".png";
}

// A view of `columns` by `rows` whole tiles from tile (x, y), drawn at the
// tiles' own size; a little smaller, so that no neighbour shows.
MapViewport viewOf(long x, long y, long columns = 1, long rows = 1) {
    const double tileSize = kMapWorldSize / std::exp2(static_cast<double>(kZoom));
    MapViewport v;
    v.mapPointsPerPoint = tileSize / TileOverlay::kTileSizePoints;
    v.size = {columns * TileOverlay::kTileSizePoints - 2, rows * TileOverlay::kTileSizePoints - 2};
    v.center = {(static_cast<double>(x) + columns / 2.0) * tileSize,
                (static_cast<double>(y) + rows / 2.0) * tileSize};
    return v;
}

class MapTileLayerTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        server.serveOthers(
            [](const testsupport::LoopbackRequest&) { return LoopbackReply::png(256, 256); });
    }

    std::shared_ptr<TileOverlay> overlay() const {
        return std::make_shared<CachedTileOverlay>(server.url("/{z}/{x}/{y}.png"));
    }

    // What a map's draw does: asks for its tiles, then the answers that came
    // are taken in.
    static void draw(MapTileLayer& layer, const MapViewport& view) {
        layer.requestTiles(view, 1);
        NetworkActivity::takeInAnswers();
    }

    LoopbackServer server;
};

// The clock times at which a map that asks for its tile every half second
// sends a request for a tile that always fails: once drawn every frame, a
// map asked on every draw.
TEST_F(MapTileLayerTest, AFailedTileIsAskedForAgainAfterABackOffThatDoublesUpToAMinute) {
    const std::string broken = pathOf(100, 200);
    server.serve(broken, LoopbackReply::error(404));
    MapTileLayer layer(overlay());
    std::vector<double> askedAt;
    for (double t = 0; t <= 200; t += 0.5) {
        const size_t before = server.requestCount(broken);
        draw(layer, viewOf(100, 200));
        if (server.requestCount(broken) > before)
            askedAt.push_back(RunLoop::main().now());
        EXPECT_EQ(layer.pendingCount(), 0u) << "a tile backing off is not waited for";
        RunLoop::main().advance(0.5);
    }
    // 1, 2, 4, 8, 16 and 32 s after each failure, then a minute each time.
    EXPECT_EQ(askedAt, (std::vector<double>{0, 1, 3, 7, 15, 31, 63, 123, 183}));
    EXPECT_EQ(server.requestCount(), askedAt.size());
}

// A tile that fails once and then comes is drawn, and neither it nor the
// next failure of another tile carries the old back-off.
TEST_F(MapTileLayerTest, ATileThatComesAfterAFailureIsKeptAndAskedForNoMore) {
    const std::string flaky = pathOf(10, 20);
    server.serve(flaky, LoopbackReply::error(500));
    MapTileLayer layer(overlay());
    draw(layer, viewOf(10, 20));
    EXPECT_EQ(layer.loadedCount(), 0u);
    server.serve(flaky, LoopbackReply::png(256, 256));
    RunLoop::main().advance(0.9);
    draw(layer, viewOf(10, 20));
    EXPECT_EQ(server.requestCount(flaky), 1u);
    RunLoop::main().advance(0.1);
    draw(layer, viewOf(10, 20));
    EXPECT_EQ(server.requestCount(flaky), 2u);
    EXPECT_EQ(layer.loadedCount(), 1u);
    for (int frame = 0; frame < 10; ++frame)
        draw(layer, viewOf(10, 20));
    EXPECT_EQ(server.requestCount(flaky), 2u);
}

// A server's refusal stops every map's requests to it, not only the
// refused tile's; other servers go on.
TEST_F(MapTileLayerTest, AServerThatAsksForQuietGetsItFromEveryMap) {
    auto withHeaders = [](int status, std::vector<std::pair<std::string, std::string>> headers) {
        LoopbackReply r = LoopbackReply::error(status);
        r.headers = std::move(headers);
        return r;
    };
    struct Case {
        const char* name;
        LoopbackReply reply;
        double quietSeconds;  // for the whole server
        double tileAgainAfter;
    } cases[] = {
        {"404: the tile alone backs off", LoopbackReply::error(404), 0, 1},
        {"429 without a wait", LoopbackReply::error(429), 1, 1},
        {"429, Retry-After 30", withHeaders(429, {{"Retry-After", "30"}}), 30, 30},
        {"503, Retry-After two minutes on",
         withHeaders(503, {{"Date", "Fri, 15 Mar 2024 10:00:00 GMT"},
                           {"Retry-After", "Fri, 15 Mar 2024 10:02:00 GMT"}}),
         120, 120},
    };
    long column = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        relaunch();  // the clock from 0, no server remembered
        const long refusedX = column++, otherX = column++;
        const std::string refused = pathOf(refusedX, 7), other = pathOf(otherX, 7);
        server.serve(refused, c.reply);
        LoopbackServer elsewhere;
        elsewhere.serveOthers(
            [](const testsupport::LoopbackRequest&) { return LoopbackReply::png(256, 256); });

        MapTileLayer first(overlay());
        draw(first, viewOf(refusedX, 7));
        ASSERT_EQ(server.requestCount(refused), 1u);
        // Refused once; it would come now.
        server.serve(refused, LoopbackReply::png(256, 256));
        // Another map of the same server, and one of another server.
        MapTileLayer second(overlay());
        MapTileLayer third(std::make_shared<CachedTileOverlay>(elsewhere.url("/{z}/{x}/{y}.png")));
        draw(third, viewOf(otherX, 7));
        EXPECT_EQ(elsewhere.requestCount(), 1u);

        // Every half second both maps are drawn.
        for (double t = 0; t < c.tileAgainAfter; t += 0.5) {
            ASSERT_DOUBLE_EQ(RunLoop::main().now(), t);
            draw(first, viewOf(refusedX, 7));
            draw(second, viewOf(otherX, 7));
            EXPECT_EQ(server.requestCount(refused), 1u) << t;
            EXPECT_EQ(server.requestCount(other), t < c.quietSeconds ? 0u : 1u) << t;
            if (t < c.quietSeconds) {
                EXPECT_EQ(second.pendingCount(), 0u) << "nothing waits on a quiet server";
            }
            RunLoop::main().advance(0.5);
        }
        draw(first, viewOf(refusedX, 7));
        draw(second, viewOf(otherX, 7));
        EXPECT_EQ(server.requestCount(other), 1u);
        EXPECT_EQ(second.loadedCount(), 1u);
        EXPECT_EQ(server.requestCount(refused), 2u);
        EXPECT_EQ(first.loadedCount(), 1u);
    }
}

// A map swept across forty views of six tiles while the server had not yet
// answered: every tile of every view was asked for (240 requests on their
// way, 234 of them for views already gone). Now six are on their way at
// most; tiles that left the view before their turn are never asked for.
TEST_F(MapTileLayerTest, OnlyAFewRequestsAreOnTheirWayHoweverFastTheMapMoves) {
    testsupport::Gate answer;
    server.serveOthers([&answer](const testsupport::LoopbackRequest&) {
        EXPECT_TRUE(answer.wait());
        return LoopbackReply::png(256, 256);
    });
    MapTileLayer layer(overlay());
    auto viewAt = [](long step) { return viewOf(1000 + 3 * step, 500, 3, 2); };
    for (long step = 0; step < 40; ++step) {
        layer.requestTiles(viewAt(step), 1);
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(layer.inFlightCount(), MapTileLayer::kMaxRequestsInFlight);
        EXPECT_EQ(NetworkActivity::requestsInFlight(), MapTileLayer::kMaxRequestsInFlight);
    }
    answer.open();
    // The view that stayed fills in, each of its tiles asked for once.
    for (int round = 0; round < 3; ++round)
        draw(layer, viewAt(39));
    EXPECT_EQ(layer.pendingCount(), 0u);
    for (long x = 1000 + 3 * 39; x < 1000 + 3 * 40; ++x) {
        for (long y : {500L, 501L})
            EXPECT_EQ(server.requestCount(pathOf(x, y)), 1u) << x << " " << y;
    }
    // Those of the first view that were on their way, and those.
    EXPECT_EQ(server.requestCount(), 12u);
}

}  // namespace
