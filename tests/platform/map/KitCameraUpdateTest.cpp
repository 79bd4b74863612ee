/*
 * Tests how a camera update becomes a camera for a 390 by 844 view. fitBounds must give a
 * north-facing, straight-down camera whose projected bounds lie inside the padded room. Those
 * bounds must touch the room on at least one pair of opposite edges and sit centred in it.
 * Degenerate inputs either keep the camera or clamp it to the zoom limits, while setTarget and
 * zoomTo change only what they name. Each check projects the resulting camera with KitProjection
 * and compares screen points.
 */
#include "platform/map/KitCameraUpdate.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/map/KitProjection.hpp"

namespace {

using platform::Coordinate;
using platform::EdgeInsets;
using platform::KitCameraPosition;
using platform::KitCameraUpdate;
using platform::KitCoordinateBounds;
using platform::KitProjection;
using platform::Point;
using platform::Size;

// Width by height, in points, of a phone-sized view.
const Size kPhone{390, 844};

TEST(KitCameraUpdateTest, FittingBoundsFillsTheRoomLeftByThePadding) {
    // Arguments are target, zoom, bearing and viewing angle, as the partial-update test shows; a
    // fit must reset the last two to 0.
    const KitCameraPosition start({0, 0}, 5, 120, 30);
    struct Case {
        const char* name;
        KitCoordinateBounds bounds;
        EdgeInsets insets;
    } cases[] = {
        {"a field, margin 66",
         KitCoordinateBounds({48.850, 2.340}, {48.856, 2.352}),
         {66, 66, 66, 66}},
        // A circle's margin on a phone leaves no room across: the height decides.
        {"a tall strip, margin 200",
         KitCoordinateBounds({47.0, 8.0}, {47.3, 8.01}),
         {200, 200, 200, 200}},
        {"uneven insets", KitCoordinateBounds({-33.9, 151.1}, {-33.8, 151.3}), {100, 10, 300, 40}},
        {"across the antimeridian", KitCoordinateBounds({-17, 178}, {-16, -179}), {64, 64, 64, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitCameraPosition camera =
            KitCameraUpdate::fitBounds(c.bounds, c.insets).cameraFor(start, kPhone);
        EXPECT_EQ(camera.bearing, 0) << "a fit faces north";
        EXPECT_EQ(camera.viewingAngle, 0) << "and looks straight down";
        KitProjection p(camera, kPhone);
        Point sw = p.pointForCoordinate(c.bounds.southWest());
        Point ne = p.pointForCoordinate(c.bounds.northEast());
        // Every edge within the room (where there is room across), with
        // float rounding of the zoom.
        const double slack = 0.01;
        // With margin 200 the room across is 390 - 200 - 200 = -10 points, so only the vertical
        // edges are checked for that case.
        bool roomAcross = kPhone.width - c.insets.left - c.insets.right > 0;
        if (roomAcross) {
            EXPECT_GE(sw.x, c.insets.left - slack);
            EXPECT_LE(ne.x, kPhone.width - c.insets.right + slack);
        }
        EXPECT_GE(ne.y, c.insets.top - slack);
        EXPECT_LE(sw.y, kPhone.height - c.insets.bottom + slack);
        // Tight: one pair of opposite edges touches the room's edges.
        bool widthFills = roomAcross && std::abs(sw.x - c.insets.left) < 0.5 &&
                          std::abs(ne.x - (kPhone.width - c.insets.right)) < 0.5;
        bool heightFills = std::abs(ne.y - c.insets.top) < 0.5 &&
                           std::abs(sw.y - (kPhone.height - c.insets.bottom)) < 0.5;
        EXPECT_TRUE(widthFills || heightFills) << sw.x << "," << sw.y << " " << ne.x << "," << ne.y;
        // The middle of the box in the middle of the room.
        double roomMidX = (c.insets.left + kPhone.width - c.insets.right) / 2;
        double roomMidY = (c.insets.top + kPhone.height - c.insets.bottom) / 2;
        EXPECT_NEAR((sw.x + ne.x) / 2, roomMidX, 0.5);
        EXPECT_NEAR((sw.y + ne.y) / 2, roomMidY, 0.5);
    }
}

TEST(KitCameraUpdateTest, DegenerateFitsKeepOrDeepenTheCamera) {
    const KitCameraPosition start({10, 10}, 12, 30, 20);
    // One point: the deepest zoom, centred on it.
    KitCameraPosition one = KitCameraUpdate::fitBounds(KitCoordinateBounds({45, 7}, {45, 7}), 66)
                                .cameraFor(start, kPhone);
    EXPECT_EQ(one.zoom, KitCameraPosition::kMaxZoom);
    EXPECT_NEAR(one.target.latitude, 45, 1e-9);
    EXPECT_NEAR(one.target.longitude, 7, 1e-9);
    // No bounds, or padding that leaves no room: the camera stays.
    EXPECT_EQ(KitCameraUpdate::fitBounds(KitCoordinateBounds(), 66).cameraFor(start, kPhone),
              start);
    // Padding 430 on every side leaves 390 - 860 across and 844 - 860 down, both negative, so
    // there is no room at all.
    EXPECT_EQ(KitCameraUpdate::fitBounds(KitCoordinateBounds({0, 0}, {1, 1}), 430)
                  .cameraFor(start, kPhone),
              start);
    // The whole world is held at the shallowest zoom.
    KitCameraPosition world =
        KitCameraUpdate::fitBounds(KitCoordinateBounds({-85, -170}, {85, 170}), 10)
            .cameraFor(start, kPhone);
    EXPECT_EQ(world.zoom, KitCameraPosition::kMinZoom);
}

TEST(KitCameraUpdateTest, PartialUpdatesKeepTheRestOfTheCamera) {
    const KitCameraPosition start({10, 10}, 12, 30, 20);
    // setTarget replaces the target only; zoom 12, bearing 30 and viewing angle 20 carry over.
    KitCameraPosition moved = KitCameraUpdate::setTarget({1, 2}).cameraFor(start, kPhone);
    EXPECT_EQ(moved, KitCameraPosition({1, 2}, 12, 30, 20));
    // The two-argument form also sets the zoom.
    EXPECT_EQ(KitCameraUpdate::setTarget({1, 2}, 15).cameraFor(start, kPhone),
              KitCameraPosition({1, 2}, 15, 30, 20));
    EXPECT_EQ(KitCameraUpdate::zoomTo(18).cameraFor(start, kPhone),
              KitCameraPosition({10, 10}, 18, 30, 20));
}

}  // namespace
