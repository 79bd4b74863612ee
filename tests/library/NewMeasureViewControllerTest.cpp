// The measurement detail pushed the way the saved list and the measuring
// screen push it, driven with a finger on its rows.

#include "library/NewMeasureViewController.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include "kit/MaterialDesignColor.hpp"
#include "library/ActionCell.hpp"
#include "library/MeasurementCell.hpp"
#include "library/MeasurementDescViewController.hpp"
#include "library/MeasurementEditViewController.hpp"
#include "library/MeasurementPhoneViewController.hpp"
#include "library/MeasurementViewController.hpp"
#include "library/NewMeasureMapCell.hpp"
#include "library/PointImgCell.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/ui/FeedbackGenerator.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/sheets/ActivityViewController.hpp"
#include "platform/ui/sheets/AlertController.hpp"
#include "platform/ui/sheets/DocumentInteractionController.hpp"
#include "platform/ui/sheets/Outbox.hpp"
#include "tests/library/SavedMeasureFixture.hpp"

namespace {

using platform::IndexPath;

// Stands in for the measuring screen that opened the detail after a save.
class DeleteListener : public NewMeasureViewControllerDelegate {
  public:
    // Records each measurement the detail reports as deleted. Tests check it was told exactly
    // once, or not at all when it was not the delegate.
    void deleteNewMeasure(const std::shared_ptr<NewMeasureObj>& measure) override {
        deleted.push_back(measure);
    }
    std::vector<std::shared_ptr<NewMeasureObj>> deleted;
};

// Saving, launching, tapping rows and the navigation checks used below come from
// librarytest::SavedMeasureTest.
class NewMeasureViewControllerTest : public librarytest::SavedMeasureTest {
  protected:
    // An orchard with a pond (a polygon of 4 points) and a fence (a line of
    // 3 points), saved.
    librarytest::SavedMeasure saveOrchard() {
        // The pond and the fence are named plain shapes built from raw coordinates. After save(),
        // the phone and the description are set on the returned measure.
        auto pond = librarytest::plainShape(
            ShapeTypePolygon,
            {{47.3769, 8.5417}, {47.3776, 8.5426}, {47.3781, 8.5413}, {47.3772, 8.5407}}, "Pond");
        auto fence = librarytest::plainShape(
            ShapeTypeLine, {{47.3790, 8.5400}, {47.3790, 8.5430}, {47.3800, 8.5430}}, "Fence");
        librarytest::SavedMeasure m = save("Orchard", {pond, fence});
        m.measure->phone = "+41 44 555 01 23";
        m.measure->describe = "Fenced on three sides";
        return m;
    }

    // Picks the tablet layout when isPad is set. It sets the measure, its points, the mode and the
    // delegate before pushing, so the rows built on showing see them. A null delegate is how the
    // list-style cases below push it.
    std::shared_ptr<NewMeasureViewController> pushDetail(
        const librarytest::SavedMeasure& m, bool isEdit,
        const std::shared_ptr<NewMeasureViewControllerDelegate>& delegate = nullptr) {
        auto detail = std::make_shared<NewMeasureViewController>(AppGlobals::shared().isPad
                                                                     ? "NewMeasureViewControllerPad"
                                                                     : "NewMeasureViewController");
        detail->nMeasureObj = m.measure;
        detail->pointsArray = m.points;
        detail->isEdit = isEdit;
        detail->delegate = delegate;
        push(detail);
        return detail;
    }

    // The table is held weakly and the locked pointer is dereferenced directly, so callers need a
    // detail that is still loaded.
    static platform::TableView& tableOf(const NewMeasureViewController& detail) {
        return *detail.tableView.lock();
    }

    // Compares PNG bytes with the named image. An empty shown image never matches.
    static bool sameImage(const platform::Image& shown, const char* name) {
        return !shown.isEmpty() && shown.pngData() == platform::imageNamed(name).pngData();
    }

