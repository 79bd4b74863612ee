// The saved list opened from the measuring screen's list button, paged by
// scrolling to its end, and the door back into a saved measurement.

#include "library/NewMesauresListViewController.hpp"

#include <sqlite3.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Toolbox/Toolbox.hpp"
#include "core/VECoreManager.hpp"
#include "library/MarkerViewController.hpp"
#include "library/MeasureTextShare.hpp"
#include "library/MeasurementViewController.hpp"
#include "library/NewMeasureCell.hpp"
#include "library/NewMeasureViewController.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/ui/FeedbackGenerator.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/sheets/AlertController.hpp"
#include "tests/library/SavedMeasureFixture.hpp"
#include "tests/support/DatabaseLock.hpp"
#include "tests/support/Obstacles.hpp"

namespace {

using platform::IndexPath;

class NewMesauresListViewControllerTest : public librarytest::SavedMeasureTest {
  protected:
    // The list, opened with the measuring screen's list button.
    std::shared_ptr<NewMesauresListViewController> openList() {
        tap(*screen()->measuresListBtn);
        settle();
        auto list = std::dynamic_pointer_cast<NewMesauresListViewController>(top());
        EXPECT_TRUE(list);
        return list;
    }

    static platform::TableView& tableOf(const NewMesauresListViewController& list) {
        return *list.tableView.lock();
    }

    // Scrolls to the loading row, as a person scrolling to the end does.
    void showLoadingRow(NewMesauresListViewController& list) {
        platform::TableView& table = tableOf(list);
        const int last = table.numberOfRows(0) - 1;
        auto row = rowAt<LoadingMoreCell>(table, IndexPath::forRow(last, 0));
        ASSERT_TRUE(row);
        EXPECT_EQ(list.moreCell, row);
    }

    static platform::Image solid(platform::Color c) {
        return platform::Image::draw({40, 40}, 1, platform::Image::Opacity::Opaque,
                                     [&](platform::Canvas& canvas) {
                                         canvas.fillRect({0, 0, 40, 40}, c);
                                     });
    }

    static std::string thumbnailPath(int64_t id) {
        return platform::appendPathComponent(platform::documentsDirectory(),
                                             platform::format("%ld.png", id));
    }
};

TEST_F(NewMesauresListViewControllerTest, PagesOfFiftyUntilTheSavedMeasurementsEnd) {
    launch();
    for (int i = 0; i < 120; ++i)
        save(platform::format("Field %d", i + 1), {smallLine(i)});
    // A later launch reads the first page only.
    relaunchApp();
    ASSERT_EQ(AppGlobals::shared().savedMeasures->size(), 50u);

    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->nMeasuresArray, AppGlobals::shared().savedMeasures) << "the list itself";
    EXPECT_EQ(list->titleLabel.lock()->text(), "Measurements");
    EXPECT_EQ(list->noMeasuresBtn.lock()->alpha(), 0);
    platform::TableView& table = tableOf(*list);
    EXPECT_EQ(table.numberOfRows(0), 51);
    EXPECT_FALSE(NewMesauresListViewController::isFetching()) << "the loading row is not shown";

    for (size_t expected : {100u, 120u, 120u}) {
        SCOPED_TRACE(expected);
        showLoadingRow(*list);
        EXPECT_TRUE(NewMesauresListViewController::isFetching());
        auto spinner = list->moreCell->activityIndicatorView.lock();
        EXPECT_TRUE(spinner->isAnimating());
        EXPECT_EQ(spinner->alpha(), 1);
        // A second fetch while one runs reads nothing more.
        list->fetchMoreData();
        settle(0.2);
        EXPECT_FALSE(NewMesauresListViewController::isFetching());
        EXPECT_EQ(list->nMeasuresArray->size(), expected);
        EXPECT_EQ(table.numberOfRows(0), static_cast<int>(expected) + 1);
        EXPECT_FALSE(spinner->isAnimating());
        settle(0.5);
        EXPECT_EQ(spinner->alpha(), 0);
    }
    // Newest first, each once.
    const MeasureList& shown = *list->nMeasuresArray;
    for (size_t i = 1; i < shown.size(); ++i)
        ASSERT_LT(shown[i]->newMeasureId, shown[i - 1]->newMeasureId);
    EXPECT_EQ(shown.front()->name, "Field 120");
    EXPECT_EQ(shown.back()->name, "Field 1");
}

