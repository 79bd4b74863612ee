// The point detail: typing into its four fields, what the save makes of it
// (in memory and in the store), the refusal of coordinates and altitudes
// that are not, the one-point altitude query against a loopback service,
// and the delete.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/ActionCell.hpp"
#include "library/MarkerViewController.hpp"
#include "library/PointEditCell.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/sheets/AlertController.hpp"
#include "tests/library/DetailScreenFixture.hpp"
#include "tests/support/ElevationServer.hpp"

namespace {

using platform::Coordinate;
using platform::localizedString;

const Coordinate kGate{47.3760, 8.5400}, kOak{47.3781, 8.5404};

class RecordingMarkerDelegate : public MarkerViewControllerDelegate {
  public:
    void deleteMarker(const std::shared_ptr<MarkerObj>& marker) override {
        deleted.push_back(marker);
    }
    MarkerList deleted;
};

class MarkerViewControllerTest : public detailtest::DetailScreenTest {
  protected:
    // A stored line from the gate to the oak; the detail opened on the oak.
    void open(const std::string& device = "phone") {
        launchIn(device);
        stored = storedMeasurement({makeShape(ShapeTypeLine, 0, {kGate, kOak})});
        point = stored.points->at(1);
        point->name = "Oak";
        point->alt = 420;
        ASSERT_TRUE(VEDataMgr::updateMarker(*point));
        pushDetail();
    }

    void pushDetail() {
        detail = std::make_shared<MarkerViewController>(
            AppGlobals::shared().isPad ? "MarkerViewControllerPad" : "MarkerViewController");
        detail->marker = point;
        detail->delegate = recorder;
        push(detail, false);
        settle(1);
    }

    std::shared_ptr<PointEditCell> field(int row) {
        return rowAt<PointEditCell>(*detail->tableView.lock(), {1, row});
    }

    // What a person does: the field emptied, then the text typed.
    void type(int row, const std::string& text) {
        auto f = field(row)->valueField.lock();
        f->clear();
        f->insertText(text);
    }

    void save() {
        detail->savePressed(nullptr);
        settle(0.1);
    }

    MarkerObj storedOak() { return *readBack(*stored.measure).at(1); }

