// The text a measurement is shared as, worked out by hand for a few point
// lists, and the sheet it is handed to.

#include "library/MeasureTextShare.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ShapeType.hpp"
#include "platform/ui/View.hpp"
#include "tests/support/FreshServices.hpp"

namespace {

class MeasureTextShareTest : public testsupport::FreshServices {};

struct P {
    int64_t type;
    double lat, lng;
};

MarkerList pointsOf(const std::vector<P>& ps) {
    MarkerList points;
    for (const P& p : ps) {
        auto m = std::make_shared<MarkerObj>();
        m->shapeType = p.type;
        m->realCoordinate = {p.lat, p.lng};
        // The displayed datum is never shared: a point shifted on the map
        // still goes out at its WGS-84 position.
        m->setCoordinate({p.lat + 0.5, p.lng + 0.5});
        points.push_back(m);
    }
    return points;
}

TEST_F(MeasureTextShareTest, PointListNumbersOnAndHeadsEachChangeOfType) {
    struct Case {
        const char* what;
        std::vector<P> points;
        const char* text;
    } cases[] = {
        {"no points", {}, ""},
        {"the first point, rounded to three decimals",
         {{ShapeTypeLine, 48.2, -1.5}},
         "Line\n1 48.200, -1.500\n"},
        {"two polygons in a row share a heading and the numbering",
         {{ShapeTypePolygon, 47.37691, 8.54169},
          {ShapeTypePolygon, 47.3776, 8.5426},
          {ShapeTypePolygon, 47.3781, 8.5413},
          {ShapeTypePolygon, -33.85681, 151.21527},
          {ShapeTypePolygon, -33.8571, 151.2161},
          {ShapeTypePolygon, -33.8578, 151.2149}},
         "Polygon\n1 47.377, 8.542\n2 47.378, 8.543\n3 47.378, 8.541\n"
         "4 -33.857, 151.215\n5 -33.857, 151.216\n6 -33.858, 151.215\n"},
        {"a type that comes back gets its heading again",
         {{ShapeTypeCircle, 0.0004, 0.0006},
          {ShapeTypeCircle, 0.0014, 0.0006},
          {ShapeTypeAsterisk, 10, 20},
          {ShapeTypeRectangle, -0.0004, 179.9996},
          {ShapeTypeRectangle, 1, -179.9},
          {ShapeTypeCircle, 5, 5}},
         "Circle\n1 0.000, 0.001\n2 0.001, 0.001\nStar\n3 10.000, 20.000\n"
         "Rectangle\n4 -0.000, 180.000\n5 1.000, -179.900\nCircle\n6 5.000, 5.000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MeasureTextShare::pointListText(pointsOf(c.points)), c.text);
    }
}

TEST_F(MeasureTextShareTest, HeaderAndSheet) {
    NewMeasureObj m;
    m.name = "Orchard";
    m.timestamp = "05/17/2024 09:30";
    m.describe = "Fenced on three sides";
    EXPECT_EQ(MeasureTextShare::headerText(m),
              "Orchard\n05/17/2024 09:30\nFenced on three sides\n");
    // Values never set leave their lines empty.
    NewMeasureObj unset;
    unset.name.clear();
    EXPECT_EQ(MeasureTextShare::headerText(unset), "\n\n\n");

    auto source = std::make_shared<platform::View>();
    auto sheet = MeasureTextShare::makeSheet(m, pointsOf({{ShapeTypeLine, 48.2, -1.5}}), source);
    ASSERT_EQ(sheet->activityItems().size(), 2u);
    EXPECT_EQ(sheet->activityItems()[0].text, "Orchard\n05/17/2024 09:30\nFenced on three sides\n");
    EXPECT_EQ(sheet->activityItems()[1].text, "Line\n1 48.200, -1.500\n");
    EXPECT_EQ(sheet->popoverSourceView(), source);
    // Of the device's activities only mail and messages are left.
    EXPECT_EQ(sheet->excludedActivityTypes().size(), 10u);
    EXPECT_EQ(sheet->availableActivityTypes(),
              (std::vector<platform::ActivityType>{platform::ActivityTypeMessage,
                                                   platform::ActivityTypeMail}));
}

}  // namespace
