#pragma once
// A cache of data by text key with two stores: memory, limited by the bytes
// it holds (the least recently used entries go first), and disk, one file per
// entry in the cache's folder, which outlives the process. Every operation is
// safe from any thread.
//
// The shared cache keeps its files in <caches>/KeyValueCache; the settings
// screen sizes and empties that folder. Emptying it under a running cache is
// fine: a later store makes the folder again, and what the memory store still
// holds is served until it is dropped.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class KeyValueCache {
  public:
    static constexpr size_t kDefaultMemoryLimitBytes = 32u << 20;

    explicit KeyValueCache(std::string folderPath,
                           size_t memoryLimitBytes = kDefaultMemoryLimitBytes);
    ~KeyValueCache();
    KeyValueCache(const KeyValueCache&) = delete;
    KeyValueCache& operator=(const KeyValueCache&) = delete;

    // The app's cache; resetServices() makes a fresh one on the new home,
    // whose disk store is read as the earlier run left it.
    static std::shared_ptr<KeyValueCache> shared();
    // <caches>/KeyValueCache of the current app home.
    static std::string sharedFolderPath();

    // Memory first, then disk (a disk hit is kept in memory too).
    std::optional<std::vector<uint8_t>> dataForKey(const std::string& key);
    bool containsKey(const std::string& key);
    // Stores in both; false when the file could not be written (the entry is
    // then in memory only; the path and the reason are logged).
    [[nodiscard]] bool setData(const std::vector<uint8_t>& data, const std::string& key);
    void removeDataForKey(const std::string& key);

    const std::string& folderPath() const;
    size_t memoryLimitBytes() const;
    size_t memoryBytes() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