    Measurement stored;
    std::shared_ptr<MarkerObj> point;
    std::shared_ptr<MarkerViewController> detail;
    std::shared_ptr<RecordingMarkerDelegate> recorder = std::make_shared<RecordingMarkerDelegate>();
};

TEST_F(MarkerViewControllerTest, TheFieldsShowThePointAndItsMap) {
    open();
    EXPECT_EQ(detail->titleLabel.lock()->text(), localizedString("MARKER"));
    struct Row {
        int row;
        std::string title, value;
    } rows[] = {{0, "2.", "Oak"},
                {1, localizedString("LATITUDE"), "47.378"},
                {2, localizedString("LONGITUDE"), "8.540"},
                {3, localizedString("ALTITUDE"), "420.0 m"}};
    for (const Row& r : rows) {
        auto cell = field(r.row);
        ASSERT_TRUE(cell) << r.row;
        EXPECT_EQ(cell->titleLabel.lock()->text(), r.title);
        EXPECT_EQ(cell->valueField.lock()->text(), r.value);
        EXPECT_EQ(cell->isFirstCell(), r.row == 0);
        EXPECT_EQ(cell->isLastCell(), r.row == 3);
    }
    // A point without an altitude invites the query.
    point->alt = AltitudeUnknown;
    detail->tableView.lock()->reloadData();
    EXPECT_EQ(field(3)->valueField.lock()->text(), localizedString("CLICKTOQUERY"));

    auto map = rowAt<PointMapCell>(*detail->tableView.lock(), {0, 0});
    ASSERT_TRUE(map);
    EXPECT_EQ(map->marker, point);
    auto query = rowAt<ActionCell>(*detail->tableView.lock(), {2, 0});
    auto remove = rowAt<ActionCell>(*detail->tableView.lock(), {2, 1});
    EXPECT_EQ(query->nameLabel.lock()->text(), localizedString("QUERYALTITUDE"));
    EXPECT_EQ(remove->nameLabel.lock()->text(), localizedString("DELETEMARKER"));
    EXPECT_TRUE(query->isFirstCell() && remove->isLastCell());
}

TEST_F(MarkerViewControllerTest, SavingWithNothingTypedChangesNothing) {
    open();
    // Inside China the displayed coordinate is the shifted one; the point
    // comes with a stale one, as after a drag on another engine.
    point->realCoordinate = {39.915, 116.404};
    point->setCoordinate({39.915, 116.404});
    const size_t mark = shownMark();
    save();

    EXPECT_EQ(point->realCoordinate, (Coordinate{39.915, 116.404}));
    // The GCJ-02 vector published with the datum's reference code.
    EXPECT_NEAR(point->displayedCoordinate().latitude, 39.91640428150164, 1e-9);
    EXPECT_NEAR(point->displayedCoordinate().longitude, 116.41024449916938, 1e-9);
    EXPECT_EQ(point->alt, 420);
    EXPECT_EQ(point->name, "Oak");
    const MarkerObj row = storedOak();
    EXPECT_EQ(row.realCoordinate, (Coordinate{39.915, 116.404}));
    EXPECT_EQ(row.alt, 420);
    EXPECT_EQ(row.name, "Oak");
    EXPECT_EQ(shownTexts(mark), std::vector<std::string>{localizedString("SAVED")});
    // The screen stays.
    EXPECT_EQ(top(), detail);
}

TEST_F(MarkerViewControllerTest, TypedValuesAreSavedInMetresAndWGS84) {
    struct Case {
        const char* name;
        int64_t unit;
        const char* label;
        const char* typed;
        double metres;
    } cases[] = {
        // 100 ft is 30.48 m exactly (the international foot, 0.3048 m).
        {"feet", AltitudeUnitFoot, "ft", "100", 30.48},
        {"metres", AltitudeUnitMeter, "m", "100", 100},
        // The field shows its value with the unit; editing the number keeps it.
        {"with the unit", AltitudeUnitMeter, "m", "250.5 m", 250.5},
        {"blanks and a sign", AltitudeUnitFoot, "ft", " +1000 ", 304.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        AppGlobals::shared().altitudeUnit = c.unit;
        AppGlobals::shared().altitudeUnitLabel = c.label;
        type(0, "Old oak");
        type(1, "47.5");
        type(2, "-8.25");
        type(3, c.typed);
        // Nothing reaches the point before the save.
        EXPECT_EQ(point->name, "Oak");
        save();
        EXPECT_NEAR(point->alt, c.metres, 1e-4);
        EXPECT_EQ(point->realCoordinate, (Coordinate{47.5, -8.25}));
        // Outside China both coordinates are the same.
        EXPECT_EQ(point->displayedCoordinate(), (Coordinate{47.5, -8.25}));
        EXPECT_EQ(point->name, "Old oak");
        const MarkerObj row = storedOak();
        EXPECT_NEAR(row.alt, c.metres, 1e-4);
        EXPECT_EQ(row.realCoordinate, (Coordinate{47.5, -8.25}));
        EXPECT_EQ(row.name, "Old oak");
        delegate.reset();
        relaunch();
    }
}

// A latitude beyond ±90, a longitude beyond ±180 or a text that is not a
// number used to be saved as typed, or as the number it began with (0 for
// a word): "abc" moved the point to the equator, "95" beyond the pole.
TEST_F(MarkerViewControllerTest, CoordinatesAndAltitudesThatAreNotAreRefused) {
    struct Case {
        int row;
        const char* typed;
        const char* message;
    } cases[] = {
        {1, "95", "LATITUDEINVALID"},     // was saved as 95
        {1, "-90.5", "LATITUDEINVALID"},  // was saved as -90.5
        {1, "abc", "LATITUDEINVALID"},    // was saved as 0
        {1, "12abc", "LATITUDEINVALID"},  // was saved as 12
        {1, "-180", "LATITUDEINVALID"},   // was silently taken as untouched
        {2, "181", "LONGITUDEINVALID"},   // was saved as 181
        {2, "east", "LONGITUDEINVALID"},  // was saved as 0
        {3, "high", "ALTITUDEINVALID"},   // was saved as 0 m
        {3, "inf", "ALTITUDEINVALID"},    // was saved as infinity
        {3, "12 ft", "ALTITUDEINVALID"},  // another unit than the setting's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        open();
        type(0, "Old oak");
        type(c.row, c.typed);
        const size_t mark = shownMark();
        save();
        // The refused field keeps its value, the others are saved, and the
        // person is told which field was not.
        EXPECT_EQ(point->realCoordinate, kOak);
        EXPECT_EQ(point->alt, 420);
        EXPECT_EQ(point->name, "Old oak");
        const MarkerObj row = storedOak();
        EXPECT_EQ(row.realCoordinate, kOak);
        EXPECT_EQ(row.alt, 420);
        EXPECT_EQ(row.name, "Old oak");
        const std::vector<std::string> shown = shownTexts(mark);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), localizedString(c.message));
        delegate.reset();
        relaunch();
    }
}

// A field emptied and saved, and the unknown altitude's own number typed as
// an altitude, used to keep the point's old value and still say only
// "Saved"; a longitude of -180 was taken for untouched and dropped the same
// way.
TEST_F(MarkerViewControllerTest, WhatTheSaveDidNotTakeIsSaid) {
    struct Case {
        const char* what;
        int row;
        const char* typed;    // nullptr: the field emptied
        const char* message;  // nullptr: saved, nothing more said
    } cases[] = {
        {"name emptied", 0, nullptr, "NAMEEMPTY"},
        {"latitude emptied", 1, nullptr, "LATITUDEINVALID"},
        {"longitude emptied", 2, nullptr, "LONGITUDEINVALID"},
        {"altitude emptied", 3, nullptr, "ALTITUDEINVALID"},
        {"the unknown marker", 3, "100000000", "ALTITUDEUNKNOWNVALUE"},
        {"the unknown marker with its unit", 3, "100000000 m", "ALTITUDEUNKNOWNVALUE"},
        {"the antimeridian", 2, "-180", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        if (c.typed)
            type(c.row, c.typed);
        else
            field(c.row)->valueField.lock()->clear();
        const size_t mark = shownMark();
        save();
        const MarkerObj row = storedOak();
        EXPECT_EQ(point->name, "Oak");
        EXPECT_EQ(row.name, "Oak");
        EXPECT_EQ(point->alt, 420);
        EXPECT_EQ(row.alt, 420);
        EXPECT_EQ(row.realCoordinate.latitude, kOak.latitude);
        const double longitude = c.message ? kOak.longitude : -180;
        EXPECT_EQ(point->realCoordinate.longitude, longitude);
        EXPECT_EQ(row.realCoordinate.longitude, longitude);
        const std::vector<std::string> shown = shownTexts(mark);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), localizedString(c.message ? c.message : "SAVED"));
        delegate.reset();
        relaunch();
    }
}

