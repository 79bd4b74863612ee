/*
 * Tests the KML export by building measurements from marker and shape objects, exporting them
 * through Toolbox::kmlPathObj or Toolbox::kmlPath, reading the written file back and querying it
 * with libxml2 XPath in the KML namespace. The point and shape helpers build the inputs,
 * KmlDocument parses a text once and answers text and count queries, and the fixture's exportText
 * joins the export to the file read. The tests cover the style block, the point count each shape
 * type needs, coordinate formatting, what the export replaces in the documents folder, escaping
 * and name sanitising. Two tests also pass the file to the external xmllint and ogrinfo programs,
 * whose output readWithOgr summarises by counting line prefixes.
 */
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Toolbox/KMLWriter.hpp"
#include "Toolbox/Toolbox.hpp"
#include "core/ShapeType.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Paths.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/Obstacles.hpp"
#include "tests/support/ShellCommand.hpp"

using platform::FileManager;

namespace {

// Builds a marker whose realCoordinate is (lat, lng) and whose alt defaults to 10; the export
// writes longitude first, so point(10, 20) comes out as "20.000000,10.000000,10.000000".
std::shared_ptr<MarkerObj> point(double lat, double lng, double alt = 10) {
    auto p = std::make_shared<MarkerObj>();
    p->realCoordinate = {lat, lng};
    // The displayed position differs, so a writer that used it would show.
    p->setCoordinate({lat + 1, lng + 1});
    p->alt = alt;
    return p;
}

// Wraps the points in a measurement of the given shape type; pointsArray is dereferenced here, so
// it must already be set when the object is constructed.
std::shared_ptr<MeasurementObj> shape(int64_t type, MarkerList points) {
    auto s = std::make_shared<MeasurementObj>();
    s->shapeType = type;
    *s->pointsArray = std::move(points);
    return s;
}

// The document, parsed by libxml2's reader, queried with XPath in the KML
// namespace (prefix "k").
class KmlDocument {
  public:
    // XML_PARSE_NONET keeps the parser off the network. The name is only the document's base URL,
    // and malformed text leaves doc_ null rather than throwing.
    explicit KmlDocument(const std::string& text)
        : doc_(xmlReadMemory(text.data(), static_cast<int>(text.size()), "velmorant.kml", nullptr,
                             XML_PARSE_NONET),
               xmlFreeDoc) {}

    // Tests assert this first, because texts and count read an unparsed document as having no
    // matches.
    bool parsed() const { return doc_ != nullptr; }

    // Returns the text content of each node the expression matches, in document order; an
    // attribute node gives its value. The result is empty when the document did not parse, the
    // expression is invalid, or it yields no node set.
    std::vector<std::string> texts(const std::string& xpath) const {
        std::vector<std::string> out;
        if (!doc_)
            return out;
        std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(
            xmlXPathNewContext(doc_.get()), xmlXPathFreeContext);
        // Every exported element is in the KML 2.2 namespace, so every query names elements with
        // the k: prefix; a name without a prefix would match only elements in no namespace.
        xmlXPathRegisterNs(ctx.get(), BAD_CAST "k", BAD_CAST "http://www.opengis.net/kml/2.2");
        std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
            xmlXPathEvalExpression(BAD_CAST xpath.c_str(), ctx.get()), xmlXPathFreeObject);
        // nodesetval is null for results that are not node sets, such as a number from count().
        if (!result || !result->nodesetval)
            return out;
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            // xmlNodeGetContent allocates the string, so it is copied first and freed afterwards;
            // a null content becomes an empty string.
            xmlChar* content = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
            out.emplace_back(content ? reinterpret_cast<const char*>(content) : "");
            xmlFree(content);
        }
        return out;
    }

    // Built on texts, so a document that did not parse counts 0; tests that expect 0 check
    // parsed() first.
    size_t count(const std::string& xpath) const { return texts(xpath).size(); }

  private:
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc_;
};

// Asks the shell's "command -v" and treats exit status 0 as found; the name is pasted into the
// command unquoted.
bool haveProgram(const std::string& name) {
    return testsupport::runCommand("command -v " + name + " >/dev/null").status == 0;
}