TEST_F(NewMesauresListViewControllerTest, AnEmptyListShowsItsButtonAndTheLoadingRowOnly) {
    launch();
    auto list = openList();
    ASSERT_TRUE(list);
    platform::TableView& table = tableOf(*list);
    EXPECT_EQ(table.numberOfRows(0), 1);
    EXPECT_EQ(list->noMeasuresBtn.lock()->alpha(), 1);
    EXPECT_EQ(list->noMeasuresBtn.lock()->title(platform::ControlState::Normal),
              "No saved measurements yet");
    settle(1);
    EXPECT_EQ(table.numberOfRows(0), 1);
    EXPECT_FALSE(NewMesauresListViewController::isFetching());

    // The back button closes the list.
    const size_t feedback = platform::FeedbackGenerator::played().size();
    tap(*buttonsIn(*list->view()).front());
    settle();
    EXPECT_EQ(top(), screen());
    EXPECT_EQ(platform::FeedbackGenerator::played().size(), feedback + 1);
}

TEST_F(NewMesauresListViewControllerTest, OpeningRebuildsTheShapesFromTheStoredPoints) {
    launch();
    auto fence = librarytest::plainShape(ShapeTypeLine,
                                         {{47.3790, 8.5400}, {47.3790, 8.5430}, {47.3800, 8.5430}},
                                         "Fence", "#112233");
    auto pond = librarytest::plainShape(
        ShapeTypePolygon,
        {{47.3769, 8.5417}, {47.3776, 8.5426}, {47.3781, 8.5413}, {47.3772, 8.5407}}, "Pond",
        "#3CB900");
    save("Orchard", {fence, pond});
    // Read back as a later launch lists it: without shapes.
    relaunchApp();
    auto list = openList();
    ASSERT_TRUE(list);
    std::shared_ptr<NewMeasureObj> listed = list->nMeasuresArray->front();
    ASSERT_TRUE(listed->shapesArray.empty());

    tapRow(tableOf(*list), IndexPath::forRow(0, 0));
    auto detail = std::dynamic_pointer_cast<NewMeasureViewController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->layoutName(), "NewMeasureViewController");
    EXPECT_TRUE(detail->isEdit);
    EXPECT_FALSE(detail->delegate.lock());
    EXPECT_EQ(detail->nMeasureObj, listed);

    struct Expected {
        int64_t type;
        const char* name;
        const char* color;
        std::vector<platform::Coordinate> at;
    } expected[] = {
        {ShapeTypeLine,
         "Fence",
         "#112233",
         {{47.3790, 8.5400}, {47.3790, 8.5430}, {47.3800, 8.5430}}},
        {ShapeTypePolygon,
         "Pond",
         "#3CB900",
         {{47.3769, 8.5417}, {47.3776, 8.5426}, {47.3781, 8.5413}, {47.3772, 8.5407}}},
    };
    const ShapeList& shapes = listed->shapesArray;
    ASSERT_EQ(shapes.size(), 2u);
    MarkerList inShapeOrder;
    for (size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE(expected[s].name);
        const MeasurementObj& shape = *shapes[s];
        EXPECT_EQ(shape.shapeType, expected[s].type);
        EXPECT_EQ(shape.shapeId, static_cast<int64_t>(s));
        EXPECT_EQ(shape.name, expected[s].name);
        EXPECT_EQ(shape.strokeColor, expected[s].color);
        ASSERT_TRUE(shape.shapeImg && !shape.shapeImg->isEmpty()) << "the row's picture";
        ASSERT_EQ(shape.pointsArray->size(), expected[s].at.size());
        for (size_t i = 0; i < expected[s].at.size(); ++i) {
            const MarkerObj& p = *(*shape.pointsArray)[i];
            EXPECT_EQ(p.index, static_cast<int64_t>(i) + 1);
            EXPECT_EQ(p.shapeId, shape.shapeId);
            EXPECT_EQ(p.shapeType, expected[s].type);
            EXPECT_NEAR(p.realCoordinate.latitude, expected[s].at[i].latitude, 1e-9);
            EXPECT_NEAR(p.realCoordinate.longitude, expected[s].at[i].longitude, 1e-9);
            inShapeOrder.push_back((*shape.pointsArray)[i]);
        }
    }
    // The detail's points are the same objects, in the order of their rows.
    ASSERT_TRUE(detail->pointsArray);
    EXPECT_EQ(*detail->pointsArray, inShapeOrder);
    for (size_t i = 1; i < inShapeOrder.size(); ++i)
        EXPECT_LT(inShapeOrder[i - 1]->mId, inShapeOrder[i]->mId);
}