    // Haptic feedback played so far. Tests compare it before and after a tap to see that each tap
    // plays exactly one.
    static size_t feedbackCount() { return platform::FeedbackGenerator::played().size(); }
};

// On phone, then tablet, checks four sections: the map, four properties, one row per shape and
// three actions. Row heights and the actions header are sized per device.
TEST_F(NewMeasureViewControllerTest, RowsOfEachSectionOnEachDevice) {
    for (const char* device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        launch(device);
        const bool pad = AppGlobals::shared().isPad;
        librarytest::SavedMeasure m = saveOrchard();
        auto detail = pushDetail(m, true);
        platform::TableView& table = tableOf(*detail);
        EXPECT_EQ(detail->titleLabel.lock()->text(), "Measurement");

        ASSERT_EQ(table.numberOfSections(), 4);
        EXPECT_EQ(table.numberOfRows(0), 1);
        EXPECT_EQ(table.numberOfRows(1), 4);
        EXPECT_EQ(table.numberOfRows(2), 2);
        EXPECT_EQ(table.numberOfRows(3), 3);
        // First-row heights per section: map 240 or 380, properties and actions 54 or 88, shapes
        // 100 or 200.
        const double heights[] = {pad ? 380.0 : 240.0, pad ? 88.0 : 54.0, pad ? 200.0 : 100.0,
                                  pad ? 88.0 : 54.0};
        for (int s = 0; s < 4; ++s)
            EXPECT_DOUBLE_EQ(table.rectForRow(IndexPath::forRow(0, s)).height(), heights[s]);
        // Only the actions have a header.
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(table.rectForHeader(s).height(), 0) << "section " << s;
        EXPECT_DOUBLE_EQ(table.rectForHeader(3).height(), pad ? 60 : 30);

        // The map row is the same cell as detail->mapCell. It shares the very measure and points
        // objects and reports to the detail as its delegate.
        auto map = rowAt<NewMeasureMapCell>(table, IndexPath::forRow(0, 0));
        ASSERT_TRUE(map);
        EXPECT_EQ(detail->mapCell, map);
        EXPECT_EQ(map->nMeasure, m.measure);
        EXPECT_EQ(map->pointsArray, m.points);
        EXPECT_EQ(map->delegate.lock(), detail);

        // Property rows pair an icon name with a value. They show no title and no background view,
        // and flag only the first and last rows.
        struct Property {
            const char* icon;
            const char* value;
        } properties[] = {{"properity_name", "Orchard"},
                          {"properity_phone", "+41 44 555 01 23"},
                          {"properity_estate", "Fenced on three sides"},
                          {"properity_timestamp", m.measure->timestamp.c_str()}};
        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE(r);
            auto row = rowAt<PointImgCell>(table, IndexPath::forRow(r, 1));
            ASSERT_TRUE(row);
            EXPECT_TRUE(sameImage(row->logoImgView.lock()->image(), properties[r].icon));
            EXPECT_EQ(row->valueLabel.lock()->text(), properties[r].value);
            EXPECT_EQ(row->titleLabel.lock()->text(), "");
            EXPECT_TRUE(row->bgColorView.lock()->isHidden());
            EXPECT_EQ(row->isFirstCell(), r == 0);
            EXPECT_EQ(row->isLastCell(), r == 3);
        }
        // A non-empty timestamp keeps the fourth row's value check from passing on two empty
        // strings.
        EXPECT_FALSE(m.measure->timestamp.empty());

        // Shape rows follow shapesArray order and show each shape's name.
        for (int r = 0; r < 2; ++r) {
            auto row = rowAt<MeasurementCell>(table, IndexPath::forRow(r, 2));
            ASSERT_TRUE(row);
            EXPECT_EQ(row->measurement, m.measure->shapesArray[static_cast<size_t>(r)]);
            EXPECT_EQ(row->nameLabel.lock()->text(), r == 0 ? "Pond" : "Fence");
        }

        struct Action {
            const char* icon;
            const char* title;
            const char* indicator;
        } actions[] = {{"menu_kml", "Share as KML", "indicator"},
                       {"menu_share", "Share as text", "indicator"},
                       {"delete", "Delete", "indicator_white"}};
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(r);
            auto row = rowAt<ActionCell>(table, IndexPath::forRow(r, 3));
            ASSERT_TRUE(row);
            EXPECT_TRUE(sameImage(row->idxImgView.lock()->image(), actions[r].icon));
            EXPECT_TRUE(sameImage(row->indicator.lock()->image(), actions[r].indicator));
            EXPECT_EQ(row->nameLabel.lock()->text(), actions[r].title);
            EXPECT_TRUE(row->valueLabel.lock()->isHidden());
            // Only the Delete row, the last one, has white text on red600; the others are black on
            // white.
            const bool del = r == 2;
            EXPECT_EQ(row->nameLabel.lock()->textColor(),
                      del ? platform::Color::whiteColor() : platform::Color::black());
            EXPECT_EQ(row->bgView.lock()->backgroundColor(),
                      del ? MaterialDesignColor::red600() : platform::Color::whiteColor());
            EXPECT_EQ(row->isFirstCell(), r == 0);
            EXPECT_EQ(row->isLastCell(), del);
        }
        // Scrolling to the actions lays out section 3's header. Its single label reads Actions and
        // is inset 15 points each side on phone and 30 on tablet, so on phone its width is the
        // table's minus 30.
        table.scrollToRow(IndexPath::forRow(0, 3), platform::TableViewScrollPosition::Top, false);
        table.layoutIfNeeded();
        auto header = table.headerView(3);
        ASSERT_TRUE(header);
        ASSERT_EQ(header->subviews().size(), 1u);
        auto title = std::dynamic_pointer_cast<platform::Label>(header->subviews().front());
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), "Actions");
        EXPECT_DOUBLE_EQ(title->frame().minX(), pad ? 30 : 15);
        EXPECT_DOUBLE_EQ(title->frame().width(), table.bounds().width() - 2 * (pad ? 30 : 15));

        // Resets and relaunches, so the tablet pass starts from a fresh launch.
        delegate.reset();
        relaunch();
    }
}

