#include "core/VEDataMgr.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "tests/support/DatabaseLock.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/Obstacles.hpp"
#include "tests/support/TestChild.hpp"

namespace fs = std::filesystem;
using platform::ProgressDisplay;

namespace {

using Cell = std::optional<std::string>;  // nullopt for NULL
using Rows = std::vector<std::vector<Cell>>;

// Reads the file with a connection of its own, as another program would.
Rows query(const std::string& sql) {
    Rows rows;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(AppGlobals::shared().databasePath.c_str(), &db, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<Cell> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = sqlite3_column_text(stmt, i);
            row.push_back(text ? Cell(reinterpret_cast<const char*>(text)) : std::nullopt);
        }
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

std::string one(const std::string& sql) {
    Rows rows = query(sql);
    return rows.empty() || rows[0].empty() || !rows[0][0] ? "<none>" : *rows[0][0];
}

void exec(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(AppGlobals::shared().databasePath.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

std::shared_ptr<MarkerObj> makePoint(double lat, double lng, double alt = AltitudeUnknown,
                                     const std::string& name = "") {
    auto p = std::make_shared<MarkerObj>();
    p->realCoordinate = {lat, lng};
    p->setCoordinate({lat, lng});
    p->alt = alt;
    p->name = name;
    return p;
}

std::shared_ptr<MeasurementObj> makeShape(int64_t type, const std::string& name,
                                          const std::string& color, int pointCount,
                                          double lat0 = 48.0) {
    auto s = std::make_shared<MeasurementObj>();
    s->shapeType = type;
    s->name = name;
    s->strokeColor = color;
    for (int i = 0; i < pointCount; ++i) {
        auto p = makePoint(lat0 + i * 1e-3, 11.0 + i * 2e-3);
        p->shapeType = type;
        s->pointsArray->push_back(p);
    }
    return s;
}

std::shared_ptr<NewMeasureObj> makeMeasure(std::vector<std::shared_ptr<MeasurementObj>> shapes) {
    auto m = std::make_shared<NewMeasureObj>();
    m->shapesArray = std::move(shapes);
    return m;
}

MeasureList& saved() {
    return *AppGlobals::shared().savedMeasures;
}

class VEDataMgrTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        // What launch sets up before the store is used.
        auto& globals = AppGlobals::shared();
        globals.savedMeasures = std::make_shared<MeasureList>();
        globals.timestampFormatter = std::make_shared<platform::DateFormatter>("MM/dd/yyyy hh:mm");
        ASSERT_TRUE(VEDataMgr::initDatabase());
    }

    std::string documents(const std::string& name) const { return home() + "/Documents/" + name; }
};

const std::string kUnnamed = platform::localizedString("UNNAMED");
const std::string kSaved = platform::localizedString("SAVED");

// ---- Format ----

TEST_F(VEDataMgrTest, TablesAreThoseAnotherReaderExpects) {
    EXPECT_EQ(AppGlobals::shared().databasePath, documents("velmorant.db"));
    auto columns = [](const std::string& table) {
        std::string names;
        for (const auto& row :
             query("select name, lower(type) from pragma_table_info('" + table + "')")) {
            names += *row[0] + ":" + *row[1] + " ";
        }
        return names;
    };
    EXPECT_EQ(columns("plan"),
              "id:integer thumb:text name:text describe:text timestamp:text l1:text l2:text "
              "l3:text l4:text l5:text l6:text l7:text l8:text l9:text l10:text l11:text "
              "l12:text l13:text l14:text l15:text ");
    EXPECT_EQ(columns("point"),
              "id:integer lid:int name:text describe:text photo:text lng:double lat:double "
              "type:int isend:text mark:text fillcolor:text strokecolor:text customize:text "
              "customized:text d1:text d2:text d3:text d4:text d5:text d6:text d7:text d8:text "
              "d9:text d10:text d11:text d12:text d13:text d14:text d15:text ");
    // A second launch keeps what is there.
    exec("insert into plan (name) values ('kept')");
    ASSERT_TRUE(VEDataMgr::initDatabase());
    EXPECT_EQ(one("select name from plan"), "kept");
}

TEST_F(VEDataMgrTest, SaveWritesEveryColumnOfPlanAndPoint) {
    auto polygon = makeShape(ShapeTypePolygon, "A", "#FF0000", 2);
    auto& p = *(*polygon->pointsArray)[0];
    p.name = "gate";
    p.mark = 1;
    p.customize = "note";
    p.custmoized = true;
    p.alt = 512.25;
    p.screenCoordinate = {12.5, 30.75};
    auto m = makeMeasure({polygon, makeShape(ShapeTypeLine, "", "", 1)});
    m->name = "Field";
    m->describe = "north";
    m->phone = "+49 89 1234";
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));

    Rows plan = query("select id, thumb, name, describe, timestamp, l1, l2, l3, l4 from plan");
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(*plan[0][0], std::to_string(m->newMeasureId));
    EXPECT_FALSE(plan[0][1]);
    EXPECT_EQ(*plan[0][2], "Field");
    EXPECT_EQ(*plan[0][3], "north");
    EXPECT_EQ(*plan[0][4], "03/15/2024 09:30");  // the virtual clock's start, 12-hour hour
    EXPECT_EQ(m->timestamp, "03/15/2024 09:30");
    EXPECT_EQ(*plan[0][5], "A###" + kUnnamed);  // an empty shape name is stored as "UNNAMED"
    EXPECT_EQ(*plan[0][6], "#FF0000###");       // an empty colour stays empty
    EXPECT_EQ(*plan[0][7], "+49 89 1234");
    EXPECT_FALSE(plan[0][8]);

    Rows points = query(
        "select lid, name, describe, photo, lng, lat, type, isend, mark, fillcolor, customize, "
        "customized, d1, d2, d3, d4, typeof(isend) from point order by id");
    ASSERT_EQ(points.size(), 3u);
    const std::vector<Cell> first = {std::to_string(m->newMeasureId),
                                     "gate",
                                     "",
                                     "",
                                     "11.0",
                                     "48.0",
                                     "0",
                                     "0",
                                     "1",
                                     std::nullopt,
                                     "note",
                                     "1",
                                     "512.25",
                                     std::nullopt,
                                     "12.5",
                                     "30.75",
                                     "text"};
    EXPECT_EQ(points[0], first);
    EXPECT_EQ(*points[1][7], "1");  // the last point of each shape ends it
    EXPECT_EQ(*points[2][6], "1");
    EXPECT_EQ(*points[2][7], "1");
    EXPECT_EQ(ProgressDisplay::shared().shownHistory(),
              (std::vector<ProgressDisplay::Shown>{{ProgressDisplay::Kind::Text, kSaved}}));
}

TEST_F(VEDataMgrTest, NamesAndColoursEdgeCases) {
    struct Row {
        std::vector<std::pair<std::string, std::string>> shapes;  // name, colour
        std::string l1, l2;
    };
    const Row rows[] = {
        {{{"A", "#FF0000"}, {"", ""}}, "A###" + kUnnamed, "#FF0000###"},
        {{}, "", ""},
        {{{"Only", ""}}, "Only", ""},
        {{{"", "#00FF00"}, {"B", "#0000FF"}, {"C", ""}},
         kUnnamed + "###B###C",
         "#00FF00####0000FF###"},
        {{{"quote's \"x\"", "#000000"}, {"50% ?", "#FFFFFF"}},
         "quote's \"x\"###50% ?",
         "#000000####FFFFFF"},
    };
    for (const auto& row : rows) {
        std::vector<std::shared_ptr<MeasurementObj>> shapes;
        for (const auto& [name, color] : row.shapes) {
            shapes.push_back(makeShape(ShapeTypeLine, name, color, 2));
        }
        auto m = makeMeasure(shapes);
        ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
        EXPECT_EQ(m->names, row.l1);
        EXPECT_EQ(m->colors, row.l2);
        auto id = std::to_string(m->newMeasureId);
        EXPECT_EQ(one("select l1 from plan where id = " + id), row.l1);
        EXPECT_EQ(one("select l2 from plan where id = " + id), row.l2);
    }
}

// ---- Saving ----

