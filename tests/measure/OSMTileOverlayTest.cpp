/*
 * Checks the tile overlay end to end against a loopback server that the written service settings
 * point at. It covers each source's path, query and subdomain, the random subdomain letters, and
 * the caching of good tiles in the shared key-value cache under a key without the API key. It also
 * covers the refusal to cache non-tile replies, timeouts, persistence across a relaunch, and
 * loading with the cache off. The fixture's load calls loadTileAtPath on a fresh thread, joins it,
 * then waits on a promise. That catches both a completion made on that thread and one made later
 * from the overlay's queue, and tells them apart.
 */
#include "measure/OSMTileOverlay.hpp"

#include <chrono>
#include <future>
#include <set>
#include <thread>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "measure/OSMTileServer.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/Strings.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/net/KeyValueCache.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/ServiceSettingsFile.hpp"

namespace {

using platform::HTTPErrorCode;
using platform::TileOverlayPath;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

// One completion's result. onCallingThread is true when the completion ran on the thread that
// called loadTileAtPath, which tells a synchronous cache hit from a queued fetch. bodyText is
// empty when no data came.
struct Loaded {
    std::optional<std::vector<uint8_t>> data;
    std::optional<platform::HTTPError> error;
    bool onCallingThread = false;
    std::string bodyText() const { return data ? std::string(data->begin(), data->end()) : ""; }
};

// The tile engine's overlay for a source, as the map view makes it.
std::shared_ptr<OSMTileOverlay> overlayForSource(int64_t source) {
    // The template is read from the settings here, so useServer must run before this. Setting the
    // letters lets each URL fill {s} with one of them.
    auto overlay = std::make_shared<OSMTileOverlay>(OSMTileServer::getTemplateUrl(source));
    overlay->setCanReplaceMapContent(true);
    overlay->setTileUrl(OSMTileServer::getTileUrl(source));
    return overlay;
}

class OSMTileOverlayTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        server = std::make_unique<LoopbackServer>();
    }
    void TearDown() override {
        server.reset();
        FreshServices::TearDown();
    }
    // Points the tile services at the loopback server with this timeout in seconds and this API
    // key.
    void useServer(double timeoutSeconds = 10, const std::string& apiKey = "") {
        testsupport::writeServiceSettings(
            testsupport::tileServiceSettings(*server, timeoutSeconds, apiKey));
    }

    // Loads like the map view does, from one of its loading threads.
    Loaded load(OSMTileOverlay& overlay, const TileOverlayPath& path) {
        auto promise = std::make_shared<std::promise<Loaded>>();
        // The path and promise are copied into the thread. The overlay is captured by reference,
        // which holds only because the thread is joined before load returns.
        std::thread loader([&overlay, path, promise] {
            const auto caller = std::this_thread::get_id();
            // caller is the loader thread's id, compared inside the completion to set
            // onCallingThread.
            overlay.loadTileAtPath(path, [promise, caller](auto data, auto error) {
                promise->set_value(Loaded{std::move(data), std::move(error),
                                          std::this_thread::get_id() == caller});
            });
        });
        // After the join, a synchronous completion has already set the promise. An asynchronous
        // one sets it later from another thread, and the shared_ptr keeps the promise alive for
        // it.
        loader.join();
        auto future = promise->get_future();
        // A completion that never comes yields an Other error after 20 seconds instead of hanging
        // the suite.
        if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
            return Loaded{std::nullopt, platform::HTTPError{HTTPErrorCode::Other, "no result"}};
        return future.get();
    }

    std::unique_ptr<LoopbackServer> server;
};