// A measurement with no shapes keeps all four sections; only the shape section is empty.
TEST_F(NewMeasureViewControllerTest, AMeasurementWithoutShapesShowsAnEmptyShapeSection) {
    launch();
    librarytest::SavedMeasure m = librarytest::measureWith("Empty", {});
    auto detail = pushDetail(m, false);
    platform::TableView& table = tableOf(*detail);
    EXPECT_EQ(table.numberOfSections(), 4);
    EXPECT_EQ(table.numberOfRows(0), 1);
    EXPECT_EQ(table.numberOfRows(1), 4);
    EXPECT_EQ(table.numberOfRows(2), 0);
    EXPECT_EQ(table.numberOfRows(3), 3);
}

// Pushing the detail measures typed shapes once. The line gets its length, the untyped shape keeps
// its preset 42, and coming back from another screen does not measure again.
TEST_F(NewMeasureViewControllerTest, LoadingMeasuresEachShapeOnce) {
    launch();
    auto line = librarytest::plainShape(ShapeTypeLine, {{47.0, 8.0}, {47.01, 8.0}, {47.01, 8.02}});
    auto untyped = librarytest::plainShape(ShapeTypeUntyped, {{47.0, 8.0}, {47.5, 8.5}});
    untyped->statObj->distanceValue = 42;
    librarytest::SavedMeasure m = librarytest::measureWith("Walk", {line, untyped});
    // Zero before the push, so the value checked below can only come from loading the detail.
    ASSERT_EQ(line->statObj->distanceValue, 0);
    pushDetail(m, false);

    // The sides on the WGS-84 ellipsoid.
    const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
    // The sides are 0.01° of latitude, about 1.1 km, and 0.02° of longitude at 47.01°, about 1.5
    // km. The relative tolerance of 1e-6 allows a few millimetres.
    double side1 = 0, side2 = 0;
    g.Inverse(47.0, 8.0, 47.01, 8.0, side1);
    g.Inverse(47.01, 8.0, 47.01, 8.02, side2);
    EXPECT_NEAR(line->statObj->distanceValue, side1 + side2, 1e-6 * (side1 + side2));
    // An untyped shape keeps what it had.
    EXPECT_EQ(untyped->statObj->distanceValue, 42);

    // Coming back does not measure again: a value set since stays.
    line->statObj->distanceValue = 7;
    // Pushing and popping an editor returns to the detail. The 7 set beforehand must survive that
    // return.
    auto editor = std::make_shared<MeasurementEditViewController>("MeasurementEditViewController");
    editor->measure = m.measure;
    push(editor);
    navigation()->popViewController(false);
    settle();
    EXPECT_EQ(line->statObj->distanceValue, 7);
}

