// The measuring screen's KML export: the shapes as the store's export writes
// them, each followed by a note placemark per value label of its own, the
// four kinds of note name, the file offered to other apps, and what a real
// KML reader (ogrinfo) makes of it.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include "Toolbox/KMLWriter.hpp"
#include "core/VEAnnotation.hpp"
#include "kit/SFCSBView.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/ui/sheets/DocumentInteractionController.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"
#include "tests/support/ShellCommand.hpp"

namespace {

using platform::Coordinate;
using screen::kZurich;

const std::vector<Coordinate> kField{{47.3760, 8.5400}, {47.3781, 8.5404}, {47.3770, 8.5440}};
const std::vector<Coordinate> kLine{{47.3650, 8.5380}, {47.3750, 8.5380}};
const std::vector<Coordinate> kCircle{{47.3720, 8.5500}, {47.3720, 8.5520}};

std::string text(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string out = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return out;
}

xmlNode* child(xmlNode* node, const char* name) {
    for (xmlNode* c = node ? node->children : nullptr; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST name) == 0)
            return c;
    }
    return nullptr;
}

// The Document's children after its name and styles, one letter each:
// P a polygon, L a line, p a point placemark, n a note placemark.
struct Outline {
    std::string name;
    std::string sequence;
    std::vector<std::string> noteNames;
    std::vector<std::string> noteCoordinates;
    std::vector<std::string> noteLookAt;
    std::vector<std::string> noteModes;
};

Outline outline(const std::string& kml) {
    Outline o;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(kml.data(), static_cast<int>(kml.size()), "velmorant.kml", nullptr,
                      XML_PARSE_NONET),
        xmlFreeDoc);
    if (!doc)
        return o;
    xmlNode* document = child(xmlDocGetRootElement(doc.get()), "Document");
    o.name = text(child(document, "name"));
    for (xmlNode* c = document ? document->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || xmlStrcmp(c->name, BAD_CAST "Placemark") != 0)
            continue;
        if (child(c, "Polygon")) {
            o.sequence += 'P';
        } else if (child(c, "LineString")) {
            o.sequence += 'L';
        } else if (xmlNode* lookAt = child(c, "LookAt")) {
            o.sequence += 'n';
            o.noteNames.push_back(text(child(c, "name")));
            xmlNode* point = child(c, "Point");
            o.noteCoordinates.push_back(text(child(point, "coordinates")));
            o.noteModes.push_back(text(child(point, "altitudeMode")));
            o.noteLookAt.push_back(text(child(lookAt, "longitude")) + " " +
                                   text(child(lookAt, "latitude")) + " " +
                                   text(child(lookAt, "heading")));
        } else {
            o.sequence += 'p';
        }
    }
    return o;
}

class VelmorantViewControllerKMLTest : public screen::MeasuringScreenTest {
  protected:
    void SetUp() override {
        MeasuringScreenTest::SetUp();
        launch();
        showRegion(kZurich, 0.03);
    }

    std::string exported() const {
        return platform::FileManager::readFile(
                   platform::appendPathComponent(platform::documentsDirectory(), "velmorant.kml"))
            .value_or("");
    }

    // A field, a line and a circle, measured on the platform map.
    void measureThreeShapes() {
        auto s = screen();
        placeAt(s->nMeasureObj->shapesArray[0], kField);
        for (auto [type, at] :
             {std::pair{ShapeTypeLine, kLine}, std::pair{ShapeTypeCircle, kCircle}}) {
            AppGlobals::shared().selectedToolIndex = type;
            s->createMeasurement(false);
            placeAt(s->nMeasureObj->shapesArray.back(), at);
        }
    }
};

