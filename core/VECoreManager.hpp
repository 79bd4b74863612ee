#pragma once
// The measuring and formatting service: class operations only; it keeps
// nothing but the path of the cache folder.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MeasurementObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/map/Coordinate.hpp"
#include "platform/map/Geodesy.hpp"

namespace platform {
class Image;
class Polyline;
class View;
}  // namespace platform

class VECoreManager {
  public:
    // ---- Shape statistics and geometry (VECoreManager+Measuring.cpp) ----
    // Each writes the values of its shape type into the shape's statObj and
    // leaves the other values as they were. Points are measured at the
    // coordinate they answer (the WGS-84 one on the tile engine).

    // Perimeter (closing side included from two points on) and area.
    static void updatePolygonValue(MeasurementObj& m);
    // Distance along the points in order.
    static void updateLineValue(MeasurementObj& m);
    // Total length of the rays from the first point to every other point.
    static void updateAsteriskValue(MeasurementObj& m);
    // Radius from the first (centre) to the last point, perimeter and area.
    static void updateCircleValue(MeasurementObj& m);
    // Width, height, perimeter and area of the rectangle whose opposite
    // corners are the first and the last point.
    static void updateRectangleValue(MeasurementObj& m);
    // Shoelace area in square metres of a ring of plane points in metres.
    static double areaCalculate(const std::vector<platform::Point>& points);
    // Smallest distance in metres from a map point to a polyline; the largest
    // single-precision value when the line has no segment of any length.
    static double distanceOfPoint(const platform::MapPoint& point, const platform::Polyline& poly);

    // ---- Units, numbers, names and colours (VECoreManager+Units.cpp) ----
    // Units and decimals are read from AppGlobals at each call. The texts
    // carry no unit name: callers append the unit label.

    // A length in perimeterUnit/perimeterDecimals when `perimeter` is true,
    // else in distanceUnit/distanceDecimals.
    static std::string stringFromDistance(double meters, bool perimeter);
    static std::string stringFromArea(double squareMeters);
    // Feet when altitudeUnit is 0, metres otherwise.
    static std::string stringFromAltitude(double meters);
    // Display name of the current value of a settings key ("unitarea" ...);
    // empty for an unknown key or a value outside its table.
    static std::string getValueWithKey(const std::string& key);
    // The string-table key of a length or area unit's name; none (null)
    // for a value outside its table.
    static const char* lengthUnitKey(int64_t unit);
    static const char* areaUnitKey(int64_t unit);
    // Localised name of a shape type; empty for any other value.
    static std::string stringFromShapeType(int64_t shapeType);
    // The menu icon of a shape type from the bundle's images, at the main
    // screen's scale; the empty image for any other value.
    static platform::Image imageFromShapeType(int64_t shapeType);
    // "#RRGGBB" in upper case; no colour gives white.
    static std::string hexByColor(const std::optional<platform::Color>& color);
    // The opaque colour of a "#RRGGBB" text (any case); digits that the text
    // lacks read as 0.
    static platform::Color colorByHex(const std::string& hex);
    // One component (0..1) from `length` characters of a hex text at `start`;
    // a part whose length is not 2 is doubled ("F" reads as "FF").
    static double colorComponentFrom(const std::string& text, size_t start, size_t length);

    // ---- Coordinate texts (VECoreManager+Coordinates.cpp) ----

    // One component (latitude or longitude, degrees) in the chosen
    // `coordinateFormat` of AppGlobals: DMS, DM or DD, with a leading "-" for
    // negative values and no hemisphere letter; the empty text for UTM, MGRS
    // and unknown formats.
    static std::string stringFromLatitude(double latitude);
    static std::string stringFromLongitude(double longitude);
    // A whole coordinate in the chosen format: "lat, lon" for DMS, DM and DD;
    // "<northing>N, <easting>E" for UTM; "<row> <northing>, <column> <easting>"
    // for MGRS. The text always holds one ", " between its two halves.
    static std::string stringFromCoordinate(const platform::Coordinate& coordinate);

    // ---- Shape pictures and the cache folder (VECoreManager+Pictures.cpp) ----

    // The thumbnail of a shape drawn from its points' screenCoordinate, in
    // the type's default colour, centred on a canvas 1.2 times as large (a
    // circle: a disc on a square canvas), that canvas fitted and centred in
    // `shownSize` (points) the way a picture view fits it, at the screen's
    // scale. The picture is as large as the place it is shown in, whatever
    // the shape's size on the screen, and its lines are as thin as they look
    // there. Moves the points' screenCoordinate so that their box starts at
    // (0, 0). No picture (and no point moved) for fewer than 2 points, a box
    // without width or height, a position that is not finite, or an empty
    // size. A shape asked again at a size it was drawn at, unchanged, gets
    // the same picture back without drawing.
    static std::shared_ptr<const platform::Image> getShapeScreenshot(MeasurementObj& m,
                                                                     platform::Size shownSize);
    // The picture of a shape kept in the photo library: drawn the same way,
    // at its size on the screen (the box 1.2 times as large), at the
    // screen's scale, or at less where a side would pass 4096 pixels. Moves
    // the points as above; no picture in the same cases. Drawn anew on every
    // call.
    static std::shared_ptr<const platform::Image> getShapeScreenshot(MeasurementObj& m);
    // The shape's `shapeImg` as it is shown at another size: drawn for that
    // size from the same points, when it is one of the shape's own
    // thumbnails; else `shapeImg` itself (nothing when there is none).
    static std::shared_ptr<const platform::Image> shapeImgFitting(MeasurementObj& m,
                                                                  platform::Size shownSize);
    // Writes picture data to "screenshot.png" in the documents folder, in
    // place of the earlier one; its path, or nothing when the write failed.
    static std::optional<std::string> filePath(const std::vector<uint8_t>& data);
    // A soft dark drop shadow and corners of `radius` on the view's layer.
    static void addShadow(const std::shared_ptr<platform::View>& view, double radius);
    // Bytes of all files below a folder, at any depth; 0 for a missing one.
    static uint64_t sizeOfFolder(const std::string& path);
    // Removes the item at the path with everything in it; an empty path does
    // nothing; failures are ignored.
    static void removeFolder(const std::string& path);
    // The user's caches folder, looked up once and kept. The platform's
    // services reset forgets it, so each test and each fresh simulated device
    // looks it up again in its own app home.
    static std::string getCacheFolder();
    static void resetCacheFolder();
};