TEST_F(NewMesauresListViewControllerTest, AMeasurementWithoutPointsOffersToBeDeleted) {
    launch();
    librarytest::SavedMeasure kept = save("Kept", {smallLine(1)});
    librarytest::SavedMeasure emptied = save("Emptied", {smallLine(2)});
    for (const auto& p : *emptied.points)
        ASSERT_TRUE(VEDataMgr::deleteMarker(*emptied.measure, *p));
    relaunchApp();
    auto list = openList();
    ASSERT_TRUE(list);
    platform::TableView& table = tableOf(*list);
    ASSERT_EQ(list->nMeasuresArray->front()->name, "Emptied");

    tapRow(table, IndexPath::forRow(0, 0));
    auto alert = platform::SystemSheet::presented<platform::AlertController>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(top(), list) << "nothing opens";
    EXPECT_EQ(alert->sheetTitle(), "Velmorant");
    EXPECT_EQ(alert->message(), "This measurement has no points left. Delete it?");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "Yes");
    EXPECT_EQ(alert->actions()[0]->style(), platform::AlertActionStyle::Default);
    EXPECT_EQ(alert->actions()[1]->title(), "No");
    EXPECT_EQ(alert->actions()[1]->style(), platform::AlertActionStyle::Cancel);
    ASSERT_TRUE(alert->answer("No"));
    settle();
    EXPECT_EQ(table.numberOfRows(0), 3);

    tapRow(table, IndexPath::forRow(0, 0));
    ASSERT_TRUE(platform::SystemSheet::presented<platform::AlertController>()->answer("Yes"));
    settle();
    EXPECT_EQ(table.numberOfRows(0), 2);
    ASSERT_EQ(list->nMeasuresArray->size(), 1u);
    EXPECT_EQ(list->nMeasuresArray->front()->name, "Kept");
    // And it is gone from the file.
    AppGlobals::shared().savedMeasures->clear();
    EXPECT_TRUE(VEDataMgr::loadNewMeasures(0));
    ASSERT_EQ(AppGlobals::shared().savedMeasures->size(), 1u);
    EXPECT_EQ(AppGlobals::shared().savedMeasures->front()->newMeasureId,
              kept.measure->newMeasureId);
}

// A database that cannot be read says so. Before, no points read looked like
// a measurement without points, and the alert offered to delete it.
TEST_F(NewMesauresListViewControllerTest, AnUnreadableDatabaseShowsAnErrorAndOffersNoDelete) {
    launch();
    save("Orchard", {smallLine(1)});
    relaunchApp();
    auto list = openList();
    ASSERT_TRUE(list);
    spoilDatabase();

    tapRow(tableOf(*list), IndexPath::forRow(0, 0));
    EXPECT_FALSE(platform::SystemSheet::presented<platform::AlertController>());
    EXPECT_EQ(lastShownText(), "The measurement could not be read");
    const platform::PlayedFeedback& last = platform::FeedbackGenerator::played().back();
    EXPECT_EQ(last.kind, platform::PlayedFeedback::Kind::Notification);
    EXPECT_EQ(last.value, static_cast<int>(platform::NotificationFeedbackType::Error));
    EXPECT_EQ(top(), list);
    EXPECT_EQ(tableOf(*list).numberOfRows(0), 2);
}

// A delete the store refused keeps the row. Before, the row was taken away
// while the list still held the measurement, and the table's count no longer
// matched its data, which stops the app.
TEST_F(NewMesauresListViewControllerTest, ADeleteTheStoreRefusedKeepsTheRow) {
    launch();
    save("Orchard", {smallLine(1)});
    auto list = openList();
    ASSERT_TRUE(list);
    spoilDatabase();
    list->deleteNewMeasure(list->nMeasuresArray->front());
    settle();
    EXPECT_EQ(tableOf(*list).numberOfRows(0), 2);
    EXPECT_EQ(list->nMeasuresArray->size(), 1u);
    EXPECT_EQ(lastShownText(), "The measurement could not be deleted");
}

