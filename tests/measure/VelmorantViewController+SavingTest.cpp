// Saving from the measuring screen: the save and share menu, the store
// reached once per save, the detail screen opened only after a stored save,
// a failing store, and what the detail screens report back.

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "core/VEDataMgr.hpp"
#include "kit/SFCSBView.hpp"
#include "library/MeasurementViewController.hpp"
#include "library/NewMeasureCell.hpp"
#include "library/NewMeasureViewController.hpp"
#include "measure/VELine.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/FeedbackGenerator.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/sheets/PhotoLibrary.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"

namespace {

using platform::Coordinate;
using platform::ProgressDisplay;
using screen::kZurich;

// A field of three corners near Zurich and a line beside it.
const std::vector<Coordinate> kField{{47.3760, 8.5400}, {47.3781, 8.5404}, {47.3770, 8.5440}};
const std::vector<Coordinate> kLine{{47.3750, 8.5380}, {47.3752, 8.5450}};

class VelmorantViewControllerSavingTest : public screen::MeasuringScreenTest {
  protected:
    void SetUp() override {
        MeasuringScreenTest::SetUp();
        launch();
        showRegion(kZurich, 0.02);
    }

    // One text of the first column per row, read with SQLite itself.
    static std::vector<std::string> column(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(AppGlobals::shared().databasePath.c_str(), &db, SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return out;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(stmt, 0);
                out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }

    static std::string documentsFile(const std::string& name) {
        return platform::appendPathComponent(platform::documentsDirectory(), name);
    }

    static platform::PlayedFeedback lastFeedback() {
        const auto& played = platform::FeedbackGenerator::played();
        return played.empty() ? platform::PlayedFeedback{} : played.back();
    }

    // The field measured as the first shape.
    std::shared_ptr<MeasurementObj> measureField() {
        auto field = screen()->nMeasureObj->shapesArray.front();
        placeAt(field, kField);
        return field;
    }
};

TEST_F(VelmorantViewControllerSavingTest, NothingToSaveIsRefusedWithoutAMenu) {
    auto s = screen();
    tapView(s->saveBtn);
    EXPECT_FALSE(s->popMenu);
    EXPECT_EQ(ProgressDisplay::shared().shownHistory().back(),
              (ProgressDisplay::Shown{ProgressDisplay::Kind::Text, "Nothing to do yet"}));
    EXPECT_EQ(lastFeedback().kind, platform::PlayedFeedback::Kind::Notification);
    EXPECT_EQ(lastFeedback().value, static_cast<int>(platform::NotificationFeedbackType::Error));
    EXPECT_FALSE(s->saveNewMeasure());
    EXPECT_TRUE(column("select id from plan").empty());
}

TEST_F(VelmorantViewControllerSavingTest, TheSaveRowStoresOnceAndOpensTheDetailWithTheSameObjects) {
    auto s = screen();
    measureField();
    s->nMeasureObj->name = "North field";

    tapView(s->saveBtn);
    ASSERT_TRUE(s->popMenu);
    EXPECT_EQ(s->popMenu->tag(), 1);
    EXPECT_EQ(s->popMenu->titles,
              (std::vector<std::string>{"Share as KML", "Share screenshot", "Share map picture",
                                        "Share as text", "Save measurement"}));
    EXPECT_EQ(s->popMenu->icons.size(), 5u);
    for (const auto& icon : s->popMenu->icons)
        EXPECT_FALSE(icon.isEmpty());
    chooseMenuRow(4);
    settle(1);

    const std::vector<std::string> ids = column("select id from plan");
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(column("select name from plan"), std::vector<std::string>{"North field"});
    EXPECT_EQ(column("select count(*) from point"), std::vector<std::string>{"3"});
    EXPECT_EQ(std::to_string(s->nMeasureObj->newMeasureId), ids[0]);
    EXPECT_EQ(AppGlobals::shared().savedMeasures->front(), s->nMeasureObj);

    // The detail screen shows the very objects the map screen edits.
    auto detail =
        std::dynamic_pointer_cast<NewMeasureViewController>(navigation()->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->layoutName(), "NewMeasureViewController");
    EXPECT_EQ(detail->nMeasureObj, s->nMeasureObj);
    EXPECT_EQ(detail->pointsArray, s->pointsArray);
    EXPECT_EQ(detail->delegate.lock().get(),
              static_cast<NewMeasureViewControllerDelegate*>(s.get()));

    // The first shape's picture goes to the photo library and becomes the
    // list thumbnail, named by the stored id; never "0.png".
    EXPECT_EQ(platform::PhotoLibrary::savedPictures().size(), 1u);
    EXPECT_TRUE(platform::FileManager::fileExists(documentsFile(ids[0] + ".png")));
    EXPECT_FALSE(platform::FileManager::fileExists(documentsFile("0.png")));
    EXPECT_TRUE(s->nMeasureObj->shapesArray.front()->shapeImg);
    // Drawn for the list's picture. Was: as large as the field on the
    // screen, whatever the list showed of it.
    const platform::Image thumbnail = platform::Image::fromPNGFile(documentsFile(ids[0] + ".png"));
    const double scale = platform::Screen::main().scale();
    EXPECT_EQ(thumbnail.pixelWidth(),
              static_cast<int>(NewMeasureCell::thumbnailSize().width * scale));
    EXPECT_EQ(thumbnail.pixelHeight(),
              static_cast<int>(NewMeasureCell::thumbnailSize().height * scale));
    EXPECT_EQ(ProgressDisplay::shared().shownHistory().back(),
              (ProgressDisplay::Shown{ProgressDisplay::Kind::Text, "Saved"}));
    EXPECT_FALSE(s->centerDisplayBtn->isHidden());

    // Saving again, unchanged, updates the same row.
    ASSERT_TRUE(s->saveNewMeasure());
    EXPECT_EQ(column("select id from plan"), ids);
    EXPECT_EQ(column("select count(*) from point"), std::vector<std::string>{"3"});
}

// The photo library used to get the list's small picture (72 × 72 points);
// it gets the first shape as large as it stands on the screen, its box 1.2
// times as large, at the screen's scale.
TEST_F(VelmorantViewControllerSavingTest, ThePhotoIsTheFirstShapeAtItsSizeOnTheScreen) {
    auto s = screen();
    measureField();
    ASSERT_TRUE(s->saveNewMeasure());

    // Where the field's corners stand on the map the save fitted.
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const Coordinate& c : kField) {
        const platform::Point p = s->mapView->pointForCoordinate(c, s->view().get());
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const double scale = platform::Screen::main().scale();
    const std::vector<std::string> photos = platform::PhotoLibrary::savedPictures();
    ASSERT_EQ(photos.size(), 1u);
    const platform::Image photo = platform::Image::fromPNGFile(photos[0]);
    EXPECT_NEAR(photo.pixelWidth(), (maxX - minX) * 1.2 * scale, 1);
    EXPECT_NEAR(photo.pixelHeight(), (maxY - minY) * 1.2 * scale, 1);
    EXPECT_GT(photo.pixelWidth(), NewMeasureCell::thumbnailSize().width * scale);
    // Its middle is the field's colour.
    EXPECT_TRUE(colorNear(photo.pixelColor(photo.pixelWidth() / 2, photo.pixelHeight() / 2),
                          platform::Color::rgba8(60, 185, 0)));
    // The list keeps its own small picture.
    const platform::Image thumbnail = platform::Image::fromPNGFile(
        documentsFile(std::to_string(s->nMeasureObj->newMeasureId) + ".png"));
    EXPECT_EQ(thumbnail.pixelWidth(),
              static_cast<int>(NewMeasureCell::thumbnailSize().width * scale));
}

// A photo library that could not take the picture used to end in "Saved"
// alone, the picture lost without a word. The measurement is stored all the
// same, and the person is told the picture was not kept.
TEST_F(VelmorantViewControllerSavingTest, APictureThePhotoLibraryRefusesIsSaidAndTheSaveStands) {
    auto s = screen();
    measureField();
    // A file where the photo library's folder should be (a folder without
    // write permission would not stop a test run as root).
    const std::string pictures =
        platform::appendPathComponent(platform::appHomeDirectory(), "Pictures");
    platform::FileManager::removeItem(pictures);
    ASSERT_TRUE(platform::FileManager::writeAtomically(pictures, std::string("not a folder")));

    ASSERT_TRUE(s->saveNewMeasure());
    settle(1);
    EXPECT_EQ(column("select count(*) from point"), std::vector<std::string>{"3"});
    EXPECT_EQ(AppGlobals::shared().savedMeasures->front(), s->nMeasureObj);
    EXPECT_TRUE(platform::PhotoLibrary::savedPictures().empty());
    const auto& shown = ProgressDisplay::shared().shownHistory();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2],
              (ProgressDisplay::Shown{ProgressDisplay::Kind::Text, "Saved"}));
    EXPECT_EQ(shown.back(), (ProgressDisplay::Shown{
                                ProgressDisplay::Kind::Text,
                                "Saved, but the picture could not be added to the photo library"}));
    // The detail screen of the stored measurement opened as after any save.
    EXPECT_TRUE(
        std::dynamic_pointer_cast<NewMeasureViewController>(navigation()->topViewController()));
}

