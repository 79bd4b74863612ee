// The unit screens reached from the measuring screen's settings button: what
// each choice writes, in which order it is announced, and the measuring
// screen following at once.

#include "library/UnitSettingViewController.hpp"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <GeographicLib/UTMUPS.hpp>

#include "core/AppGlobals.hpp"
#include "library/ConfigCell.hpp"
#include "library/UnitDoubleCell.hpp"
#include "library/UnitSingleCell.hpp"
#include "measure/VELabel.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "tests/library/SettingsFixture.hpp"

namespace {

using platform::UserDefaults;
using settingstest::KindRow;

class UnitSettingViewControllerTest : public settingstest::SettingsTest {
  protected:
    // The radio mark of an option or decimals row.
    bool chosen(UnitSettingViewController& choice, int section, int row) {
        auto cell = rowAt(*choice.tableView.lock(), section, row);
        if (auto single = std::dynamic_pointer_cast<UnitSingleCell>(cell))
            return shows(single->checkImgView, "radioon");
        if (auto two = std::dynamic_pointer_cast<UnitDoubleCell>(cell))
            return shows(two->checkImgView, "radioon");
        ADD_FAILURE() << "no option row at " << section << "." << row;
        return false;
    }
};

// Every notification of the unit screens, with the value its field held when
// it arrived.
struct Heard {
    std::string name;
    int64_t value;
    bool operator==(const Heard& o) const { return name == o.name && value == o.value; }
};

TEST_F(UnitSettingViewControllerTest, EachChoiceWritesItsKeyAndFieldThenAnnouncesIt) {
    launchWithLinks();
    AppGlobals& g = AppGlobals::shared();
    UserDefaults& defaults = UserDefaults::standard();

    const std::pair<const char*, int64_t AppGlobals::*> announced[] = {
        {"updateMapUnit", &AppGlobals::mapEngine},
        {"updateCoordinateUnit", &AppGlobals::coordinateFormat},
        {"updatePerimeterUnit", &AppGlobals::perimeterUnit},
        {"updateAreaUnit", &AppGlobals::areaUnit},
        {"updateDistanceUnit", &AppGlobals::distanceUnit},
        {"updateAltitudeUnit", &AppGlobals::altitudeUnit},
    };
    std::vector<Heard> heard;
    std::vector<platform::ObserverToken> tokens;
    for (const auto& [name, field] : announced) {
        tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [&heard, name = std::string(name), field = field](const auto&) {
                heard.push_back({name, AppGlobals::shared().*field});
            }));
    }

    // The settings the choices may write, to see that each writes only its own.
    const char* const keys[] = {kKeyUnitMapType,       kKeyUnitCoordinate, kKeyUnitPerimeter,
                                kKeyUnitArea,          kKeyUnitDistance,   kKeyUnitAltitude,
                                kKeyPerimeterAccuracy, kKeyAreaAccuracy,   kKeyDistanceAccuracy,
                                kKeyAltitudeAccuracy};
    struct Case {
        KindRow kind;
        int section;  // 0 the options, 1 the decimals
        const char* key;
        int64_t AppGlobals::*field;
        int64_t firstLaunch;  // the value after a first launch
        int64_t choice;
        const char* notification;  // none for the decimals
    } cases[] = {
        {settingstest::KindMap, 0, "unitmaptype", &AppGlobals::mapEngine, 0, 1, "updateMapUnit"},
        {settingstest::KindCoordinate, 0, "unitcoordinate", &AppGlobals::coordinateFormat, 0, 3,
         "updateCoordinateUnit"},
        {settingstest::KindPerimeter, 0, "unitperimeter", &AppGlobals::perimeterUnit, 0, 4,
         "updatePerimeterUnit"},
        {settingstest::KindPerimeter, 1, "KEY_SHOW_PERIMETER_ACCURACY",
         &AppGlobals::perimeterDecimals, 0, 2, nullptr},
        {settingstest::KindArea, 0, "unitarea", &AppGlobals::areaUnit, 0, 6, "updateAreaUnit"},
        {settingstest::KindArea, 1, "KEY_SHOW_AREA_ACCURACY", &AppGlobals::areaDecimals, 3, 1,
         nullptr},
        {settingstest::KindDistance, 0, "unitdistance", &AppGlobals::distanceUnit, 1, 5,
         "updateDistanceUnit"},
        {settingstest::KindDistance, 1, "KEY_SHOW_DISTANCE_ACCURACY", &AppGlobals::distanceDecimals,
         0, 3, nullptr},
        // The altitude unit is announced too, so that its label follows.
        {settingstest::KindAltitude, 0, "unitaltitude", &AppGlobals::altitudeUnit, 0, 1,
         "updateAltitudeUnit"},
        {settingstest::KindAltitude, 1, "KEY_SHOW_ALTITUDE_ACCURACY", &AppGlobals::altitudeDecimals,
         0, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto choice = openUnitChoice(c.kind);
        ASSERT_TRUE(choice);
        auto& table = *choice->tableView.lock();
        EXPECT_EQ(g.*c.field, c.firstLaunch);
        std::map<std::string, int64_t> before;
        for (const char* key : keys)
            before[key] = defaults.integerForKey(key);

        // The current value again: nothing is written or announced. The key
        // is taken out of the defaults first, so that any write would show.
        defaults.removeObject(c.key);
        if (c.kind != settingstest::KindMap) {
            EXPECT_TRUE(chosen(*choice, c.section, static_cast<int>(c.firstLaunch)));
        }
        tapRow(table, c.section, static_cast<int>(c.firstLaunch));
        EXPECT_FALSE(defaults.hasValue(c.key));
        EXPECT_TRUE(heard.empty());
        defaults.setInteger(c.firstLaunch, c.key);

        tapRow(table, c.section, static_cast<int>(c.choice));
        EXPECT_EQ(g.*c.field, c.choice);
        EXPECT_EQ(storedInteger(c.key), c.choice) << "written and synchronised";
        for (const char* key : keys) {
            if (std::string(key) != c.key) {
                EXPECT_EQ(defaults.integerForKey(key), before[key]) << key << " untouched";
            }
        }
        if (c.notification) {
            EXPECT_EQ(heard, (std::vector<Heard>{{c.notification, c.choice}}))
                << "announced once, after the field was set";
        } else {
            EXPECT_TRUE(heard.empty()) << "decimals are not announced";
        }
        if (c.kind != settingstest::KindMap) {
            EXPECT_TRUE(chosen(*choice, c.section, static_cast<int>(c.choice)));
            EXPECT_FALSE(chosen(*choice, c.section, static_cast<int>(c.firstLaunch)));
        }
        EXPECT_EQ(top(), choice) << "the choice screen stays open";
        heard.clear();
        back();
    }
}