TEST_F(VEDataMgrTest, SavingTwiceKeepsOnePlanRowAndReplacesThePoints) {
    auto m = makeMeasure({makeShape(ShapeTypePolygon, "A", "", 3)});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
    const int64_t id = m->newMeasureId;
    const std::string firstIds = one("select group_concat(id) from point");
    const std::string timestamp = m->timestamp;

    m->shapesArray[0]->pointsArray->push_back(makePoint(48.5, 11.5));
    m->name = "renamed";
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));

    EXPECT_EQ(m->newMeasureId, id);
    EXPECT_EQ(m->timestamp, timestamp);
    EXPECT_EQ(saved().size(), 1u);
    EXPECT_EQ(one("select count(*) from plan"), "1");
    EXPECT_EQ(one("select name from plan"), "renamed");
    EXPECT_EQ(one("select count(*) from point"), "4");
    EXPECT_EQ(one("select count(*) from point where lid = " + std::to_string(id)), "4");
    EXPECT_NE(one("select group_concat(id) from point"), firstIds);
    EXPECT_EQ(ProgressDisplay::shared().shownHistory().size(), 2u);
}

TEST_F(VEDataMgrTest, SavingWithoutShapesWritesOnlyThePlanRow) {
    auto m = makeMeasure({});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
    EXPECT_NE(m->newMeasureId, 0);
    EXPECT_EQ(query("select l1, l2 from plan"), (Rows{{Cell(""), Cell("")}}));
    EXPECT_EQ(one("select count(*) from point"), "0");
    ASSERT_EQ(saved().size(), 1u);
    EXPECT_EQ(saved()[0], m);
}

TEST_F(VEDataMgrTest, NewMeasurementsGoFirstInTheList) {
    auto older = makeMeasure({});
    auto listed = std::make_shared<NewMeasureObj>();
    saved().push_back(listed);  // a page entry that is not saved again
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(older));
    auto newer = makeMeasure({});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(newer));
    EXPECT_EQ(saved(), (MeasureList{newer, older, listed}));
    EXPECT_GT(newer->newMeasureId, older->newMeasureId);
}

TEST_F(VEDataMgrTest, AltitudeUnknownLeavesD1Null) {
    auto s = makeShape(ShapeTypeLine, "L", "", 0);
    s->pointsArray->push_back(makePoint(1, 2, AltitudeUnknown));
    s->pointsArray->push_back(makePoint(1, 3, 0.0));
    s->pointsArray->push_back(makePoint(1, 4, -12.5));
    s->pointsArray->push_back(makePoint(1, 5, 8848.86));
    auto m = makeMeasure({s});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
    EXPECT_EQ(query("select d1 from point order by id"),
              (Rows{{std::nullopt}, {Cell("0.0")}, {Cell("-12.5")}, {Cell("8848.86")}}));

    // updateMarker writes the marker value itself; it still reads back as unknown.
    const auto& unknown = *(*s->pointsArray)[0];
    ASSERT_TRUE(VEDataMgr::updateMarker(unknown));
    EXPECT_EQ(one("select d1 from point where id = " + std::to_string(unknown.mId)), "100000000.0");
    auto points = VEDataMgr::loadNewMeasureShapes(m);
    ASSERT_TRUE(points);
    std::vector<double> alts;
    for (const auto& p : **points) {
        alts.push_back(p->alt);
    }
    EXPECT_EQ(alts, (std::vector<double>{AltitudeUnknown, 0.0, -12.5, 8848.86}));
}

// ---- The list thumbnail ----

TEST_F(VEDataMgrTest, ThumbnailIsTheFirstShapePicture) {
    auto picture = [](const platform::Color& c) {
        return std::make_shared<const platform::Image>(platform::Image::draw(
            {4, 4}, 1, platform::Image::Opacity::Opaque, [&](platform::Canvas& canvas) {
                canvas.fillRect({0, 0, 4, 4}, c);
            }));
    };
    const auto red = picture(platform::Color::rgba(1, 0, 0));
    const auto blue = picture(platform::Color::rgba(0, 0, 1));
    const auto none = std::shared_ptr<const platform::Image>();
    const auto empty = std::make_shared<const platform::Image>();
    struct Row {
        const char* what;
        std::vector<std::shared_ptr<const platform::Image>> pictures;
        bool oldFile;
        std::optional<platform::Color> thumbnail;  // nullopt: no file afterwards
        bool removedLogged;
    };
    const Row rows[] = {
        {"first with a picture", {none, red, blue}, false, platform::Color::rgba(1, 0, 0), false},
        {"an empty picture counts as none",
         {empty, blue},
         true,
         platform::Color::rgba(0, 0, 1),
         true},
        {"no picture loses the old file", {none, none}, true, std::nullopt, true},
        {"no shapes, no file", {}, false, std::nullopt, false},
    };
    for (const auto& row : rows) {
        std::vector<std::shared_ptr<MeasurementObj>> shapes;
        for (const auto& img : row.pictures) {
            shapes.push_back(makeShape(ShapeTypeLine, "s", "", 1));
            shapes.back()->shapeImg = img;
        }
        auto m = makeMeasure(shapes);
        ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));  // gives the id
        const std::string file = documents(std::to_string(m->newMeasureId) + ".png");
        if (row.oldFile) {
            ASSERT_TRUE(blue->writePNG(file));
        } else {
            fs::remove(file);
        }
        platform::LogCapture log;
        ASSERT_TRUE(VEDataMgr::saveNewMeasure(m)) << row.what;
        EXPECT_EQ(log.contains("File removed 1"), row.removedLogged) << row.what;
        if (!row.thumbnail) {
            EXPECT_FALSE(fs::exists(file)) << row.what;
            continue;
        }
        platform::Image written = platform::Image::fromPNGFile(file);
        ASSERT_FALSE(written.isEmpty()) << row.what;
        EXPECT_EQ(written.pixelColor(2, 2), *row.thumbnail) << row.what;
    }
}

// Was: saving and deleting removed whatever had the thumbnail's name, a
// folder with everything in it.
TEST_F(VEDataMgrTest, TheThumbnailReplacesAFileOrALinkButLeavesAPersonsFolderOrFifo) {
    const auto picture = std::make_shared<const platform::Image>(
        platform::Image::draw({4, 4}, 1, platform::Image::Opacity::Opaque, [](platform::Canvas& c) {
            c.fillRect({0, 0, 4, 4}, platform::Color::rgba(1, 0, 0));
        }));
    const std::vector<uint8_t> png = picture->pngData();
    const std::string mine = home() + "/mine";
    for (const auto& o : testsupport::kObstacles) {
        SCOPED_TRACE(o.name);
        auto m = makeMeasure({makeShape(ShapeTypeLine, "A", "", 2)});
        ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
        const std::string path = documents(std::to_string(m->newMeasureId) + ".png");
        ASSERT_TRUE(testsupport::plantObstacle(path, o.kind, mine));

        m->shapesArray.front()->shapeImg = picture;
        EXPECT_TRUE(VEDataMgr::saveNewMeasure(m)) << "the measurement itself is saved";
        // Before, a picture that could not be written was still a plain "Saved".
        EXPECT_EQ(platform::ProgressDisplay::shared().shownHistory().back().status,
                  platform::localizedString(o.replaceable ? "SAVED" : "THUMBNAILSAVEERROR"));
        EXPECT_TRUE(testsupport::untouched(path, o.kind, mine));
        if (o.replaceable) {
            EXPECT_TRUE(testsupport::isFileHolding(path, std::string(png.begin(), png.end())));
        }

        ASSERT_TRUE(testsupport::plantObstacle(path, o.kind, mine));
        EXPECT_TRUE(VEDataMgr::deleteNewMeasure(m));
        EXPECT_TRUE(testsupport::untouched(path, o.kind, mine));
        EXPECT_EQ(fs::exists(fs::symlink_status(path)), !o.replaceable);
    }
}

// ---- Paging ----

TEST_F(VEDataMgrTest, PagesOfFiftyNewestFirst) {
    for (int i = 1; i <= 60; ++i) {
        exec("insert into plan (name, timestamp) values ('m" + std::to_string(i) + "', 't')");
    }
    exec("update plan set name = NULL where id = 60");
    exec("update plan set name = '' where id = 59");
    struct Row {
        int64_t offset;
        size_t listSize;
        int64_t firstAppendedId, lastAppendedId;
    };
    const Row rows[] = {{0, 50, 60, 11}, {50, 60, 10, 1}, {60, 60, 0, 0}};
    for (const auto& row : rows) {
        size_t before = saved().size();
        EXPECT_TRUE(VEDataMgr::loadNewMeasures(row.offset));
        ASSERT_EQ(saved().size(), row.listSize) << "offset " << row.offset;
        if (row.listSize > before) {
            EXPECT_EQ(saved()[before]->newMeasureId, row.firstAppendedId);
            EXPECT_EQ(saved().back()->newMeasureId, row.lastAppendedId);
        }
    }
    EXPECT_EQ(saved()[0]->name, kUnnamed);  // NULL name
    EXPECT_EQ(saved()[1]->name, kUnnamed);  // empty name
    EXPECT_EQ(saved()[2]->name, "m58");
}