class ToolboxKML : public testsupport::FreshServices {
  protected:
    // On a missing path this records a failure and returns "", which makes the caller's parse
    // assertion stop the test; an unreadable file also gives "".
    std::string exportText(const NewMeasureObj& measure) {
        std::optional<std::string> path = Toolbox::kmlPathObj(measure);
        EXPECT_TRUE(path.has_value());
        if (!path)
            return {};
        return FileManager::readFile(*path).value_or("");
    }

    // The folder the export writes velmorant.kml into, used below to plant files and list what is
    // left.
    std::string documents() { return platform::documentsDirectory(); }
};

// An empty name is written as "Unnamed", and the nine Style ids appear in this fixed order even
// with no shapes at all.
TEST_F(ToolboxKML, MeasurementWithoutShapesHoldsItsNameAndTheNineStyles) {
    NewMeasureObj measure;
    measure.name = "";
    std::string text = exportText(measure);
    KmlDocument kml(text);
    ASSERT_TRUE(kml.parsed()) << text;

    // rfind with start position 0 checks for a prefix, so the XML declaration must be the very
    // first bytes of the file.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_EQ(kml.texts("/k:kml/k:Document/k:name"), std::vector<std::string>{"Unnamed"});
    std::vector<std::string> ids = kml.texts("/k:kml/k:Document/k:Style/@id");
    EXPECT_EQ(
        ids, (std::vector<std::string>{"start", "end", "mark", "photo", "globeIcon", "polygonStyle",
                                       "circleStyle", "lineStyle", "starStyle"}));
    EXPECT_EQ(kml.texts("//k:Style[@id='polygonStyle']/k:LineStyle/k:color"),
              std::vector<std::string>{"ff879600"});
    EXPECT_EQ(kml.texts("//k:Style[@id='circleStyle']/k:PolyStyle/k:color"),
              std::vector<std::string>{"a837d7fd"});
    // The star style has no fill block, only whatever else it holds.
    EXPECT_EQ(kml.count("//k:Style[@id='starStyle']/k:PolyStyle"), 0u);
    std::vector<std::string> href = kml.texts("//k:Style[@id='globeIcon']//k:href");
    ASSERT_EQ(href.size(), 1u);
    // Only the icon's path is fixed; the scheme and host in front of it are not checked.
    EXPECT_NE(href[0].find("/mapfiles/kml/pal3/icon19.png"), std::string::npos);
    EXPECT_EQ(kml.count("//k:Placemark") + kml.count("//k:GroundOverlay"), 0u);
}

// Each point list here is one the writer rejects for its type: a 2-point polygon, a 1-point line,
// rectangles and circles with 3 or 1 points, a 1-point asterisk and an untyped empty shape.
TEST_F(ToolboxKML, ShapesWithoutTheirCountOfPointsWriteNothing) {
    NewMeasureObj measure;
    measure.shapesArray = {
        shape(ShapeTypePolygon, {point(1, 1), point(1, 2)}),
        shape(ShapeTypeLine, {point(1, 1)}),
        shape(ShapeTypeRectangle, {point(1, 1), point(1, 2), point(2, 2)}),
        shape(ShapeTypeCircle, {point(1, 1), point(1, 2), point(2, 2)}),
        shape(ShapeTypeCircle, {point(1, 1)}),
        shape(ShapeTypeAsterisk, {point(1, 1)}),
        shape(ShapeTypeUntyped, {}),
    };
    KmlDocument kml(exportText(measure));
    ASSERT_TRUE(kml.parsed());
    EXPECT_EQ(kml.count("//k:Placemark") + kml.count("//k:GroundOverlay"), 0u);
}

