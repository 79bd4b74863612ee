/*
 * These tests check MapViewport's conversions between screen points and coordinates, and the
 * static regionThatFits and fitting helpers that turn a coordinate region into a view-shaped
 * region or viewport. Each viewport is built field by field through viewportAt, so the fitting
 * results are compared against values not produced by fitting itself. The tests cover round trips
 * under every heading, which way is up, crossing the antimeridian, aspect fitting and clamping,
 * and fitting a viewport's own region back to it.
 */
#include "platform/map/MapViewport.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using platform::Coordinate;
using platform::CoordinateRegion;
using platform::MapViewport;
using platform::Point;
using platform::Size;

// Converts the centre to a map point and the zoom level to map points per screen point, then sets
// heading and size directly; the default size is a tall portrait view.
MapViewport viewportAt(Coordinate center, double zoom, double heading, Size size = {390, 844}) {
    MapViewport v;
    v.center = platform::mapPointForCoordinate(center);
    v.mapPointsPerPoint = MapViewport::mapPointsPerPointForZoomLevel(zoom);
    v.headingDegrees = heading;
    v.size = size;
    return v;
}

TEST(MapViewportTest, CoordinatePointCoordinateRoundTripsWithAndWithoutHeading) {
    const Coordinate centers[] = {
        {0, 0}, {39.9152, 116.4011}, {-33.86, 151.21}, {64.1, -21.9}, {10, 179.999}};
    for (double heading : {0.0, 30.0, 90.0, 200.0, 359.5}) {
        for (const Coordinate& center : centers) {
            for (double zoom : {3.0, 12.0, 19.0}) {
                MapViewport v = viewportAt(center, zoom, heading);
                // A grid over the view, corners included.
                for (double fx = 0; fx <= 1.0; fx += 0.25) {
                    // A step of 0.25 is exact in binary, so both loops reach 1.0 exactly and visit
                    // a 5 by 5 grid of 25 points, the four corners included.
                    for (double fy = 0; fy <= 1.0; fy += 0.25) {
                        Point p{fx * v.size.width, fy * v.size.height};
                        Coordinate c = v.coordinateForPoint(p);
                        Point back = v.pointForCoordinate(c);
                        SCOPED_TRACE(::testing::Message() << "heading " << heading << " zoom "
                                                          << zoom << " at " << p.x << "," << p.y);
                        EXPECT_NEAR(back.x, p.x, 1e-6);
                        EXPECT_NEAR(back.y, p.y, 1e-6);
                        // Converting the recovered point again must give the same coordinate to
                        // within 1e-9 degrees, so neither direction drifts when applied
                        // repeatedly.
                        Coordinate again = v.coordinateForPoint(back);
                        EXPECT_NEAR(again.latitude, c.latitude, 1e-9);
                        EXPECT_NEAR(again.longitude, c.longitude, 1e-9);
                    }
                }
                // The centre coordinate lands in the middle of the view under any heading, since
                // the heading turns the view about its centre.
                Point mid = v.pointForCoordinate(center);
                EXPECT_NEAR(mid.x, v.size.width / 2, 1e-6);
                EXPECT_NEAR(mid.y, v.size.height / 2, 1e-6);
            }
        }
    }
}

// For each heading, a coordinate a short way off in that compass direction must show straight
// above the centre. At 48° north, 0.015° of longitude is about as far as 0.01° of latitude,
// because cos 48° ≈ 0.67.
TEST(MapViewportTest, TheHeadingPointsUp) {
    const Coordinate center{48.0, 11.0};
    struct Case {
        double heading;
        Coordinate other;  // a little way from the centre
    } cases[] = {
        {0, {48.01, 11.0}},     // north is up
        {90, {48.0, 11.015}},   // facing east: east is up
        {180, {47.99, 11.0}},   // facing south
        {270, {48.0, 10.985}},  // facing west
    };
    for (const Case& c : cases) {
        MapViewport v = viewportAt(center, 14, c.heading);
        Point p = v.pointForCoordinate(c.other);
        SCOPED_TRACE(c.heading);
        EXPECT_NEAR(p.x, v.size.width / 2, 1e-6);
        EXPECT_LT(p.y, v.size.height / 2 - 10);
    }
}

// The two longitudes are 0.01° apart across the ±180° line, so the second one must show just right
// of the centre and inside the view, not a whole world away.
TEST(MapViewportTest, AShapeAcrossTheAntimeridianIsDrawnNearTheCentre) {
    MapViewport v = viewportAt({0, 179.995}, 14, 0);
    Point east = v.pointForCoordinate({0, -179.995});  // just across the line
    EXPECT_GT(east.x, v.size.width / 2);
    EXPECT_LT(east.x, v.size.width);
}

// Longitude maps linearly onto map x, so the width is the span's share of 360° times the world
// size.
double mapWidth(const CoordinateRegion& r) {
    return r.span.longitudeDelta / 360.0 * platform::kMapWorldSize;
}
// Mercator stretches latitude unevenly, so the height depends on where the span sits, taken from
// the centre's map y.
double mapHeight(const CoordinateRegion& r) {
    return platform::mapHeightForLatitudeSpan(platform::mapPointForCoordinate(r.center).y,
                                              r.span.latitudeDelta);
}