// ---- Reading a measurement back ----

TEST_F(VEDataMgrTest, ReadBackRebuildsShapesInOrder) {
    auto line = makeShape(ShapeTypeLine, "Fence", "#112233", 3);
    auto polygon = makeShape(ShapeTypePolygon, "Yard", "#445566", 4, 49.0);
    auto single = makeShape(ShapeTypeCircle, "Well", "#778899", 1, 50.0);
    auto m = makeMeasure({single, line, polygon});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));

    auto reread = std::make_shared<NewMeasureObj>();
    reread->newMeasureId = m->newMeasureId;
    reread->names = m->names;
    reread->colors = m->colors;
    auto points = VEDataMgr::loadNewMeasureShapes(reread);
    ASSERT_TRUE(points);
    ASSERT_EQ((*points)->size(), 8u);
    ASSERT_EQ(reread->shapesArray.size(), 3u);
    struct Want {
        std::string name, color;
        int64_t type;
        size_t count;
    };
    const Want want[] = {{"Well", "#778899", ShapeTypeCircle, 1},
                         {"Fence", "#112233", ShapeTypeLine, 3},
                         {"Yard", "#445566", ShapeTypePolygon, 4}};
    size_t n = 0;
    for (size_t s = 0; s < 3; ++s) {
        const auto& shape = *reread->shapesArray[s];
        EXPECT_EQ(shape.shapeId, static_cast<int64_t>(s));
        EXPECT_EQ(shape.name, want[s].name);
        EXPECT_EQ(shape.strokeColor, want[s].color);
        EXPECT_EQ(shape.shapeType, want[s].type);
        ASSERT_EQ(shape.pointsArray->size(), want[s].count);
        for (size_t i = 0; i < shape.pointsArray->size(); ++i) {
            const auto& p = *(*shape.pointsArray)[i];
            EXPECT_EQ(p.index, static_cast<int64_t>(i + 1));
            EXPECT_EQ(p.shapeId, static_cast<int64_t>(s));
            EXPECT_EQ(p.isend, i + 1 == want[s].count ? 1 : 0);
            EXPECT_EQ(&p, (*points)->at(n++).get());  // all points in row order
        }
    }
    // Points read back carry their row ids, like the saved ones.
    EXPECT_EQ((*points)->front()->mId, (*single->pointsArray)[0]->mId);
}

TEST_F(VEDataMgrTest, ReadBackShiftsDisplayInsideChinaAndDefaultsColours) {
    auto polygon = makeShape(ShapeTypePolygon, "P", "", 0);
    auto beijing = makePoint(39.915, 116.404);
    auto munich = makePoint(48.137, 11.575);
    for (const auto& p : {beijing, munich}) {
        p->shapeType = ShapeTypePolygon;
        polygon->pointsArray->push_back(p);
    }
    auto m = makeMeasure({polygon, makeShape(ShapeTypeLine, "L", "", 2)});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));

    AppGlobals::shared().mapEngine = MapEngineTileOverlay;  // the shift does not depend on it
    m->colors.clear();  // a measurement whose colours were never written
    auto points = VEDataMgr::loadNewMeasureShapes(m);
    ASSERT_TRUE(points);
    ASSERT_EQ((*points)->size(), 4u);
    const auto& inChina = *(*points)->at(0);
    EXPECT_EQ(inChina.realCoordinate, beijing->realCoordinate);
    // Published GCJ-02 vector for WGS-84 (39.915, 116.404).
    EXPECT_NEAR(inChina.displayedCoordinate().latitude, 39.91640428150164, 1e-9);
    EXPECT_NEAR(inChina.displayedCoordinate().longitude, 116.41024449916938, 1e-9);
    EXPECT_EQ((*points)->at(1)->displayedCoordinate(), munich->realCoordinate);

    ASSERT_EQ(m->shapesArray.size(), 2u);
    EXPECT_EQ(m->shapesArray[0]->strokeColor, "#3CB900");  // the polygon default
    EXPECT_EQ(m->shapesArray[1]->strokeColor,
              VECoreManager::hexByColor(Toolbox::getDefaultColorByShape(ShapeTypeLine)));
    EXPECT_NE(m->shapesArray[1]->strokeColor, "#3CB900");

    m->colors = "#123456";  // fewer colours than shapes
    ASSERT_TRUE(VEDataMgr::loadNewMeasureShapes(m));
    EXPECT_EQ(m->shapesArray[0]->strokeColor, "#123456");
    EXPECT_EQ(m->shapesArray[1]->strokeColor,
              VECoreManager::hexByColor(Toolbox::getDefaultColorByShape(ShapeTypeLine)));
}

TEST_F(VEDataMgrTest, ReadBackWithoutPointsOrFile) {
    auto empty = makeMeasure({});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(empty));
    empty->shapesArray.push_back(makeShape(ShapeTypeLine, "stale", "", 0));
    auto points = VEDataMgr::loadNewMeasureShapes(empty);
    ASSERT_TRUE(points);
    EXPECT_TRUE((*points)->empty());
    EXPECT_TRUE(empty->shapesArray.empty());

    // An unreadable file is told apart from an empty measurement.
    auto kept = makeMeasure({makeShape(ShapeTypeLine, "kept", "", 2)});
    fs::remove(AppGlobals::shared().databasePath);
    EXPECT_FALSE(VEDataMgr::loadNewMeasureShapes(kept));
    EXPECT_EQ(kept->shapesArray.size(), 1u);
}

// ---- Mended faults ----

// A file whose `plan` or `point` lacked a column, or was a view, stopped a
// Debug build at an assert in the row reader (and read column -1 in a
// Release build), and a save into it crashed on the insert that did not
// prepare. Such a file is now reported once and left as it was.
TEST_F(VEDataMgrTest, AFileOfAnotherShapeIsReportedOnceAndLeftUntouched) {
    const std::string path = AppGlobals::shared().databasePath;
    const std::string allPointColumns =
        "id integer primary key, lid int, name text, describe text, photo text, lng double, "
        "lat double, type int, isend text, mark text, fillcolor text, strokecolor text, "
        "customize text, customized text, d1 text, d2 text, d3 text, d4 text, d5 text, d6 text, "
        "d7 text, d8 text, d9 text, d10 text, d11 text, d12 text, d13 text, d14 text, d15 text";
    struct Case {
        const char* what;
        std::string sql;      // run on an empty file; empty: not a database at all
        bool pointsReadable;  // a view with every column can still be read
    } cases[] = {
        {"plan lacks l3",
         "create table plan (id integer primary key, name text, describe text, timestamp text, "
         "l1 text, l2 text); insert into plan (name) values ('kept')",
         false},
        {"plan is a view without our columns",
         "create table plots (id integer primary key, title text); "
         "insert into plots (title) values ('kept'); "
         "create view plan as select id, title as name from plots",
         false},
        {"point is a view",
         "create table rows (" + allPointColumns + "); insert into rows (lid) values (1); " +
             "create view point as select * from rows",
         true},
        {"point lacks d4", "create table point (id integer primary key, lid int, lat double)",
         false},
        {"not a database", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path);
        if (c.sql.empty()) {
            ASSERT_TRUE(platform::FileManager::writeAtomically(path, std::string(4096, 'x')));
        } else {
            exec(c.sql);
        }
        const auto bytes = platform::FileManager::readFile(path);
        ASSERT_TRUE(bytes);

        platform::LogCapture log;
        EXPECT_FALSE(VEDataMgr::initDatabase());
        saved().clear();
        VEDataMgr::loadingNewMeasures();
        EXPECT_TRUE(saved().empty());
        auto m = makeMeasure({makeShape(ShapeTypePolygon, "A", "", 3)});
        m->newMeasureId = 1;
        EXPECT_EQ(VEDataMgr::loadNewMeasureShapes(m).has_value(), c.pointsReadable);
        EXPECT_FALSE(
            VEDataMgr::saveNewMeasure(makeMeasure({makeShape(ShapeTypeLine, "B", "", 2)})));

        int reports = 0;
        for (const auto& line : log.lines())
            reports += line.find("this database is not one the app can read") != std::string::npos;
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(platform::FileManager::readFile(path), bytes);
    }
}

