// Zoom levels on the platform map: the level read back from the map is the
// one it was given, and the map reopens at the scale it was left at.

#include <gtest/gtest.h>

#include <cmath>

#include "measure/VelmorantViewController.hpp"
#include "platform/ui/Application.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"

namespace {

using platform::Coordinate;

class VelmorantViewControllerZoomLevelTest : public screen::MeasuringScreenTest {
  protected:
    // The reader as it was: 20 − log2(Δλ · 85445659.44705395 · π ÷ (w · 180)).
    static double formerZoomLevel(const platform::MapView& map) {
        return 20 - std::log2(map.region().span.longitudeDelta * 85445659.44705395 *
                              3.141592653589793 / (map.bounds().size.width * 180));
    }
};

TEST_F(VelmorantViewControllerZoomLevelTest, TheLevelReadBackIsTheLevelGiven) {
    launch();
    auto s = screen();
    struct Case {
        Coordinate center;
        double zoom;
    } cases[] = {{{0, 10}, 4},
                 {{0, 10}, 16},
                 {{39.9152, 116.4011}, 16},
                 {{47.3769, 8.5417}, 11.3},
                 {{-33.9, 18.4}, 19.75},
                 {{64.1, -21.9}, 7.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        s->setMapViewToZoomLevel(*s->mapView, c.zoom, c.center);
        settle();
        const std::optional<double> read = s->zoomLevelForMapView(*s->mapView);
        ASSERT_TRUE(read);
        EXPECT_NEAR(*read, c.zoom, 1e-9);
        // The former reader answered at least a whole level less (more away
        // from the equator, where the map widens the region to fit it).
        EXPECT_LT(formerZoomLevel(*s->mapView), c.zoom - 0.999);
    }
}

TEST_F(VelmorantViewControllerZoomLevelTest, TheMapReopensWhereAndAtTheScaleItWasLeft) {
    launch();
    screen()->setMapViewToZoomLevel(*screen()->mapView, 15.4, {47.3769, 8.5417});
    settle();
    // Twice round: going to the background, then a new launch.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const platform::CoordinateRegion left = screen()->mapView->region();
        platform::Application::shared().enterBackground();
        relaunchApp();
        const platform::CoordinateRegion shown = screen()->mapView->region();
        // The centre is kept in single precision, the zoom as a double read
        // back in single precision.
        EXPECT_NEAR(shown.center.latitude, left.center.latitude, 1e-5);
        EXPECT_NEAR(shown.center.longitude, left.center.longitude, 1e-5);
        EXPECT_NEAR(shown.span.longitudeDelta / left.span.longitudeDelta, 1, 1e-6);
    }
}

TEST_F(VelmorantViewControllerZoomLevelTest, TheLastCentreAndZoomSurviveTheBackgroundExactly) {
    for (int64_t engine : {MapEngineAppleMapKit, MapEngineMapViewKit}) {
        SCOPED_TRACE(engine);
        // Each launch has its own defaults object.
        platform::UserDefaults::standard().setInteger(engine, "unitmaptype");
        ASSERT_TRUE(platform::UserDefaults::standard().synchronize());
        relaunchApp();
        if (engine == MapEngineMapViewKit) {
            screen()->gMapView->setCamera({{47.376923, 8.541694}, 15.37f});
        } else {
            screen()->setMapViewToZoomLevel(*screen()->mapView, 15.37, {47.376923, 8.541694});
        }
        settle();
        // Twice round: the app goes to the background, then launches again.
        // The stored centre is single precision; the second round stores the
        // very values the first did, and the map opens exactly there.
        float latitude = 0, longitude = 0;
        double zoom = 0;
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            platform::Application::shared().enterBackground();
            const float storedLatitude =
                platform::UserDefaults::standard().floatForKey("lastlatitude");
            const float storedLongitude =
                platform::UserDefaults::standard().floatForKey("lastlongitude");
            const double storedZoom =
                platform::UserDefaults::standard().doubleForKey("lastzoomlevel");
            EXPECT_NEAR(storedLatitude, 47.376923, 1e-5);
            EXPECT_NEAR(storedLongitude, 8.541694, 1e-5);
            EXPECT_NEAR(storedZoom, 15.37, 1e-5);
            if (round == 1) {
                EXPECT_EQ(storedLatitude, latitude);
                EXPECT_EQ(storedLongitude, longitude);
                EXPECT_EQ(static_cast<float>(storedZoom), static_cast<float>(zoom));
            }
            latitude = storedLatitude;
            longitude = storedLongitude;
            zoom = storedZoom;

            relaunchApp();
            auto s = screen();
            const Coordinate shown = engine == MapEngineMapViewKit ? s->gMapView->camera().target
                                                                   : s->mapView->centerCoordinate();
            // The platform map keeps its centre in Mercator map points, a
            // few units of the last place away.
            EXPECT_NEAR(shown.latitude, latitude, engine == MapEngineMapViewKit ? 0 : 1e-12);
            EXPECT_NEAR(shown.longitude, longitude, engine == MapEngineMapViewKit ? 0 : 1e-12);
            const std::optional<double> level = s->getCurrentMapZoomLevel();
            ASSERT_TRUE(level);
            if (engine == MapEngineMapViewKit) {
                EXPECT_EQ(*level, static_cast<float>(zoom));
            } else {
                EXPECT_NEAR(*level, static_cast<float>(zoom), 1e-9);
            }
        }
    }
}

TEST_F(VelmorantViewControllerZoomLevelTest, AMapWithoutASpanStoresNoZoom) {
    launch();
    auto s = screen();
    s->setMapViewToZoomLevel(*s->mapView, 12, {47.3769, 8.5417});
    settle();
    s->appEnterBackgroundNotification();
    const double stored = platform::UserDefaults::standard().doubleForKey("lastzoomlevel");
    ASSERT_NEAR(stored, 12, 1e-9);

    // A map with no width has no zoom: the reader used to answer an infinite
    // one, which the next launch opened at the deepest level.
    s->mapView->setFrame({0, 0, 0, 0});
    EXPECT_FALSE(s->zoomLevelForMapView(*s->mapView));
    EXPECT_TRUE(std::isinf(formerZoomLevel(*s->mapView)) ||
                std::isnan(formerZoomLevel(*s->mapView)));
    s->appEnterBackgroundNotification();
    EXPECT_EQ(platform::UserDefaults::standard().doubleForKey("lastzoomlevel"), stored);
}

}  // namespace
