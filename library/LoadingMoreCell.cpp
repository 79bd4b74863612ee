/*
 * Loads the spinner row from one layout file shared by both devices, taking the file's last
 * LoadingMoreCell rather than the first. A load failure is logged and gives no cell, and
 * registerOutlets binds the spinner outlet.
 */
#include "library/LoadingMoreCell.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
const bool registered = (platform::registerViewClass<LoadingMoreCell>("LoadingMoreCell"), true);
}  // namespace

std::shared_ptr<LoadingMoreCell> LoadingMoreCell::loadFromLayoutFile() {
    platform::LayoutLoad load = platform::LayoutFile::load("LoadingMoreCell", nullptr);
    if (!load.ok()) {
        platform::log("%@", load.error);
        return nullptr;
    }
    return load.last<LoadingMoreCell>();
}

void LoadingMoreCell::registerOutlets(platform::OutletRegistry& registry) {
    platform::TableViewCell::registerOutlets(registry);
    registry.outlet("activityIndicatorView", activityIndicatorView);
}