// Was: a FIFO at the rollback journal's name held every launch inside the
// store's open for ever, and SQLite read and wrote through a link there. What
// stands at the journal and write-ahead log names must now be nothing or a
// regular file; anything else is reported once as a store the app cannot
// read and left as it is, and nothing waits. The child is ended by its
// alarm if it does.
TEST_F(VEDataMgrTest, SomethingNotAFileAtTheJournalsNameIsAStoreThatCannotBeUsed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = AppGlobals::shared().databasePath;
    const std::string mine = home() + "/mine";
    EXPECT_EXIT(
        {
            ::alarm(20);
            int wrong = 0;
            auto check = [&](bool ok, const std::string& what) {
                if (!ok) {
                    std::fprintf(stderr, "wrong: %s\n", what.c_str());
                    ++wrong;
                }
            };
            check(VEDataMgr::saveNewMeasure(makeMeasure({makeShape(ShapeTypeLine, "A", "", 2)})),
                  "the first save");
            const auto bytes = platform::FileManager::readFile(path);
            for (const char* suffix : {"-journal", "-wal"}) {
                for (const auto& o : testsupport::kObstacles) {
                    const std::string side = path + suffix;
                    const std::string c = std::string(suffix) + ", " + o.name + ": ";
                    check(testsupport::plantObstacle(side, o.kind, mine), c + "planted");
                    platform::LogCapture log;
                    check(!VEDataMgr::initDatabase(), c + "the launch opens the store");
                    saved().clear();
                    VEDataMgr::loadingNewMeasures();
                    check(saved().empty(), c + "measurements read");
                    check(!VEDataMgr::saveNewMeasure(
                              makeMeasure({makeShape(ShapeTypeLine, "B", "", 2)})),
                          c + "a save");
                    int reports = 0;
                    for (const auto& line : log.lines())
                        reports += line.find("this database is not one the app can read: " +
                                             path) != std::string::npos;
                    check(reports == 1, c + std::to_string(reports) + " reports");
                    check(platform::FileManager::readFile(path) == bytes, c + "the store changed");
                    check(testsupport::untouched(side, o.kind, mine), c + "the obstacle changed");
                    fs::remove_all(side);
                }
            }
            // Cleared, the store is the app's again.
            check(VEDataMgr::initDatabase(), "the store opens again");
            saved().clear();
            VEDataMgr::loadingNewMeasures();
            check(saved().size() == 1, "the measurement reads again");
            std::_Exit(wrong);
        },
        ::testing::ExitedWithCode(0), "");
}

// A save used to commit statement by statement: a failing insert left the
// plan row and the points before it in the file and still showed "SAVED".
TEST_F(VEDataMgrTest, FailedSaveLeavesNothingBehindAndSaysSo) {
    auto m = makeMeasure({makeShape(ShapeTypePolygon, "A", "", 3)});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
    ProgressDisplay::reset();
    const Rows before = query("select * from point order by id");
    const int64_t id = m->newMeasureId;
    const auto firstId = (*m->shapesArray[0]->pointsArray)[0]->mId;

    exec(
        "create trigger refuse before insert on point when new.name = 'boom' "
        "begin select raise(abort, 'refused'); end");
    auto bad = makePoint(48.9, 11.9, AltitudeUnknown, "boom");
    m->shapesArray[0]->pointsArray->push_back(bad);
    m->shapesArray[0]->pointsArray->push_back(makePoint(48.95, 11.95));
    m->name = "changed";
    EXPECT_FALSE(VEDataMgr::saveNewMeasure(m));
    EXPECT_EQ(query("select * from point order by id"), before);
    EXPECT_EQ(one("select name from plan"), kUnnamed);
    EXPECT_EQ((*m->shapesArray[0]->pointsArray)[0]->mId, firstId);
    EXPECT_EQ(bad->lid, 0);

    auto fresh = makeMeasure({makeShape(ShapeTypeLine, "B", "", 1)});
    fresh->shapesArray[0]->pointsArray->push_back(makePoint(1, 1, AltitudeUnknown, "boom"));
    EXPECT_FALSE(VEDataMgr::saveNewMeasure(fresh));
    EXPECT_EQ(fresh->newMeasureId, 0);
    EXPECT_TRUE(fresh->timestamp.empty());
    EXPECT_EQ(one("select count(*) from plan"), "1");
    EXPECT_EQ(saved(), (MeasureList{m}));
    EXPECT_EQ(m->newMeasureId, id);
    EXPECT_TRUE(ProgressDisplay::shared().shownHistory().empty());
}

// Saved points used to keep the numbers the measuring screen gave them, so a
// later single-point write looked for a row that was not theirs.
TEST_F(VEDataMgrTest, SavedPointsCarryTheirRowIds) {
    auto m =
        makeMeasure({makeShape(ShapeTypeLine, "A", "", 2), makeShape(ShapeTypeLine, "B", "", 2)});
    int64_t screenNumber = 1;
    for (const auto& s : m->shapesArray) {
        for (const auto& p : *s->pointsArray) {
            p->name = platform::format("p%ld", screenNumber);
            p->mId = screenNumber++;
        }
    }
    exec("insert into point (lid, name) values (999, 'someone else')");  // takes row id 1
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
    for (const auto& s : m->shapesArray) {
        for (const auto& p : *s->pointsArray) {
            EXPECT_EQ(one("select name from point where id = " + std::to_string(p->mId)), p->name);
            EXPECT_EQ(p->lid, m->newMeasureId);
        }
    }
    auto& second = *(*m->shapesArray[1]->pointsArray)[0];
    second.name = "renamed";
    ASSERT_TRUE(VEDataMgr::updateMarker(second));
    EXPECT_EQ(one("select name from point where id = " + std::to_string(second.mId)), "renamed");
    EXPECT_EQ(one("select name from point where id = 1"), "someone else");
}

// Single-point writes used to address "where id = ?" alone, so a point placed
// after a save (numbered previous + 1) could rewrite or delete a row of
// another measurement.
TEST_F(VEDataMgrTest, SinglePointWritesNeverReachAnotherMeasurement) {
    auto mine = makeMeasure({makeShape(ShapeTypeLine, "mine", "", 2)});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(mine));
    auto theirs = makeMeasure({makeShape(ShapeTypeLine, "theirs", "", 2)});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(theirs));
    const Rows theirRows = query(
        "select * from point where lid = " + std::to_string(theirs->newMeasureId) + " order by id");

    auto& shape = *mine->shapesArray[0];
    auto placed = makePoint(10, 20, 300.0, "placed");
    placed->mId = shape.pointsArray->back()->mId + 1;  // == the first row of `theirs`
    placed->screenCoordinate = {5, 5};
    ASSERT_EQ(placed->mId, (*theirs->shapesArray[0]->pointsArray)[0]->mId);
    shape.pointsArray->push_back(placed);

    struct Op {
        const char* name;
        std::function<bool()> run;
        bool answer;  // true: the transaction ran, the placed point was skipped
    };
    const Op ops[] = {
        {"updateMarker", [&] { return VEDataMgr::updateMarker(*placed); }, false},
        {"deleteMarker", [&] { return VEDataMgr::deleteMarker(*mine, *placed); }, false},
        {"deleteMarker of their point as one of mine",
         [&] { return VEDataMgr::deleteMarker(*mine, *(*theirs->shapesArray[0]->pointsArray)[0]); },
         false},
        {"updateMeasurement", [&] { return VEDataMgr::updateMeasurement(shape); }, true},
        {"updatePointsAltitudes", [&] { return VEDataMgr::updatePointsAltitudes(shape); }, true},
    };
    for (const auto& op : ops) {
        ProgressDisplay::reset();
        EXPECT_EQ(op.run(), op.answer) << op.name;
        EXPECT_EQ(query("select * from point where lid = " + std::to_string(theirs->newMeasureId) +
                        " order by id"),
                  theirRows)
            << op.name;
        EXPECT_FALSE(ProgressDisplay::shared().isVisible()) << op.name;
    }
}

TEST_F(VEDataMgrTest, SinglePointWritesReachTheirOwnRow) {
    auto shape = makeShape(ShapeTypePolygon, "A", "", 3);
    auto m = makeMeasure({shape});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
    ProgressDisplay::reset();
    auto& pts = *shape->pointsArray;
    auto rowOf = [](const MarkerObj& p, const std::string& cols) {
        return query("select " + cols + " from point where id = " + std::to_string(p.mId));
    };

    pts[0]->name = "corner";
    pts[0]->realCoordinate = {47.123456789, 8.5};
    pts[0]->alt = 420.5;
    ASSERT_TRUE(VEDataMgr::updateMarker(*pts[0]));
    EXPECT_EQ(rowOf(*pts[0], "name, lat, lng, d1"),
              (Rows{{Cell("corner"), Cell("47.123456789"), Cell("8.5"), Cell("420.5")}}));
    EXPECT_EQ(ProgressDisplay::shared().current().status, kSaved);

    pts[1]->screenCoordinate = {1.5, 2.5};
    pts[2]->screenCoordinate = {3.5, 4.5};
    ASSERT_TRUE(VEDataMgr::updateMeasurement(*shape));
    EXPECT_EQ(rowOf(*pts[2], "d3, d4"), (Rows{{Cell("3.5"), Cell("4.5")}}));

    pts[1]->alt = 12.3456789;
    ASSERT_TRUE(VEDataMgr::updatePointsAltitudes(*shape));
    EXPECT_EQ(rowOf(*pts[1], "d1"), (Rows{{Cell("12.34568")}}));
    EXPECT_EQ(rowOf(*pts[2], "d1"), (Rows{{Cell("100000000.00000")}}));  // every point of the shape

    ASSERT_TRUE(VEDataMgr::deleteMarker(*m, *pts[1]));
    EXPECT_TRUE(rowOf(*pts[1], "id").empty());
    EXPECT_EQ(one("select count(*) from point"), "2");
    EXPECT_FALSE(VEDataMgr::deleteMarker(*m, *pts[1]));  // its row is gone
}