// Every path gets a PNG, so only the request's shape is checked. Sources 3 to 7 carry the key in
// the query.
TEST_F(OSMTileOverlayTest, EachSourceAsksItsOwnPathOnOneOfItsSubdomains) {
    useServer(10, "0123456789abcdef0123456789abcdef");
    server->serveOthers([](const testsupport::LoopbackRequest&) { return LoopbackReply::png(); });
    struct Case {
        int64_t source;
        const char* path;  // of tile x 5, y 12, zoom 7
        bool keyed;
    } cases[] = {
        {2, "/7/5/12.png", false},           {3, "/cycle/7/5/12.png", true},
        {4, "/transport/7/5/12.png", true},  {5, "/landscape/7/5/12.png", true},
        {6, "/outdoors/7/5/12.png", true},   {7, "/transport-dark/7/5/12.png", true},
        {8, "/light_all/7/5/12.png", false}, {9, "/hot/7/5/12.png", false},
        {10, "/seamark/7/5/12.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        auto overlay = overlayForSource(c.source);
        size_t before = server->requestCount();
        // x 5, y 12, zoom 7; the expected path does not depend on the fourth field, 2.0.
        Loaded got = load(*overlay, {5, 12, 7, 2.0});
        EXPECT_FALSE(got.error.has_value());
        ASSERT_EQ(server->requestCount(), before + 1);
        testsupport::LoopbackRequest seen = server->requests().back();
        EXPECT_EQ(seen.path, c.path);
        EXPECT_EQ(seen.query, c.keyed ? "apikey=0123456789abcdef0123456789abcdef" : "");
        std::string letters = OSMTileServer::getTileUrl(c.source);
        if (letters.empty()) {
            EXPECT_EQ(seen.host, server->hostAndPort());
        } else {
            // With letters, the host is one letter, a dot, then the loopback host and port, which
            // is two characters longer than the bare host.
            ASSERT_EQ(seen.host.size(), server->hostAndPort().size() + 2);
            EXPECT_NE(letters.find(seen.host[0]), std::string::npos) << seen.host;
            EXPECT_EQ(seen.host.substr(1), "." + server->hostAndPort());
        }
    }
}

// With 200 URLs and three letters, a given letter is missed with probability (2/3)^200, so all
// three are expected to show up.
TEST_F(OSMTileOverlayTest, SubdomainLettersArePickedAtRandomOnePerUrl) {
    useServer();
    OSMTileOverlay overlay("http://{s}.tiles.test/{s}/{z}/{x}/{y}.png");
    overlay.setTileUrl("abc");
    std::set<std::string> hosts;
    for (int k = 0; k < 200; ++k) {
        std::string url = overlay.URLForTilePath({1, 2, 3, 1.0});
        ASSERT_EQ(url.size(), std::string("http://a.tiles.test/a/3/1/2.png").size()) << url;
        EXPECT_EQ(url[7], url[20]) << url;  // the same letter everywhere in one URL
        hosts.insert(url.substr(7, 1));
    }
    EXPECT_EQ(hosts, (std::set<std::string>{"a", "b", "c"}));

    overlay.setTileUrl("");  // no letters: "{s}" stays
    EXPECT_EQ(overlay.URLForTilePath({1, 2, 3, 1.0}), "http://{s}.tiles.test/{s}/3/1/2.png");
}

// The first load fetches on the overlay's queue and stores the tile under the template plus
// "-x-y-z", here "-3-2-4". The key keeps the raw {s}, so the chosen subdomain never changes it.
TEST_F(OSMTileOverlayTest, ACachedTileIsHandedBackAtOnceWithoutARequest) {
    useServer();
    server->serve("/4/3/2.png", LoopbackReply::png(8, 8, 0x00ff00ff));
    auto overlay = overlayForSource(2);
    EXPECT_TRUE(overlay->useCache());

    Loaded first = load(*overlay, {3, 2, 4, 1.0});
    ASSERT_TRUE(first.data.has_value());
    EXPECT_FALSE(first.onCallingThread);  // fetched on the overlay's queue
    platform::Image tile = platform::Image::fromPNGData(*first.data);
    EXPECT_EQ(tile.pixelWidth(), 8);
    EXPECT_EQ(tile.pixelColor(4, 4), platform::Color::rgba(0, 1, 0));
    EXPECT_EQ(server->requestCount(), 1u);
    EXPECT_TRUE(platform::KeyValueCache::shared()->containsKey(OSMTileServer::getTemplateUrl(2) +
                                                               "-3-2-4"));

    // Whatever subdomain the next URL would pick, the entry is the same.
    for (int k = 0; k < 5; ++k) {
        // Scale 2.0 differs from the first load's 1.0 yet still hits the same entry, and the
        // answer comes on the calling thread.
        Loaded again = load(*overlay, {3, 2, 4, 2.0});
        EXPECT_TRUE(again.onCallingThread);
        EXPECT_EQ(again.data, first.data);
        EXPECT_FALSE(again.error.has_value());
    }
    EXPECT_EQ(server->requestCount(), 1u);

    // Another source's template is another entry.
    load(*overlayForSource(9), {3, 2, 4, 1.0});
    // Source 9's template differs, so the same x, y and zoom miss the cache and cause a second
    // request.
    EXPECT_EQ(server->requestCount(), 2u);
}

// Each failure kind gets its own x, so per-path request counts stay separate. A 404, a 500, a text
// body and garbage all come back as BadServerResponse, are not stored, and are asked for again on
// every load.
TEST_F(OSMTileOverlayTest, AReplyThatIsNoTileIsNotCachedAndIsAskedAgain) {
    useServer();
    LoopbackReply textPage;
    textPage.body = "Tile not available";
    struct Case {
        const char* name;
        LoopbackReply reply;
    } cases[] = {
        {"404", LoopbackReply::error(404)},
        {"500", LoopbackReply::error(500)},
        {"text", textPage},
        {"garbage", LoopbackReply::garbage()},
    };
    long x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto overlay = overlayForSource(2);
        const std::string path = "/9/" + std::to_string(x) + "/1.png";
        server->serve(path, c.reply);
        const TileOverlayPath tile{x++, 1, 9, 1.0};

        for (size_t attempt = 1; attempt <= 2; ++attempt) {
            Loaded failed = load(*overlay, tile);
            EXPECT_FALSE(failed.data.has_value());
            ASSERT_TRUE(failed.error.has_value());
            EXPECT_EQ(failed.error->code, HTTPErrorCode::BadServerResponse);
            EXPECT_EQ(server->requestCount(path), attempt);  // asked again each time
        }
        EXPECT_FALSE(
            platform::KeyValueCache::shared()->containsKey(overlay->cacheKeyForTilePath(tile)));

        // Once the server has the tile, it is drawn and kept.
        server->serve(path, LoopbackReply::png(4, 4));
        EXPECT_TRUE(load(*overlay, tile).data.has_value());
        EXPECT_TRUE(load(*overlay, tile).data.has_value());
        // Three requests: the two failures plus one PNG fetch; the fourth load is served from the
        // cache.
        EXPECT_EQ(server->requestCount(path), 3u);
    }
}