TEST_F(ToolboxKML, EachShapeTypeWritesItsElementsAndPointPlacemarks) {
    NewMeasureObj measure;
    measure.shapesArray = {
        shape(ShapeTypePolygon, {point(10, 20), point(10, 20.01), point(10.01, 20.01)}),
        shape(ShapeTypeAsterisk, {point(5, 5, 7), point(5.01, 5), point(5, 5.01), point(4.99, 5)}),
        shape(ShapeTypeCircle, {point(0, 0), point(0, 0.001)}),
    };
    KmlDocument kml(exportText(measure));
    ASSERT_TRUE(kml.parsed());

    std::vector<std::string> ring =
        kml.texts("//k:Placemark[k:styleUrl='#polygonStyle']//k:LinearRing/k:coordinates");
    ASSERT_EQ(ring.size(), 1u);
    // The ring closes by repeating its first point, so 3 points give 4 lines, each
    // longitude,latitude,altitude with six decimals and ending in a newline.
    EXPECT_EQ(ring[0],
              "20.000000,10.000000,10.000000\n20.010000,10.000000,10.000000\n"
              "20.010000,10.010000,10.000000\n20.000000,10.000000,10.000000\n");
    EXPECT_EQ(kml.texts("//k:Placemark[k:styleUrl='#polygonStyle']/k:name"),
              std::vector<std::string>{"Polygon"});
    EXPECT_EQ(kml.texts("//k:Placemark[k:styleUrl='#polygonStyle']/k:Polygon/k:extrude"),
              std::vector<std::string>{"1"});

    // Three rays, each followed by its two ends: the centre appears three times.
    std::vector<std::string> rays =
        kml.texts("//k:Placemark[k:styleUrl='#starStyle']/k:LineString/k:coordinates");
    ASSERT_EQ(rays.size(), 3u);
    // The second ray runs from the centre at altitude 7 to point(5.01, 5) at the default 10, so
    // each end keeps its own altitude.
    EXPECT_EQ(rays[1], "5.000000,5.000000,7.000000\n5.010000,5.000000,10.000000\n");
    std::vector<std::string> points = kml.texts("//k:Placemark/k:Point/k:coordinates");
    EXPECT_EQ(std::count(points.begin(), points.end(), "5.000000,5.000000,7.000000"), 3);

    // The circle: 21 ring points and the first again, and a placemark per
    // ring point at altitude 0, none for the two measured points.
    std::vector<std::string> circle =
        kml.texts("//k:Placemark[k:styleUrl='#circleStyle']//k:LinearRing/k:coordinates");
    ASSERT_EQ(circle.size(), 1u);
    // 22 newlines are the 21 ring points plus the first one repeated to close the ring.
    EXPECT_EQ(std::count(circle[0].begin(), circle[0].end(), '\n'), 22);
    std::string first = circle[0].substr(0, circle[0].find('\n') + 1);
    // The last line of the ring text must equal its first line.
    EXPECT_EQ(circle[0].substr(circle[0].size() - first.size()), first);
    // 3 polygon corners, plus 6 star ends (two per ray for three rays), plus 21 circle ring
    // points.
    EXPECT_EQ(points.size(), 3u + 6u + 21u);
    // The circle's centre, (0, 0) at altitude 10, never gets a point placemark.
    EXPECT_EQ(std::count(points.begin(), points.end(), "0.000000,0.000000,10.000000"), 0);
    // The circle is the last shape, so its 21 ring placemarks are the last 21 points, each at
    // altitude ",0.000000".
    EXPECT_TRUE(std::all_of(points.end() - 21, points.end(), [](const std::string& p) {
        return p.size() > 9 && p.compare(p.size() - 9, 9, ",0.000000") == 0;
    }));
}

// Was: a point without altitude was exported 1e8 m up, "100000000.000000".
TEST_F(ToolboxKML, PointWithoutAltitudeIsWrittenAtGroundLevel) {
    NewMeasureObj measure;
    // AltitudeUnknown is written as 0, while a real negative altitude such as -4.5 is kept as it
    // is.
    measure.shapesArray = {shape(ShapeTypeLine, {point(1, 2, AltitudeUnknown), point(1, 3, -4.5)})};
    std::string text = exportText(measure);
    KmlDocument kml(text);
    EXPECT_EQ(
        kml.texts("//k:LineString/k:coordinates"),
        std::vector<std::string>{"2.000000,1.000000,0.000000\n3.000000,1.000000,-4.500000\n"});
    EXPECT_EQ(
        kml.texts("//k:Point/k:coordinates"),
        (std::vector<std::string>{"2.000000,1.000000,0.000000", "3.000000,1.000000,-4.500000"}));
    // The whole text is searched, so the value may not appear in any element.
    EXPECT_EQ(text.find("100000000"), std::string::npos);
}