// Deleting a shape's last point used to leave the shape without an end mark,
// so on reading it ran on into the next shape.
TEST_F(VEDataMgrTest, ADeletedEndHandsItsMarkBackInTheSameTransaction) {
    auto m =
        makeMeasure({makeShape(ShapeTypeLine, "A", "", 3), makeShape(ShapeTypeLine, "B", "", 1),
                     makeShape(ShapeTypePolygon, "C", "", 3, 49.0)});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
    auto pointOf = [&](size_t shape, size_t point) {
        return (*m->shapesArray[shape]->pointsArray)[point];
    };
    auto shapeSizes = [&] {
        auto reread = std::make_shared<NewMeasureObj>(*m);
        EXPECT_TRUE(VEDataMgr::loadNewMeasureShapes(reread));
        std::vector<size_t> sizes;
        for (const auto& shape : reread->shapesArray)
            sizes.push_back(shape->pointsArray->size());
        return sizes;
    };

    // A failed mark rolls the delete back: the shape keeps its end.
    exec(
        "create trigger refuse before update of isend on point "
        "begin select raise(abort, 'refused'); end");
    EXPECT_FALSE(VEDataMgr::deleteMarker(*m, *pointOf(0, 2)));
    EXPECT_EQ(shapeSizes(), (std::vector<size_t>{3, 1, 3}));
    exec("drop trigger refuse");

    ASSERT_TRUE(VEDataMgr::deleteMarker(*m, *pointOf(0, 2)));
    EXPECT_EQ(one("select isend from point where id = " + std::to_string(pointOf(0, 1)->mId)), "1");
    EXPECT_EQ(shapeSizes(), (std::vector<size_t>{2, 1, 3}));  // was {3, 3}
    // The only point of a shape: the shape before keeps its own end.
    ASSERT_TRUE(VEDataMgr::deleteMarker(*m, *pointOf(1, 0)));
    EXPECT_EQ(shapeSizes(), (std::vector<size_t>{2, 3}));
    // A first or middle point moves no mark.
    ASSERT_TRUE(VEDataMgr::deleteMarker(*m, *pointOf(2, 0)));
    ASSERT_TRUE(VEDataMgr::deleteMarker(*m, *pointOf(0, 0)));
    EXPECT_EQ(shapeSizes(), (std::vector<size_t>{1, 2}));
    EXPECT_EQ(one("select count(*) from point where isend = 1"), "2");
}

// Deleting a shape's only point left its name and colour in the plan row, so
// on reading every later shape took the name and colour of the shape before
// it: Field, Well and Fence with Well emptied came back as Field and "Well"
// (the fence, in Well's colour).
TEST_F(VEDataMgrTest, AShapeLeftWithoutRowsTakesItsNameAndColourOut) {
    const std::string wj = "\u2060";
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<int> sizes;
        std::vector<std::pair<size_t, size_t>> deletes;  // shape, point, in order
        std::string l1, l2;                              // what the file holds after
        std::vector<std::string> readBack;               // names of the shapes read back
    };
    const std::vector<std::string> fwf = {"Field", "Well", "Fence"};
    const Case cases[] = {
        {"the first shape",
         fwf,
         {1, 3, 2},
         {{0, 0}},
         "Well###Fence",
         "#000002####000003",
         {"Well", "Fence"}},
        {"a middle shape",
         fwf,
         {3, 1, 2},
         {{1, 0}},
         "Field###Fence",
         "#000001####000003",
         {"Field", "Fence"}},
        {"the last shape",
         fwf,
         {3, 2, 1},
         {{2, 0}},
         "Field###Well",
         "#000001####000002",
         {"Field", "Well"}},
        {"a middle shape, point by point",
         fwf,
         {3, 2, 2},
         {{1, 1}, {1, 0}},
         "Field###Fence",
         "#000001####000003",
         {"Field", "Fence"}},
        {"a point of a shape that keeps others",
         fwf,
         {3, 2, 2},
         {{1, 0}},
         "Field###Well###Fence",
         "#000001####000002####000003",
         {"Field", "Well", "Fence"}},
        // The texts left keep their escapes as the save writes them.
        {"between names that need escaping",
         {"a###b", "Well", "c#"},
         {2, 1, 2},
         {{1, 0}},
         "a#" + wj + "#" + wj + "#b###c#",
         "#000001####000003",
         {"a###b", "c#"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<MeasurementObj>> shapes;
        for (size_t i = 0; i < c.sizes.size(); ++i)
            shapes.push_back(makeShape(ShapeTypeLine, c.names[i],
                                       platform::format("#0000%02lX", static_cast<long>(i + 1)),
                                       c.sizes[i], 48.0 + static_cast<double>(i)));
        auto m = makeMeasure(shapes);
        ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
        std::vector<std::shared_ptr<MarkerObj>> doomed;
        for (const auto& [shape, point] : c.deletes)
            doomed.push_back((*shapes[shape]->pointsArray)[point]);
        for (const auto& p : doomed)
            ASSERT_TRUE(VEDataMgr::deleteMarker(*m, *p));

        const std::string id = std::to_string(m->newMeasureId);
        EXPECT_EQ(one("select l1 from plan where id = " + id), c.l1);
        EXPECT_EQ(one("select l2 from plan where id = " + id), c.l2);
        EXPECT_EQ(m->names, c.l1);
        EXPECT_EQ(m->colors, c.l2);
        auto reread = std::make_shared<NewMeasureObj>(*m);
        ASSERT_TRUE(VEDataMgr::loadNewMeasureShapes(reread));
        std::vector<std::string> names;
        for (const auto& shape : reread->shapesArray)
            names.push_back(shape->name);
        EXPECT_EQ(names, c.readBack);
    }

    // A plan row that cannot be written rolls the delete back: the point,
    // the names and the colours stay, in the file and in memory.
    auto m = makeMeasure({makeShape(ShapeTypeLine, "Field", "#000001", 2),
                          makeShape(ShapeTypeLine, "Well", "#000002", 1)});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
    exec(
        "create trigger refuse before update of l1 on plan "
        "begin select raise(abort, 'refused'); end");
    EXPECT_FALSE(VEDataMgr::deleteMarker(*m, *(*m->shapesArray[1]->pointsArray)[0]));
    exec("drop trigger refuse");
    const std::string id = std::to_string(m->newMeasureId);
    EXPECT_EQ(one("select count(*) from point where lid = " + id), "3");
    EXPECT_EQ(one("select l1 from plan where id = " + id), "Field###Well");
    EXPECT_EQ(m->names, "Field###Well");
    EXPECT_EQ(m->colors, "#000001####000002");
}

// A shape without points (its only point deleted on the shape detail, which
// keeps the shape) used to keep its name and colour in the save, so the
// shape after it was read back under them: "A###B###C" with B empty gave C
// the name B.
TEST_F(VEDataMgrTest, AShapeWithoutPointsHasNoNameOrColourInTheFile) {
    auto m = makeMeasure({makeShape(ShapeTypeLine, "A", "#000001", 2),
                          makeShape(ShapeTypePolygon, "B", "#000002", 0),
                          makeShape(ShapeTypeLine, "C", "#000003", 2, 49.0)});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
    const std::string id = std::to_string(m->newMeasureId);
    EXPECT_EQ(one("select l1 from plan where id = " + id), "A###C");
    EXPECT_EQ(one("select l2 from plan where id = " + id), "#000001####000003");
    ASSERT_EQ(m->shapesArray.size(), 3u);  // the model is the screens' to change

    auto reread = std::make_shared<NewMeasureObj>(*m);
    ASSERT_TRUE(VEDataMgr::loadNewMeasureShapes(reread));
    ASSERT_EQ(reread->shapesArray.size(), 2u);
    EXPECT_EQ(reread->shapesArray[1]->name, "C");
    EXPECT_EQ(reread->shapesArray[1]->strokeColor, "#000003");
}

// Another program holding the file for a moment used to make every
// operation fail at once: the launch read no list, and its log called the
// file "not one the app can read". A short lock is now waited for.
TEST_F(VEDataMgrTest, AShortLockIsWaitedFor) {
    auto m = makeMeasure({makeShape(ShapeTypeLine, "A", "", 2)});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
    const auto& point = *(*m->shapesArray[0]->pointsArray)[1];
    struct Op {
        const char* name;
        std::function<bool()> run;
    } ops[] = {
        {"initDatabase", [] { return VEDataMgr::initDatabase(); }},
        {"loadNewMeasures",
         [] {
             saved().clear();
             return VEDataMgr::loadNewMeasures(0) && saved().size() == 1;
         }},
        {"loadNewMeasureShapes",
         [&] {
             auto reread = std::make_shared<NewMeasureObj>(*m);
             return VEDataMgr::loadNewMeasureShapes(reread).has_value();
         }},
        {"saveNewMeasure", [&] { return VEDataMgr::saveNewMeasure(m); }},
        {"updateMarker", [&] { return VEDataMgr::updateMarker(point); }},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        platform::LogCapture log;
        testsupport::DatabaseLock lock(AppGlobals::shared().databasePath);
        ASSERT_TRUE(lock.isHeld());
        lock.releaseAfter(0.1);
        EXPECT_TRUE(op.run());
        EXPECT_FALSE(log.contains("locked"));
    }
}

// A lock held past the wait is reported as a lock, not as a file of
// another shape, and the file is read as soon as it is let go.
TEST_F(VEDataMgrTest, ALongLockIsReportedAsALock) {
    auto m = makeMeasure({makeShape(ShapeTypeLine, "A", "", 2)});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
    {
        platform::LogCapture log;
        testsupport::DatabaseLock lock(AppGlobals::shared().databasePath);
        ASSERT_TRUE(lock.isHeld());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(VEDataMgr::initDatabase());
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        EXPECT_GE(waited.count(), VEDataMgr::kLockWaitSeconds * 0.9);
        int locked = 0;
        for (const auto& line : log.lines()) {
            EXPECT_EQ(line.find("not one the app can read"), std::string::npos) << line;
            locked += line.find("is locked by another program") != std::string::npos;
        }
        EXPECT_EQ(locked, 1);
    }
    saved().clear();
    EXPECT_TRUE(VEDataMgr::loadNewMeasures(0));
    EXPECT_EQ(saved().size(), 1u);
}

// A new measurement used to be inserted as "UNNAMED" without description and
// phone, so what the user typed before the first save was lost on restart.
TEST_F(VEDataMgrTest, NewMeasurementKeepsItsNameDescriptionAndPhone) {
    auto m = makeMeasure({makeShape(ShapeTypeLine, "L", "", 2)});
    m->name = "Orchard";
    m->describe = "east slope";
    m->phone = "555-0100";
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));

    AppGlobals::shared().savedMeasures = std::make_shared<MeasureList>();  // a restart
    VEDataMgr::loadingNewMeasures();
    ASSERT_EQ(saved().size(), 1u);
    EXPECT_EQ(saved()[0]->name, "Orchard");
    EXPECT_EQ(saved()[0]->describe, "east slope");
    EXPECT_EQ(saved()[0]->phone, "555-0100");
    EXPECT_EQ(saved()[0]->timestamp, m->timestamp);
}

