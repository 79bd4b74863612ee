// A location's UTM and MGRS come from its coordinate, checked against
// GeographicLib; a location beyond UTM's latitudes has neither.

#include "core/Location+GDGeoCoord.hpp"

#include <gtest/gtest.h>
#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>

namespace {

// Every location made here carries the same altitude, so the coordinate is the only thing that
// differs between cases.
platform::Location locationAt(double latitude, double longitude) {
    platform::Location location;
    location.coordinate = {latitude, longitude};
    location.altitudeMeters = 412;
    return location;
}

TEST(LocationGDGeoCoord, UtmAndMgrsOfTheLocationsCoordinate) {
    // One point north of the equator, one south, and one just north of it west of the prime
    // meridian, so both hemisphere flags are exercised.
    const platform::Coordinate places[] = {{47.3769, 8.5417}, {-33.8568, 151.2153}, {0.5, -78.5}};
    for (const auto& c : places) {
        SCOPED_TRACE(testing::Message() << c.latitude << ", " << c.longitude);
        int zone = 0;
        bool north = false;
        double x = 0, y = 0, gamma = 0, k = 0;
        // The oracle gives the zone, the hemisphere, and easting and northing in metres; the
        // convergence and scale outputs are required by the call but not checked.
        GeographicLib::UTMUPS::Forward(c.latitude, c.longitude, zone, north, x, y, gamma, k);
        std::string oracle;
        // Precision 5 asks for five digits each of easting and northing, which is one-metre
        // resolution.
        GeographicLib::MGRS::Forward(zone, north, x, y, c.latitude, 5, oracle);

        const auto u = utm(locationAt(c.latitude, c.longitude));
        ASSERT_TRUE(u.has_value());
        EXPECT_EQ(u->zoneNumber(), zone);
        EXPECT_NEAR(u->easting, x, 0.01);
        EXPECT_NEAR(u->northing, y, 0.01);
        const auto m = mgrs(locationAt(c.latitude, c.longitude));
        ASSERT_TRUE(m.has_value());
        // GeographicLib writes two zone digits; the app the number as it is.
        EXPECT_EQ(m->mgrs(), oracle[0] == '0' ? oracle.substr(1) : oracle);
    }
}

TEST(LocationGDGeoCoord, NoneBeyondUtmsLatitudes) {
    // Half a degree past UTM's limits of 84° north and 80° south.
    for (double latitude : {84.5, -80.5}) {
        EXPECT_FALSE(utm(locationAt(latitude, 10)).has_value()) << latitude;
        EXPECT_FALSE(mgrs(locationAt(latitude, 10)).has_value()) << latitude;
    }
}

}  // namespace
