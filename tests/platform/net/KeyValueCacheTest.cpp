/*
 * Tests a cache that keeps byte values under string keys, both in memory up to a byte limit and as
 * files in a folder. It checks the shared instance's folder and its survival across relaunches,
 * and least-recently-used eviction from memory while disk keeps everything. It also checks that
 * damaged files read as misses, that a removed folder is recreated on the next write, and that
 * many threads sharing keys never get one key's value for another.
 */
#include "platform/net/KeyValueCache.hpp"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Paths.hpp"
#include "tests/support/FreshServices.hpp"

namespace {

using platform::KeyValueCache;
using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Recursive list of regular files. The error_code overload means a missing folder gives an empty
// list rather than throwing.
std::vector<std::filesystem::path> filesIn(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    return files;
}

class KeyValueCacheTest : public testsupport::FreshServices {};

// Relaunch gives a new shared instance with empty memory, so the later reads must come from disk.
// Removing the key deletes its file, leaving no regular files.
TEST_F(KeyValueCacheTest, TheSharedCacheKeepsItsFilesInTheCachesFolderAcrossLaunches) {
    EXPECT_EQ(KeyValueCache::sharedFolderPath(),
              platform::appendPathComponent(platform::cachesDirectory(), "KeyValueCache"));
    auto cache = KeyValueCache::shared();
    EXPECT_EQ(cache->folderPath(), KeyValueCache::sharedFolderPath());

    // Keys are URL templates: slashes, braces, a query, and long.
    const std::string key =
        "https://{s}.tiles.example/cycle/{z}/{x}/{y}.png?apikey=0123456789abcdef0123456789abcdef-"
        "3-4-5";
    const Bytes tile = {0x89, 'P', 'N', 'G', 0, 1, 2, 0xff};
    EXPECT_FALSE(cache->dataForKey(key).has_value());
    // A key with slashes, braces and a query still stores and reads back. The folder then holds
    // more bytes than the value itself.
    ASSERT_TRUE(cache->setData(tile, key));
    EXPECT_EQ(cache->dataForKey(key), tile);
    EXPECT_GT(platform::FileManager::folderSize(KeyValueCache::sharedFolderPath()), tile.size());

    relaunch();
    auto fresh = KeyValueCache::shared();
    EXPECT_NE(fresh, cache);
    EXPECT_EQ(fresh->memoryBytes(), 0u);
    EXPECT_TRUE(fresh->containsKey(key));
    EXPECT_EQ(fresh->dataForKey(key), tile);
    EXPECT_FALSE(fresh->dataForKey(key + "x").has_value());

    fresh->removeDataForKey(key);
    EXPECT_FALSE(fresh->containsKey(key));
    EXPECT_TRUE(filesIn(KeyValueCache::sharedFolderPath()).empty());
}

// With a 100-byte limit, a and b fill 80 bytes. Reading a makes b the least recent. Adding c would
// need 120, so b is evicted, leaving 80. The 500-byte value exceeds the limit and goes to disk
// only.
TEST_F(KeyValueCacheTest, MemoryHoldsTheRecentlyUsedWithinItsLimitAndDiskHoldsAll) {
    KeyValueCache cache(platform::appendPathComponent(home(), "small"), 100);
    const Bytes forty(40, 7);
    ASSERT_TRUE(cache.setData(forty, "a"));
    ASSERT_TRUE(cache.setData(forty, "b"));
    EXPECT_TRUE(cache.dataForKey("a").has_value());  // "a" is now the most recent
    ASSERT_TRUE(cache.setData(forty, "c"));          // "b" leaves memory
    EXPECT_EQ(cache.memoryBytes(), 80u);
    ASSERT_TRUE(cache.setData(Bytes(500, 1), "huge"));  // larger than memory: disk only
    EXPECT_EQ(cache.memoryBytes(), 80u);

    // Every entry is still there, from disk.
    for (const char* key : {"a", "b", "c", "huge"})
        EXPECT_TRUE(cache.dataForKey(key).has_value()) << key;
    // Reading everything back from disk still keeps memory within the limit.
    EXPECT_LE(cache.memoryBytes(), 100u);
    EXPECT_EQ(cache.dataForKey("huge")->size(), 500u);
}

TEST_F(KeyValueCacheTest, DamagedFilesAreMissesAndAnEmptiedFolderIsMadeAgain) {
    const std::string folder = platform::appendPathComponent(home(), "tiles");
    {
        // The writer is scoped so its file is finished before the folder is inspected. One key
        // gives one file.
        KeyValueCache writer(folder);
        ASSERT_TRUE(writer.setData(bytesOf("tile data"), "k"));
    }
    std::vector<std::filesystem::path> files = filesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    // Each altered contents, the empty file included, is read by a fresh cache, so memory cannot
    // hide it. Each must be a miss, not wrong data.
    for (const std::string& damaged : {std::string("VKV1 "), std::string("VKV1 2\nk"),
                                       std::string("VKV1 1\nxtile data"), std::string()}) {
        std::ofstream(files[0], std::ios::binary | std::ios::trunc) << damaged;
        KeyValueCache reader(folder);
        EXPECT_FALSE(reader.dataForKey("k").has_value()) << damaged;
    }

    // The settings screen may empty the folder under a running cache.
    KeyValueCache cache(folder);
    ASSERT_TRUE(cache.setData(bytesOf("one"), "one"));
    ASSERT_TRUE(platform::FileManager::removeItem(folder));
    EXPECT_EQ(cache.dataForKey("one"), bytesOf("one"));  // still in memory
    // The write after the folder's removal makes it again, as a new cache reading "two" from disk
    // shows.
    EXPECT_TRUE(cache.setData(bytesOf("two"), "two"));
    EXPECT_EQ(KeyValueCache(folder).dataForKey("two"), bytesOf("two"));
}

// 8 threads each make 150 writes and reads over 40 shared keys. Each value is its key followed by
// 0 to 240 dots, so any read whose text before the first dot is not the asked key counts as wrong.
TEST_F(KeyValueCacheTest, ConcurrentUseNeverMixesEntries) {
    KeyValueCache cache(platform::appendPathComponent(home(), "busy"), 4096);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < 150; ++k) {
                // Shared keys across threads, each value naming its key.
                std::string key = "tile-" + std::to_string((k + t) % 40);
                if (!cache.setData(bytesOf(key + std::string(static_cast<size_t>(k % 7) * 40, '.')),
                                   key))
                    ++wrong;
                std::string other = "tile-" + std::to_string((k * 3 + t) % 40);
                if (auto back = cache.dataForKey(other)) {
                    std::string text(back->begin(), back->end());
                    if (text.substr(0, text.find('.')) != other)
                        ++wrong;
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong, 0);
    // The 4096-byte memory limit holds under contention too.
    EXPECT_LE(cache.memoryBytes(), 4096u);
}

}  // namespace
