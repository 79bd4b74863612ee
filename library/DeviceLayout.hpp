#pragma once
// Loading a view of the library screens from the layout file named after its
// class, with "Pad" appended on a tablet.

#include <memory>
#include <string>

#include "core/AppGlobals.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/ui/LayoutFile.hpp"

// The first object of class T in the device's variant of the file, or none
// when the file cannot be loaded (the reason is logged).
template <typename T>
std::shared_ptr<T> loadDeviceLayout(const std::string& baseName,
                                    platform::LayoutOwner* owner = nullptr) {
    const std::string name = AppGlobals::shared().isPad ? baseName + "Pad" : baseName;
    platform::LayoutLoad load = platform::LayoutFile::load(name, owner);
    if (!load.ok()) {
        platform::log("%@", load.error);
        return nullptr;
    }
    return load.first<T>();
}
