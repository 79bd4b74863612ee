/*
 * Stores byte blobs by string key, one file per key on disk, with a least-recently-used copy in
 * memory capped at a byte limit. Reads try memory first, then the file, whose decoded data goes
 * back into memory. Writes update memory, then replace the file atomically. One mutex guards the
 * memory part; file work runs outside it.
 */
#include "platform/net/KeyValueCache.hpp"

#include <list>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/Services.hpp"

namespace platform {
namespace {

// Each file starts with its full key, so two keys whose names collide never
// read each other's data: "VKV1 <key length>\n<key><data>".
constexpr std::string_view kFileMagic = "VKV1 ";

// 64-bit FNV-1a: a stable file name for a key, the same in every run.
uint64_t fnv1a(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Example: key "ab" and data {1,2} give "VKV1 2\nab" followed by the bytes 1 and 2.
std::string encodeFile(const std::string& key, const std::vector<uint8_t>& data) {
    std::string bytes(kFileMagic);
    bytes += std::to_string(key.size());
    bytes += '\n';
    bytes += key;
    bytes.append(data.begin(), data.end());
    return bytes;
}

// Gives data only when the header's length and the stored key both match the asked key. A file of
// a colliding key, a truncated file or a bad header gives none.
std::optional<std::vector<uint8_t>> decodeFile(const std::string& bytes, const std::string& key) {
    if (bytes.compare(0, kFileMagic.size(), kFileMagic) != 0)
        return std::nullopt;
    size_t newline = bytes.find('\n', kFileMagic.size());
    if (newline == std::string::npos)
        return std::nullopt;
    // The digits between the magic and the newline must equal the key's length written out, so
    // "12" never matches a 1-byte key.
    if (bytes.compare(kFileMagic.size(), newline - kFileMagic.size(), std::to_string(key.size())))
        return std::nullopt;
    size_t keyStart = newline + 1;
    // The size check comes first, so compare is never given a start past the end of a truncated
    // file.
    if (bytes.size() < keyStart + key.size() || bytes.compare(keyStart, key.size(), key) != 0)
        return std::nullopt;
    return std::vector<uint8_t>(bytes.begin() + static_cast<long>(keyStart + key.size()),
                                bytes.end());
}

std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<KeyValueCache>& sharedSlot() {
    static std::shared_ptr<KeyValueCache> slot;
    return slot;
}

// Reset drops the shared instance, and the next shared() builds one with an empty memory part.
// Holders of the old instance keep using it.
const bool registered = addServicesResetHook([] {
    std::lock_guard<std::mutex> lock(sharedMutex());
    sharedSlot().reset();
});

}  // namespace

struct KeyValueCache::Impl {
    using Entry = std::pair<std::string, std::vector<uint8_t>>;

    std::string folder;
    size_t limit = 0;

    mutable std::mutex mutex;
    std::list<Entry> recent;  // most recently used first
    // Each key maps to its node in recent. List iterators stay valid when other nodes are erased
    // or spliced.
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
    size_t bytes = 0;

    std::string subfolderFor(const std::string& key) const {
        // The hash's top byte, as two hex digits, spreads the files over at most 256 subfolders.
        return appendPathComponent(folder, format("%02llx", fnv1a(key) >> 56));
    }
    std::string fileFor(const std::string& key) const {
        return appendPathComponent(subfolderFor(key), format("%016llx", fnv1a(key)));
    }

    void eraseLocked(const std::string& key) {
        auto it = index.find(key);
        if (it == index.end())
            return;
        bytes -= it->second->second.size();
        recent.erase(it->second);
        index.erase(it);
    }

    // Caller holds mutex. The old entry goes first so bytes never counts a key twice, then entries
    // are evicted from the back. Example: limit 10 holding A (6 bytes), adding B (5) makes 11, so
    // A goes and 5 remain.
    void putLocked(const std::string& key, std::vector<uint8_t> data) {
        eraseLocked(key);
        if (data.size() > limit)
            return;  // larger than the whole store: disk only
        bytes += data.size();
        recent.emplace_front(key, std::move(data));
        index[key] = recent.begin();
        while (bytes > limit && !recent.empty()) {
            bytes -= recent.back().second.size();
            index.erase(recent.back().first);
            recent.pop_back();
        }
    }
};

KeyValueCache::KeyValueCache(std::string folderPath, size_t memoryLimitBytes)
    : impl_(std::make_unique<Impl>()) {
    impl_->folder = std::move(folderPath);
    impl_->limit = memoryLimitBytes;
}

KeyValueCache::~KeyValueCache() = default;

std::shared_ptr<KeyValueCache> KeyValueCache::shared() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_shared<KeyValueCache>(sharedFolderPath());
    return slot;
}

std::string KeyValueCache::sharedFolderPath() {
    return appendPathComponent(cachesDirectory(), "KeyValueCache");
}

std::optional<std::vector<uint8_t>> KeyValueCache::dataForKey(const std::string& key) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        auto it = impl_->index.find(key);
        if (it != impl_->index.end()) {
            // Moves the hit to the front without invalidating the iterator kept in index.
            impl_->recent.splice(impl_->recent.begin(), impl_->recent, it->second);
            return it->second->second;
        }
    }
    std::optional<std::string> bytes = FileManager::readFile(impl_->fileFor(key));
    if (!bytes)
        return std::nullopt;
    std::optional<std::vector<uint8_t>> data = decodeFile(*bytes, key);
    if (!data)
        return std::nullopt;
    // The lock was released during the file read. putLocked replaces any entry stored meanwhile
    // with the file's data.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->putLocked(key, *data);
    return data;
}

bool KeyValueCache::containsKey(const std::string& key) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (impl_->index.count(key))
            return true;
    }
    std::optional<std::string> bytes = FileManager::readFile(impl_->fileFor(key));
    // A file that fails to decode counts as absent. A found file is not loaded into memory.
    return bytes && decodeFile(*bytes, key).has_value();
}

bool KeyValueCache::setData(const std::vector<uint8_t>& data, const std::string& key) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Memory is updated even if the disk write below fails, so this run still reads the new
        // value.
        impl_->putLocked(key, data);
    }
    // The folder may have been emptied since the last write.
    bool written = FileManager::createDirectory(impl_->subfolderFor(key)) &&
                   FileManager::writeAtomically(impl_->fileFor(key), encodeFile(key, data));
    if (!written)
        log("KeyValueCache: cannot store %@ in %@", key, impl_->folder);
    return written;
}

void KeyValueCache::removeDataForKey(const std::string& key) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->eraseLocked(key);
    }
    FileManager::removeFile(impl_->fileFor(key));
}

const std::string& KeyValueCache::folderPath() const {
    return impl_->folder;
}

size_t KeyValueCache::memoryLimitBytes() const {
    return impl_->limit;
}

size_t KeyValueCache::memoryBytes() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->bytes;
}

}  // namespace platform
