// The search field: typed coordinates, shifted only for a map that shows the
// China datum, and place names through the geocoder.

#include <gtest/gtest.h>

#include "core/VEGeoLimited.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/map/Geocoder.hpp"
#include "platform/ui/Responder.hpp"
#include "platform/ui/TextField.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"

namespace {

using platform::Coordinate;
using screen::kZurich;

class VelmorantViewControllerSearchTest : public screen::MeasuringScreenTest {
  protected:
    // Types the text into the search field and presses return.
    void search(const std::string& text) {
        auto field = screen()->topbarSearchField;
        field->becomeFirstResponder();
        field->clear();
        field->insertText(text);
        field->pressReturn();
        settle();
    }

    Coordinate shownCenter() const {
        auto s = screen();
        return AppGlobals::shared().mapEngine == MapEngineMapViewKit
                   ? s->gMapView->camera().target
                   : s->mapView->centerCoordinate();
    }

    static Coordinate shifted(const Coordinate& c) {
        Coordinate out;
        VEGeoLimited::sharedInstance().transfromGuobiaoToMars(c.latitude, c.longitude, out.latitude,
                                                              out.longitude);
        return out;
    }

    static void expectAt(const Coordinate& got, const Coordinate& expected) {
        EXPECT_NEAR(got.latitude, expected.latitude, 1e-9);
        EXPECT_NEAR(got.longitude, expected.longitude, 1e-9);
    }
};

TEST_F(VelmorantViewControllerSearchTest, ATextMovesTheMapToItsCoordinateOrItsPlace) {
    launch();
    platform::Placemark paris{"Paris", {48.8566, 2.3522}, {{48.8566, 2.3522}, 5000}};
    platform::GeocoderAnswers::shared().setPlacemarks("Paris, France", {paris});
    platform::Placemark gate{"Tiananmen", {39.9087, 116.3975}, {{39.9087, 116.3975}, 300}};
    platform::GeocoderAnswers::shared().setPlacemarks("Tiananmen", {gate});
    platform::GeocoderAnswers::shared().setError("Atlantis",
                                                 {platform::GeocodeErrorCode::Network, "offline"});
    const Coordinate beijing{39.9152f, 116.4011f};  // as typed, read in single precision

    // Where the map's centre goes; nothing when the map stays.
    struct Case {
        const char* text;
        int64_t engine;
        platform::KitMapType kitType;
        std::optional<Coordinate> center;
    } cases[] = {
        {"48.85, 2.35", MapEngineAppleMapKit, {}, Coordinate{48.85f, 2.35f}},
        {" +47.5 ,-8.25 ", MapEngineAppleMapKit, {}, Coordinate{47.5, -8.25}},
        // Inside China the platform map and the kit's own maps show the
        // shifted datum; the tile engine and the kit's imagery show WGS-84
        // (typed coordinates used to be shifted on every engine).
        {"39.9152,116.4011", MapEngineAppleMapKit, {}, shifted(beijing)},
        {"39.9152,116.4011", MapEngineTileOverlay, {}, beijing},
        {"39.9152,116.4011", MapEngineMapViewKit, platform::KitMapType::Normal, shifted(beijing)},
        {"39.9152,116.4011", MapEngineMapViewKit, platform::KitMapType::Terrain, shifted(beijing)},
        {"39.9152,116.4011", MapEngineMapViewKit, platform::KitMapType::Satellite, beijing},
        {"39.9152,116.4011", MapEngineMapViewKit, platform::KitMapType::Hybrid, beijing},
        // A place name with one comma used to be read as 0, 0.
        {"Paris, France", MapEngineAppleMapKit, {}, paris.coordinate},
        {"Paris, France", MapEngineMapViewKit, platform::KitMapType::Normal, paris.coordinate},
        // A found place is not shifted.
        {"Tiananmen", MapEngineAppleMapKit, {}, gate.coordinate},
        // Not coordinates: out of range, a third number, trailing words, a
        // missing half; with no answer the map stays.
        {"91, 0", MapEngineAppleMapKit, {}, std::nullopt},
        {"45, 181", MapEngineAppleMapKit, {}, std::nullopt},
        {"45, 8, 3", MapEngineAppleMapKit, {}, std::nullopt},
        {"45 north, 8", MapEngineAppleMapKit, {}, std::nullopt},
        {"45,", MapEngineAppleMapKit, {}, std::nullopt},
        {"nan, 8", MapEngineAppleMapKit, {}, std::nullopt},
        {"Atlantis", MapEngineAppleMapKit, {}, std::nullopt},
        {"", MapEngineAppleMapKit, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" on engine " + std::to_string(c.engine));
        AppGlobals::shared().mapEngine = c.engine;
        screen()->updateMapUnit();
        if (c.engine == MapEngineMapViewKit) {
            screen()->gMapView->setMapType(c.kitType);
            screen()->gMapView->setCamera({kZurich, 15});
        } else {
            centerOn(kZurich);
        }
        const Coordinate before = shownCenter();
        search(c.text);
        expectAt(shownCenter(), c.center.value_or(before));
        EXPECT_FALSE(screen()->topbarSearchField->isFirstResponder());
        if (c.center && c.engine != MapEngineMapViewKit) {
            // The region of 0.01 by 0.01 degree, as the map fits it.
            const auto& map = *screen()->mapView;
            EXPECT_NEAR(map.region().span.longitudeDelta,
                        map.regionThatFits(platform::makeCoordinateRegion(*c.center, 0.01, 0.01))
                            .span.longitudeDelta,
                        1e-9);
        }
    }
}

}  // namespace