// Was: north and west were the first point's, south and east the last's, at
// three decimals, so a box could be upside down and a 30 m field collapsed to
// one line ("45.123" twice).
TEST_F(ToolboxKML, RectangleBoxIsOrderedAndKeepsSmallFields) {
    NewMeasureObj measure;
    // The first point is the south-east corner and the second the north-west one. The box must
    // take the larger latitude as north (45.123370) and the smaller as south (45.123100), keeping
    // the 0.00027° between them at six decimals.
    measure.shapesArray = {
        shape(ShapeTypeRectangle, {point(45.1231, 7.6004), point(45.12337, 7.6001)}),
    };
    KmlDocument kml(exportText(measure));
    EXPECT_EQ(kml.texts("//k:GroundOverlay/k:name"), std::vector<std::string>{"Rectangle"});
    EXPECT_EQ(kml.texts("//k:GroundOverlay/k:color"), std::vector<std::string>{"a874394f"});
    EXPECT_EQ(kml.texts("//k:LatLonBox/k:north"), std::vector<std::string>{"45.123370"});
    EXPECT_EQ(kml.texts("//k:LatLonBox/k:south"), std::vector<std::string>{"45.123100"});
    EXPECT_EQ(kml.texts("//k:LatLonBox/k:east"), std::vector<std::string>{"7.600400"});
    EXPECT_EQ(kml.texts("//k:LatLonBox/k:west"), std::vector<std::string>{"7.600100"});
    // Both corners are also written as point placemarks.
    EXPECT_EQ(kml.count("//k:Placemark/k:Point"), 2u);
}