TEST_F(VelmorantViewControllerKMLTest, NoteNamesInTheirFourCases) {
    auto s = screen();
    AppGlobals& g = AppGlobals::shared();
    g.distanceUnit = g.perimeterUnit = 1;  // metres
    g.areaUnit = 1;                        // square metres
    g.distanceDecimals = g.perimeterDecimals = g.areaDecimals = 0;
    g.distanceUnitLabel = g.perimeterUnitLabel = "m";
    g.areaUnitLabel = "m²";
    struct Case {
        double distance, perimeter, area;
        const char* name;
    } cases[] = {
        {250, 640, 900, "∑(D) 250 m ∑(P) 640 m ∑(A) 900 m²"},
        {250, 640, 0, "∑(D) 250 m"},
        {0, 640, 900, "∑(P) 640 m ∑(A) 900 m²"},
        {0, 640, 0, ""},
    };
    KMLWriter writer;
    for (const Case& c : cases) {
        VEAnnotation label;
        label.distance = c.distance;
        label.perimeter = c.perimeter;
        label.area = c.area;
        label.realCoordinate = {47.37654, 8.54321};
        s->addNotePlaceMarker(writer, label);
    }
    std::optional<std::string> kml = writer.finish();
    ASSERT_TRUE(kml);
    const Outline o = outline(*kml);
    ASSERT_EQ(o.noteNames.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(o.noteNames[i], cases[i].name);
    // Always 50 m above the ground; the view's texts as they stand.
    EXPECT_EQ(o.noteCoordinates[0], "8.543210,47.376540,50.000000");
    EXPECT_EQ(o.noteModes[0], "relativeToGround");
    EXPECT_EQ(o.noteLookAt[0], "8.543 47.377 148.4126684946234");
}

TEST_F(VelmorantViewControllerKMLTest, EachShapeIsFollowedByTheNotesOfItsOwnLabels) {
    auto s = screen();
    measureThreeShapes();
    s->nMeasureObj->name = "North <field> & river";
    const auto& shapes = s->nMeasureObj->shapesArray;
    const size_t fieldNotes = labelsOf(shapes[0]->shapeId).size();
    const size_t lineNotes = labelsOf(shapes[1]->shapeId).size();
    const size_t circleNotes = labelsOf(shapes[2]->shapeId).size();
    // Three sides and the field's results; one side of the line; the circle's results.
    ASSERT_EQ(fieldNotes, 4u);
    ASSERT_EQ(lineNotes, 1u);
    ASSERT_EQ(circleNotes, 1u);

    s->kmlSharePressed();
    settle(1);
    const Outline o = outline(exported());
    EXPECT_EQ(o.name, "North <field> & river");
    EXPECT_EQ(o.sequence, "P" + std::string(3, 'p') + std::string(fieldNotes, 'n') + "L" +
                              std::string(2, 'p') + std::string(lineNotes, 'n') + "P" +
                              std::string(21, 'p') + std::string(circleNotes, 'n'));
    // The line's note is its side's length.
    EXPECT_EQ(o.noteNames[fieldNotes].rfind("∑(D) ", 0), 0u) << o.noteNames[fieldNotes];

    // Offered from the statistics panel, under the app's name.
    ASSERT_TRUE(s->documentController);
    EXPECT_EQ(s->documentController->name, "Velmorant");
    EXPECT_EQ(s->documentController->presentedFromRect(),
              s->statisticView->convertRectTo(s->statisticView->bounds(), nullptr));
    auto menu = s->documentController->optionsMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->outboxFiles().size(), 1u);
    EXPECT_EQ(platform::FileManager::readFile(menu->outboxFiles()[0]).value_or(""), exported());

    // A real reader: one layer named after the measurement, every placemark
    // a feature (the notes are points).
    ASSERT_EQ(testsupport::runCommand("command -v ogrinfo >/dev/null").status, 0)
        << "ogrinfo is missing (gdal-bin)";
    testsupport::CommandResult ogr =
        testsupport::runCommand("ogrinfo -ro -al -q '" + menu->outboxFiles()[0] + "'");
    ASSERT_EQ(ogr.status, 0) << ogr.output;
    EXPECT_NE(ogr.output.find("Layer name: North <field> & river"), std::string::npos)
        << ogr.output;
    size_t features = 0, points = 0;
    for (size_t at = ogr.output.find("OGRFeature("); at != std::string::npos;
         at = ogr.output.find("OGRFeature(", at + 1))
        ++features;
    for (size_t at = ogr.output.find("\n  POINT"); at != std::string::npos;
         at = ogr.output.find("\n  POINT", at + 1))
        ++points;
    EXPECT_EQ(features, o.sequence.size());
    EXPECT_EQ(points, 3 + 2 + 21 + fieldNotes + lineNotes + circleNotes);
}

// Was: a bell in the name left a file xmllint refuses ("PCDATA invalid Char
// value 7") and ogrinfo cannot open, and a NUL cut the name to "North".
TEST_F(VelmorantViewControllerKMLTest, ANameWithAControlCharacterOrNulStillGivesAReadableFile) {
    auto s = screen();
    placeAt(s->nMeasureObj->shapesArray[0], kField);
    s->nMeasureObj->name = std::string("North") + '\0' + "field \x07 \xC3 end";
    s->kmlSharePressed();
    settle(1);
    const std::string kml = exported();
    const Outline o = outline(kml);
    EXPECT_EQ(o.name,
              "North\xEF\xBF\xBD"
              "field \xEF\xBF\xBD \xEF\xBF\xBD end");
    EXPECT_EQ(o.sequence.substr(0, 4), "Pppp");

    const std::string path =
        platform::appendPathComponent(platform::documentsDirectory(), "velmorant.kml");
    testsupport::CommandResult lint = testsupport::runCommand("xmllint --noout '" + path + "'");
    EXPECT_EQ(lint.status, 0) << lint.output;
    testsupport::CommandResult ogr = testsupport::runCommand("ogrinfo -ro -al -q '" + path + "'");
    ASSERT_EQ(ogr.status, 0) << ogr.output;
    EXPECT_NE(ogr.output.find("Layer name: North\xEF\xBF\xBD"
                              "field"),
              std::string::npos)
        << ogr.output;
}

TEST_F(VelmorantViewControllerKMLTest, AnUnnamedMeasurementAndAShortShape) {
    auto s = screen();
    s->nMeasureObj->name = "";
    // Two corners are too few for a polygon, but the side between them has
    // its label, and that label its note.
    placeAt(s->nMeasureObj->shapesArray[0], {kField[0], kField[1]});
    const size_t notes = labelsOf(s->nMeasureObj->shapesArray[0]->shapeId).size();
    ASSERT_GE(notes, 1u);
    s->kmlSharePressed();
    const Outline o = outline(exported());
    EXPECT_EQ(o.name, "Unnamed");
    EXPECT_EQ(o.sequence, std::string(notes, 'n'));

    // Without shapes nothing is written or offered.
    platform::FileManager::removeItem(
        platform::appendPathComponent(platform::documentsDirectory(), "velmorant.kml"));
    ASSERT_TRUE(
        s->documentController->optionsMenu()->answer(platform::DocumentOptionsMenu::kCancelTitle));
    settle(0.5);
    s->documentController.reset();
    s->nMeasureObj->shapesArray.clear();
    s->kmlSharePressed();
    EXPECT_EQ(exported(), "");
    EXPECT_FALSE(s->documentController);
}

}  // namespace