TEST_F(NewMesauresListViewControllerTest, RowsShowNameTimeAndThumbnail) {
    launch();
    const platform::Color red = platform::Color::rgba8(0xE5, 0x39, 0x35);
    const platform::Color blue = platform::Color::rgba8(0x1E, 0x88, 0xE5);
    librarytest::SavedMeasure none = save("Without a picture", {smallLine(1)});
    librarytest::SavedMeasure fromShape = save("From its shape", {smallLine(2)});
    librarytest::SavedMeasure fromFile = save("From its file", {smallLine(3)});
    for (const auto& m : {none, fromShape, fromFile})
        std::filesystem::remove(thumbnailPath(m.measure->newMeasureId));
    ASSERT_TRUE(platform::FileManager::writeAtomically(
        thumbnailPath(fromFile.measure->newMeasureId), solid(red).pngData()));
    // The file wins over a shape's picture.
    fromFile.measure->shapesArray[0]->shapeImg = std::make_shared<platform::Image>(solid(blue));
    fromShape.measure->shapesArray[0]->shapeImg = std::make_shared<platform::Image>(solid(blue));

    auto list = openList();
    ASSERT_TRUE(list);
    struct Row {
        const librarytest::SavedMeasure* m;
        std::optional<platform::Color> picture;
    } rows[] = {{&fromFile, red}, {&fromShape, blue}, {&none, std::nullopt}};
    for (int r = 0; r < 3; ++r) {
        const Row& row = rows[r];
        SCOPED_TRACE(row.m->measure->name);
        auto cell = rowAt<NewMeasureCell>(tableOf(*list), IndexPath::forRow(r, 0));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->nMeasure, row.m->measure);
        EXPECT_EQ(cell->delegate.lock(), list);
        EXPECT_EQ(cell->nameLabel.lock()->text(), row.m->measure->name);
        EXPECT_EQ(cell->statisticValueLabel.lock()->text(), row.m->measure->timestamp);
        const platform::Image shown = cell->protraitImgView.lock()->image();
        if (!row.picture) {
            EXPECT_TRUE(shown.isEmpty());
            continue;
        }
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.colorAt({20, 20}), *row.picture);
    }
    // The shape's picture was kept as the file for the next showing.
    const platform::Image written =
        platform::Image::fromPNGFile(thumbnailPath(fromShape.measure->newMeasureId));
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written.colorAt({20, 20}), blue);
    EXPECT_FALSE(std::filesystem::exists(thumbnailPath(none.measure->newMeasureId)));
}