// Was: the cache key held the template with the service's API key, and every
// cached tile's file began with that key in clear.
TEST_F(OSMTileOverlayTest, TheApiKeyIsNeverWrittenToTheTileCache) {
    // The template carries apikey=key, but cacheKeyForTilePath leaves it out. Every regular file
    // under the cache folder is then scanned for the key's bytes.
    const std::string key = "0123456789abcdef0123456789abcdef";
    useServer(10, key);
    server->serve("/cycle/3/1/2.png", LoopbackReply::png(4, 4));
    auto overlay = overlayForSource(3);
    ASSERT_NE(overlay->URLTemplate().find("apikey=" + key), std::string::npos);
    EXPECT_EQ(overlay->cacheKeyForTilePath({1, 2, 3, 1.0}).find(key), std::string::npos);
    ASSERT_TRUE(load(*overlay, {1, 2, 3, 1.0}).data.has_value());
    EXPECT_EQ(server->requestCount("/cycle/3/1/2.png"), 1u);

    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             platform::KeyValueCache::shared()->folderPath())) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(bytes.find(key), std::string::npos) << entry.path();
    }
    // At least one file must exist, or the scan above proves nothing.
    EXPECT_GT(files, 0u);
    // The tile still comes from the cache.
    ASSERT_TRUE(load(*overlayForSource(3), {1, 2, 3, 1.0}).data.has_value());
    EXPECT_EQ(server->requestCount("/cycle/3/1/2.png"), 1u);
}

// A 0.3 second timeout against a reply held back by slowly(5). Finishing in under 3 seconds shows
// the setting ended the load, and the TimedOut failure leaves no cache entry.
TEST_F(OSMTileOverlayTest, ASlowReplyTimesOutAfterTheSetTimeout) {
    useServer(0.3);
    server->serve("/2/1/1.png", LoopbackReply::png(4, 4).slowly(5));
    auto overlay = overlayForSource(2);
    auto start = std::chrono::steady_clock::now();
    Loaded slow = load(*overlay, {1, 1, 2, 1.0});
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 3.0);
    ASSERT_TRUE(slow.error.has_value());
    EXPECT_EQ(slow.error->code, HTTPErrorCode::TimedOut);
    EXPECT_FALSE(platform::KeyValueCache::shared()->containsKey(
        overlay->cacheKeyForTilePath({1, 1, 2, 1.0})));
}

TEST_F(OSMTileOverlayTest, CachedTilesOutliveTheRunAndTheServer) {
    useServer();
    server->serve("/6/10/20.png", LoopbackReply::png(4, 4, 0xff0000ff));
    Loaded first = load(*overlayForSource(2), {10, 20, 6, 1.0});
    ASSERT_TRUE(first.data.has_value());

    server->stop();
    // relaunch keeps the home folder and settings but drops memory, so with the server stopped the
    // tile can only come from files.
    relaunch();  // the same home and settings, fresh memory
    Loaded later = load(*overlayForSource(2), {10, 20, 6, 1.0});
    EXPECT_EQ(later.data, first.data);
    EXPECT_EQ(server->requestCount(), 1u);
    EXPECT_TRUE(platform::hasPrefix(platform::KeyValueCache::shared()->folderPath(),
                                    platform::cachesDirectory()));
}

// With setUseCache(false) both loads reach the server and nothing is stored. A 404 still reports
// an error with no data.
TEST_F(OSMTileOverlayTest, WithoutTheCacheEveryLoadAsksTheServer) {
    useServer();
    server->serve("/5/1/1.png", LoopbackReply::png(4, 4));
    auto overlay = overlayForSource(2);
    overlay->setUseCache(false);
    EXPECT_TRUE(load(*overlay, {1, 1, 5, 1.0}).data.has_value());
    EXPECT_TRUE(load(*overlay, {1, 1, 5, 1.0}).data.has_value());
    EXPECT_EQ(server->requestCount(), 2u);
    EXPECT_FALSE(platform::KeyValueCache::shared()->containsKey(
        overlay->cacheKeyForTilePath({1, 1, 5, 1.0})));

    server->serve("/5/1/2.png", LoopbackReply::error(404));
    Loaded missing = load(*overlay, {1, 2, 5, 1.0});
    EXPECT_FALSE(missing.data.has_value());
    EXPECT_TRUE(missing.error.has_value());
}

}  // namespace