TEST_F(NewMeasureViewControllerTest, EachRowOpensItsScreen) {
    launch();
    librarytest::SavedMeasure m = saveOrchard();
    auto detail = pushDetail(m, true);
    platform::TableView& table = tableOf(*detail);
    // 0.3f widened to double differs from the double 0.3 in its last bits. durationSeconds is
    // compared with == below, so the expected value is built this way.
    const double fade = static_cast<double>(0.3f);

    struct Case {
        IndexPath row;
        // What is on top afterwards: the detail itself when nothing opens.
        std::function<bool(const std::shared_ptr<platform::ViewController>&)> isExpected;
        const char* layout;
        platform::TransitionKind transition;
    } cases[] = {
        {IndexPath::forRow(0, 1),
         [&](const auto& top) {
             auto e = std::dynamic_pointer_cast<MeasurementEditViewController>(top);
             // The name row opens the editor on the whole measure, with neither a shape nor a
             // marker set.
             return e && e->measure == m.measure && !e->measurement && !e->marker;
         },
         "MeasurementEditViewController", platform::TransitionKind::Fade},
        {IndexPath::forRow(1, 1),
         [&](const auto& top) {
             auto e = std::dynamic_pointer_cast<MeasurementPhoneViewController>(top);
             return e && e->measure == m.measure;
         },
         "MeasurementPhoneViewController", platform::TransitionKind::Fade},
        {IndexPath::forRow(2, 1),
         [&](const auto& top) {
             auto e = std::dynamic_pointer_cast<MeasurementDescViewController>(top);
             return e && e->measure == m.measure;
         },
         "MeasurementDescViewController", platform::TransitionKind::Plain},
        {IndexPath::forRow(1, 2),
         [&](const auto& top) {
             // The second shape row opens the measuring screen in edit mode on the fence. It gets
             // the detail's points and measure and no delegate.
             auto s = std::dynamic_pointer_cast<MeasurementViewController>(top);
             return s && s->isEdit && s->pointsArray == m.points && s->nMeasureObj == m.measure &&
                    s->measurement == m.measure->shapesArray[1] && !s->delegate.lock();
         },
         "MeasurementViewController", platform::TransitionKind::Plain},
        // The save time is not edited.
        {IndexPath::forRow(3, 1), [&](const auto& top) { return top == detail; }, "", {}},
    };
    // Each tap plays one feedback. When the top screen stays the detail, no transition may be
    // added. Otherwise the pushed screen's layout, transition kind and animation are checked, plus
    // 0.3 s for fades, and the screen is popped without animation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        const size_t feedback = feedbackCount();
        const size_t pushes = navigation()->transitions().size();
        tapRow(table, c.row);
        EXPECT_EQ(feedbackCount(), feedback + 1);
        EXPECT_TRUE(c.isExpected(top()));
        if (top() == detail) {
            EXPECT_EQ(navigation()->transitions().size(), pushes);
            continue;
        }
        EXPECT_EQ(top()->layoutName(), c.layout);
        const auto& pushed = navigation()->transitions().back();
        EXPECT_EQ(pushed.kind, c.transition);
        EXPECT_TRUE(pushed.animated);
        if (c.transition == platform::TransitionKind::Fade) {
            EXPECT_EQ(pushed.durationSeconds, fade);
        }
        navigation()->popViewController(false);
        settle();
    }

    // A name typed in the editor shows when the detail comes back.
    tapRow(table, IndexPath::forRow(0, 1));
    // The editor's first button closes it after the name is replaced. Back on the detail, the name
    // row shows the new name.
    auto editor = std::dynamic_pointer_cast<MeasurementEditViewController>(top());
    ASSERT_TRUE(editor);
    auto field = editor->nameField.lock();
    field->clear();
    field->insertText("North orchard");
    tap(*buttonsIn(*editor->view()).front());
    settle();
    ASSERT_EQ(top(), detail);
    auto nameRow = rowAt<PointImgCell>(table, IndexPath::forRow(0, 1));
    EXPECT_EQ(nameRow->valueLabel.lock()->text(), "North orchard");
}