// Was: every .kml, .kmz, .json, .gpx, .csv and .nmea file in the documents
// folder was deleted before each export.
TEST_F(ToolboxKML, ExportReplacesOnlyItsOwnEarlierFile) {
    // Files of every kind the app handles, including another .kml and a .kmz, must all survive the
    // export.
    const std::vector<std::string> others = {"track.gpx", "points.csv", "layers.json", "old.kml",
                                             "map.kmz",   "log.nmea",   "velmorant.db"};
    for (const auto& name : others) {
        ASSERT_TRUE(FileManager::writeAtomically(platform::appendPathComponent(documents(), name),
                                                 std::string("keep")));
    }
    // kmlPath writes the given text verbatim, and the second call overwrites the first at the same
    // fixed name.
    std::optional<std::string> first = Toolbox::kmlPath("first");
    std::optional<std::string> second = Toolbox::kmlPath("second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*second, platform::appendPathComponent(documents(), "velmorant.kml"));
    EXPECT_EQ(FileManager::readFile(*second), "second");

    std::vector<std::string> expected = others;
    expected.push_back("velmorant.kml");
    std::sort(expected.begin(), expected.end());
    // After the export the folder must hold exactly the seven planted files plus the one export,
    // with nothing removed.
    EXPECT_EQ(FileManager::contentsOfDirectory(documents()), expected);
}

// Was: whatever had the export's name was removed first, a folder with
// everything in it.
TEST_F(ToolboxKML, ExportReplacesAFileOrALinkButLeavesAPersonsFolderOrFifo) {
    const std::string path = platform::appendPathComponent(documents(), "velmorant.kml");
    const std::string mine = platform::appendPathComponent(documents(), "mine");
    // Each obstacle is planted at the export path, using the second path mine, and untouched is
    // checked for every kind.
    for (const auto& o : testsupport::kObstacles) {
        SCOPED_TRACE(o.name);
        ASSERT_TRUE(testsupport::plantObstacle(path, o.kind, mine));
        // A replaceable obstacle is overwritten and its path returned; any other kind makes the
        // export fail with no path.
        EXPECT_EQ(Toolbox::kmlPath("<kml/>"),
                  o.replaceable ? std::optional<std::string>(path) : std::nullopt);
        EXPECT_TRUE(testsupport::untouched(path, o.kind, mine));
        if (o.replaceable) {
            EXPECT_TRUE(testsupport::isFileHolding(path, "<kml/>"));
        }
    }
}

TEST_F(ToolboxKML, FailedWriteGivesNoPath) {
    // A documents "folder" that is a file: nothing can be written into it.
    std::string folder = documents();
    // The documents folder is replaced by a plain file, so no write into it can succeed.
    ASSERT_TRUE(FileManager::removeItem(folder));
    ASSERT_TRUE(FileManager::writeAtomically(folder, std::string("not a folder")));
    EXPECT_FALSE(Toolbox::kmlPath("document").has_value());
    // The measurement export must fail the same way as the plain text write.
    EXPECT_FALSE(Toolbox::kmlPathObj(NewMeasureObj()).has_value());
}

// Text written before any start element becomes the Document's name, and finish closes Point and
// Placemark, which are still open.
TEST_F(ToolboxKML, WriterEscapesTextsAndClosesOpenElements) {
    KMLWriter writer;
    writer.writeElement("name", "a <b> & \"c\"");
    writer.startElement("Placemark");
    // The attribute goes to the element started last and must be written before that element's
    // first child.
    writer.writeAttribute("id", "x\"<&>");
    writer.startElement("Point");
    std::optional<std::string> text = writer.finish();
    ASSERT_TRUE(text);
    KmlDocument kml(*text);
    ASSERT_TRUE(kml.parsed()) << *text;
    EXPECT_EQ(kml.texts("/k:kml/k:Document/k:name"), std::vector<std::string>{"a <b> & \"c\""});
    EXPECT_EQ(kml.texts("//k:Placemark/@id"), std::vector<std::string>{"x\"<&>"});
    EXPECT_EQ(kml.count("//k:Placemark/k:Point"), 1u);
}

// What a real KML reader makes of the exported file: ogrinfo (GDAL) reads
// it, xmllint checks it is well-formed XML.
struct OgrSummary {
    // Taken from the "Layer name: " lines of the ogrinfo output.
    std::vector<std::string> layers;
    // One per "OGRFeature(" line of the output.
    int features = 0;
    // Geometry lines are indented by two spaces; each count is one per matching line.
    int points = 0;
    int lines = 0;
    int polygons = 0;
    // Each polygon line kept whole, so its coordinates can be searched.
    std::vector<std::string> polygonTexts;
};

// Scans the ogrinfo text output line by line, matching only prefixes; substr(12) drops the 12
// characters of "Layer name: ".
OgrSummary readWithOgr(const std::string& output) {
    OgrSummary s;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Layer name: ", 0) == 0)
            s.layers.push_back(line.substr(12));
        if (line.rfind("OGRFeature(", 0) == 0)
            ++s.features;
        if (line.rfind("  POINT", 0) == 0)
            ++s.points;
        if (line.rfind("  LINESTRING", 0) == 0)
            ++s.lines;
        if (line.rfind("  POLYGON", 0) == 0) {
            ++s.polygons;
            s.polygonTexts.push_back(line);
        }
    }
    return s;
}