TEST_F(MarkerViewControllerTest, TheLastTextTypedCounts) {
    open();
    // Cleared after typing: the last number typed stays pending.
    type(1, "47.5");
    field(1)->valueField.lock()->clear();
    // Refused, then mended: the good number is saved and nothing is said.
    type(2, "200");
    type(2, "8.5");
    const size_t mark = shownMark();
    save();
    EXPECT_EQ(point->realCoordinate, (Coordinate{47.5, 8.5}));
    EXPECT_EQ(shownTexts(mark), std::vector<std::string>{localizedString("SAVED")});

    // Good, then refused: the refusal holds, and the earlier number is not
    // saved in its place.
    type(1, "46");
    type(1, "north");
    save();
    EXPECT_EQ(point->realCoordinate.latitude, 47.5);
}

TEST_F(MarkerViewControllerTest, TheQueryAsksForThisPointAndWritesOnlyMemory) {
    testsupport::ElevationServer elevation(1);
    open();
    // Asked even though the point has an altitude. A service that answers
    // more than asked: the first entry is this point's (the last used to win).
    elevation.answerElevations({"438.5", "12"});
    detail->queryAltitudePressed();
    settle(2);
    EXPECT_EQ(elevation.queries(), std::vector<std::string>{"latitude=47.37810&longitude=8.54040"});
    EXPECT_EQ(point->alt, 438.5);
    EXPECT_EQ(field(3)->valueField.lock()->text(), "438.5 m");
    EXPECT_FALSE(platform::ProgressDisplay::shared().isVisible());
    // The store learns it with a save.
    EXPECT_EQ(storedOak().alt, 420);

    struct Failure {
        const char* name;
        testsupport::LoopbackReply reply;
    } failures[] = {
        // An error status with elevations used to be taken as an answer.
        {"error status",
         [] {
             auto r = testsupport::LoopbackReply::json(R"({"elevation":[999]})");
             r.status = 500;
             return r;
         }()},
        // A word used to be written as 0 m.
        {"a word", testsupport::LoopbackReply::json(R"({"elevation":["abc"]})")},
        {"no elevations", testsupport::LoopbackReply::json(R"({"elevation":[]})")},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        elevation.answer(f.reply);
        const size_t mark = shownMark();
        detail->queryAltitudePressed();
        settle(2);
        EXPECT_EQ(point->alt, 438.5);
        EXPECT_EQ(shownTexts(mark), std::vector<std::string>{localizedString("QUERYERROR")});
    }
}

TEST_F(MarkerViewControllerTest, ATypedAltitudeOutlivesAQuery) {
    testsupport::ElevationServer elevation(1);
    open();
    type(3, "500");
    elevation.answerElevations({"438.5"});
    detail->queryAltitudePressed();
    settle(2);
    EXPECT_EQ(field(3)->valueField.lock()->text(), "438.5 m");
    save();
    EXPECT_EQ(point->alt, 500);
}

TEST_F(MarkerViewControllerTest, DeletingAsksThenTellsTheScreenBelowAndCloses) {
    open();
    auto pressDelete = [&] {
        tap(*rowAt<ActionCell>(*detail->tableView.lock(), {2, 1}));
        auto alert = platform::SystemSheet::presented<platform::AlertController>();
        EXPECT_TRUE(alert);
        if (alert) {
            EXPECT_EQ(alert->message(), localizedString("DELETEMARKERCONFIRM"));
        }
        return alert;
    };

    auto alert = pressDelete();
    ASSERT_TRUE(alert && alert->answer(localizedString("NO")));
    settle();
    EXPECT_TRUE(recorder->deleted.empty());
    EXPECT_EQ(top(), detail);

    alert = pressDelete();
    ASSERT_TRUE(alert && alert->answer(localizedString("YES")));
    settle();
    EXPECT_EQ(recorder->deleted, MarkerList{point});
    EXPECT_NE(top(), detail);
    // The point detail itself leaves the store alone.
    EXPECT_EQ(readBack(*stored.measure).size(), 2u);

    // With no one below to tell, the delete only closes the screen.
    recorder.reset();
    pushDetail();
    alert = pressDelete();
    ASSERT_TRUE(alert && alert->answer(localizedString("YES")));
    settle();
    EXPECT_NE(top(), detail);
}

}  // namespace
