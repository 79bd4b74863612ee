/*
 * Tests the tile overlay in two ways. First, it fills a URL template from a tile path and reports
 * its replace flag and world bounds. Second, it loads tiles from a loopback server, where only a
 * success reply with a tile body gives data and every other reply gives an error. Each test starts
 * from fresh services. The load helper turns the overlay's callback into a blocking call.
 */
#include "platform/map/TileOverlay.hpp"

#include <chrono>
#include <future>

#include <gtest/gtest.h>

#include "tests/support/FreshServices.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/ServiceSettingsFile.hpp"

namespace {

using platform::HTTPErrorCode;
using platform::TileOverlay;
using platform::TileOverlayPath;
using testsupport::LoopbackReply;

// What the load callback passed: on success only data is set, and on failure only error, which the
// second test checks case by case.
struct Loaded {
    std::optional<std::vector<uint8_t>> data;
    std::optional<platform::HTTPError> error;
};

// The promise sits in a shared_ptr captured by the callback, so it stays alive if the callback
// fires after the 20-second wait has given up. A wait that ends unanswered yields an Other error,
// so a hung load fails the expectations instead of blocking the test.
Loaded load(TileOverlay& overlay, const TileOverlayPath& path) {
    auto promise = std::make_shared<std::promise<Loaded>>();
    overlay.loadTileAtPath(path, [promise](auto data, auto error) {
        promise->set_value(Loaded{std::move(data), std::move(error)});
    });
    auto future = promise->get_future();
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
        return Loaded{std::nullopt, platform::HTTPError{HTTPErrorCode::Other, "no result"}};
    return future.get();
}

using TileOverlayTest = testsupport::FreshServices;

// A path is {x, y, z, scale}, so {5, 12, 7, 2.0} fills /{z}/{x}/{y}@{scale}x as /7/5/12@2x. Both
// {z} markers are replaced, and a whole scale prints without decimals. Replacing map content is
// off until set.
TEST_F(TileOverlayTest, PutsThePathIntoTheTemplateAndCoversTheWorld) {
    TileOverlay overlay("https://tiles.test/{z}/{x}/{y}@{scale}x.png?z={z}");
    EXPECT_EQ(overlay.URLForTilePath({5, 12, 7, 2.0}), "https://tiles.test/7/5/12@2x.png?z=7");
    EXPECT_EQ(overlay.URLForTilePath({0, 0, 0, 1.0}), "https://tiles.test/0/0/0@1x.png?z=0");
    EXPECT_FALSE(overlay.canReplaceMapContent());
    overlay.setCanReplaceMapContent(true);
    EXPECT_TRUE(overlay.canReplaceMapContent());
    platform::MapRect world = overlay.boundingMapRect();
    EXPECT_EQ(world.minX(), 0);
    EXPECT_EQ(world.maxY(), platform::kMapWorldSize);
}

TEST_F(TileOverlayTest, LoadsOnlyImagesWithASuccessStatus) {
    testsupport::LoopbackServer server;
    // The settings file is written before the overlay is made.
    testsupport::writeServiceSettings(testsupport::tileServiceSettings(server, 5));
    TileOverlay overlay(server.url("/{z}/{x}/{y}.png"));
    LoopbackReply plainText;
    plainText.body = "not a tile";
    struct Case {
        const char* path;
        LoopbackReply reply;
        bool loads;
    } cases[] = {
        {"/1/0/0.png", LoopbackReply::png(8, 8), true},
        {"/1/0/1.png", LoopbackReply::error(404), false},
        {"/1/1/0.png", LoopbackReply::error(503), false},
        {"/1/1/1.png", plainText, false},
    };
    // Every path is served before any load.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.serve(c.path, c.reply);
    }
    long x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // x runs 0 to 3, so {x / 2, x % 2, 1, 1} gives /1/0/0, /1/0/1, /1/1/0 and /1/1/1 in turn.
        // This matches the case order.
        Loaded got = load(overlay, {x / 2, x % 2, 1, 1});
        ++x;
        EXPECT_EQ(got.data.has_value(), c.loads);
        EXPECT_EQ(got.error.has_value(), !c.loads);
        // A loaded tile carries the served bytes unchanged. The 404, the 503 and the plain-text
        // reply all come back as BadServerResponse.
        if (c.loads)
            EXPECT_EQ(std::string(got.data->begin(), got.data->end()), c.reply.body);
        else
            EXPECT_EQ(got.error->code, HTTPErrorCode::BadServerResponse);
    }
}

}  // namespace