TEST_F(UnitSettingViewControllerTest, TheMeasuringScreenFollowsEachChangeAtOnce) {
    launchWithLinks();
    showRegion(screen::kZurich, 0.01);
    auto s = screen();
    AppGlobals& g = AppGlobals::shared();
    auto polygon = s->nMeasureObj->shapesArray.front();
    polygon->shapeType = ShapeTypePolygon;
    placeAt(polygon, {{47.3760, 8.5400}, {47.3775, 8.5405}, {47.3770, 8.5430}});
    s->shapeSelectedIdx = 1;
    settle(0.1);
    auto panel = [&] { return s->statisticValueLabel->text(); };
    ASSERT_NE(panel().find("km²"), std::string::npos) << panel();

    // Area in hectares: the panel's last line ends in "ha" while the choice
    // screen is still on top.
    auto choice = openUnitChoice(settingstest::KindArea);
    ASSERT_TRUE(choice);
    tapRow(*choice->tableView.lock(), 0, AreaUnitHectare);
    ASSERT_EQ(top(), choice);
    EXPECT_EQ(g.areaUnitLabel, "ha");
    EXPECT_EQ(panel().substr(panel().size() - 2), "ha") << panel();
    back();
    // The list shows the new value on return.
    auto units = topAs<UnitsSettingViewController>();
    ASSERT_TRUE(units);
    auto areaRow = std::dynamic_pointer_cast<ConfigCell>(
        rowAt(*units->tableView.lock(), 0, settingstest::KindArea));
    EXPECT_EQ(areaRow->valueLabel.lock()->text(), "ha");

    // Perimeter in feet: the first line names the unit.
    choice = openUnitChoice(settingstest::KindPerimeter);
    tapRow(*choice->tableView.lock(), 0, LengthUnitFoot);
    EXPECT_NE(panel().find("ft\n"), std::string::npos) << panel();
    back();

    // Distances in yards: the label every screen reads.
    choice = openUnitChoice(settingstest::KindDistance);
    tapRow(*choice->tableView.lock(), 0, LengthUnitYard);
    EXPECT_EQ(g.distanceUnitLabel, "yd");
    back();

    // UTM coordinates: the centre label shows the northing and easting that
    // GeographicLib gives for the map centre.
    choice = openUnitChoice(settingstest::KindCoordinate);
    tapRow(*choice->tableView.lock(), 0, CoordinateFormatUTM);
    // Its last line; above it the distance to the last point.
    const std::string label = s->centerCoordinateLabel->text();
    const std::string coordinates = label.substr(label.rfind('\n') + 1);
    double northing = 0, easting = 0;
    ASSERT_EQ(std::sscanf(coordinates.c_str(), "%lfN, %lfE", &northing, &easting), 2) << label;
    int zone = 0;
    bool north = false;
    double x = 0, y = 0;
    GeographicLib::UTMUPS::Forward(s->realCoordinate.latitude, s->realCoordinate.longitude, zone,
                                   north, x, y);
    EXPECT_NEAR(northing, y, 0.06);
    EXPECT_NEAR(easting, x, 0.06);
    back();

    // Altitudes in metres: the label used to stay "ft" until the measuring
    // screen showed again, and the saved list reached from the settings
    // showed the old unit.
    choice = openUnitChoice(settingstest::KindAltitude);
    tapRow(*choice->tableView.lock(), 0, AltitudeUnitMeter);
    EXPECT_EQ(g.altitudeUnitLabel, "m");
    back();

    // The map view kit: the measuring screen rebuilds its map at once.
    choice = openUnitChoice(settingstest::KindMap);
    tapRow(*choice->tableView.lock(), 0, MapEngineMapViewKit);
    ASSERT_TRUE(s->gMapView);
    EXPECT_TRUE(s->gMapView->isDescendantOf(s->view().get()));
    EXPECT_FALSE(s->mapView->isDescendantOf(s->view().get()));
}

TEST_F(UnitSettingViewControllerTest, AStoredValueOutsideTheOptionsMarksNoRow) {
    launchWithLinks();
    UserDefaults::standard().setInteger(7, kKeyUnitCoordinate);
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    relaunchApp();
    auto choice = openUnitChoice(settingstest::KindCoordinate);
    ASSERT_TRUE(choice);
    for (int row = 0; row < 5; ++row)
        EXPECT_FALSE(chosen(*choice, 0, row)) << row;

    tapRow(*choice->tableView.lock(), 0, CoordinateFormatDD);
    EXPECT_EQ(storedInteger(kKeyUnitCoordinate), CoordinateFormatDD);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(chosen(*choice, 0, row), row == CoordinateFormatDD) << row;
}

}  // namespace