TEST_F(VEDataMgrTest, DeleteRemovesRowsThumbnailAndEntry) {
    auto a = makeMeasure({makeShape(ShapeTypeLine, "A", "", 3)});
    auto b = makeMeasure({makeShape(ShapeTypeLine, "B", "", 2)});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(a));
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(b));
    std::FILE* f = std::fopen(documents(std::to_string(a->newMeasureId) + ".png").c_str(), "w");
    std::fclose(f);

    ASSERT_TRUE(VEDataMgr::deleteNewMeasure(a));
    EXPECT_FALSE(fs::exists(documents(std::to_string(a->newMeasureId) + ".png")));
    EXPECT_EQ(saved(), (MeasureList{b}));
    EXPECT_EQ(one("select group_concat(id) from plan"), std::to_string(b->newMeasureId));
    EXPECT_EQ(one("select count(*) from point"), "2");

    // Without a thumbnail file the rows and the entry still go.
    ASSERT_TRUE(VEDataMgr::deleteNewMeasure(b));
    EXPECT_TRUE(saved().empty());
    EXPECT_EQ(one("select count(*) from plan"), "0");
    EXPECT_EQ(one("select count(*) from point"), "0");
}

// A delete used to drop the list entry and the thumbnail even when the rows
// stayed (file unopenable), and its two statements committed separately.
TEST_F(VEDataMgrTest, FailedDeleteKeepsEntryAndThumbnail) {
    auto m = makeMeasure({makeShape(ShapeTypeLine, "A", "", 3)});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
    const std::string thumb = documents(std::to_string(m->newMeasureId) + ".png");
    std::fclose(std::fopen(thumb.c_str(), "w"));

    exec(
        "create trigger refuse before delete on point "
        "begin select raise(abort, 'refused'); end");
    EXPECT_FALSE(VEDataMgr::deleteNewMeasure(m));
    EXPECT_EQ(one("select count(*) from plan"), "1");  // the plan delete was rolled back
    EXPECT_EQ(one("select count(*) from point"), "3");

    fs::rename(AppGlobals::shared().databasePath, documents("moved.db"));
    EXPECT_FALSE(VEDataMgr::deleteNewMeasure(m));
    EXPECT_TRUE(fs::exists(thumb));
    EXPECT_EQ(saved(), (MeasureList{m}));
}

// Every operation used to open with "create", so after the file was lost a
// save made an empty database without tables and still showed "SAVED".
TEST_F(VEDataMgrTest, OnlyInitDatabaseCreatesTheFile) {
    const std::string path = AppGlobals::shared().databasePath;
    fs::remove(path);
    auto m = makeMeasure({makeShape(ShapeTypeLine, "A", "", 2)});
    auto& p = *(*m->shapesArray[0]->pointsArray)[0];
    p.lid = 1;
    p.mId = 1;
    m->newMeasureId = 1;
    EXPECT_FALSE(VEDataMgr::saveNewMeasure(m));
    EXPECT_FALSE(VEDataMgr::updateMarker(p));
    EXPECT_FALSE(VEDataMgr::updateMeasurement(*m->shapesArray[0]));
    EXPECT_FALSE(VEDataMgr::updatePointsAltitudes(*m->shapesArray[0]));
    EXPECT_FALSE(VEDataMgr::deleteMarker(*m, p));
    VEDataMgr::loadingNewMeasures();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(saved().empty());
    EXPECT_TRUE(ProgressDisplay::shared().shownHistory().empty());

    AppGlobals::shared().databasePath.clear();  // before initDatabase
    EXPECT_FALSE(VEDataMgr::saveNewMeasure(m));

    ASSERT_TRUE(VEDataMgr::initDatabase());
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(VEDataMgr::saveNewMeasure(m));
}

// Names were joined by "###" without escaping: a name holding "###" split
// into two on reading, shifting every later shape's name and colour.
TEST_F(VEDataMgrTest, NamesHoldingTheSeparatorReadBackWhole) {
    struct Row {
        std::vector<std::string> names;
        std::string stored;  // "" when it may be anything but plain
    };
    const std::string wj = "\u2060";
    const Row rows[] = {
        {{"North", "South"}, "North###South"},
        {{"Lot #3", "#4"}, "Lot #3####4"},
        {{"ends#", "x"}, ""},
        {{"a###b", "c"}, "a#" + wj + "#" + wj + "#b###c"},
        {{"####", "##"}, ""},
        {{"x", "last#"}, "x###last#"},
        {{"#" + wj + "#", "y"}, ""},
        {{"#" + wj, "#" + wj + wj}, ""},
        {{"数字###地", "Feld"}, ""},
    };
    for (const auto& row : rows) {
        std::vector<std::shared_ptr<MeasurementObj>> shapes;
        std::vector<std::string> colors;
        for (size_t i = 0; i < row.names.size(); ++i) {
            colors.push_back(platform::format("#0000%02lX", static_cast<long>(i + 1)));
            shapes.push_back(makeShape(ShapeTypeLine, row.names[i], colors.back(), 2));
        }
        auto m = makeMeasure(shapes);
        ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
        if (!row.stored.empty()) {
            EXPECT_EQ(m->names, row.stored);
        }
        auto loaded = std::make_shared<NewMeasureObj>();
        *loaded = *m;
        ASSERT_TRUE(VEDataMgr::loadNewMeasureShapes(loaded));
        ASSERT_EQ(loaded->shapesArray.size(), row.names.size()) << row.names[0];
        for (size_t i = 0; i < row.names.size(); ++i) {
            EXPECT_EQ(loaded->shapesArray[i]->name, row.names[i]);
            EXPECT_EQ(loaded->shapesArray[i]->strokeColor, colors[i]);
        }
    }
    // The old reader, a plain split, still reads every plain name.
    EXPECT_EQ(VEDataMgr::splitShapeTexts("A###B###"), (std::vector<std::string>{"A", "B", ""}));
}

