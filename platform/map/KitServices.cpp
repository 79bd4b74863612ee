#include "platform/map/KitServices.hpp"

#include <mutex>

#include "platform/foundation/Services.hpp"

namespace platform {
namespace {

std::mutex& keyMutex() {
    static std::mutex m;
    return m;
}

std::string& storedKey() {
    static std::string key;
    return key;
}

const bool registered = addServicesResetHook([] { KitServices::reset(); });

}  // namespace

bool KitServices::provideAPIKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(keyMutex());
    if (key.empty() || !storedKey().empty())
        return false;
    storedKey() = key;
    return true;
}

std::string KitServices::apiKey() {
    std::lock_guard<std::mutex> lock(keyMutex());
    return storedKey();
}

void KitServices::reset() {
    std::lock_guard<std::mutex> lock(keyMutex());
    storedKey().clear();
}

}  // namespace platform