// One tap on the map of the map row opens one measuring screen on the same
// measurement, in the detail's mode. Before, the row was selected by the tap
// as well, and the same tap pushed two measuring screens.
TEST_F(NewMeasureViewControllerTest, OneTapOnTheMapOpensOneMeasuringScreen) {
    // From the list, the detail is in edit mode with no delegate; after a save, it is not in edit
    // mode and has the listener. Both origins are tried on each engine.
    for (int64_t engine : {MapEngineAppleMapKit, MapEngineMapViewKit}) {
        for (bool fromList : {true, false}) {
            SCOPED_TRACE(testing::Message() << "engine " << engine
                                            << (fromList ? ", from the list" : ", after a save"));
            launch();
            AppGlobals::shared().mapEngine = engine;
            librarytest::SavedMeasure m = saveOrchard();
            auto listener = std::make_shared<DeleteListener>();
            auto detail =
                pushDetail(m, fromList, fromList ? std::shared_ptr<DeleteListener>() : listener);
            auto row = rowAt<NewMeasureMapCell>(tableOf(*detail), IndexPath::forRow(0, 0));
            ASSERT_TRUE(row);
            // The map row must hold the view of the engine set before the save.
            ASSERT_TRUE(engine == MapEngineMapViewKit ? static_cast<bool>(row->gMapView)
                                                      : static_cast<bool>(row->mapView));

            const platform::View& map = engine == MapEngineMapViewKit
                                            ? static_cast<const platform::View&>(*row->gMapView)
                                            : *row->mapView;
            // A corner of the map, away from the shapes (a shape on the kit
            // takes its own taps), and the row's margin beside the card.
            const platform::Point taps[] = {inWindow(map, {20, 20}), inWindow(*row, {2, 120})};
            // Each tap, on the map corner or on the row's margin, pushes exactly one measuring
            // screen. It opens in the detail's mode on the same measure and points, and popping it
            // returns to the detail before the next tap.
            for (const platform::Point& at : taps) {
                const size_t screens = navigation()->viewControllers().size();
                fingers.tap(at);
                fingers.settle();
                settle();
                EXPECT_EQ(navigation()->viewControllers().size(), screens + 1);
                auto measuring = std::dynamic_pointer_cast<VelmorantViewController>(top());
                ASSERT_TRUE(measuring);
                EXPECT_EQ(measuring->isEdit, fromList);
                EXPECT_EQ(measuring->nMeasureObj, m.measure);
                EXPECT_EQ(measuring->pointsArray, m.points);
                navigation()->popViewController(false);
                settle();
                ASSERT_EQ(top(), detail);
            }

            delegate.reset();
            relaunch();
        }
    }
}

// Text share offers two items: a header of name, timestamp and description, and the points listed
// under their shape type names.
TEST_F(NewMeasureViewControllerTest, TextShareHandsOnTheHeaderAndThePointList) {
    launch();
    librarytest::SavedMeasure m = saveOrchard();
    auto detail = pushDetail(m, true);
    auto row = rowAt(tableOf(*detail), IndexPath::forRow(1, 3));
    tapRow(tableOf(*detail), IndexPath::forRow(1, 3));

    auto sheet = platform::SystemSheet::presented<platform::ActivityViewController>();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->activityItems().size(), 2u);
    EXPECT_EQ(sheet->activityItems()[0].text,
              "Orchard\n" + m.measure->timestamp + "\nFenced on three sides\n");
    // Numbers run 1 to 7 across both shapes, and coordinates are rounded to three decimals, so
    // 47.3769, 8.5417 becomes 47.377, 8.542.
    EXPECT_EQ(sheet->activityItems()[1].text,
              "Polygon\n"
              "1 47.377, 8.542\n2 47.378, 8.543\n3 47.378, 8.541\n4 47.377, 8.541\n"
              "Line\n"
              "5 47.379, 8.540\n6 47.379, 8.543\n7 47.380, 8.543\n");
    // The sheet is anchored at the tapped action row.
    EXPECT_EQ(sheet->popoverSourceView(), row);
    EXPECT_EQ(sheet->excludedActivityTypes().size(), 10u);
    // What a person would receive lies in the Outbox.
    std::ifstream first(sheet->outboxFiles().at(0));
    std::stringstream text;
    text << first.rdbuf();
    EXPECT_EQ(text.str(), "Orchard\n" + m.measure->timestamp + "\nFenced on three sides\n");
    EXPECT_TRUE(sheet->answer(platform::ActivityViewController::kCancelTitle));
    settle();
    EXPECT_EQ(top(), detail);
}