// ---- Bad input ----

// A stored position that is no place on the Earth used to be read as it
// stood: -inf or 1e308 reached the drawing (a float-to-int overflow) and the
// KML ("-inf", 309 digits), a NULL (a NaN as SQLite keeps it) or a word read
// as 0. Such a point is now left out on reading, logged once, with its shape
// still cut where it was; the file is not touched.
TEST_F(VEDataMgrTest, PointsWithNoPlaceOnTheEarthAreLeftOutOnReading) {
    struct Case {
        const char* lat;  // SQL literals
        const char* lng;
        bool kept;
    } cases[] = {
        {"48.1", "-9e999", false},  // -inf
        {"48.1", "9e999", false},   // +inf
        {"48.1", "1e308", false},
        {"1e308", "11.0", false},
        {"91", "11.0", false},
        {"-90.000001", "11.0", false},
        {"48.1", "180.5", false},
        {"48.1", "-181", false},
        {"NULL", "11.0", false},
        {"48.1", "'east'", false},
        {"x'00'", "11.0", false},
        // The edges are places.
        {"90", "180", true},
        {"-90", "-180", true},
        {"0", "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lat) + ", " + c.lng);
        saved().clear();
        auto m = makeMeasure({makeShape(ShapeTypePolygon, "P", "#112233", 3),
                              makeShape(ShapeTypeLine, "L", "#445566", 2, 49.0)});
        ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
        // The polygon's last point, which also ends it.
        const auto& spoilt = (*m->shapesArray[0]->pointsArray)[2];
        exec(platform::format("update point set lat = %@, lng = %@ where id = %ld", c.lat, c.lng,
                              spoilt->mId));
        const auto bytes = platform::FileManager::readFile(AppGlobals::shared().databasePath);

        platform::LogCapture log;
        auto reread = std::make_shared<NewMeasureObj>(*m);
        size_t leftOut = 99;
        auto points = VEDataMgr::loadNewMeasureShapes(reread, &leftOut);
        ASSERT_TRUE(points);
        EXPECT_EQ(leftOut, c.kept ? 0u : 1u);
        EXPECT_EQ((*points)->size(), c.kept ? 5u : 4u);
        ASSERT_EQ(reread->shapesArray.size(), 2u);
        const MeasurementObj& polygon = *reread->shapesArray[0];
        const MeasurementObj& line = *reread->shapesArray[1];
        EXPECT_EQ(polygon.name, "P");
        EXPECT_EQ(line.strokeColor, "#445566");
        ASSERT_EQ(polygon.pointsArray->size(), c.kept ? 3u : 2u);
        EXPECT_EQ(line.pointsArray->size(), 2u);
        EXPECT_EQ(polygon.pointsArray->back()->isend, 1);
        EXPECT_EQ(polygon.pointsArray->back()->index, c.kept ? 3 : 2);
        for (const auto& p : **points) {
            EXPECT_TRUE(std::isfinite(p->realCoordinate.latitude));
            EXPECT_LE(std::fabs(p->realCoordinate.latitude), 90);
            EXPECT_LE(std::fabs(p->realCoordinate.longitude), 180);
        }
        int reports = 0;
        for (const auto& line : log.lines())
            reports += line.find("no place on the Earth") != std::string::npos;
        EXPECT_EQ(reports, c.kept ? 0 : 1);
        EXPECT_EQ(platform::FileManager::readFile(AppGlobals::shared().databasePath), bytes);
    }
}

// A shape all of whose points are no place goes; the shapes around it keep
// their names and colours.
TEST_F(VEDataMgrTest, AShapeWithoutAPlaceGoesAndTheOthersKeepTheirNames) {
    auto m = makeMeasure({makeShape(ShapeTypeLine, "A", "#000001", 2),
                          makeShape(ShapeTypeLine, "B", "#000002", 2, 49.0),
                          makeShape(ShapeTypeLine, "C", "#000003", 2, 50.0)});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
    for (const auto& p : *m->shapesArray[1]->pointsArray)
        exec("update point set lng = 9e999 where id = " + std::to_string(p->mId));
    auto reread = std::make_shared<NewMeasureObj>(*m);
    size_t leftOut = 0;
    ASSERT_TRUE(VEDataMgr::loadNewMeasureShapes(reread, &leftOut));
    EXPECT_EQ(leftOut, 2u);
    ASSERT_EQ(reread->shapesArray.size(), 2u);
    EXPECT_EQ(reread->shapesArray[0]->name, "A");
    EXPECT_EQ(reread->shapesArray[1]->name, "C");
    EXPECT_EQ(reread->shapesArray[1]->strokeColor, "#000003");
    EXPECT_EQ(reread->shapesArray[1]->pointsArray->size(), 2u);
}

// A stored altitude that is no finite number used to be read as it stood:
// 1e999 showed as "inf ft", went into the KML as "inf" and back into the
// file as "Inf" with the next save; a word or "nan" read as 0 and a save
// stored 0. Such an altitude now reads as no altitude, as a NULL always did.
TEST_F(VEDataMgrTest, AStoredAltitudeThatIsNoNumberReadsAsUnknown) {
    struct Case {
        const char* d1;   // SQL literal
        double alt;       // as read back
        const char* kml;  // the point's coordinates in the KML
    } cases[] = {
        // +inf, kept by SQLite as the text "Inf".
        {"9e999", AltitudeUnknown, "11.000000,48.000000,0.000000"},
        {"-9e999", AltitudeUnknown, "11.000000,48.000000,0.000000"},
        {"'abc'", AltitudeUnknown, "11.000000,48.000000,0.000000"},
        {"'nan'", AltitudeUnknown, "11.000000,48.000000,0.000000"},
        {"'12 m'", AltitudeUnknown, "11.000000,48.000000,0.000000"},
        {"'1e400'", AltitudeUnknown, "11.000000,48.000000,0.000000"},
        {"NULL", AltitudeUnknown, "11.000000,48.000000,0.000000"},
        // A blob, though its bytes spell 12.
        {"x'3132'", AltitudeUnknown, "11.000000,48.000000,0.000000"},
        // Numbers, as the app's own writes leave them, read as they are.
        {"'438.5'", 438.5, "11.000000,48.000000,438.500000"},
        {"'-12.25000'", -12.25, "11.000000,48.000000,-12.250000"},
        {"' 7 '", 7, "11.000000,48.000000,7.000000"},
        {"438.5", 438.5, "11.000000,48.000000,438.500000"},
        {"'100000000.0'", AltitudeUnknown, "11.000000,48.000000,0.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d1);
        saved().clear();
        auto m = makeMeasure({makeShape(ShapeTypeLine, "L", "", 2)});
        (*m->shapesArray[0]->pointsArray)[1]->alt = 5;
        ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
        const int64_t planted = (*m->shapesArray[0]->pointsArray)[0]->mId;
        exec(platform::format("update point set d1 = %@ where id = %ld", c.d1, planted));

        auto reread = std::make_shared<NewMeasureObj>(*m);
        auto points = VEDataMgr::loadNewMeasureShapes(reread);
        ASSERT_TRUE(points);
        ASSERT_EQ((*points)->size(), 2u);
        const MarkerObj& point = *(**points)[0];
        EXPECT_EQ(point.alt, c.alt);
        EXPECT_EQ((**points)[1]->alt, 5);

        // The KML writes a point without altitude at ground level.
        const std::optional<std::string> kml = Toolbox::kmlPathObj(*reread);
        ASSERT_TRUE(kml);
        std::string text = platform::FileManager::readFile(*kml).value_or("");
        EXPECT_NE(text.find(c.kml), std::string::npos);
        for (char& ch : text)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(text.find("inf"), std::string::npos);
        EXPECT_EQ(text.find("nan"), std::string::npos);

        // Saved again, the point is stored without an altitude (NULL); its
        // own update writes the unknown marker.
        m->shapesArray = reread->shapesArray;
        ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
        const std::string select = platform::format("select d1 from point where id = %ld",
                                                    (*m->shapesArray[0]->pointsArray)[0]->mId);
        Rows rows = query(select);
        ASSERT_EQ(rows.size(), 1u);
        if (c.alt == AltitudeUnknown)
            EXPECT_FALSE(rows[0][0].has_value()) << *rows[0][0];
        else
            EXPECT_EQ(std::stod(rows[0][0].value_or("")), c.alt);
        ASSERT_TRUE(VEDataMgr::updateMarker(point));
        EXPECT_EQ(std::stod(one(select)), c.alt == AltitudeUnknown ? 1e8 : c.alt);
    }
}

// A file whose altitude column keeps numbers as numbers (declared double,
// as another build may have made it) gave an infinity back as it stood.
TEST_F(VEDataMgrTest, AnInfiniteAltitudeKeptAsANumberReadsAsUnknown) {
    exec("alter table point drop column d1; alter table point add column d1 double");
    auto m = makeMeasure({makeShape(ShapeTypeLine, "L", "", 3)});
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));
    const MarkerList& stored = *m->shapesArray[0]->pointsArray;
    exec(platform::format(
        "update point set d1 = 9e999 where id = %ld; update point set d1 = -9e999 where id = %ld; "
        "update point set d1 = 438.5 where id = %ld",
        stored[0]->mId, stored[1]->mId, stored[2]->mId));
    ASSERT_EQ(one(platform::format("select typeof(d1) from point where id = %ld", stored[0]->mId)),
              "real");

    auto reread = std::make_shared<NewMeasureObj>(*m);
    auto points = VEDataMgr::loadNewMeasureShapes(reread);
    ASSERT_TRUE(points);
    ASSERT_EQ((*points)->size(), 3u);
    EXPECT_EQ((**points)[0]->alt, AltitudeUnknown);
    EXPECT_EQ((**points)[1]->alt, AltitudeUnknown);
    EXPECT_EQ((**points)[2]->alt, 438.5);
}

