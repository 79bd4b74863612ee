#pragma once
// Utility operations of the app: the measuring and KML half serves the core,
// the interface half serves the screens. Class operations only.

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

class KMLWriter;

class SFCSBView;

class Toolbox {
  public:
    // ---- Geometry (Toolbox+Geometry.cpp) ----
    // Great-circle midpoint of two coordinates (longitude not wrapped).
    static platform::Coordinate getCoordinateBetween(const platform::Coordinate& a,
                                                     const platform::Coordinate& b);
    // Plane offset in metres of `point` from `origin`: x east along the
    // origin's parallel, y north along the origin's meridian.
    static platform::Point pointDistanceByPoint(const platform::Coordinate& point,
                                                const platform::Coordinate& origin);
    // The 21 coordinates of the ring that stands for a circle of
    // `radiusMeters` around `center`; the last does not repeat the first.
    static std::vector<platform::Coordinate> radiusSearchPoints(const platform::Coordinate& center,
                                                                double radiusMeters);
    // Default colour of a shape type; black for any other value.
    static platform::Color getDefaultColorByShape(int64_t shapeType);

    // ---- KML writer (Toolbox+KML.cpp) ----
    // Coordinates written are the points' WGS-84 realCoordinate; shapes are
    // styled by type, not by their own colours. A point without altitude is
    // written at altitude 0.

    // Writes the whole measurement to "velmorant.kml" in the documents folder
    // and answers its path; nothing when the document or the file could not
    // be written.
    static std::optional<std::string> kmlPathObj(const NewMeasureObj& measure);
    // Writes a finished document to "velmorant.kml" in the documents folder,
    // atomically, in place of the earlier export (other files are left
    // alone); answers its path, or nothing when the write failed.
    static std::optional<std::string> kmlPath(const std::string& kml);
    // The nine styles every document holds: five icon styles and the line
    // and fill styles of the polygon, circle, line and asterisk.
    static void createKMLStyles(KMLWriter& writer);
    // One shape with the point placemarks of its points. Each writes nothing
    // unless it has its count of points: a polygon more than 2, a line more
    // than 1, a rectangle and a circle exactly 2 (first and last point).
    static void kmlFromPolygon(KMLWriter& writer, const MarkerList& ar);
    static void kmlFromLine(KMLWriter& writer, const MarkerList& ar);
    static void kmlFromRectangle(KMLWriter& writer, const MarkerList& ar);
    // The ring that stands for the circle and a placemark per ring point; the
    // two measured points get none.
    static void kmlFromCircle(KMLWriter& writer, const MarkerList& ar);
    // One ray of an asterisk, given as the list [centre, end] (more than 1
    // point), styled "#starStyle".
    static void kmlFromAster(KMLWriter& writer, const MarkerList& ar);
    // One placemark holding a Point per point, at the point's altitude.
    static void addPlaceMarkers(KMLWriter& writer, const MarkerList& ar);
    // The same for plain coordinates, at altitude 0.
    static void addPlaceMarkersByCoordinate(KMLWriter& writer,
                                            const std::vector<platform::Coordinate>& ar);
    // Appends one "lon,lat,alt\n" line per point (or per coordinate, at
    // altitude 0) to `text`.
    static void getDefaultCSVString(const MarkerList& points, std::string& text);
    static void getDefaultCSVByCoordinate(const std::vector<platform::Coordinate>& coordinates,
                                          std::string& text);

    // ---- Interface operations (Toolbox+Interface.cpp) ----
    // Pixels per point of the main screen.
    static double mainScreenScale();
    // The image at its own size, centred on a transparent canvas of
    // `newSize` points drawn at `scale`; a smaller canvas crops it evenly on
    // all sides. No image for an empty image or an empty size.
    static platform::Image centeredImage(const platform::Image& image, platform::Size newSize,
                                         double scale = mainScreenScale());
    // Styles a panel (Toolbox+Background.cpp): all four corners rounded by
    // the radius, a shadow of the colour on every side blurred by the same
    // radius. Takes effect at the panel's next layout pass.
    static void roundShadowView(const std::shared_ptr<SFCSBView>& view, double cornerRadius,
                                const platform::Color& color);
};