// Was: a name holding a control character made a document no XML reader
// opens (xmllint: "PCDATA invalid Char value 7"; ogrinfo refused it), and a
// NUL cut the name short ("North" for "North\0field") while the store and
// the text share kept it whole. Each character XML 1.0 cannot hold, and each
// byte that is not UTF-8, is now U+FFFD; everything else is kept.
TEST_F(ToolboxKML, NamesWithCharactersXmlCannotHoldStayWellFormed) {
    // The UTF-8 bytes of the replacement mark that the export puts in place of each character it
    // cannot write.
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    struct Row {
        const char* what;
        std::string name;
        std::string readBack;
    } rows[] = {
        {"a bell, U+0007", "Field\x07one", "Field" + R + "one"},
        {"a NUL inside", std::string("North\0field", 11), "North" + R + "field"},
        {"only a NUL: a name all the same", std::string(1, '\0'), R},
        {"C0 controls",
         "a\x01\x08\x0B\x0C\x0E\x1F"
         "b",
         "a" + R + R + R + R + R + R + "b"},
        {"tab, line feed and carriage return are kept", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"a lead byte without its continuation", "\xC3\x28x", R + "(x"},
        {"a lone continuation byte",
         "\x80"
         "abc",
         R + "abc"},
        {"a sequence cut at the end, one mark per byte", "ab\xE2\x82", "ab" + R + R},
        {"an overlong slash", "\xC0\xAF", R + R},
        {"a surrogate written as UTF-8", "\xED\xA0\x80", R + R + R},
        {"the non-characters U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", R + R},
        {"letters, an emoji, DEL, NEL and markup are kept",
         "Z\xC3\xBCrich \xF0\x9F\x8C\xBE \x7F\xC2\x85 <&>",
         "Z\xC3\xBCrich \xF0\x9F\x8C\xBE \x7F\xC2\x85 <&>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NewMeasureObj measure;
        measure.name = row.name;
        // The line's 2 points give one LineString placemark and two point placemarks, 3 in all.
        measure.shapesArray = {shape(ShapeTypeLine, {point(1, 2), point(1, 3)})};
        std::string text = exportText(measure);
        KmlDocument kml(text);
        ASSERT_TRUE(kml.parsed()) << text;
        EXPECT_EQ(kml.texts("/k:kml/k:Document/k:name"), std::vector<std::string>{row.readBack});
        EXPECT_EQ(kml.count("//k:Placemark"), 3u);
    }
}

// Names of random bytes, control characters and broken UTF-8 among them:
// every document is well-formed, keeps every printable ASCII character of
// the name in its order, and a real reader takes it.
TEST_F(ToolboxKML, NamesOfRandomBytesAlwaysGiveADocumentReadersTake) {
    // A fixed seed makes the 300 names the same on every run.
    std::mt19937 random(20240229);
    auto randomName = [&random] {
        // Names are 0 to 24 bytes long, and each byte comes with equal odds from the C0 controls,
        // 0x20 to 0x7F, or 0x80 to 0xFF, so broken UTF-8 is common.
        std::string name(random() % 25, ' ');
        for (char& c : name) {
            switch (random() % 3) {
                case 0:
                    c = static_cast<char>(random() % 0x20);
                    break;
                case 1:
                    c = static_cast<char>(0x20 + random() % 0x60);
                    break;
                default:
                    c = static_cast<char>(0x80 + random() % 0x80);
                    break;
            }
        }
        return name;
    };
    // ASCII never takes part in a multi-byte character, so it must come
    // through as it is; only the marks may be added around it.
    auto asciiOf = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            // Keeps printable ASCII and the three controls XML allows. DEL is dropped, and so are
            // high bytes, which are negative where char is signed and fail the first test.
            if ((c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r')
                out += c;
        }
        return out;
    };

    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        NewMeasureObj measure;
        measure.name = randomName();
        // An empty name would come back as "Unnamed", which the ASCII comparison would not match.
        if (measure.name.empty())
            continue;
        KmlDocument kml(exportText(measure));
        // PrintToString shows the name's bytes escaped, so a failing name can be read in the test
        // output.
        ASSERT_TRUE(kml.parsed()) << testing::PrintToString(measure.name);
        std::vector<std::string> back = kml.texts("/k:kml/k:Document/k:name");
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(asciiOf(back[0]), asciiOf(measure.name)) << testing::PrintToString(measure.name);
        names.push_back(measure.name);
    }

    // One document of a placemark per name, for the real readers.
    ASSERT_TRUE(haveProgram("ogrinfo")) << "ogrinfo is missing: install gdal-bin (packages.txt)";
    ASSERT_TRUE(haveProgram("xmllint"))
        << "xmllint is missing: install libxml2-utils (packages.txt)";
    KMLWriter writer;
    // The document takes the first name, and every name is then put in a placemark as both name
    // and description, each with a Point at one fixed coordinate.
    writer.writeElement("name", names.front());
    for (const std::string& name : names) {
        writer.startElement("Placemark");
        writer.writeElement("name", name);
        writer.writeElement("description", name);
        writer.startElement("Point");
        writer.writeElement("coordinates", "8.5,47.3,0");
        writer.endElement();
        writer.endElement();
    }
    std::optional<std::string> document = writer.finish();
    ASSERT_TRUE(document);
    // kmlPath writes the hand-built document to the export file that both programs then read.
    std::optional<std::string> path = Toolbox::kmlPath(*document);
    ASSERT_TRUE(path);
    // The path is put in single quotes for the shell.
    testsupport::CommandResult lint = testsupport::runCommand("xmllint --noout '" + *path + "'");
    EXPECT_EQ(lint.status, 0) << lint.output;
    testsupport::CommandResult ogr = testsupport::runCommand("ogrinfo -ro -al -q '" + *path + "'");
    ASSERT_EQ(ogr.status, 0) << ogr.output;
    // Each placemark holds one point, so ogrinfo must report one POINT per name.
    EXPECT_EQ(readWithOgr(ogr.output).points, static_cast<int>(names.size()));
}