TEST_F(VEDataMgrTest, AwkwardTextsAndManyPointsRoundTrip) {
    const std::vector<std::string> texts = {
        "",
        "'",
        "\"; drop table point; --",
        "100% sure?",
        "%s%n%@",
        "? ? ?",
        "line\nbreak",
        "tab\there",
        "日本語 🚜",
        std::string(4000, 'x'),
    };
    auto shape = makeShape(ShapeTypePolygon, "", "", 0);
    for (int i = 0; i < 10000; ++i) {
        auto p = makePoint(-89.9 + i * 0.0179, -179.9 + i * 0.0359,
                           i % 3 ? i * 0.25 : AltitudeUnknown, texts[i % texts.size()]);
        p->shapeType = ShapeTypePolygon;
        p->customize = texts[(i + 3) % texts.size()];
        p->custmoized = i % 2;
        p->mark = i % 5;
        p->screenCoordinate = {i * 0.5, -i * 0.25};
        shape->pointsArray->push_back(p);
    }
    auto m = makeMeasure({shape});
    m->name = "it's 50% \"done\"?";
    m->describe = "";
    m->phone = "'; --";
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(m));

    AppGlobals::shared().savedMeasures = std::make_shared<MeasureList>();
    VEDataMgr::loadingNewMeasures();
    ASSERT_EQ(saved().size(), 1u);
    auto loaded = saved()[0];
    EXPECT_EQ(loaded->name, m->name);
    EXPECT_EQ(loaded->describe, "");
    EXPECT_EQ(loaded->phone, m->phone);
    auto points = VEDataMgr::loadNewMeasureShapes(loaded);
    ASSERT_TRUE(points);
    ASSERT_EQ((*points)->size(), 10000u);
    ASSERT_EQ(loaded->shapesArray.size(), 1u);
    for (size_t i = 0; i < 10000; ++i) {
        const auto& want = *(*shape->pointsArray)[i];
        const auto& got = *(**points)[i];
        ASSERT_EQ(got.name, want.name) << i;
        ASSERT_EQ(got.customize, want.customize) << i;
        ASSERT_EQ(got.custmoized, want.custmoized) << i;
        ASSERT_EQ(got.mark, want.mark) << i;
        ASSERT_EQ(got.alt, want.alt) << i;
        ASSERT_EQ(got.realCoordinate, want.realCoordinate) << i;
        ASSERT_EQ(got.screenCoordinate, want.screenCoordinate) << i;
        ASSERT_EQ(got.mId, want.mId) << i;
    }
    EXPECT_EQ(one("select count(*) from plan"), "1");
    EXPECT_EQ(one("select count(*) from sqlite_master where name = 'point'"), "1");
}

// ---- Crash safety ----

// How many kills the test below makes: 25, or VELMORANT_SOAK_KILLS (`make
// soak` runs 1,000).
int killRounds() {
    const char* asked = std::getenv("VELMORANT_SOAK_KILLS");
    const int rounds = asked ? std::atoi(asked) : 0;
    return rounds > 0 ? rounds : 25;
}

// The child below: saves two versions of the measurement `lid` by turns, for
// ever, and writes a byte to its passed pipe after each commit.
[[noreturn]] void saveVersionsForEver(
    int64_t lid, const std::function<std::shared_ptr<NewMeasureObj>(int)>& version) {
    std::vector<std::shared_ptr<NewMeasureObj>> versions = {version(0), version(1)};
    for (const auto& m : versions) {
        m->newMeasureId = lid;
        saved().push_back(m);
    }
    for (int i = 0;; ++i) {
        if (VEDataMgr::saveNewMeasure(versions[static_cast<size_t>(i % 2)])) {
            (void)!write(testsupport::TestChild::kPassedFd, "s", 1);
        }
    }
}

// A child process saves a large measurement over and over, alternating two
// versions, and is killed at a random moment of a save; the file must then
// hold one version whole.
TEST_F(VEDataMgrTest, KilledSaveLeavesOneWholeVersion) {
    auto version = [](const std::string& tag, int count, double lat0) {
        auto m = makeMeasure({makeShape(ShapeTypePolygon, tag, "", count, lat0)});
        for (const auto& p : *m->shapesArray[0]->pointsArray) {
            p->name = tag;
        }
        return m;
    };
    // 0 is B, 1 is A again.
    auto childVersion = [&](int which) {
        return which == 0 ? version("B", 2000, 20.0) : version("A", 3000, 10.0);
    };
    if (auto lid = testsupport::TestChild::partArgument("saver")) {
        saveVersionsForEver(std::stoll(*lid), childVersion);
    }

    auto a = version("A", 3000, 10.0);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(VEDataMgr::saveNewMeasure(a));
    const auto saveMicros = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - started)
                                .count();
    const std::string lid = std::to_string(a->newMeasureId);

    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> commitsFirst(1, 2);
    std::uniform_int_distribution<long> delayMicros(0, 2 * saveMicros);
    int seen[2] = {0, 0};
    int hotJournals = 0;  // kills that fell inside a write transaction
    const int rounds = killRounds();
    for (int round = 0; round < rounds; ++round) {
        int commits[2];
        ASSERT_EQ(pipe2(commits, O_CLOEXEC), 0);
        testsupport::TestChild child("saver", lid, commits[1]);
        close(commits[1]);
        ASSERT_TRUE(child.started());
        char byte;
        int wanted = commitsFirst(random), got = 0;
        while (got < wanted && read(commits[0], &byte, 1) == 1) {
            ++got;
        }
        usleep(static_cast<useconds_t>(delayMicros(random)));
        child.kill(SIGKILL);
        const int status = child.wait();
        close(commits[0]);
        // Anything else (its alarm, a crash, an exit) ended it before our kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": " << testsupport::describeStatus(status);
        ASSERT_EQ(got, wanted) << "round " << round << ": the child saved nothing";
        hotJournals += fs::exists(AppGlobals::shared().databasePath + "-journal");

        ASSERT_EQ(one("pragma integrity_check"), "ok") << "round " << round;
        const std::string tag = one("select l1 from plan where id = " + lid);
        ASSERT_TRUE(tag == "A" || tag == "B") << tag;
        Rows points =
            query("select name, count(*) from point where lid = " + lid + " group by name");
        ASSERT_EQ(points.size(), 1u) << "round " << round;
        EXPECT_EQ(*points[0][0], tag);
        EXPECT_EQ(*points[0][1], tag == "A" ? "3000" : "2000");
        ++seen[tag == "A" ? 0 : 1];
    }
    EXPECT_EQ(one("select count(*) from plan"), "1");
    // The kills fell at different moments, some of them inside a save.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(hotJournals, 0);
    std::printf("%d kills: %d left version A, %d version B, %d inside a write transaction\n",
                rounds, seen[0], seen[1], hotJournals);
}

}  // namespace
