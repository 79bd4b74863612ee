// The plain text of a measurement that the detail screens share.

#include <gtest/gtest.h>

#include "library/MeasureTextShare.hpp"
#include "platform/foundation/Resources.hpp"
#include "tests/support/FreshServices.hpp"

namespace {

using platform::localizedString;

// Adds nothing to the base fixture; the class only gives these tests a name.
class MeasureTextShareTest : public testsupport::FreshServices {};

// Each marker gets a displayed coordinate one degree off its realCoordinate, so the expected text
// shows which one pointListText reads: the expected numbers match realCoordinate.
std::shared_ptr<MarkerObj> point(int64_t type, double latitude, double longitude) {
    auto p = std::make_shared<MarkerObj>();
    p->shapeType = type;
    p->realCoordinate = {latitude, longitude};
    // The displayed coordinate is not what is shared.
    p->setCoordinate({latitude + 1, longitude + 1});
    return p;
}

TEST_F(MeasureTextShareTest, HeadingsWhereTheTypeChangesAndOneNumbering) {
    const MarkerList points = {
        point(ShapeTypePolygon, 48.2, -1.5),        point(ShapeTypePolygon, 48.2004, -1.4996),
        point(ShapeTypePolygon, 48.2101, -1.51),  // a second polygon: no new heading
        point(ShapeTypeLine, -33.86882, 151.20929), point(ShapeTypePolygon, 0, 0),
    };
    // A heading appears only where a point's shape type differs from the previous point's. The
    // third polygon point adds none, and the polygon after the line gets one again. Numbering runs
    // 1 to 5 across all headings, and coordinates round to three decimals, e.g. -33.86882 gives
    // -33.869 and -1.4996 gives -1.500.
    EXPECT_EQ(MeasureTextShare::pointListText(points), localizedString("POLYGON") +
                                                           "\n"
                                                           "1 48.200, -1.500\n"
                                                           "2 48.200, -1.500\n"
                                                           "3 48.210, -1.510\n" +
                                                           localizedString("LINE") +
                                                           "\n"
                                                           "4 -33.869, 151.209\n" +
                                                           localizedString("POLYGON") +
                                                           "\n"
                                                           "5 0.000, 0.000\n");
    // An empty list gives an empty string, with no heading.
    EXPECT_EQ(MeasureTextShare::pointListText({}), "");
}

TEST_F(MeasureTextShareTest, TheHeaderStatesNameTimeAndDescriptionAsStored) {
    NewMeasureObj measure;
    measure.name = "Orchard";
    measure.timestamp = "05/17/2024 09:30";
    // The description is left at its default, and the header still ends with a blank line after
    // the timestamp. The timestamp string comes out exactly as stored.
    EXPECT_EQ(MeasureTextShare::headerText(measure), "Orchard\n05/17/2024 09:30\n\n");
}

}  // namespace