TEST_F(VelmorantViewControllerSavingTest, InEditModeTheMapScreenStaysAfterASave) {
    auto s = screen();
    measureField();
    s->isEdit = true;
    ASSERT_TRUE(s->saveNewMeasure());
    settle(1);
    EXPECT_EQ(navigation()->viewControllers().size(), 1u);
    EXPECT_EQ(column("select count(*) from plan"), std::vector<std::string>{"1"});
}

// A save the store refuses (here: the database file is gone) used to end
// like a stored one: the spinner stayed up, the picture went to the photo
// library and "0.png" to the documents, and the detail screen opened on a
// measurement that was nowhere stored (2 screens on the stack).
TEST_F(VelmorantViewControllerSavingTest, AFailedSaveSaysSoAndWritesAndOpensNothing) {
    auto s = screen();
    measureField();
    ASSERT_TRUE(platform::FileManager::removeItem(AppGlobals::shared().databasePath));

    EXPECT_FALSE(s->saveNewMeasure());
    settle(1);
    EXPECT_EQ(ProgressDisplay::shared().shownHistory().back(),
              (ProgressDisplay::Shown{ProgressDisplay::Kind::Text,
                                      "The measurement could not be saved"}));
    EXPECT_EQ(lastFeedback().value, static_cast<int>(platform::NotificationFeedbackType::Error));
    EXPECT_EQ(navigation()->viewControllers().size(), 1u);
    EXPECT_TRUE(platform::PhotoLibrary::savedPictures().empty());
    EXPECT_FALSE(platform::FileManager::fileExists(documentsFile("0.png")));
    EXPECT_EQ(s->nMeasureObj->newMeasureId, 0);
    EXPECT_TRUE(AppGlobals::shared().savedMeasures->empty());
    // The map is usable again: the centre mark is back.
    EXPECT_FALSE(s->centerDisplayBtn->isHidden());
}

