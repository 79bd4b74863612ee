// What the measuring screen observes, and the unit-label texts it writes
// into AppGlobals for itself and the detail screens.

#include <algorithm>
#include <any>
#include <functional>

#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/ui/Application.hpp"

namespace {

// A unit value outside its table leaves the label as it was.
void setLabel(std::string& label, const char* key) {
    if (key)
        label = platform::localizedString(key);
}

}  // namespace

void VelmorantViewController::initNotifications() {
    // The tokens go with the screen (a popped screen stops observing), and
    // the callbacks hold it weakly.
    std::weak_ptr<VelmorantViewController> weak = self();
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    auto observe =
        [&](const std::string& name,
            std::function<void(VelmorantViewController&, const platform::Notification&)> handler) {
            observers_.push_back(center.addObserver(
                name, nullptr, [weak, handler](const platform::Notification& notification) {
                    if (auto s = weak.lock())
                        handler(*s, notification);
                }));
        };
    observe("updateAreaUnit", [](auto& s, const auto&) { s.areaUnitNotification(); });
    observe("updatePerimeterUnit", [](auto& s, const auto&) { s.perimeterUnitNotification(); });
    observe("updateDistanceUnit", [](auto& s, const auto&) { s.distanceUnitNotification(); });
    observe("updateCoordinateUnit", [](auto& s, const auto&) { s.coordinateUnitNotification(); });
    observe(kNotificationUpdateMeasurement, [](auto& s, const auto& n) { s.updateMeasurement(n); });
    observe(kNotificationSaveNewMeasurement, [](auto& s, const auto&) { s.saveNewMeasureDB(); });
    observe("updateMapUnit", [](auto& s, const auto&) { s.updateMapUnit(); });
    // The unit settings also announce the altitude unit, so that the label
    // is right on the screens reached from the settings without passing
    // through this one (the saved list and its details).
    observe("updateAltitudeUnit", [](auto& s, const auto&) { s.altUnitUpdate(); });
    observe(platform::kApplicationDidEnterBackgroundNotification,
            [](auto& s, const auto&) { s.appEnterBackgroundNotification(); });
}

void VelmorantViewController::areaUnitNotification() {
    areaUnitUpdate();
    statisticMeasurements();
}

void VelmorantViewController::perimeterUnitNotification() {
    perimeterUnitUpdate();
    statisticMeasurements();
}

void VelmorantViewController::distanceUnitNotification() {
    distanceUnitUpdate();
    statisticMeasurements();
}

void VelmorantViewController::coordinateUnitNotification() {
    updateCenterCoordinateLabel();
}

void VelmorantViewController::updateMeasurement(const platform::Notification& notification) {
    const auto found = notification.userInfo.find(kUserInfoMeasurement);
    if (found == notification.userInfo.end())
        return;
    const auto* shape = std::any_cast<std::shared_ptr<MeasurementObj>>(&found->second);
    if (!shape || !*shape)
        return;
    // Every measuring screen observes this, the root one and those pushed
    // for editing; only the screen whose measurement holds the very shape
    // redraws it. Shape ids repeat between measurements (each starts at 0),
    // so another screen's shape would be drawn over this one's.
    const ShapeList& shapes = nMeasureObj->shapesArray;
    if (std::find(shapes.begin(), shapes.end(), *shape) == shapes.end())
        return;
    updateShape(*shape);
}

void VelmorantViewController::perimeterUnitUpdate() {
    AppGlobals& g = AppGlobals::shared();
    setLabel(g.perimeterUnitLabel, VECoreManager::lengthUnitKey(g.perimeterUnit));
}

void VelmorantViewController::distanceUnitUpdate() {
    AppGlobals& g = AppGlobals::shared();
    setLabel(g.distanceUnitLabel, VECoreManager::lengthUnitKey(g.distanceUnit));
}

void VelmorantViewController::areaUnitUpdate() {
    AppGlobals& g = AppGlobals::shared();
    setLabel(g.areaUnitLabel, VECoreManager::areaUnitKey(g.areaUnit));
}

void VelmorantViewController::altUnitUpdate() {
    AppGlobals& g = AppGlobals::shared();
    g.altitudeUnitLabel = platform::localizedString(g.altitudeUnit != 0 ? "M" : "FT");
}
