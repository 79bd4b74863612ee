/*
 * Keeps one mutex-guarded map per process from flow identifier to image. A services reset hook
 * registered at static initialisation empties the map.
 */
#include "kit/SFCSBViewImageCache.hpp"

#include "platform/foundation/Services.hpp"

namespace {
const bool emptiedWithServices =
    platform::addServicesResetHook([] { SFCSBViewImageCache::shared().removeAllObjects(); });
}  // namespace

SFCSBViewImageCache& SFCSBViewImageCache::shared() {
    static SFCSBViewImageCache cache;
    return cache;
}

std::optional<platform::Image> SFCSBViewImageCache::objectForKey(
    const std::string& identifier) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = cache_.find(identifier);
    if (found == cache_.end())
        return std::nullopt;
    // The result is returned by value while the lock is held, so callers never hold a reference
    // into the map.
    return found->second;
}

void SFCSBViewImageCache::setObject(const platform::Image& image, const std::string& identifier) {
    if (image.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    // A later image under the same identifier replaces the earlier one.
    cache_[identifier] = image;
}

void SFCSBViewImageCache::removeAllObjects() {
    std::lock_guard<std::mutex> lock(mutex_);
    cache_.clear();
}