// Was: a folder at a row's thumbnail name ended the app as the list opened
// (the PNG reader read a folder), and a FIFO there held it for ever. The
// list is opened in a child that its alarm ends if it waits.
TEST_F(NewMesauresListViewControllerTest, AFolderOrAFifoAtAThumbnailsNameShowsNoPicture) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    launch();
    const std::string mine = platform::appendPathComponent(home(), "mine");
    const testsupport::Obstacle kinds[] = {testsupport::Obstacle::FolderWithNote,
                                           testsupport::Obstacle::Fifo};
    std::vector<std::string> paths;
    for (int i = 0; i < 2; ++i) {
        librarytest::SavedMeasure m = save(platform::format("Field %d", i + 1), {smallLine(i)});
        for (const auto& shape : m.measure->shapesArray)
            shape->shapeImg = nullptr;  // no picture to fall back on
        paths.push_back(thumbnailPath(m.measure->newMeasureId));
        ASSERT_TRUE(testsupport::plantObstacle(paths.back(), kinds[i], mine));
    }
    EXPECT_EXIT(
        {
            ::alarm(20);
            auto list = openList();
            int wrong = !list;
            for (int r = 0; list && r < 2; ++r) {
                auto cell = rowAt<NewMeasureCell>(tableOf(*list), IndexPath::forRow(r, 0));
                wrong += !cell || !cell->protraitImgView.lock()->image().isEmpty();
            }
            wrong += !testsupport::untouched(paths[0], kinds[0], mine);
            wrong += !testsupport::untouched(paths[1], kinds[1], mine);
            std::_Exit(wrong);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(NewMesauresListViewControllerTest, PullingDownRedrawsWithoutReadingTheStore) {
    launch();
    librarytest::SavedMeasure m = save("Orchard", {smallLine(1)});
    auto list = openList();
    ASSERT_TRUE(list);
    platform::TableView& table = tableOf(*list);
    m.measure->name = "Renamed elsewhere";
    const size_t count = list->nMeasuresArray->size();

    const platform::Rect t = table.convertRectTo(table.bounds(), nullptr);
    std::vector<platform::Point> pull;
    for (int i = 0; i <= 20; ++i)
        pull.push_back({t.midX(), t.minY() + 20 + i * 10});
    fingers.drag(pull, 0.001);
    ASSERT_TRUE(list->rfCtrl->isRefreshing());
    settle(0.55);
    EXPECT_TRUE(list->rfCtrl->isRefreshing()) << "still turning for 0.618 s";
    auto row = rowAt<NewMeasureCell>(table, IndexPath::forRow(0, 0));
    EXPECT_EQ(row->nameLabel.lock()->text(), "Renamed elsewhere");
    EXPECT_EQ(list->nMeasuresArray->size(), count);
    settle(0.1);
    EXPECT_FALSE(list->rfCtrl->isRefreshing());
}

}  // namespace

// A database that could not be read used to show as an empty list, "No
// saved measurements yet", with a log line as the only report.
TEST_F(NewMesauresListViewControllerTest, ASavedListThatCannotBeReadSaysSo) {
    launch();
    save("Orchard", {smallLine(1)});
    const std::string path = AppGlobals::shared().databasePath;
    std::filesystem::rename(path, path + ".kept");
    std::mt19937 random(29);
    std::string bytes(8192, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random());
    ASSERT_TRUE(platform::FileManager::writeAtomically(path, bytes));
    relaunchApp();

    auto list = openList();
    ASSERT_TRUE(list);
    settle(0.2);
    auto button = list->noMeasuresBtn.lock();
    EXPECT_EQ(button->alpha(), 1);
    EXPECT_EQ(button->title(platform::ControlState::Normal),
              "The saved measurements could not be read");
    const platform::Image picture = shot("list-unreadable");
    EXPECT_TRUE(hasInk(picture, button->convertRectTo(button->bounds(), nullptr)));
    EXPECT_EQ(platform::FileManager::readFile(path), bytes);

    // The file back, the list reads it the next time it shows.
    std::filesystem::rename(path + ".kept", path);
    navigation()->popViewController(false);
    settle();
    list = openList();
    settle(0.2);
    EXPECT_EQ(tableOf(*list).numberOfRows(0), 2);
    EXPECT_EQ(list->noMeasuresBtn.lock()->alpha(), 0);
}

// Another program holding the file for a moment at launch used to leave the
// list empty until the app was started again.
TEST_F(NewMesauresListViewControllerTest, AShortLockAtLaunchIsWaitedFor) {
    launch();
    save("Orchard", {smallLine(1)});
    const std::string path = AppGlobals::shared().databasePath;
    delegate.reset();
    relaunch();
    testsupport::DatabaseLock lock(path);
    ASSERT_TRUE(lock.isHeld());
    lock.releaseAfter(0.3);
    {
        platform::LogCapture log;
        launch();
        // Not "not one the app can read" for a lock, nor a failed read.
        EXPECT_FALSE(log.contains("can read"));
        EXPECT_FALSE(log.contains("locked"));
    }
    ASSERT_EQ(AppGlobals::shared().savedMeasures->size(), 1u);
    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->noMeasuresBtn.lock()->alpha(), 0);
}