// KML hand-off writes velmorant.kml in Documents and presents a document options menu for it from
// the tapped row.
TEST_F(NewMeasureViewControllerTest, KMLHandOffOffersTheWrittenDocument) {
    launch();
    librarytest::SavedMeasure m = saveOrchard();
    auto detail = pushDetail(m, true);
    auto row = rowAt(tableOf(*detail), IndexPath::forRow(0, 3));
    // The row's bounds converted to window coordinates (a null target view). The document
    // controller must be presented from this rect.
    const platform::Rect rowInWindow = row->convertRectTo(row->bounds(), nullptr);
    tapRow(tableOf(*detail), IndexPath::forRow(0, 3));

    auto menu = platform::SystemSheet::presented<platform::DocumentOptionsMenu>();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(detail->documentController);
    EXPECT_EQ(menu->controller(), detail->documentController);
    EXPECT_EQ(detail->documentController->name, "Velmorant");
    EXPECT_EQ(detail->documentController->filePath(),
              platform::appendPathComponent(platform::documentsDirectory(), "velmorant.kml"));
    EXPECT_EQ(detail->documentController->presentedFromRect(), rowInWindow);
    ASSERT_EQ(menu->outboxFiles().size(), 1u);
    std::ifstream file(menu->outboxFiles()[0]);
    std::stringstream kml;
    kml << file.rdbuf();
    // The written KML holds the measurement's name and one name per shape type.
    EXPECT_NE(kml.str().find("<name>Orchard</name>"), std::string::npos);
    EXPECT_NE(kml.str().find("<name>Polygon</name>"), std::string::npos);
    EXPECT_NE(kml.str().find("<name>Line</name>"), std::string::npos);
    EXPECT_TRUE(menu->answer(platform::DocumentOptionsMenu::kCancelTitle));
    settle();

    // A second hand-off replaces the first controller.
    auto firstController = detail->documentController;
    tapRow(tableOf(*detail), IndexPath::forRow(0, 3));
    EXPECT_NE(detail->documentController, firstController);
    ASSERT_TRUE(platform::SystemSheet::presented<platform::DocumentOptionsMenu>());
}

// Runs once as if opened after a save, with the listener as delegate and not in edit mode. Runs
// once as if opened from the list, without a delegate.
TEST_F(NewMeasureViewControllerTest, DeleteAsksThenDeletesTellsTheOpenerAndCloses) {
    for (bool withDelegate : {true, false}) {
        SCOPED_TRACE(withDelegate ? "opened after a save" : "opened from the list");
        launch();
        librarytest::SavedMeasure m = saveOrchard();
        // A thumbnail named after the measurement id, written with three bytes so its removal can
        // be seen.
        const std::string thumbnail = platform::appendPathComponent(
            platform::documentsDirectory(), std::to_string(m.measure->newMeasureId) + ".png");
        ASSERT_TRUE(platform::FileManager::writeAtomically(thumbnail, {1, 2, 3}));
        auto listener = std::make_shared<DeleteListener>();
        auto detail = pushDetail(m, !withDelegate,
                                 withDelegate ? listener : std::shared_ptr<DeleteListener>());
        // The app's saved list, which loadNewMeasures refills from the store below.
        MeasureList& saved = *AppGlobals::shared().savedMeasures;
        ASSERT_EQ(saved.front(), m.measure);

        // "No" leaves everything as it was.
        tapRow(tableOf(*detail), IndexPath::forRow(2, 3));
        // The confirmation must offer Yes as the default action and No as the cancel action.
        auto alert = platform::SystemSheet::presented<platform::AlertController>();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->sheetTitle(), "Velmorant");
        EXPECT_EQ(alert->message(), "Delete this measurement? This cannot be undone.");
        ASSERT_EQ(alert->actions().size(), 2u);
        EXPECT_EQ(alert->actions()[0]->title(), "Yes");
        EXPECT_EQ(alert->actions()[0]->style(), platform::AlertActionStyle::Default);
        EXPECT_EQ(alert->actions()[1]->title(), "No");
        EXPECT_EQ(alert->actions()[1]->style(), platform::AlertActionStyle::Cancel);
        ASSERT_TRUE(alert->answer("No"));
        settle();
        EXPECT_EQ(top(), detail);
        EXPECT_EQ(saved.front(), m.measure);

        // Yes removes the measure from the list, deletes the thumbnail and closes the detail back
        // to the screen below.
        tapRow(tableOf(*detail), IndexPath::forRow(2, 3));
        ASSERT_TRUE(platform::SystemSheet::presented<platform::AlertController>()->answer("Yes"));
        settle();
        EXPECT_EQ(top(), screen());
        EXPECT_TRUE(saved.empty());
        EXPECT_FALSE(std::filesystem::exists(thumbnail));
        // Nothing of it is left in the file.
        saved.clear();
        // Reloading from the store finds neither the measure nor any of its shapes. Only a
        // listening opener is told of the delete.
        EXPECT_TRUE(VEDataMgr::loadNewMeasures(0));
        EXPECT_TRUE(saved.empty());
        auto left = VEDataMgr::loadNewMeasureShapes(m.measure);
        ASSERT_TRUE(left);
        EXPECT_TRUE((*left)->empty());
        if (withDelegate)
            EXPECT_EQ(listener->deleted, (std::vector<std::shared_ptr<NewMeasureObj>>{m.measure}));
        else
            EXPECT_TRUE(listener->deleted.empty());

        delegate.reset();
        relaunch();
    }
}

