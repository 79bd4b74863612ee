// Every write of the store, made on the screen where a person makes it, while
// another program holds the database past the store's wait: the screen says
// what was not kept, the store still holds what it held, and the screen
// shows that (nothing looks done that was not).
//
// Each row waits out the store's lock wait once, so the rows are separate
// tests that can run side by side.

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/ActionCell.hpp"
#include "library/MarkerViewController.hpp"
#include "library/MeasurementViewController.hpp"
#include "library/NewMeasureViewController.hpp"
#include "library/NewMesauresListViewController.hpp"
#include "library/PointEditCell.hpp"
#include "library/PointInfoCell.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/sheets/AlertController.hpp"
#include "tests/library/DetailScreenFixture.hpp"
#include "tests/support/DatabaseLock.hpp"
#include "tests/support/ElevationServer.hpp"

namespace {

using platform::Coordinate;
using platform::IndexPath;
using platform::localizedString;

const Coordinate kA{47.3760, 8.5400}, kB{47.3770, 8.5420}, kC{47.3781, 8.5404};

class StoreWritesUnderLock;

struct Row {
    const char* name;
    void (*open)(StoreWritesUnderLock&);   // before the lock is taken
    void (*act)(StoreWritesUnderLock&);    // while it is held
    const char* message;                   // the key of what the screen says
    void (*check)(StoreWritesUnderLock&);  // the store and the screen afterwards
};

// ctest lists a row by its name.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

class StoreWritesUnderLock : public detailtest::DetailScreenTest,
                             public ::testing::WithParamInterface<Row> {
  public:
    // Made before the launch, which reads where the service is.
    testsupport::ElevationServer elevation{1};

    Measurement stored;
    std::shared_ptr<MeasurementViewController> shapeDetail;
    std::shared_ptr<MarkerViewController> pointDetail;
    std::shared_ptr<NewMeasureViewController> measureDetail;
    std::shared_ptr<NewMesauresListViewController> list;

    using DetailScreenTest::launchIn;
    using DetailScreenTest::makeMeasurement;
    using DetailScreenTest::makeShape;
    using DetailScreenTest::readBack;
    using DetailScreenTest::settle;
    using DetailScreenTest::storedMeasurement;
    using LibraryTest::shot;
    using LibraryTest::top;

    // A stored line A–B, its point B named "Oak" at 420 m.
    void storeLine() {
        launchIn();
        stored = storedMeasurement({makeShape(ShapeTypeLine, 0, {kA, kB})});
        stored.points->at(1)->name = "Oak";
        stored.points->at(1)->alt = 420;
        ASSERT_TRUE(VEDataMgr::updateMarker(*stored.points->at(1)));
    }
    // A stored polygon A–B–C and a line B–C.
    void storePolygonAndLine() {
        launchIn();
        stored = storedMeasurement(
            {makeShape(ShapeTypePolygon, 0, {kA, kB, kC}), makeShape(ShapeTypeLine, 1, {kB, kC})});
    }

    // The shape detail as the measurement detail opened from the saved list
    // pushes it (outside edit mode: as the measuring screen does).
    void openShapeDetail(size_t shapeAt = 0, bool isEdit = true) {
        shapeDetail = std::make_shared<MeasurementViewController>("MeasurementViewController");
        shapeDetail->nMeasureObj = stored.measure;
        shapeDetail->pointsArray = stored.points;
        shapeDetail->measurement = stored.measure->shapesArray.at(shapeAt);
        shapeDetail->isEdit = isEdit;
        push(shapeDetail, false);
        settle(1);
    }
    platform::TableView& shapeTable() { return *shapeDetail->tableView.lock(); }
    int shapeActions() { return shapeTable().numberOfSections() - 1; }
    std::string shapeValue(int section, int row) {
        return rowAt<PointInfoCell>(shapeTable(), {section, row})->valueLabel.lock()->text();
    }

    // Point n (from 1) of the shape detail's shape, opened by its row.
    void openPointDetail(int n) {
        tapOn(shapeTable(), {n + 1, 0});
        pointDetail = std::dynamic_pointer_cast<MarkerViewController>(top());
        ASSERT_TRUE(pointDetail);
    }
    std::string pointField(int row) {
        return rowAt<PointEditCell>(*pointDetail->tableView.lock(), {1, row})
            ->valueField.lock()
            ->text();
    }
    void typeInto(int row, const std::string& text) {
        auto field =
            rowAt<PointEditCell>(*pointDetail->tableView.lock(), {1, row})->valueField.lock();
        field->clear();
        field->insertText(text);
    }

    void openMeasureDetail() {
        measureDetail = std::make_shared<NewMeasureViewController>("NewMeasureViewController");
        measureDetail->nMeasureObj = stored.measure;
        measureDetail->pointsArray = stored.points;
        measureDetail->isEdit = true;
        push(measureDetail, false);
        settle(1);
    }

    void openList() {
        tap(*screen()->measuresListBtn);
        settle();
        list = std::dynamic_pointer_cast<NewMesauresListViewController>(top());
        ASSERT_TRUE(list);
    }

    void tapOn(platform::TableView& table, IndexPath at) {
        tap(*rowAt<platform::TableViewCell>(table, at));
        settle();
    }
    void answer(const char* button) {
        auto alert = platform::SystemSheet::presented<platform::AlertController>();
        ASSERT_TRUE(alert);
        ASSERT_TRUE(alert->answer(localizedString(button)));
        settle();
    }

    using MeasuringScreenTest::placeAt;
    using MeasuringScreenTest::relaunchApp;
    using MeasuringScreenTest::screen;
    using MeasuringScreenTest::showRegion;
};

// The first column of the first row, read by a connection of its own; NULL
// as "<null>".
std::string storedValue(const std::string& sql) {
    sqlite3* db = nullptr;
    std::string value = "<no row>";
    if (sqlite3_open_v2(AppGlobals::shared().databasePath.c_str(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            value = text ? reinterpret_cast<const char*>(text) : "<null>";
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

const Row kRows[] = {
    // Before: the field showed the new name and altitude, no message, and
    // the store kept the old ones.
    {"PointRenamedOnItsDetail",
     [](StoreWritesUnderLock& t) {
         t.storeLine();
         t.openShapeDetail();
         t.openPointDetail(2);
         t.typeInto(0, "Old oak");
         t.typeInto(3, "512");
     },
     [](StoreWritesUnderLock& t) { t.pointDetail->savePressed(nullptr); }, "POINTSAVEERROR",
     [](StoreWritesUnderLock& t) {
         const MarkerList rows = t.readBack(*t.stored.measure);
         ASSERT_EQ(rows.size(), 2u);
         EXPECT_EQ(rows[1]->name, "Oak");
         EXPECT_EQ(rows[1]->alt, 420);
         EXPECT_EQ(t.stored.points->at(1)->name, "Oak");
         EXPECT_EQ(t.stored.points->at(1)->alt, 420);
         EXPECT_EQ(t.pointField(0), "Oak");
         EXPECT_EQ(t.pointField(3), "420.0 m");
         t.shot("point-detail-failed-rename");
         // A save once the file is free writes only what is typed anew.
         t.pointDetail->savePressed(nullptr);
         t.settle();
         EXPECT_EQ(t.readBack(*t.stored.measure)[1]->name, "Oak");
     }},

    // Before: the point's rows left the shape detail and the lists, and the
    // point came back when the measurement was opened again.
    {"PointDeletedOnTheShapeDetail",
     [](StoreWritesUnderLock& t) {
         t.storePolygonAndLine();
         t.openShapeDetail();
         t.openPointDetail(2);
         t.tapOn(*t.pointDetail->tableView.lock(), {2, 1});
     },
     [](StoreWritesUnderLock& t) { t.answer("YES"); }, "POINTDELETEERROR",
     [](StoreWritesUnderLock& t) {
         EXPECT_EQ(t.readBack(*t.stored.measure).size(), 5u);
         EXPECT_EQ(t.top(), t.shapeDetail);
         EXPECT_EQ(t.stored.measure->shapesArray[0]->pointsArray->size(), 3u);
         EXPECT_EQ(t.stored.points->size(), 5u);
         EXPECT_EQ(t.shapeTable().numberOfSections(), 3 + 3);
         t.shot("shape-detail-failed-point-delete");
     }},

    // Before: the shape left the measurement (and its detail screen) while
    // the store kept it.
    {"ShapeDeletedOnItsDetail",
     [](StoreWritesUnderLock& t) {
         t.storePolygonAndLine();
         t.openShapeDetail(1);
         t.tapOn(t.shapeTable(), {t.shapeActions(), 3});
     },
     [](StoreWritesUnderLock& t) { t.answer("YES"); }, "SHAPEDELETEERROR",
     [](StoreWritesUnderLock& t) {
         EXPECT_EQ(t.readBack(*t.stored.measure).size(), 5u);
         EXPECT_EQ(t.stored.measure->shapesArray.size(), 2u);
         EXPECT_EQ(t.stored.measure->shapesArray[1]->pointsArray->size(), 2u);
         EXPECT_EQ(t.stored.points->size(), 5u);
         EXPECT_EQ(t.top(), t.shapeDetail);
     }},

    // Before: the queried altitudes showed as if stored, and the column
    // stayed empty.
    {"AltitudesQueriedOnTheShapeDetail",
     [](StoreWritesUnderLock& t) {
         t.launchIn();
         t.stored = t.storedMeasurement({t.makeShape(ShapeTypeLine, 0, {kA, kB})});
         t.openShapeDetail();
         t.elevation.answerElevations({"438.5", "512"});
     },
     [](StoreWritesUnderLock& t) {
         t.tapOn(t.shapeTable(), {t.shapeActions(), 0});
         t.settle(2);
     },
     "ALTITUDESAVEERROR",
     [](StoreWritesUnderLock& t) {
         EXPECT_EQ(t.elevation.queries().size(), 1u);
         for (const auto& p : t.readBack(*t.stored.measure))
             EXPECT_EQ(p->alt, AltitudeUnknown);
         for (const auto& p : *t.stored.points)
             EXPECT_EQ(p->alt, AltitudeUnknown);
         EXPECT_EQ(t.shapeValue(2, 3), localizedString("CLICKTOQUERY"));
         EXPECT_EQ(t.shapeValue(3, 3), localizedString("CLICKTOQUERY"));
     }},

    // Before: only a log line; the screen looked saved.
    {"ShapeSavedOnItsDetail",
     [](StoreWritesUnderLock& t) {
         t.storeLine();
         t.openShapeDetail();
         t.stored.measure->shapesArray[0]->strokeColor = "#E53935";
     },
     [](StoreWritesUnderLock& t) { t.shapeDetail->savePressed(nullptr); }, "SAVEERROR",
     [](StoreWritesUnderLock& t) {
         EXPECT_EQ(storedValue(platform::format("select l2 from plan where id = %ld",
                                                t.stored.measure->newMeasureId)),
                   "");
     }},

    // Before: only a log line. Opening a stored shape's detail draws its
    // picture and stores the points' places in it.
    {"ShapePictureOfTheShapeDetail", [](StoreWritesUnderLock& t) { t.storeLine(); },
     [](StoreWritesUnderLock& t) { t.openShapeDetail(); }, "SHAPEPLACESERROR",
     [](StoreWritesUnderLock& t) {
         // makeShape leaves every point at the map view's origin.
         EXPECT_EQ(storedValue(platform::format(
                       "select count(*) from point where lid = %ld and (d3 <> '0.0' or "
                       "d4 <> '0.0')",
                       t.stored.measure->newMeasureId)),
                   "0");
         EXPECT_NE(t.stored.points->at(1)->screenCoordinate, platform::Point());
     }},

    // Said so already; here so that every write of the store is in one place.
    {"MeasurementSavedOnItsDetail",
     [](StoreWritesUnderLock& t) {
         t.storeLine();
         t.openMeasureDetail();
         t.stored.measure->name = "Orchard, renamed";
     },
     [](StoreWritesUnderLock& t) { t.measureDetail->savePressed(nullptr); }, "SAVEERROR",
     [](StoreWritesUnderLock& t) {
         EXPECT_EQ(storedValue(platform::format("select name from plan where id = %ld",
                                                t.stored.measure->newMeasureId)),
                   "Orchard");
     }},

    {"MeasurementDeletedOnItsDetail",
     [](StoreWritesUnderLock& t) {
         t.storeLine();
         t.openMeasureDetail();
         t.tapOn(*t.measureDetail->tableView.lock(), {3, 2});
     },
     [](StoreWritesUnderLock& t) { t.answer("YES"); }, "DELETEERROR",
     [](StoreWritesUnderLock& t) {
         EXPECT_EQ(t.top(), t.measureDetail);
         EXPECT_EQ(AppGlobals::shared().savedMeasures->front(), t.stored.measure);
         EXPECT_EQ(t.readBack(*t.stored.measure).size(), 2u);
     }},

    // A measurement left without points is offered for deletion in the list.
    {"MeasurementDeletedFromTheList",
     [](StoreWritesUnderLock& t) {
         t.launchIn();
         t.stored = t.storedMeasurement({});
         t.relaunchApp();
         t.openList();
         t.tapOn(*t.list->tableView.lock(), {0, 0});
     },
     [](StoreWritesUnderLock& t) { t.answer("YES"); }, "DELETEERROR",
     [](StoreWritesUnderLock& t) {
         EXPECT_EQ(t.list->nMeasuresArray->size(), 1u);
         EXPECT_EQ(t.list->tableView.lock()->numberOfRows(0), 2);
         EXPECT_EQ(storedValue("select count(*) from plan"), "1");
     }},

    // Said so already (no detail opens on a measurement stored nowhere).
    {"MeasurementSavedOnTheMeasuringScreen",
     [](StoreWritesUnderLock& t) {
         t.launchIn();
         t.showRegion(kA);
         auto shape = t.screen()->nMeasureObj->shapesArray.front();
         shape->shapeType = ShapeTypePolygon;
         t.placeAt(shape, {kA, kB, kC});
     },
     [](StoreWritesUnderLock& t) { EXPECT_FALSE(t.screen()->saveNewMeasure()); }, "SAVEERROR",
     [](StoreWritesUnderLock& t) {
         EXPECT_EQ(storedValue("select count(*) from plan"), "0");
         EXPECT_TRUE(AppGlobals::shared().savedMeasures->empty());
         EXPECT_EQ(t.top(), t.screen());
     }},
};

TEST_P(StoreWritesUnderLock, SaysWhatWasNotKeptAndShowsWhatIsStored) {
    const Row& row = GetParam();
    row.open(*this);
    ASSERT_FALSE(HasFatalFailure());
    const size_t mark = shownMark();
    {
        testsupport::DatabaseLock lock(AppGlobals::shared().databasePath);
        ASSERT_TRUE(lock.isHeld());
        row.act(*this);
        settle(0.2);
    }
    const std::vector<std::string> shown = shownTexts(mark);
    ASSERT_FALSE(shown.empty()) << "nothing was said";
    EXPECT_EQ(shown.back(), localizedString(row.message));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), localizedString("SAVED")), 0);
    row.check(*this);
}

// A shape only in memory (the measuring screen's, not saved yet) has no
// rows: its detail draws the picture without reaching for the file, so it
// has no failure to tell.
TEST_F(StoreWritesUnderLock, AShapeNeverStoredHasNothingToWrite) {
    launchIn();
    stored = makeMeasurement({makeShape(ShapeTypeLine, 0, {kA, kB})});
    const size_t mark = shownMark();
    testsupport::DatabaseLock lock(AppGlobals::shared().databasePath);
    ASSERT_TRUE(lock.isHeld());
    openShapeDetail(0, false);
    EXPECT_TRUE(stored.measure->shapesArray[0]->shapeImg);
    EXPECT_TRUE(shownTexts(mark).empty());
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, StoreWritesUnderLock, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
