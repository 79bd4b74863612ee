#pragma once
// The one process-wide record of settings and state that every screen reads.
// Fields are plain values; their writers set them directly.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/NewMeasureObj.hpp"

namespace platform {
class DateFormatter;
}

enum MapEngine : int64_t {
    MapEngineAppleMapKit = 0,  // the platform's own map view (the default)
    MapEngineMapViewKit = 1,
    MapEngineTileOverlay = 2,  // raster tile servers on the platform's map view
};

// Distances and perimeters.
enum LengthUnit : int64_t {
    LengthUnitKilometer = 0,
    LengthUnitMeter = 1,
    LengthUnitYard = 2,
    LengthUnitMile = 3,
    LengthUnitFoot = 4,
    LengthUnitNauticalMile = 5,
};

enum AreaUnit : int64_t {
    AreaUnitSquareKilometer = 0,
    AreaUnitSquareMeter = 1,
    AreaUnitSquareYard = 2,
    AreaUnitSquareMile = 3,
    AreaUnitSquareFoot = 4,
    AreaUnitAcre = 5,
    AreaUnitHectare = 6,
    AreaUnitMu = 7,
    AreaUnitAre = 8,
};

enum AltitudeUnit : int64_t {
    AltitudeUnitFoot = 0,
    AltitudeUnitMeter = 1,
};

enum CoordinateFormat : int64_t {
    CoordinateFormatDMS = 0,
    CoordinateFormatDM = 1,
    CoordinateFormatDD = 2,
    CoordinateFormatUTM = 3,
    CoordinateFormatMGRS = 4,
};

// User-defaults keys of the settings kept in the record as well.
inline constexpr const char* kKeyUnitCoordinate = "unitcoordinate";
inline constexpr const char* kKeyUnitPerimeter = "unitperimeter";
inline constexpr const char* kKeyUnitDistance = "unitdistance";
inline constexpr const char* kKeyUnitArea = "unitarea";
inline constexpr const char* kKeyUnitAltitude = "unitaltitude";
inline constexpr const char* kKeyUnitMapType = "unitmaptype";
inline constexpr const char* kKeyPerimeterAccuracy = "KEY_SHOW_PERIMETER_ACCURACY";
inline constexpr const char* kKeyAreaAccuracy = "KEY_SHOW_AREA_ACCURACY";
inline constexpr const char* kKeyDistanceAccuracy = "KEY_SHOW_DISTANCE_ACCURACY";
inline constexpr const char* kKeyAltitudeAccuracy = "KEY_SHOW_ALTITUDE_ACCURACY";
inline constexpr const char* kKeyShowAllMeasureResults = "KEY_SHOW_ALL_MEASURE_RESULTS";
inline constexpr const char* kKeyShowCoordinate = "KEY_SHOW_COORDINATE";
inline constexpr const char* kKeyAppAutoRotate = "KEY_APP_AUTO_ROTATE";
inline constexpr const char* kKeyToolSelectedIdx = "KEY_TOOL_SELECTED_IDX";

// User-defaults keys of the first-launch settings that the record does not keep.
inline constexpr const char* kKeyAppLaunch1 = "applaunch_1";  // the first launch is done
inline constexpr const char* kKeyDistanceDisplay = "distancedisplay";
inline constexpr const char* kKeyAreaDisplay = "areadisplay";

// A flag that one thread writes and others read: an atomic byte that the
// record can still copy when it is reset.
class AtomicFlag {
  public:
    AtomicFlag(bool value = false) : value_(value) {}
    AtomicFlag(const AtomicFlag& other) : value_(other.load()) {}
    AtomicFlag& operator=(const AtomicFlag& other) {
        value_.store(other.load(), std::memory_order_relaxed);
        return *this;
    }
    AtomicFlag& operator=(bool value) {
        value_.store(value, std::memory_order_relaxed);
        return *this;
    }
    operator bool() const { return load(); }

  private:
    bool load() const { return value_.load(std::memory_order_relaxed); }
    std::atomic<bool> value_;
};

struct AppGlobals {
    // The process's record.
    static AppGlobals& shared();
    // Puts the record back to its process-start values (tests and the
    // simulator's fresh launch use it).
    static void reset();

    int64_t coordinateFormat = 0;
    int64_t perimeterUnit = 0;
    int64_t distanceUnit = 0;
    int64_t areaUnit = 0;
    int64_t mapEngine = 0;
    int64_t altitudeUnit = 0;
    int64_t perimeterDecimals = 0;
    int64_t areaDecimals = 0;
    int64_t distanceDecimals = 0;
    int64_t altitudeDecimals = 0;
    bool allResultsDisplay = false;
    bool centerCoordinateDisplay = false;
    bool autoRotate = true;  // set before launch, then loaded from its key
    int64_t selectedToolIndex = 0;

    bool isPad = false;
    bool hasHomeIndicator = false;
    bool isDynamicIsland = false;
    double appCornerRadius = 0;
    std::shared_ptr<platform::DateFormatter> timestampFormatter;
    std::string databasePath;
    // Saved measurements, newest first; shared so identity stays visible.
    std::shared_ptr<MeasureList> savedMeasures;

    std::string perimeterUnitLabel;
    std::string distanceUnitLabel;
    std::string areaUnitLabel;
    std::string altitudeUnitLabel;

    AtomicFlag networkReachable = true;  // written from the network monitor's thread
    bool landscapeOrientation = false;
    double topLayoutConstant = 0;
    double bottomLayoutConstant = 0;
    double leadingLayoutConstant = 0;
    double trailingLayoutConstant = 0;
    double widthLayoutConstant = 0;
};
