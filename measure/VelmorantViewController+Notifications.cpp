// What the measuring screen observes, and the unit-label texts it writes
// into AppGlobals for itself and the detail screens.

#include <algorithm>
#include <any>
#include <functional>

#include "core/AppGlobals.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/ui/Application.hpp"

namespace {

// The string-table key of a length unit's label; none outside the table.
const char* lengthUnitKey(int64_t unit) {
    static const char* const keys[] = {"KM", "M", "YD", "MI", "FT", "NM"};
    return unit >= 0 && unit < 6 ? keys[unit] : nullptr;
}

const char* areaUnitKey(int64_t unit) {
    static const char* const keys[] = {
        "UNIT_AREA_KM",          "UNIT_AREA_M",    "UNIT_AREA_YD",      "UNIT_AREA_MI",
        "UNIT_AREA_FT",          "UNIT_AREA_ACRE", "UNIT_AREA_HECTARE", "UNIT_AREA_ACRE_CHINESE",
        "UNIT_AREA_ARES_CHINESE"};
    return unit >= 0 && unit < 9 ? keys[unit] : nullptr;
}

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

void VelmorantViewController::saveNewMeasureDB() {
    // Completed with the saving work.
}

void VelmorantViewController::perimeterUnitUpdate() {
    AppGlobals& g = AppGlobals::shared();
    setLabel(g.perimeterUnitLabel, lengthUnitKey(g.perimeterUnit));
}

void VelmorantViewController::distanceUnitUpdate() {
    AppGlobals& g = AppGlobals::shared();
    setLabel(g.distanceUnitLabel, lengthUnitKey(g.distanceUnit));
}

void VelmorantViewController::areaUnitUpdate() {
    AppGlobals& g = AppGlobals::shared();
    setLabel(g.areaUnitLabel, areaUnitKey(g.areaUnit));
}

void VelmorantViewController::altUnitUpdate() {
    AppGlobals& g = AppGlobals::shared();
    g.altitudeUnitLabel = platform::localizedString(g.altitudeUnit != 0 ? "M" : "FT");
}