TEST_F(ToolboxKML, ExportReadsBackWithOgrinfoAndPassesXmllint) {
    ASSERT_TRUE(haveProgram("ogrinfo")) << "ogrinfo is missing: install gdal-bin (packages.txt)";
    ASSERT_TRUE(haveProgram("xmllint"))
        << "xmllint is missing: install libxml2-utils (packages.txt)";

    NewMeasureObj measure;
    // Markup characters in the name must come back unchanged as the single layer name.
    measure.name = "North field <&> \"east\"";
    measure.shapesArray = {
        // A rectangle of about 22 by 30 m, given from its north-east corner.
        shape(ShapeTypeRectangle, {point(45.12337, 7.6004), point(45.1231, 7.6001)}),
        shape(ShapeTypeLine, {point(45.2, 7.7), point(45.21, 7.71), point(45.22, 7.7)}),
        shape(ShapeTypePolygon,
              {point(45.3, 7.8), point(45.3, 7.81), point(45.31, 7.81), point(45.31, 7.8)}),
        shape(ShapeTypeAsterisk, {point(45.4, 7.9), point(45.41, 7.9), point(45.4, 7.91)}),
        shape(ShapeTypeCircle, {point(45.5, 8.0), point(45.5, 8.001)}),
    };
    std::optional<std::string> path = Toolbox::kmlPathObj(measure);
    ASSERT_TRUE(path);

    testsupport::CommandResult lint = testsupport::runCommand("xmllint --noout '" + *path + "'");
    EXPECT_EQ(lint.status, 0) << lint.output;
    EXPECT_EQ(lint.output, "");

    testsupport::CommandResult ogr = testsupport::runCommand("ogrinfo -ro -al -q '" + *path + "'");
    ASSERT_EQ(ogr.status, 0) << ogr.output;
    OgrSummary s = readWithOgr(ogr.output);
    EXPECT_EQ(s.layers, std::vector<std::string>{measure.name}) << ogr.output;
    // rectangle 1 + 2 points, line 1 + 3, polygon 1 + 4, asterisk 2 rays +
    // 4 points, circle 1 + 21 ring points.
    EXPECT_EQ(s.polygons, 3);
    // The 3 lines are the line itself plus the asterisk's 2 rays, because 3 points give a centre
    // and two ends.
    EXPECT_EQ(s.lines, 3);
    EXPECT_EQ(s.points, 2 + 3 + 4 + 4 + 21);
    // Every feature must carry exactly one of the three geometry kinds counted.
    EXPECT_EQ(s.features, s.polygons + s.lines + s.points);

    // The reader turns the rectangle's box into a polygon that keeps the
    // field's 0.00027° of latitude.
    ASSERT_FALSE(s.polygonTexts.empty());
    // The rectangle is written first, so the first polygon holds its two latitudes.
    EXPECT_NE(s.polygonTexts[0].find("45.12337"), std::string::npos) << s.polygonTexts[0];
    EXPECT_NE(s.polygonTexts[0].find("45.1231"), std::string::npos) << s.polygonTexts[0];
}

}  // namespace