TEST_F(VelmorantViewControllerSavingTest, TheSaveNotificationOnlyStores) {
    auto s = screen();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(kNotificationSaveNewMeasurement);
    settle(0.5);
    EXPECT_TRUE(column("select id from plan").empty());
    EXPECT_TRUE(ProgressDisplay::shared().shownHistory().empty());

    measureField();
    center.post(kNotificationSaveNewMeasurement);
    settle(0.5);
    EXPECT_EQ(column("select count(*) from plan"), std::vector<std::string>{"1"});
    EXPECT_EQ(navigation()->viewControllers().size(), 1u);
}

// Deleting a saved measurement on its detail screen used to leave the same
// record on the map screen: its name, description and phone came back on the
// next save ("North field" stored again).
TEST_F(VelmorantViewControllerSavingTest, ADeletedMeasurementLeavesAFreshOneBehind) {
    auto s = screen();
    measureField();
    auto old = s->nMeasureObj;
    old->name = "North field";
    old->describe = "by the river";
    old->phone = "+41 44 000 00 00";
    const MarkerListRef points = s->pointsArray;
    ASSERT_TRUE(s->saveNewMeasure());
    settle(1);

    // What the detail screen does: the store deletes, then it tells its
    // delegate and closes.
    auto detail =
        std::dynamic_pointer_cast<NewMeasureViewController>(navigation()->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(VEDataMgr::deleteNewMeasure(detail->nMeasureObj));
    detail->delegate.lock()->deleteNewMeasure(detail->nMeasureObj);
    navigation()->popViewController(false);
    settle(1);

    EXPECT_NE(s->nMeasureObj, old);
    EXPECT_EQ(s->nMeasureObj->name, "Unnamed");
    EXPECT_EQ(s->nMeasureObj->phone, "");
    ASSERT_EQ(s->nMeasureObj->shapesArray.size(), 1u);
    EXPECT_EQ(s->nMeasureObj->shapesArray[0]->shapeType, AppGlobals::shared().selectedToolIndex);
    EXPECT_TRUE(s->nMeasureObj->shapesArray[0]->pointsArray->empty());
    EXPECT_EQ(s->shapeSelectedIdx, 1);
    EXPECT_EQ(s->pointsArray, points);
    EXPECT_TRUE(s->pointsArray->empty());

    placeAt(s->nMeasureObj->shapesArray[0], kField);
    ASSERT_TRUE(s->saveNewMeasure());
    EXPECT_EQ(column("select name from plan"), std::vector<std::string>{"Unnamed"});
    EXPECT_EQ(column("select describe from plan"), std::vector<std::string>{""});
}

TEST_F(VelmorantViewControllerSavingTest, ADeletedShapeLeavesTheMapAndTheSelectionFollows) {
    auto s = screen();
    auto field = measureField();
    AppGlobals::shared().selectedToolIndex = ShapeTypeLine;
    s->createMeasurement(false);
    auto line = s->nMeasureObj->shapesArray.back();
    placeAt(line, kLine);
    ASSERT_EQ(s->shapeSelectedIdx, 2);
    ASSERT_FALSE(labelsOf(line->shapeId).empty());

    // What the shape detail does: tell the delegate while the shape is still
    // in the model, take it out, tell the delegate again.
    s->deleteMeasurementShape(line);
    for (const auto& point : *line->pointsArray) {
        const auto& shown = s->mapView->annotations();
        EXPECT_EQ(std::find(shown.begin(), shown.end(), point), shown.end());
    }
    EXPECT_TRUE(labelsOf(line->shapeId).empty());
    for (const auto& overlay : overlaysOf<VELine>())
        EXPECT_NE(overlay->lineId, line->shapeId);
    // The field keeps its drawings.
    EXPECT_FALSE(labelsOf(field->shapeId).empty());

    auto& points = *s->pointsArray;
    points.erase(std::remove_if(points.begin(), points.end(),
                                [&](const auto& p) { return p->shapeId == line->shapeId; }),
                 points.end());
    s->nMeasureObj->shapesArray.pop_back();
    s->updateNewMeasure();
    EXPECT_EQ(s->shapeSelectedIdx, 1);
    EXPECT_GT(field->statObj->areaValue, 0);
}

// A shape whose only point is deleted here goes, and its name and colour go
// with it: saved and read back, the shape after it keeps its own. On the
// shape detail the map opened, the store deletes the point's row at once;
// read back before any save, the fence used to take the name "Well" and its
// colour there.
TEST_F(VelmorantViewControllerSavingTest, AnEmptiedShapeTakesItsNameAndColourAlong) {
    auto s = screen();
    s->isEdit = true;  // the map stays after each save
    const struct {
        const char* what;
        bool onShapeDetail;
    } cases[] = {{"the point's panel", false}, {"the shape detail", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s->clearPressed();
        auto field = s->nMeasureObj->shapesArray.front();
        field->shapeType = ShapeTypePolygon;
        field->name = "Field";
        field->strokeColor = "#112233";
        placeAt(field, kField);
        auto well = appendShape(ShapeTypeCircle, 1, "#445566");
        well->name = "Well";
        placeAt(well, {{47.3790, 8.5410}});
        auto fence = appendShape(ShapeTypeLine, 2, "#778899");
        fence->name = "Fence";
        placeAt(fence, kLine);
        ASSERT_TRUE(s->saveNewMeasure());
        settle(1);
        const std::shared_ptr<NewMeasureObj> m = s->nMeasureObj;

        // What the saved list opens: the shapes read back from the file.
        auto expectReadBack = [&] {
            auto reread = std::make_shared<NewMeasureObj>(*m);
            ASSERT_TRUE(VEDataMgr::loadNewMeasureShapes(reread));
            ASSERT_EQ(reread->shapesArray.size(), 2u);
            EXPECT_EQ(reread->shapesArray[0]->name, "Field");
            EXPECT_EQ(reread->shapesArray[1]->name, "Fence");
            EXPECT_EQ(reread->shapesArray[1]->strokeColor, "#778899");
            EXPECT_EQ(column("select l1 from plan where id = " + std::to_string(m->newMeasureId)),
                      std::vector<std::string>{"Field###Fence"});
        };
        const auto point = well->pointsArray->front();
        if (c.onShapeDetail) {
            auto detail = std::make_shared<MeasurementViewController>("MeasurementViewController");
            detail->delegate = s;
            detail->nMeasureObj = m;
            detail->pointsArray = s->pointsArray;
            detail->measurement = well;
            navigation()->pushViewController(detail, false);
            settle();
            detail->deleteMarker(point);  // as its point detail asks
            navigation()->popViewController(false);
            settle();
            expectReadBack();
        } else {
            s->deleteMarkerBtn->setTag(point->mId);
            s->deleteMarkerPressed(s->deleteMarkerBtn);
        }
        EXPECT_EQ(m->shapesArray.size(), 2u);
        ASSERT_TRUE(s->saveNewMeasure());
        settle(1);
        expectReadBack();
    }
}

}  // namespace
