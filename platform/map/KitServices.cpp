/*
 * Keeps the launch's API key and a once-only missing-key flag in function-local statics, all under
 * one mutex. provideAPIKey stores only the first non-empty key. noteMapViewMade logs at most once
 * while no key is set. reset clears both and is hooked into the services reset when this file's
 * statics are initialised.
 */
#include "platform/map/KitServices.hpp"

#include <mutex>

#include "platform/foundation/Log.hpp"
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

bool& noted() {
    static bool once = false;
    return once;
}

// The value is kept only so that the hook is added during static initialisation.
const bool registered = addServicesResetHook([] { KitServices::reset(); });

}  // namespace

bool KitServices::provideAPIKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(keyMutex());
    // An empty key is refused, and so is any key after the first, until reset clears it.
    if (key.empty() || !storedKey().empty())
        return false;
    storedKey() = key;
    return true;
}

std::string KitServices::apiKey() {
    std::lock_guard<std::mutex> lock(keyMutex());
    return storedKey();
}

void KitServices::noteMapViewMade() {
    {
        std::lock_guard<std::mutex> lock(keyMutex());
        if (!storedKey().empty() || noted())
            return;
        noted() = true;
    }
    // The log runs after the lock is released, so logging never happens while keyMutex is held.
    log("map view kit: a map view was made before an API key was given");
}

void KitServices::reset() {
    std::lock_guard<std::mutex> lock(keyMutex());
    storedKey().clear();
    noted() = false;
}

std::string KitServices::cacheFolderName() {
    return "MapViewKitCache";
}

}  // namespace platform
