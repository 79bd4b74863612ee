/*
 * Tests that the tile overlay caches only responses that decode as pictures and serves a cached
 * tile again without a second request. It also checks that a query key in the URL template stays
 * out of both cache keys and cached files. Each test runs against a loopback server that counts
 * requests per path, on fresh services from the fixture base, so the shared cache folder starts
 * empty of tiles. The helper load turns the callback-based loader into a blocking call.
 */
#include "platform/map/CachedTileOverlay.hpp"

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/net/KeyValueCache.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/LoopbackServer.hpp"

namespace {

using platform::CachedTileOverlay;
using platform::HTTPErrorCode;
using platform::TileOverlayPath;
using testsupport::LoopbackReply;

// Holds what the loader's callback handed over: a kept tile has data set, and for a refused one
// the test expects error set.
struct Loaded {
    std::optional<std::vector<uint8_t>> data;
    std::optional<platform::HTTPError> error;
};

// The result, whichever thread it comes on.
Loaded load(CachedTileOverlay& overlay, const TileOverlayPath& path) {
    // The promise is shared so the callback, which may run later on another thread, still owns it
    // after the lambda is copied; get blocks the test thread until set_value runs.
    auto promise = std::make_shared<std::promise<Loaded>>();
    overlay.loadTileAtPath(path, [promise](auto data, auto error) {
        promise->set_value(Loaded{std::move(data), std::move(error)});
    });
    return promise->get_future().get();
}

class CachedTileOverlayTest : public testsupport::FreshServices {
  protected:
    testsupport::LoopbackServer server;
};

TEST_F(CachedTileOverlayTest, KeepsOnlyRealPicturesAndServesThemWithoutAskingAgain) {
    LoopbackReply notAPicture = LoopbackReply::garbage();
    notAPicture.contentType = "image/png";
    struct Case {
        const char* path;
        LoopbackReply reply;
        bool kept;
    } cases[] = {
        {"/1/0/0.png", LoopbackReply::png(8, 8), true},
        {"/2/0/0.png", LoopbackReply::jpeg(8, 8), true},  // imagery is JPEG
        {"/1/0/1.png", LoopbackReply::error(404), false},
        {"/1/1/0.png", notAPicture, false},  // says it is a picture, is none
        {"/1/1/1.png", LoopbackReply::json("{}"), false},
    };
    CachedTileOverlay overlay(server.url("/{z}/{x}/{y}.png"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.serve(c.path, c.reply);
        // Reads one-digit z, x and y straight from the path, so "/1/0/1.png" gives z 1, x 0, y 1;
        // a path with a two-digit value would not parse this way.
        const long z = c.path[1] - '0', x = c.path[3] - '0', y = c.path[5] - '0';
        // Fields are in the order x, y, z, scale, matching the template's {x}, {y} and {z}.
        Loaded first = load(overlay, {x, y, z, 1});
        EXPECT_EQ(first.data.has_value(), c.kept);
        if (!c.kept) {
            ASSERT_TRUE(first.error);
            EXPECT_EQ(first.error->code, HTTPErrorCode::BadServerResponse);
        }
        // A kept tile is served from the cache; any other is asked for again.
        Loaded second = load(overlay, {x, y, z, 1});
        EXPECT_EQ(second.data, first.data);
        // A kept tile is requested once and a refused one twice, because nothing refused is
        // stored.
        EXPECT_EQ(server.requestCount(c.path), c.kept ? 1u : 2u);
    }
}

TEST_F(CachedTileOverlayTest, AKeyInTheTemplateIsNotWrittenIntoTheCache) {
    server.serve("/2/1/3.png", LoopbackReply::png(8, 8));
    CachedTileOverlay overlay(server.url("/{z}/{x}/{y}.png?key=s3cr3t-k3y"));
    ASSERT_TRUE(load(overlay, {1, 3, 2, 1}).data);
    // The key must be dropped from the cache key, and scale 1 and scale 3 share one key because
    // this template has no {scale}.
    EXPECT_EQ(overlay.cacheKeyForTilePath({1, 3, 2, 1}).find("s3cr3t"), std::string::npos);
    // One tile for every screen scale, unless the template asks for the scale.
    EXPECT_EQ(overlay.cacheKeyForTilePath({1, 3, 2, 1}), overlay.cacheKeyForTilePath({1, 3, 2, 3}));
    // With {scale} in the template the scale is part of the URL, so two scales must give two keys.
    CachedTileOverlay scaled(server.url("/{z}/{x}/{y}@{scale}x.png"));
    EXPECT_NE(scaled.cacheKeyForTilePath({1, 3, 2, 1}), scaled.cacheKeyForTilePath({1, 3, 2, 3}));
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             platform::KeyValueCache::sharedFolderPath())) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("s3cr3t"), std::string::npos) << entry.path();
    }
    // Exactly one file after one loaded tile shows the cache wrote a single entry and no extra
    // file that could hold the key.
    EXPECT_EQ(files, 1u);
}

}  // namespace