// Points stored with a position that is no place on the Earth (-inf, 1e308)
// used to reach the drawing of every map engine (a float-to-int overflow in
// the sanitizer build) and the shares ("-inf", 309 digits). They are now
// left out as the measurement opens, said once, and the file is kept as it
// is until the measurement is saved again.
TEST_F(NewMesauresListViewControllerTest, PointsWithNoPlaceAreLeftOutOfEveryScreenAndShare) {
    launch();
    auto polygon = librarytest::plainShape(ShapeTypePolygon,
                                           {{47.370, 8.540}, {47.371, 8.542}, {47.372, 8.540}});
    librarytest::SavedMeasure m = save("Orchard", {polygon, smallLine(3)});
    const ShapeList& spoilt = m.measure->shapesArray;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(AppGlobals::shared().databasePath.c_str(), &db), SQLITE_OK);
    const std::string sql = platform::format(
        "update point set lng = -9e999 where id = %ld; update point set lat = 1e308 where id = %ld",
        (*spoilt[0]->pointsArray)[1]->mId, (*spoilt[1]->pointsArray)[0]->mId);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const auto bytes = platform::FileManager::readFile(AppGlobals::shared().databasePath);
    relaunchApp();

    auto list = openList();
    ASSERT_TRUE(list);
    platform::LogCapture log;
    const size_t mark = platform::ProgressDisplay::shared().shownHistory().size();
    tapRow(tableOf(*list), IndexPath::forRow(0, 0));
    auto detail = std::dynamic_pointer_cast<NewMeasureViewController>(top());
    ASSERT_TRUE(detail);
    const auto& shown = platform::ProgressDisplay::shared().shownHistory();
    ASSERT_EQ(shown.size(), mark + 1);
    EXPECT_EQ(shown.back().status,
              "Points without a valid position are not shown; saving removes them");
    int reports = 0;
    for (const auto& line : log.lines())
        reports += line.find("no place on the Earth") != std::string::npos;
    EXPECT_EQ(reports, 1);

    const NewMeasureObj& opened = *detail->nMeasureObj;
    ASSERT_EQ(opened.shapesArray.size(), 2u);
    EXPECT_EQ(opened.shapesArray[0]->pointsArray->size(), 2u);
    EXPECT_EQ(opened.shapesArray[1]->pointsArray->size(), 1u);
    EXPECT_EQ(detail->pointsArray->size(), 3u);

    // Neither share holds anything but plain numbers.
    auto plain = [](const std::string& text) {
        return text.find("inf") == std::string::npos && text.find("nan") == std::string::npos &&
               text.find("e+") == std::string::npos &&
               text.find("00000000000000000000") == std::string::npos;
    };
    EXPECT_TRUE(plain(MeasureTextShare::pointListText(*detail->pointsArray)));
    const auto kmlPath = Toolbox::kmlPathObj(opened);
    ASSERT_TRUE(kmlPath);
    const auto kml = platform::FileManager::readFile(*kmlPath);
    ASSERT_TRUE(kml);
    EXPECT_TRUE(plain(std::string(kml->begin(), kml->end())));

    // Every engine draws what is left, on the detail's map and the measuring
    // screen, with its own KML.
    for (int64_t engine : {MapEngineAppleMapKit, MapEngineMapViewKit, MapEngineTileOverlay}) {
        SCOPED_TRACE(engine);
        AppGlobals::shared().mapEngine = engine;
        detail->tableView.lock()->reloadData();
        settle();
        shot(platform::format("list-leftout-detail-%ld", engine));
        detail->mapPressed();
        settle();
        auto measuring = std::dynamic_pointer_cast<VelmorantViewController>(top());
        ASSERT_TRUE(measuring);
        settle();
        shot(platform::format("list-leftout-measuring-%ld", engine));
        EXPECT_TRUE(plain(measuring->sharePointListText()));
        measuring->kmlSharePressed();
        settle();
        const auto written = platform::FileManager::readFile(*kmlPath);
        ASSERT_TRUE(written);
        EXPECT_TRUE(plain(std::string(written->begin(), written->end())));
        navigation()->popViewController(false);
        settle();
        ASSERT_EQ(top(), detail);
    }
    EXPECT_EQ(platform::FileManager::readFile(AppGlobals::shared().databasePath), bytes);
}

