// What the measuring screen observes, and the unit-label texts it writes
// into AppGlobals for itself and the detail screens.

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
    // Completed with the notifications work: only the engine change and the
    // move to the background are observed so far. The tokens go with the
    // screen, and the callbacks hold it weakly.
    std::weak_ptr<VelmorantViewController> weak = self();
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(
        center.addObserver("updateMapUnit", nullptr, [weak](const platform::Notification&) {
            if (auto s = weak.lock())
                s->updateMapUnit();
        }));
    observers_.push_back(center.addObserver(platform::kApplicationDidEnterBackgroundNotification,
                                            nullptr, [weak](const platform::Notification&) {
                                                if (auto s = weak.lock())
                                                    s->appEnterBackgroundNotification();
                                            }));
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
