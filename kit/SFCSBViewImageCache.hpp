#pragma once
// The process-wide cache of rendered background images, keyed by flow
// identifier, shared by every background view so that one style is drawn
// once. Safe from any thread.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/graphics/Image.hpp"

class SFCSBViewImageCache {
  public:
    // The one instance, made on first use.
    static SFCSBViewImageCache& shared();

    // The platform's memory cache would start discarding past this cost;
    // images are stored without a cost, so it is never reached.
    static constexpr size_t kTotalCostLimit = 10 * 1024 * 1024;

    std::optional<platform::Image> objectForKey(const std::string& identifier) const;
    // An empty image is not stored.
    void setObject(const platform::Image& image, const std::string& identifier);
    // Drops every image (the platform may do so at any time; a fresh
    // simulated device starts empty).
    void removeAllObjects();

  private:
    mutable std::mutex mutex_;
    std::map<std::string, platform::Image> cache_;
};
