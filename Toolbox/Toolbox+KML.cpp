/*
 * Turns a measure into a KML document and saves it as one file in the documents folder. kmlPathObj
 * opens a KMLWriter, which begins the kml and Document elements, then writes the measure's name
 * and the shared styles. It then hands each shape to kmlFromShape, which picks a kmlFrom* writer
 * by shape type. Each of those writes a placemark that names a style by "#id", followed by one
 * point placemark per vertex. Each helper closes every element it starts, and the finished text
 * goes to kmlPath, which replaces the previous export.
 */
#include <algorithm>

#include "Toolbox/KMLWriter.hpp"
#include "Toolbox/Toolbox.hpp"
#include "core/ShapeType.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/map/Geodesy.hpp"

namespace {

// Every export is written under this one name, so it replaces the last export instead of adding
// files.
constexpr const char* kKMLFileName = "velmorant.kml";

// The point icons live on the app's own web pages; the globe icon is served
// from there as well, under the path the map apps know it by.
constexpr const char* kIconHost = "https://velmorant.app";

// A point without altitude carries the 1e8 m marker in the model; a reader
// would draw it 100 000 km up, so it is written at ground level instead.
double exportedAltitude(const MarkerObj& point) {
    return point.alt == AltitudeUnknown ? 0.0 : point.alt;
}

std::string pointCoordinates(double longitude, double latitude, double altitude) {
    // KML order is longitude, latitude, altitude. %f prints six decimals, so 13.4, 52.5, 0 becomes
    // "13.400000,52.500000,0.000000", about a tenth of a metre of precision.
    return platform::format("%f,%f,%f", longitude, latitude, altitude);
}

void writePointPlacemark(KMLWriter& writer, const std::string& coordinates) {
    writer.startElement("Placemark");
    writer.startElement("Point");
    writer.writeElement("coordinates", coordinates);
    writer.endElement();
    writer.endElement();
}

void writeIconStyle(KMLWriter& writer, const std::string& id, const std::string& path) {
    writer.startElement("Style");
    writer.writeAttribute("id", id);
    writer.startElement("IconStyle");
    writer.startElement("Icon");
    writer.writeElement("href", std::string(kIconHost) + path);
    writer.endElement();
    writer.endElement();
    writer.endElement();
}

void writeLineStyle(KMLWriter& writer, const std::string& color) {
    writer.startElement("LineStyle");
    writer.writeElement("color", color);
    writer.writeElement("width", "4");
    writer.endElement();
}

void writeShapeStyle(KMLWriter& writer, const std::string& id, const std::string& lineColor,
                     const char* fillColor) {
    writer.startElement("Style");
    writer.writeAttribute("id", id);
    writeLineStyle(writer, lineColor);
    // Only a non-null fill writes a PolyStyle; with a null fill the style holds the line style
    // alone.
    if (fillColor) {
        writer.startElement("PolyStyle");
        writer.writeElement("color", fillColor);
        writer.endElement();
    }
    writer.endElement();
}

void writeLinePlacemark(KMLWriter& writer, const std::string& styleUrl, const MarkerList& ar) {
    std::string coordinates;
    Toolbox::getDefaultCSVString(ar, coordinates);
    writer.startElement("Placemark");
    writer.writeElement("name", "Line");
    writer.writeElement("styleUrl", styleUrl);
    writer.startElement("LineString");
    // tessellate 1 lets the line follow the ground between its points.
    writer.writeElement("tessellate", "1");
    writer.writeElement("coordinates", coordinates);
    writer.endElement();
    writer.endElement();
}

void writePolygonPlacemark(KMLWriter& writer, const std::string& styleUrl,
                           const std::string& ringCoordinates) {
    writer.startElement("Placemark");
    writer.writeElement("name", "Polygon");
    writer.writeElement("styleUrl", styleUrl);
    writer.startElement("Polygon");
    writer.writeElement("extrude", "1");
    writer.startElement("outerBoundaryIs");
    writer.startElement("LinearRing");
    writer.writeElement("coordinates", ringCoordinates);
    writer.endElement();
    writer.endElement();
    writer.endElement();
    writer.endElement();
}

}  // namespace

