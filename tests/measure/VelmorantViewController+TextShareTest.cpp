// The measuring screen's text share: the header with the totals in their
// four cases, the numbered points under their shapes' types, and what the
// share sheet is handed.

#include <gtest/gtest.h>

#include <regex>

#include "platform/foundation/FileManager.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/sheets/ActivityViewController.hpp"
#include "platform/ui/sheets/Outbox.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"

namespace {

using platform::Coordinate;
using screen::kZurich;

const std::vector<Coordinate> kField{{47.3760, 8.5400}, {47.3781, 8.5404}, {47.3770, 8.5440}};
// A line due north, 0.01° of latitude.
const std::vector<Coordinate> kLine{{47.3650, 8.5380}, {47.3750, 8.5380}};

class VelmorantViewControllerTextShareTest : public screen::MeasuringScreenTest {
  protected:
    void SetUp() override {
        MeasuringScreenTest::SetUp();
        launch();
        showRegion(kZurich, 0.03);
    }

    std::shared_ptr<MeasurementObj> addShape(int64_t type, const std::vector<Coordinate>& at) {
        auto s = screen();
        AppGlobals::shared().selectedToolIndex = type;
        s->createMeasurement(false);
        auto shape = s->nMeasureObj->shapesArray.back();
        placeAt(shape, at);
        return shape;
    }

    // The number in a value line such as "Distance 1112 m".
    static double numberIn(const std::string& line) {
        std::smatch m;
        if (!std::regex_search(line, m, std::regex("([0-9][0-9,]*\\.?[0-9]*)")))
            return -1;
        std::string digits = m[1];
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
        return std::stod(digits);
    }

    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::string line;
        for (char c : text) {
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        if (!line.empty())
            out.push_back(line);
        return out;
    }
};

TEST_F(VelmorantViewControllerTextShareTest, TheHeaderTotalsTheMeasurementInFourCases) {
    // GeographicLib's geodesic length of the line, the oracle for the totals.
    const double lineMeters = platform::distanceBetweenLocations(kLine[0], kLine[1]);
    ASSERT_NEAR(lineMeters, 1111.6, 1);
    struct Case {
        const char* name;
        bool field;
        bool line;
        std::vector<std::string> names;  // the value lines' first words
    } cases[] = {
        {"one point", false, false, {}},
        {"a line", false, true, {"Distance"}},
        {"a field", true, false, {"Perimeter", "Area"}},
        {"a field and a line", true, true, {"Distance", "Perimeter", "Area"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        relaunchApp();
        showRegion(kZurich, 0.03);
        auto s = screen();
        s->nMeasureObj->name = "North field";
        if (c.field)
            placeAt(s->nMeasureObj->shapesArray[0], kField);
        if (c.line)
            addShape(ShapeTypeLine, kLine);
        if (!c.field && !c.line)
            placeAt(s->nMeasureObj->shapesArray[0], {kField[0]});

        const std::vector<std::string> header = lines(s->shareHeaderText());
        ASSERT_EQ(header.size(), 2 + std::max<size_t>(1, c.names.size()));
        EXPECT_EQ(header.front(), "North field");
        EXPECT_TRUE(
            std::regex_match(header.back(), std::regex("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d")))
            << header.back();
        if (c.names.empty()) {
            EXPECT_EQ(header[1], "");
        }
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(header[1 + i].rfind(c.names[i] + " ", 0), 0u) << header[1 + i];
        if (c.line) {
            EXPECT_NEAR(numberIn(header[1]), lineMeters, 1) << header[1];
            EXPECT_EQ(header[1].substr(header[1].size() - 2), " m");
        }
    }
}

// The points used to be listed in the order they were placed, each under the
// tool it was placed with: a point added later to the field while the line
// tool was chosen came last, as "6 47.375, 8.542" under "Line".
TEST_F(VelmorantViewControllerTextShareTest, PointsAreListedShapeByShapeUnderTheirShapesType) {
    auto s = screen();
    auto field = s->nMeasureObj->shapesArray[0];
    placeAt(field, kField);
    addShape(ShapeTypeLine, kLine);
    // The field selected again, the line tool still chosen: one more corner.
    s->shapeSelectedIdx = 1;
    centerOn({47.3746, 8.5421});
    ASSERT_TRUE(s->addMarkerOnAppleMaps(field));
    ASSERT_EQ(s->pointsArray->back()->shapeType, ShapeTypeLine);

    EXPECT_EQ(s->sharePointListText(),
              "Polygon\n"
              "1 47.376, 8.540\n"
              "2 47.378, 8.540\n"
              "3 47.377, 8.544\n"
              "4 47.375, 8.542\n"
              "Line\n"
              "5 47.365, 8.538\n"
              "6 47.375, 8.538\n");

    // Two shapes of one type in a row share one heading; numbers run on.
    addShape(ShapeTypeLine, {{47.3800, 8.5300}, {47.3810, 8.5300}});
    const std::string list = s->sharePointListText();
    EXPECT_EQ(list.substr(list.find("Line\n")),
              "Line\n"
              "5 47.365, 8.538\n"
              "6 47.375, 8.538\n"
              "7 47.380, 8.530\n"
              "8 47.381, 8.530\n");
}

TEST_F(VelmorantViewControllerTextShareTest, TheShareSheetGetsHeaderPictureAndListInThisOrder) {
    for (const char* device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        relaunchApp(device);
        showRegion(kZurich, 0.03);
        auto s = screen();
        placeAt(s->nMeasureObj->shapesArray[0], kField);
        s->emailPressed();
        settle(1);

        auto sheet = platform::SystemSheet::presented<platform::ActivityViewController>();
        ASSERT_TRUE(sheet);
        const auto& items = sheet->activityItems();
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0].kind, platform::ActivityItem::Kind::Text);
        EXPECT_EQ(items[0].text, s->shareHeaderText());
        EXPECT_EQ(items[1].kind, platform::ActivityItem::Kind::Image);
        // The map's pixels as a picture of scale 1.
        const platform::Rect map = s->mapView->bounds();
        EXPECT_EQ(items[1].image.scale(), 1);
        EXPECT_EQ(items[1].image.pixelWidth(),
                  static_cast<int>(map.width() * platform::Screen::main().scale()));
        EXPECT_EQ(items[2].text, s->sharePointListText());
        EXPECT_EQ(sheet->excludedActivityTypes().size(), 10u);
        const auto available = sheet->availableActivityTypes();
        for (const char* excluded : {platform::ActivityTypePrint, platform::ActivityTypeAirDrop,
                                     platform::ActivityTypeCopyToPasteboard}) {
            EXPECT_EQ(std::find(available.begin(), available.end(), excluded), available.end());
        }
        EXPECT_EQ(sheet->popoverSourceView(),
                  AppGlobals::shared().isPad ? std::static_pointer_cast<platform::View>(s->saveBtn)
                                             : nullptr);
        // What was handed on lies in the Outbox.
        ASSERT_EQ(sheet->outboxFiles().size(), 3u);
        EXPECT_EQ(platform::FileManager::readFile(sheet->outboxFiles()[2]).value_or(""),
                  s->sharePointListText());
        ASSERT_TRUE(sheet->answer(platform::ActivityViewController::kCancelTitle));
        settle(0.5);
    }
}

}  // namespace
