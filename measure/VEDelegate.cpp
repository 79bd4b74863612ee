#include "measure/VEDelegate.hpp"

#include "core/AppGlobals.hpp"
#include "platform/foundation/UserDefaults.hpp"

void VEDelegate::initalizeUnits() {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    if (!defaults.boolForKey(kKeyAppLaunch1)) {
        // Written in this order; every other key keeps reading 0 or NO.
        defaults.setBool(true, kKeyDistanceDisplay);
        defaults.setBool(true, kKeyAreaDisplay);
        defaults.setBool(true, kKeyAppLaunch1);
        defaults.setBool(true, kKeyShowAllMeasureResults);
        defaults.setInteger(3, kKeyAreaAccuracy);
        defaults.setInteger(LengthUnitMeter, kKeyUnitDistance);
        defaults.synchronize();
    }

    AppGlobals& g = AppGlobals::shared();
    g.perimeterUnit = defaults.integerForKey(kKeyUnitPerimeter);
    g.areaUnit = defaults.integerForKey(kKeyUnitArea);
    g.distanceUnit = defaults.integerForKey(kKeyUnitDistance);
    g.coordinateFormat = defaults.integerForKey(kKeyUnitCoordinate);
    g.altitudeUnit = defaults.integerForKey(kKeyUnitAltitude);
    g.mapEngine = defaults.integerForKey(kKeyUnitMapType);
    g.autoRotate = defaults.boolForKey(kKeyAppAutoRotate);
    g.perimeterDecimals = defaults.integerForKey(kKeyPerimeterAccuracy);
    g.areaDecimals = defaults.integerForKey(kKeyAreaAccuracy);
    g.distanceDecimals = defaults.integerForKey(kKeyDistanceAccuracy);
    g.altitudeDecimals = defaults.integerForKey(kKeyAltitudeAccuracy);
    g.centerCoordinateDisplay = defaults.boolForKey(kKeyShowCoordinate);
    g.allResultsDisplay = defaults.boolForKey(kKeyShowAllMeasureResults);
}