// An empty name is replaced by the localized "UNNAMED" text, and null shapes are skipped. Answers
// nothing when any writer call failed or the file could not be written; otherwise answers the
// saved file's path.
std::optional<std::string> Toolbox::kmlPathObj(const NewMeasureObj& measure) {
    KMLWriter writer;
    writer.writeElement("name",
                        measure.name.empty() ? platform::localizedString("UNNAMED") : measure.name);
    createKMLStyles(writer);
    for (const auto& shape : measure.shapesArray) {
        if (shape)
            kmlFromShape(writer, *shape);
    }
    std::optional<std::string> document = writer.finish();
    if (!document)
        return std::nullopt;
    return kmlPath(*document);
}

void Toolbox::kmlFromShape(KMLWriter& writer, const MeasurementObj& shape) {
    if (!shape.pointsArray)
        return;
    const MarkerList& points = *shape.pointsArray;
    switch (shape.shapeType) {
        case ShapeTypeRectangle:
            kmlFromRectangle(writer, points);
            break;
        case ShapeTypeLine:
            kmlFromLine(writer, points);
            break;
        case ShapeTypePolygon:
            kmlFromPolygon(writer, points);
            break;
        case ShapeTypeAsterisk:
            // An asterisk is a set of spokes from its first point. With 4 points it writes 3
            // two-point lines, and the first point's marker once per spoke; a single point writes
            // nothing.
            for (size_t j = 1; j < points.size(); ++j) {
                kmlFromAster(writer, {points[0], points[j]});
            }
            break;
        default:
            // Circles, and shapes not given a type yet, are drawn as the
            // circle of their first two points.
            kmlFromCircle(writer, points);
            break;
    }
}

std::optional<std::string> Toolbox::kmlPath(const std::string& kml) {
    // Only our own earlier export goes: the documents folder also holds the
    // user's other files, which an export must not touch.
    std::string path = platform::appendPathComponent(platform::documentsDirectory(), kKMLFileName);
    // The outcome of the removal is not checked; only the write decides the answer.
    platform::FileManager::removeFile(path);
    if (!platform::FileManager::writeAtomically(path, kml))
        return std::nullopt;
    return path;
}

void Toolbox::createKMLStyles(KMLWriter& writer) {
    // The ids given here are what the placemarks' styleUrl values name with a leading "#". The
    // styles are written once per document, ahead of every shape.
    writeIconStyle(writer, "start", "/img/s.png");
    writeIconStyle(writer, "end", "/img/e.png");
    writeIconStyle(writer, "mark", "/img/m.png");
    writeIconStyle(writer, "photo", "/img/p.png");
    writeIconStyle(writer, "globeIcon", "/mapfiles/kml/pal3/icon19.png");
    // KML colours are alpha, blue, green, red.
    writeShapeStyle(writer, "polygonStyle", "ff879600", "a80afe59");
    writeShapeStyle(writer, "circleStyle", "ff078be8", "a837d7fd");
    writeShapeStyle(writer, "lineStyle", "ffe66d1d", nullptr);
    writeShapeStyle(writer, "starStyle", "ffd872ef", nullptr);
}

void Toolbox::kmlFromPolygon(KMLWriter& writer, const MarkerList& ar) {
    // A polygon needs at least 3 points. The ring is closed by appending the first point again, so
    // 3 points give 4 coordinate lines. This works because getDefaultCSVString appends rather than
    // replaces.
    if (ar.size() <= 2)
        return;
    std::string ring;
    getDefaultCSVString(ar, ring);
    getDefaultCSVString({ar.front()}, ring);
    writePolygonPlacemark(writer, "#polygonStyle", ring);
    addPlaceMarkers(writer, ar);
}