// A delete the store could not carry out is not reported as done. Before,
// the detail closed and told the measuring screen to clear its measurement,
// while the measurement stayed stored and listed.
TEST_F(NewMeasureViewControllerTest, ADeleteTheStoreRefusedLeavesEverythingInPlace) {
    // With the store spoiled, a confirmed delete keeps the detail open and the measure listed. It
    // tells no opener, shows an error text and plays an error notification feedback.
    launch();
    librarytest::SavedMeasure m = saveOrchard();
    auto listener = std::make_shared<DeleteListener>();
    auto detail = pushDetail(m, false, listener);
    spoilDatabase();

    tapRow(tableOf(*detail), IndexPath::forRow(2, 3));
    ASSERT_TRUE(platform::SystemSheet::presented<platform::AlertController>()->answer("Yes"));
    settle();
    EXPECT_EQ(top(), detail);
    EXPECT_TRUE(listener->deleted.empty());
    EXPECT_EQ(AppGlobals::shared().savedMeasures->front(), m.measure);
    EXPECT_EQ(lastShownText(), "The measurement could not be deleted");
    const platform::PlayedFeedback& last = platform::FeedbackGenerator::played().back();
    EXPECT_EQ(last.kind, platform::PlayedFeedback::Kind::Notification);
    EXPECT_EQ(last.value, static_cast<int>(platform::NotificationFeedbackType::Error));
}

// buttons[1] saves and buttons[0] closes. A save after renaming updates the stored measure rather
// than adding a second one. A save with the store spoiled shows the failure text.
TEST_F(NewMeasureViewControllerTest, SaveButtonStoresTheMeasurementAgain) {
    launch();
    librarytest::SavedMeasure m = saveOrchard();
    auto detail = pushDetail(m, true);
    // The top bar's close and save buttons come first (the shape rows hold
    // hidden buttons of their own).
    auto buttons = buttonsIn(*detail->view());
    ASSERT_GE(buttons.size(), 2u);

    m.measure->name = "Orchard, renamed";
    tap(*buttons[1]);
    settle();
    EXPECT_EQ(lastShownText(), "Saved");
    MeasureList& saved = *AppGlobals::shared().savedMeasures;
    saved.clear();
    EXPECT_TRUE(VEDataMgr::loadNewMeasures(0));
    ASSERT_EQ(saved.size(), 1u) << "saved again, not a second time";
    EXPECT_EQ(saved[0]->name, "Orchard, renamed");

    spoilDatabase();
    tap(*buttons[1]);
    settle();
    EXPECT_EQ(lastShownText(), "The measurement could not be saved");

    tap(*buttons[0]);
    settle();
    EXPECT_EQ(top(), screen());
}

}  // namespace