namespace {

// The file's names and colours columns of a measurement, read with a
// connection of the test's own.
std::pair<std::string, std::string> storedNamesAndColours(int64_t id) {
    sqlite3* db = nullptr;
    std::pair<std::string, std::string> columns;
    EXPECT_EQ(sqlite3_open(AppGlobals::shared().databasePath.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "select l1, l2 from plan where id = ?", -1, &select, nullptr),
              SQLITE_OK);
    sqlite3_bind_int64(select, 1, id);
    if (sqlite3_step(select) == SQLITE_ROW) {
        auto text = [&](int column) {
            const auto* t = sqlite3_column_text(select, column);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("<null>");
        };
        columns = {text(0), text(1)};
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return columns;
}

}  // namespace

// Deleting a shape's only point on the shape detail left the emptied shape's
// name and colour in the measurement: reopened, or saved again and reopened,
// each later shape took the name and colour of the shape before it (the
// fence came back as "Well" in #445566, and the file kept
// "Field###Well###Fence").
TEST_F(NewMesauresListViewControllerTest, AShapeEmptiedOnItsDetailTakesItsNameAndColourAlong) {
    launch();
    struct Case {
        const char* what;
        bool saveAtOnce;  // on the measurement detail, the emptied shape still in it
    } cases[] = {{"reopened", false}, {"saved at once, reopened", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto field = librarytest::plainShape(
            ShapeTypePolygon, {{47.3760, 8.5400}, {47.3770, 8.5420}, {47.3781, 8.5404}}, "Field",
            "#112233");
        auto well =
            librarytest::plainShape(ShapeTypeCircle, {{47.3790, 8.5410}}, "Well", "#445566");
        auto fence = librarytest::plainShape(ShapeTypeLine, {{47.3800, 8.5400}, {47.3800, 8.5430}},
                                             "Fence", "#778899");
        const int64_t id = save("Orchard", {field, well, fence}).measure->newMeasureId;

        auto list = openList();
        ASSERT_TRUE(list);
        tapRow(tableOf(*list), IndexPath::forRow(0, 0));
        auto detail = std::dynamic_pointer_cast<NewMeasureViewController>(top());
        ASSERT_TRUE(detail);
        tapRow(*detail->tableView.lock(),
               IndexPath::forRow(1, NewMeasureViewController::SectionShapes));
        auto shapeDetail = std::dynamic_pointer_cast<MeasurementViewController>(top());
        ASSERT_TRUE(shapeDetail);
        ASSERT_EQ(shapeDetail->measurement->name, "Well");
        tapRow(*shapeDetail->tableView.lock(), IndexPath::forRow(0, 2));
        auto pointDetail = std::dynamic_pointer_cast<MarkerViewController>(top());
        ASSERT_TRUE(pointDetail);
        tapRow(*pointDetail->tableView.lock(), IndexPath::forRow(1, 2));
        ASSERT_TRUE(platform::SystemSheet::presented<platform::AlertController>()->answer("Yes"));
        settle();
        ASSERT_EQ(top(), shapeDetail);
        navigation()->popViewController(false);
        settle();
        ASSERT_EQ(top(), detail);
        if (c.saveAtOnce)
            detail->savePressed(nullptr);
        navigation()->popViewController(false);
        settle();

        // Reopened in this session; then saved, and reopened after a relaunch
        // as the list reads it from the file.
        for (bool relaunched : {false, true}) {
            if (relaunched && c.saveAtOnce)
                break;
            SCOPED_TRACE(relaunched ? "saved again, relaunched" : "this session");
            if (relaunched) {
                relaunchApp();
                list = openList();
                ASSERT_TRUE(list);
            }
            tapRow(tableOf(*list), IndexPath::forRow(0, 0));
            auto reopened = std::dynamic_pointer_cast<NewMeasureViewController>(top());
            ASSERT_TRUE(reopened);
            const ShapeList& shapes = reopened->nMeasureObj->shapesArray;
            ASSERT_EQ(shapes.size(), 2u);
            EXPECT_EQ(shapes[0]->name, "Field");
            EXPECT_EQ(shapes[0]->strokeColor, "#112233");
            EXPECT_EQ(shapes[0]->pointsArray->size(), 3u);
            EXPECT_EQ(shapes[1]->shapeType, ShapeTypeLine);
            EXPECT_EQ(shapes[1]->name, "Fence");           // was "Well"
            EXPECT_EQ(shapes[1]->strokeColor, "#778899");  // was "#445566"
            EXPECT_EQ(shapes[1]->pointsArray->size(), 2u);
            EXPECT_EQ(storedNamesAndColours(id), std::make_pair(std::string("Field###Fence"),
                                                                std::string("#112233####778899")));
            if (!relaunched)
                reopened->savePressed(nullptr);
            navigation()->popViewController(false);
            settle();
        }
        navigation()->popViewController(false);
        settle();
    }
}

// The measuring screen's table draws a shape's picture 36 points wide; a
// save on the measurement detail after it made that the list's thumbnail,
// 108 pixels shown 72 points (216 pixels) wide, blurred.
TEST_F(NewMesauresListViewControllerTest, ASaveOnTheDetailWritesTheThumbnailForTheList) {
    launch();
    auto field = librarytest::plainShape(
        ShapeTypePolygon, {{47.3760, 8.5400}, {47.3770, 8.5420}, {47.3781, 8.5404}}, "Field");
    const int64_t id = save("Orchard", {field}).measure->newMeasureId;
    auto list = openList();
    ASSERT_TRUE(list);
    tapRow(tableOf(*list), IndexPath::forRow(0, 0));
    auto detail = std::dynamic_pointer_cast<NewMeasureViewController>(top());
    ASSERT_TRUE(detail);
    auto& shape = *detail->nMeasureObj->shapesArray.front();
    shape.shapeImg = VECoreManager::getShapeScreenshot(shape, {36, 36});
    ASSERT_TRUE(shape.shapeImg);
    detail->savePressed(nullptr);
    const platform::Image thumbnail = platform::Image::fromPNGFile(thumbnailPath(id));
    const double scale = platform::Screen::main().scale();
    EXPECT_EQ(thumbnail.pixelWidth(),
              static_cast<int>(NewMeasureCell::thumbnailSize().width * scale));
}

// A corner deleted on the shape detail left the shape's picture as it was:
// the measurement's shape row and the list's thumbnail kept showing the
// whole square, also after a save, until the measurement was opened and
// saved once more.
TEST_F(NewMesauresListViewControllerTest, APointDeletedOnTheShapeDetailLeavesItsPictures) {
    launch();
    // A square, north up in its picture: deleting its south-east corner
    // leaves a triangle whose south-east half is empty.
    auto square = librarytest::plainShape(
        ShapeTypePolygon,
        {{47.3790, 8.5400}, {47.3790, 8.5430}, {47.3770, 8.5430}, {47.3770, 8.5400}});
    square->shapeImg = VECoreManager::getShapeScreenshot(*square, NewMeasureCell::thumbnailSize());
    const int64_t id = save("Orchard", {square}).measure->newMeasureId;
    // Inside the square, and inside the triangle too (north-west); inside
    // the square only (south-east), in a picture with a margin round the
    // shape.
    auto covers = [](const platform::Image& picture, double x, double y) {
        const platform::Size size = picture.size();
        return picture.colorAt({size.width * x, size.height * y}).alpha > 0.5;
    };
    auto expectTriangle = [&](const platform::Image& picture, const char* which) {
        SCOPED_TRACE(which);
        ASSERT_FALSE(picture.isEmpty());
        EXPECT_TRUE(covers(picture, 0.3, 0.3));
        EXPECT_FALSE(covers(picture, 0.75, 0.75));  // was covered
    };
    const platform::Image before = platform::Image::fromPNGFile(thumbnailPath(id));
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(covers(before, 0.3, 0.3) && covers(before, 0.75, 0.75));

    auto list = openList();
    ASSERT_TRUE(list);
    tapRow(tableOf(*list), IndexPath::forRow(0, 0));
    auto detail = std::dynamic_pointer_cast<NewMeasureViewController>(top());
    ASSERT_TRUE(detail);
    tapRow(*detail->tableView.lock(),
           IndexPath::forRow(0, NewMeasureViewController::SectionShapes));
    auto shapeDetail = std::dynamic_pointer_cast<MeasurementViewController>(top());
    ASSERT_TRUE(shapeDetail);
    tapRow(*shapeDetail->tableView.lock(), IndexPath::forRow(0, 4));  // point 3
    auto pointDetail = std::dynamic_pointer_cast<MarkerViewController>(top());
    ASSERT_TRUE(pointDetail);
    tapRow(*pointDetail->tableView.lock(), IndexPath::forRow(1, 2));
    ASSERT_TRUE(platform::SystemSheet::presented<platform::AlertController>()->answer("Yes"));
    settle();
    navigation()->popViewController(false);
    settle();

    const auto& shape = detail->nMeasureObj->shapesArray.front();
    ASSERT_TRUE(shape->shapeImg);
    expectTriangle(*shape->shapeImg, "the shape's row");
    expectTriangle(platform::Image::fromPNGFile(thumbnailPath(id)), "the thumbnail file");
    navigation()->popViewController(false);
    settle();
    auto row = rowAt<NewMeasureCell>(tableOf(*list), IndexPath::forRow(0, 0));
    ASSERT_TRUE(row);
    expectTriangle(row->protraitImgView.lock()->image(), "the list's row");
}