void Toolbox::kmlFromLine(KMLWriter& writer, const MarkerList& ar) {
    if (ar.size() <= 1)
        return;
    writeLinePlacemark(writer, "#lineStyle", ar);
    addPlaceMarkers(writer, ar);
}

void Toolbox::kmlFromRectangle(KMLWriter& writer, const MarkerList& ar) {
    // Needs exactly two points, otherwise nothing is written. The two corners are then also marked
    // as point placemarks.
    if (ar.size() != 2)
        return;
    const platform::Coordinate& a = ar[0]->realCoordinate;
    const platform::Coordinate& b = ar[1]->realCoordinate;
    // The two points are opposite corners in either order; a box needs north
    // above south and east right of west. Printed as precisely as the other
    // coordinates, so a field of a few metres keeps its size.
    writer.startElement("GroundOverlay");
    writer.writeElement("name", "Rectangle");
    writer.writeElement("color", "a874394f");
    writer.startElement("LatLonBox");
    writer.writeElement("north", platform::format("%f", std::max(a.latitude, b.latitude)));
    writer.writeElement("south", platform::format("%f", std::min(a.latitude, b.latitude)));
    writer.writeElement("east", platform::format("%f", std::max(a.longitude, b.longitude)));
    writer.writeElement("west", platform::format("%f", std::min(a.longitude, b.longitude)));
    writer.endElement();
    writer.endElement();
    addPlaceMarkers(writer, ar);
}

void Toolbox::kmlFromCircle(KMLWriter& writer, const MarkerList& ar) {
    // The first point is the centre and the second lies on the rim; their geodesic distance is the
    // radius. The 21-point ring is closed by repeating its first point, giving 22 lines. Markers
    // go on the 21 ring points, not on the centre.
    if (ar.size() != 2)
        return;
    const platform::Coordinate& center = ar[0]->realCoordinate;
    double radiusMeters = platform::distanceBetweenLocations(center, ar[1]->realCoordinate);
    std::vector<platform::Coordinate> ring = radiusSearchPoints(center, radiusMeters);
    std::string coordinates;
    getDefaultCSVByCoordinate(ring, coordinates);
    getDefaultCSVByCoordinate({ring.front()}, coordinates);
    writePolygonPlacemark(writer, "#circleStyle", coordinates);
    addPlaceMarkersByCoordinate(writer, ring);
}

void Toolbox::kmlFromAster(KMLWriter& writer, const MarkerList& ar) {
    // Each spoke from kmlFromShape arrives here as two points, joined by a starStyle line.
    if (ar.size() <= 1)
        return;
    writeLinePlacemark(writer, "#starStyle", ar);
    addPlaceMarkers(writer, ar);
}

// Every entry is dereferenced, so the list must hold no null pointers; the altitude comes from
// exportedAltitude.
void Toolbox::addPlaceMarkers(KMLWriter& writer, const MarkerList& ar) {
    for (const auto& point : ar) {
        writePointPlacemark(
            writer, pointCoordinates(point->realCoordinate.longitude,
                                     point->realCoordinate.latitude, exportedAltitude(*point)));
    }
}

void Toolbox::addPlaceMarkersByCoordinate(KMLWriter& writer,
                                          const std::vector<platform::Coordinate>& ar) {
    for (const auto& c : ar) {
        writePointPlacemark(writer, pointCoordinates(c.longitude, c.latitude, 0));
    }
}

// Appends one "lon,lat,alt" line per point to text without clearing it.
void Toolbox::getDefaultCSVString(const MarkerList& points, std::string& text) {
    for (const auto& point : points) {
        text += pointCoordinates(point->realCoordinate.longitude, point->realCoordinate.latitude,
                                 exportedAltitude(*point));
        text += '\n';
    }
}

// Works like getDefaultCSVString for plain coordinates, always at altitude 0.
void Toolbox::getDefaultCSVByCoordinate(const std::vector<platform::Coordinate>& coordinates,
                                        std::string& text) {
    for (const auto& c : coordinates) {
        text += pointCoordinates(c.longitude, c.latitude, 0);
        text += '\n';
    }
}