// regionThatFits keeps the centre, keeps the tighter span and grows the other until width over
// height in map points equals the view's aspect. For example, 1° by 1° at the equator in a 390 by
// 844 view keeps 1° of longitude and grows the latitude span to about 2.16°.
TEST(MapViewportTest, RegionThatFitsGrowsTheLooserSpanToTheViewsAspect) {
    const Size phone{390, 844};
    struct Case {
        const char* name;
        CoordinateRegion asked;
        bool keepsLongitude;  // the longitude span decides (else the latitude span)
    } cases[] = {
        {"wide field", {{48.0, 11.0}, {0.001, 0.02}}, true},
        {"tall field", {{48.0, 11.0}, {0.02, 0.001}}, false},
        {"square at the equator", {{0, 0}, {1, 1}}, true},  // the view is tall
        {"southern hemisphere", {{-33.86, 151.21}, {0.2, 0.05}}, false},
        {"far north", {{70.0, 25.0}, {0.5, 3.0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoordinateRegion fitted = MapViewport::regionThatFits(c.asked, phone);
        EXPECT_DOUBLE_EQ(fitted.center.latitude, c.asked.center.latitude);
        EXPECT_DOUBLE_EQ(fitted.center.longitude, c.asked.center.longitude);
        // The relative slack of 1e-9 allows for rounding, so a span may not shrink by more than
        // that.
        EXPECT_GE(fitted.span.longitudeDelta, c.asked.span.longitudeDelta * (1 - 1e-9));
        EXPECT_GE(fitted.span.latitudeDelta, c.asked.span.latitudeDelta * (1 - 1e-9));
        if (c.keepsLongitude)
            EXPECT_NEAR(fitted.span.longitudeDelta, c.asked.span.longitudeDelta, 1e-9);
        else
            EXPECT_NEAR(fitted.span.latitudeDelta, c.asked.span.latitudeDelta, 1e-9);
        // In map points the fitted region has the view's shape.
        EXPECT_NEAR(mapWidth(fitted) / mapHeight(fitted), phone.width / phone.height, 1e-6);
        // Fitting again changes nothing, so setting a fitted region is stable.
        CoordinateRegion again = MapViewport::regionThatFits(fitted, phone);
        // Fitting an already fitted region must leave both spans unchanged.
        EXPECT_NEAR(again.span.latitudeDelta, fitted.span.latitudeDelta, 1e-9);
        EXPECT_NEAR(again.span.longitudeDelta, fitted.span.longitudeDelta, 1e-9);
    }
}

TEST(MapViewportTest, RegionThatFitsKeepsSpansWithinTheWorldAndTheDeepestZoom) {
    const Size landscape{844, 390};
    // Wider than the world: at most 360° of longitude, under 180° of latitude.
    CoordinateRegion huge =
        MapViewport::regionThatFits({{39.9152, 116.4011}, {180, 500}}, landscape);
    // Longitude is capped at one whole world; above 359 shows it is capped rather than shrunk.
    EXPECT_LE(huge.span.longitudeDelta, 360.0);
    EXPECT_GT(huge.span.longitudeDelta, 359.0);
    EXPECT_LT(huge.span.latitudeDelta, 180.0);

    // A region of one point (spans 0) shows the deepest zoom.
    CoordinateRegion point = MapViewport::regionThatFits({{48.0, 11.0}, {0, 0}}, landscape);
    // Zero spans fit at kMaximumZoomLevel, and the returned span is the view width at the minimum
    // map points per point.
    MapViewport deepest = MapViewport::fitting({{48.0, 11.0}, {0, 0}}, landscape);
    EXPECT_DOUBLE_EQ(deepest.zoomLevel(), MapViewport::kMaximumZoomLevel);
    EXPECT_GT(point.span.longitudeDelta, 0);
    EXPECT_NEAR(
        point.span.longitudeDelta,
        landscape.width * MapViewport::minimumMapPointsPerPoint() / platform::kMapWorldSize * 360,
        1e-12);

    // A centre past the Mercator limit is brought to it.
    CoordinateRegion polar = MapViewport::regionThatFits({{89.0, 0}, {1, 1}}, landscape);
    // 85.0511287798° is the Mercator latitude where the projected world is square.
    EXPECT_NEAR(polar.center.latitude, 85.0511287798, 1e-6);

    // What cannot be fitted comes back as it was.
    const CoordinateRegion invalid{{-180, -180}, {1, 1}};
    const CoordinateRegion negative{{10, 10}, {-1, 1}};
    // A latitude of -180 and a negative span cannot be fitted and come back unchanged.
    for (const CoordinateRegion& r : {invalid, negative}) {
        CoordinateRegion same = MapViewport::regionThatFits(r, landscape);
        EXPECT_EQ(same.center, r.center);
        EXPECT_EQ(same.span.latitudeDelta, r.span.latitudeDelta);
    }
    // A view of zero size likewise returns the asked spans.
    CoordinateRegion noView = MapViewport::regionThatFits({{10, 10}, {1, 2}}, {0, 0});
    EXPECT_EQ(noView.span.longitudeDelta, 2);
}

// A fractional zoom of 15.3 checks that region() followed by fitting() recovers the same scale and
// centre, not only whole zoom levels.
TEST(MapViewportTest, ARegionSeenFromAViewportFitsBackToTheSameViewport) {
    MapViewport v = viewportAt({52.52, 13.405}, 15.3, 0);
    MapViewport back = MapViewport::fitting(v.region(), v.size);
    EXPECT_NEAR(back.mapPointsPerPoint / v.mapPointsPerPoint, 1.0, 1e-9);
    EXPECT_NEAR(back.center.x, v.center.x, 1e-6);
    EXPECT_NEAR(back.center.y, v.center.y, 1e-6);
}

}  // namespace
