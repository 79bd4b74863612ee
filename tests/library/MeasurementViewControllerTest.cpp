// The shape detail: its rows for each shape type, the point rows, the
// altitude query against a loopback service and its one transaction in edit
// mode, the colour, the shares, deleting a point or the shape, and closing.

#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/ActionCell.hpp"
#include "library/MarkerViewController.hpp"
#include "library/MeasurementEditViewController.hpp"
#include "library/MeasurementViewController.hpp"
#include "library/PointInfoCell.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/sheets/ActivityViewController.hpp"
#include "platform/ui/sheets/AlertController.hpp"
#include "platform/ui/sheets/ColorPickerViewController.hpp"
#include "platform/ui/sheets/DocumentInteractionController.hpp"
#include "tests/library/DetailScreenFixture.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/ElevationServer.hpp"

namespace {

using platform::Coordinate;
using platform::IndexPath;
using platform::localizedString;

// Exercises the shape detail screen through the detail-screen fixture. open sets the controller's
// measure, point list, shape, edit flag and delegate, then pushes it. The tests read and tap rows
// of its table, answer the system sheets it presents, and check the model, the rows read back from
// storage, the measuring screen and the notifications. The table has a map section, an information
// section, one four-row section per point and an actions section last, so with n points the
// actions are section n + 2. kA, kB and kC are nearby coordinates reused as shape points.
const Coordinate kA{47.3760, 8.5400}, kB{47.3770, 8.5420}, kC{47.3781, 8.5404};

// Records each callback's name in arrival order, so a test can check that deleteMeasurementShape
// comes before updateNewMeasure.
class RecordingShapeDelegate : public MeasurementViewControllerDelegate {
  public:
    void deleteMeasurementShape(const std::shared_ptr<MeasurementObj>& shape) override {
        calls.push_back("deleteMeasurementShape");
        // Sent while the shape and its points are still in the model.
        pointsWhenTold = shape->pointsArray->size();
    }
    void updateNewMeasure() override { calls.push_back("updateNewMeasure"); }
    std::vector<std::string> calls;
    size_t pointsWhenTold = 0;
};

class MeasurementViewControllerTest : public detailtest::DetailScreenTest {
  protected:
    // Every input is set before the push, which is done without animation, and the settle lets the
    // table lay out before a test reads rows; d defaults to none, so most tests run without a
    // delegate.
    void open(const Measurement& m, const std::shared_ptr<MeasurementObj>& shape, bool isEdit,
              const std::shared_ptr<MeasurementViewControllerDelegate>& d = nullptr) {
        detail = std::make_shared<MeasurementViewController>(AppGlobals::shared().isPad
                                                                 ? "MeasurementViewControllerPad"
                                                                 : "MeasurementViewController");
        detail->nMeasureObj = m.measure;
        detail->pointsArray = m.points;
        detail->measurement = shape;
        detail->isEdit = isEdit;
        detail->delegate = d;
        push(detail, false);
        settle(1);
    }

    // tableView is held weakly and dereferenced without a check, so this is only valid after open.
    platform::TableView& table() { return *detail->tableView.lock(); }

    template <typename Cell = PointInfoCell>
    std::shared_ptr<Cell> row(int section, int r) {
        return rowAt<Cell>(table(), {section, r});
    }

    // Reads the value label of a row as a PointInfoCell; row titles come from titleLabel instead.
    std::string value(int section, int r) { return row(section, r)->valueLabel.lock()->text(); }

    // The rows of the information section as title and value (the colour
    // row's value hidden).
    std::vector<std::string> infoTitles() {
        std::vector<std::string> titles;
        for (int r = 0; r < table().numberOfRows(1); ++r)
            titles.push_back(row(1, r)->titleLabel.lock()->text());
        return titles;
    }

    void tapRow(int section, int r) {
        tap(*rowAt<platform::TableViewCell>(table(), {section, r}));
        settle();
    }

    // Fails the test unless an alert is up with a button of that localized title, and settles so
    // the button's action has run before anything is checked.
    void confirm(const std::string& button) {
        auto alert = platform::SystemSheet::presented<platform::AlertController>();
        ASSERT_TRUE(alert);
        ASSERT_TRUE(alert->answer(localizedString(button)));
        settle();
    }

    std::shared_ptr<MeasurementViewController> detail;
};

TEST_F(MeasurementViewControllerTest, TheInformationRowsFollowTheShapeType) {
    launchIn();
    const std::string name = localizedString("NAME"), colour = localizedString("SHAPECOLOR");
    auto t = [](const char* key) { return localizedString(key); };
    struct Case {
        int64_t type;
        std::vector<std::string> titles;
    } cases[] = {
        {ShapeTypePolygon, {name, t("PERIMETER"), t("AREA"), colour}},
        {ShapeTypeLine, {name, t("DISTANCE"), colour}},
        {ShapeTypeRectangle, {name, t("WIDTH"), t("HEIGHT"), t("PERIMETER"), t("AREA"), colour}},
        {ShapeTypeCircle, {name, t("RADIUS"), t("PERIMETER"), t("AREA"), colour}},
        {ShapeTypeAsterisk, {name, t("DISTANCE"), colour}},
        // Untyped: no rows at all, not even the colour.
        {ShapeTypeUntyped, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto shape = makeShape(c.type, 0, {kA, kB, kC});
        shape->name = "Field";
        shape->strokeColor = "#1E88E5";
        open(makeMeasurement({shape}), shape, false);
        // infosCount must agree with the number of rows the table actually shows.
        EXPECT_EQ(detail->infosCount, static_cast<long>(c.titles.size()));
        ASSERT_EQ(infoTitles(), c.titles);
        EXPECT_EQ(detail->titleLabel.lock()->text(), localizedString("MEASUREMENT"));
        // An untyped shape has no first or last row to check, so it is popped at once.
        if (c.titles.empty()) {
            navigation()->popViewController(false);
            continue;
        }
        auto first = row(1, 0);
        EXPECT_TRUE(first->isFirstCell());
        EXPECT_EQ(first->valueLabel.lock()->text(), "Field");
        // The name row shows its value and hides the colour swatch; the colour row does the
        // reverse.
        EXPECT_TRUE(first->bgColorView.lock()->isHidden());
        auto last = row(1, static_cast<int>(c.titles.size()) - 1);
        EXPECT_TRUE(last->isLastCell());
        EXPECT_TRUE(last->valueLabel.lock()->isHidden());
        EXPECT_FALSE(last->bgColorView.lock()->isHidden());
        // The stroke colour "#1E88E5" is read as the three bytes 0x1E, 0x88 and 0xE5.
        EXPECT_EQ(last->bgColorView.lock()->backgroundColor(),
                  platform::Color::rgba8(0x1E, 0x88, 0xE5));
        navigation()->popViewController(false);
        settle();
    }
}

TEST_F(MeasurementViewControllerTest, AResultShowsInTheChosenUnit) {
    launchIn();
    AppGlobals& g = AppGlobals::shared();
    // Metres with one decimal turn the 1105.74 m distance into "1105.7 m"; for a line, row 1 of
    // the information section is the distance.
    g.distanceUnit = LengthUnitMeter;
    g.distanceDecimals = 1;
    g.distanceUnitLabel = "m";
    // 0.01 degree along the equator's meridian: 1105.74 m on WGS-84 (one
    // degree of latitude there is 110 574 m).
    auto line = makeShape(ShapeTypeLine, 0, {{0, 10}, {0.01, 10}});
    open(makeMeasurement({line}), line, false);
    EXPECT_EQ(value(1, 1), "1105.7 m");
}

TEST_F(MeasurementViewControllerTest, EachPointHasASectionOfFourRows) {
    launchIn();
    auto line = makeShape(ShapeTypeLine, 0, {kA, kB});
    line->pointsArray->at(1)->name = "Oak";
    line->pointsArray->at(1)->alt = 420;
    open(makeMeasurement({line}), line, false);
    // Map, information, two points, actions.
    ASSERT_EQ(table().numberOfSections(), 5);
    EXPECT_EQ(table().numberOfRows(4), 4);
    // Points are numbered from 1, and each point section has name, latitude, longitude and
    // altitude rows, the coordinates with three decimals and the altitude with one and the metre
    // label.
    EXPECT_EQ(row(3, 0)->titleLabel.lock()->text(), "2.");
    EXPECT_EQ(value(3, 0), "Oak");
    EXPECT_EQ(value(3, 1), "47.377°");
    EXPECT_EQ(value(3, 2), "8.542°");
    EXPECT_EQ(value(3, 3), "420.0 m");
    // The first point has no altitude, so its altitude row asks to be tapped for a query instead.
    EXPECT_EQ(value(2, 3), localizedString("CLICKTOQUERY"));
    EXPECT_TRUE(row(3, 0)->isFirstCell());
    EXPECT_TRUE(row(3, 3)->isLastCell());

    // The first point's section and the actions carry titles; no other does.
    auto titleOf = [&](int section) -> std::string {
        // Scrolls the section to the top and lays out so its header view exists; a missing header,
        // or one whose first subview is not a Label, counts as no title.
        table().scrollToRow({section, 0}, platform::TableViewScrollPosition::Top, false);
        table().layoutIfNeeded();
        auto header = table().headerView(section);
        if (!header || header->subviews().empty())
            return "";
        auto label = std::dynamic_pointer_cast<platform::Label>(header->subviews().front());
        return label ? label->text() : "";
    };
    EXPECT_EQ(titleOf(2), localizedString("MARKER"));
    EXPECT_EQ(titleOf(3), "");
    EXPECT_EQ(titleOf(4), localizedString("ACTION"));

    // UTM: the two halves of the coordinate text.
    AppGlobals::shared().coordinateFormat = CoordinateFormatUTM;
    table().reloadData();
    // Only the last character of each row is checked: 'N' on the latitude row and 'E' on the
    // longitude row.
    EXPECT_EQ(value(3, 1).back(), 'N');
    EXPECT_EQ(value(3, 2).back(), 'E');

    // A shape without points keeps its map, information and actions.
    line->pointsArray->clear();
    table().reloadData();
    ASSERT_EQ(table().numberOfSections(), 3);
    EXPECT_EQ(titleOf(2), localizedString("ACTION"));
    auto actions = rowAt<ActionCell>(table(), {2, 3});
    EXPECT_EQ(actions->nameLabel.lock()->text(), localizedString("DELETEMEASUREMENT"));
}

TEST_F(MeasurementViewControllerTest, TheQueryAsksOnlyForUnknownAltitudes) {
    // The elevation service runs on loopback for the length of the test, and its queries are
    // recorded for checking.
    testsupport::ElevationServer elevation(1);
    launchIn();
    auto line = makeShape(ShapeTypeLine, 0, {kA, kB, kC});
    // A known altitude of 500 on the middle point keeps it out of the query, so only kA and kC are
    // sent, with five decimals, and the two answers go to those points in order.
    line->pointsArray->at(1)->alt = 500;
    open(makeMeasurement({line}), line, false);
    EXPECT_EQ(value(2, 3), localizedString("CLICKTOQUERY"));

    elevation.answerElevations({"438.5", "512"});
    // With three points the actions are section 5, and their row 0 starts the altitude query.
    tapRow(5, 0);
    settle(2);
    EXPECT_EQ(elevation.queries(),
              std::vector<std::string>{"latitude=47.37600,47.37810&longitude=8.54000,8.54040"});
    EXPECT_EQ(value(2, 3), "438.5 m");
    EXPECT_EQ(value(3, 3), "500.0 m");
    EXPECT_EQ(value(4, 3), "512.0 m");
    EXPECT_FALSE(platform::ProgressDisplay::shared().isVisible());

    // All known: nothing is asked and nothing shown.
    const size_t mark = shownMark();
    tapRow(5, 0);
    settle(2);
    EXPECT_EQ(elevation.queries().size(), 1u);
    EXPECT_EQ(platform::ProgressDisplay::shared().shownHistory().size(), mark);
}

// The reply is checked as the measuring screen checks it. An error status
// with elevations in its body used to be taken as an answer.
TEST_F(MeasurementViewControllerTest, AFailedQueryChangesNoAltitude) {
    testsupport::ElevationServer elevation(1);
    launchIn();
    auto line = makeShape(ShapeTypeLine, 0, {kA, kB});
    open(makeMeasurement({line}), line, false);
    // The three replies are an error status whose body holds valid-looking elevations, a body
    // whose elevations are not numbers, and a body that does not parse; each must show QUERYERROR
    // exactly once.
    auto errorStatus = testsupport::LoopbackReply::json(R"({"elevation":[438,512]})");
    errorStatus.status = 500;
    for (const auto& reply :
         {errorStatus, testsupport::LoopbackReply::json(R"({"elevation":["a",null]})"),
          testsupport::LoopbackReply::garbage()}) {
        elevation.answer(reply);
        const size_t mark = shownMark();
        // The query is started directly rather than through its row.
        detail->queryAltitudePressed();
        settle(2);
        EXPECT_EQ(shownTexts(mark), std::vector<std::string>{localizedString("QUERYERROR")});
        for (const auto& p : *line->pointsArray)
            EXPECT_EQ(p->alt, AltitudeUnknown);
    }
}

TEST_F(MeasurementViewControllerTest, OnlyEditModeWritesTheAltitudesAtOnce) {
    testsupport::ElevationServer elevation(1);
    launchIn();
    for (bool isEdit : {false, true}) {
        SCOPED_TRACE(isEdit);
        auto line = makeShape(ShapeTypeLine, 0, {kA, kB});
        // The stored rows are written before the middle point is changed to 500, so that row reads
        // back unknown unless the edit-mode transaction rewrites it.
        auto stored = storedMeasurement({line});
        // A known altitude changed in memory only: the transaction writes
        // every point of the shape, not only those asked for.
        line->pointsArray->at(1)->alt = 500;
        open(stored, line, isEdit);
        // Only the first point is unknown, so a single elevation is answered.
        elevation.answerElevations({"438.5"});
        detail->queryAltitudePressed();
        settle(2);
        // The point in memory gets its altitude in both modes; only the stored rows differ by
        // isEdit.
        EXPECT_EQ(line->pointsArray->at(0)->alt, 438.5);
        const MarkerList rows = readBack(*stored.measure);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0]->alt, isEdit ? 438.5 : AltitudeUnknown);
        EXPECT_EQ(rows[1]->alt, isEdit ? 500 : AltitudeUnknown);
        navigation()->popViewController(false);
        settle();
    }
}

TEST_F(MeasurementViewControllerTest, DeletingTheOnlyShapeEmptiesItDeletingOneOfSeveralRemovesIt) {
    launchIn();
    struct Case {
        const char* name;
        int shapes;
    } cases[] = {{"only", 1}, {"one of two", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The polygon's three points come first; a second case adds a two-point line, giving five
        // points in the measurement's list.
        ShapeList shapes{makeShape(ShapeTypePolygon, 0, {kA, kB, kC})};
        if (c.shapes == 2)
            shapes.push_back(makeShape(ShapeTypeLine, 1, {kB, kC}));
        auto stored = storedMeasurement(shapes);
        auto shape = shapes.front();
        auto recorder = std::make_shared<RecordingShapeDelegate>();
        open(stored, shape, false, recorder);

        // Row 3 of the last section deletes the shape; answering NO must leave the detail on top
        // and every point in place.
        tapRow(table().numberOfSections() - 1, 3);
        confirm("NO");
        EXPECT_EQ(top(), detail);
        EXPECT_EQ(stored.points->size(), c.shapes == 2 ? 5u : 3u);

        tapRow(table().numberOfSections() - 1, 3);
        confirm("YES");
        EXPECT_EQ(recorder->calls,
                  (std::vector<std::string>{"deleteMeasurementShape", "updateNewMeasure"}));
        // The delegate is told while the polygon still holds its three points.
        EXPECT_EQ(recorder->pointsWhenTold, 3u);
        // The only shape is kept but emptied of points; one of two is removed, and the
        // measurement's list then equals the line's points.
        if (c.shapes == 1) {
            ASSERT_EQ(stored.measure->shapesArray, ShapeList{shape});
            EXPECT_TRUE(shape->pointsArray->empty());
            EXPECT_TRUE(stored.points->empty());
        } else {
            EXPECT_EQ(stored.measure->shapesArray, ShapeList{shapes[1]});
            EXPECT_EQ(shape->pointsArray->size(), 3u);
            EXPECT_EQ(*stored.points, *shapes[1]->pointsArray);
        }
        // A stored measurement is saved again.
        EXPECT_EQ(readBack(*stored.measure).size(), stored.points->size());
        EXPECT_NE(top(), detail);
    }
}

// The point detail's delete used to take the point out of the shape only:
// the measurement's list kept it, so the text share, the measurement's map
// row and the measuring screen still showed it.
TEST_F(MeasurementViewControllerTest, APointDeletedOnItsDetailLeavesEveryList) {
    launchIn();
    ShapeList shapes{makeShape(ShapeTypePolygon, 0, {kA, kB, kC}),
                     makeShape(ShapeTypeLine, 1, {kB, kC})};
    auto stored = storedMeasurement(shapes);
    auto doomed = shapes[0]->pointsArray->at(1);
    open(stored, shapes[0], true);

    // Section 3 is the polygon's second point, since section 2 holds its first.
    tapRow(3, 0);
    auto pointDetail = std::dynamic_pointer_cast<MarkerViewController>(top());
    ASSERT_TRUE(pointDetail);
    EXPECT_EQ(pointDetail->marker, doomed);
    // In the point detail, row 1 of section 2 is the point's delete action.
    tap(*rowAt<ActionCell>(*pointDetail->tableView.lock(), {2, 1}));
    settle();
    confirm("YES");
    EXPECT_EQ(top(), detail);

    EXPECT_EQ(shapes[0]->pointsArray->size(), 2u);
    EXPECT_EQ(std::count(stored.points->begin(), stored.points->end(), doomed), 0);
    // Five points minus the deleted one leaves four, both in memory and in the stored rows.
    EXPECT_EQ(stored.points->size(), 4u);
    const MarkerList rows = readBack(*stored.measure);
    EXPECT_EQ(rows.size(), 4u);
    // The other points keep their numbers; the results follow at once.
    EXPECT_EQ(shapes[0]->pointsArray->at(1)->index, 3);
    // The polygon now has two points, so the table holds map, information, two point sections and
    // actions.
    EXPECT_EQ(table().numberOfSections(), 5);
}

// Deleting a shape's last point here used to leave no end mark on the
// shape's rows: a polygon of 3 points followed by a line of 2, its point 3
// deleted, came back as one crossed polygon of 4 points and no line.
TEST_F(MeasurementViewControllerTest, DeletingAShapesLastPointKeepsTheShapeApart) {
    launchIn();
    ShapeList shapes{makeShape(ShapeTypePolygon, 0, {kA, kB, kC}),
                     makeShape(ShapeTypeLine, 1, {kB, kC})};
    auto stored = storedMeasurement(shapes);
    open(stored, shapes[0], true);

    // Section 4 is the polygon's third point, the last of the shape.
    tapRow(4, 0);  // point 3
    auto pointDetail = std::dynamic_pointer_cast<MarkerViewController>(top());
    ASSERT_TRUE(pointDetail);
    tap(*rowAt<ActionCell>(*pointDetail->tableView.lock(), {2, 1}));
    settle();
    confirm("YES");
    // The polygon's remaining second point, now its last, carries the end mark 1.
    EXPECT_EQ(shapes[0]->pointsArray->at(1)->isend, 1);

    // What the saved list reads back when the measurement is opened again.
    auto reopened = std::make_shared<NewMeasureObj>(*stored.measure);
    auto points = VEDataMgr::loadNewMeasureShapes(reopened);
    ASSERT_TRUE(points);
    ASSERT_EQ(reopened->shapesArray.size(), 2u);
    EXPECT_EQ(reopened->shapesArray[0]->shapeType, ShapeTypePolygon);
    EXPECT_EQ(reopened->shapesArray[0]->pointsArray->size(), 2u);
    EXPECT_EQ(reopened->shapesArray[1]->shapeType, ShapeTypeLine);
    EXPECT_EQ(reopened->shapesArray[1]->pointsArray->size(), 2u);
}

// Any point of any shape, deleted on the shape detail, leaves the stored
// shapes as they were but for that point.
TEST_F(MeasurementViewControllerTest, ADeletedPointLeavesTheOtherShapesAsTheyWere) {
    launchIn();
    const Coordinate kD{47.3790, 8.5430}, kE{47.3800, 8.5450}, kF{47.3810, 8.5410};
    // The third shape reuses kC, kE and kA from the others, so points of different shapes share
    // coordinates; the counts below compare the point objects, not their coordinates.
    const std::vector<std::vector<Coordinate>> made{{kA, kB, kC}, {kD, kE, kF}, {kC, kE, kA}};
    const int64_t types[] = {ShapeTypePolygon, ShapeTypeLine, ShapeTypeAsterisk};
    // Every one of the nine shape and point positions is deleted in turn, each from a fresh stored
    // measurement.
    for (size_t shapeAt = 0; shapeAt < 3; ++shapeAt) {
        for (size_t pointAt = 0; pointAt < 3; ++pointAt) {
            SCOPED_TRACE(platform::format("shape %ld, point %ld", static_cast<long>(shapeAt + 1),
                                          static_cast<long>(pointAt + 1)));
            ShapeList shapes;
            for (size_t k = 0; k < 3; ++k)
                shapes.push_back(makeShape(types[k], static_cast<int64_t>(k), made[k]));
            auto stored = storedMeasurement(shapes);
            open(stored, shapes[shapeAt], true);
            // Handed over as the shape's own element: the screen used to read
            // it again after taking it out of the shape, and so took the
            // point after it out of the measurement's list.
            const auto doomed = shapes[shapeAt]->pointsArray->at(pointAt);
            detail->deleteMarker(shapes[shapeAt]->pointsArray->at(pointAt));
            // Nine points minus the deleted one leaves eight in the measurement's list.
            EXPECT_EQ(stored.points->size(), 8u);
            EXPECT_EQ(std::count(stored.points->begin(), stored.points->end(), doomed), 0);

            // The expectation is the coordinates as made, with only the deleted one taken out of
            // its own shape.
            std::vector<std::vector<Coordinate>> expected = made;
            expected[shapeAt].erase(expected[shapeAt].begin() + static_cast<long>(pointAt));
            auto reopened = std::make_shared<NewMeasureObj>(*stored.measure);
            ASSERT_TRUE(VEDataMgr::loadNewMeasureShapes(reopened));
            ASSERT_EQ(reopened->shapesArray.size(), 3u);
            for (size_t k = 0; k < 3; ++k) {
                const MeasurementObj& back = *reopened->shapesArray[k];
                EXPECT_EQ(back.shapeType, types[k]);
                std::vector<Coordinate> at;
                for (const auto& p : *back.pointsArray)
                    at.push_back(p->realCoordinate);
                EXPECT_EQ(at, expected[k]) << "shape " << k + 1;
            }
            navigation()->popViewController(false);
            settle();
        }
    }
}

TEST_F(MeasurementViewControllerTest, APointDeletedFromTheMeasuringScreensShapeLeavesItsMap) {
    launchIn();
    showRegion(kA, 0.01);
    // The measuring screen's own measurement and shape are used, and the screen itself is the
    // delegate, so the delete must reach its point list and map.
    auto shape = screen()->nMeasureObj->shapesArray.front();
    shape->shapeType = ShapeTypePolygon;
    placeAt(shape, {kA, kB, kC});
    auto doomed = shape->pointsArray->at(2);
    Measurement m{screen()->nMeasureObj, screen()->pointsArray};
    open(m, shape, false, screen());

    detail->deleteMarker(doomed);
    EXPECT_EQ(std::count(screen()->pointsArray->begin(), screen()->pointsArray->end(), doomed), 0);
    EXPECT_EQ(shape->pointsArray->size(), 2u);
    const auto annotations = screen()->mapView->annotations();
    // The deleted point must no longer be among the map's annotations.
    EXPECT_EQ(std::count(annotations.begin(), annotations.end(), doomed), 0);
}

TEST_F(MeasurementViewControllerTest, ClosingTellsTheMeasuringScreenOnlyOutsideEditMode) {
    launchIn();
    for (bool isEdit : {false, true}) {
        SCOPED_TRACE(isEdit);
        auto shape = makeShape(ShapeTypeLine, 0, {kA, kB});
        open(makeMeasurement({shape}), shape, isEdit);
        std::vector<std::shared_ptr<MeasurementObj>> posted;
        // Collects the shape sent under the "measurement" key of each update notification while
        // closing.
        auto token = platform::NotificationCenter::defaultCenter().addObserver(
            "NOTIFICATION_UPDATE_MEASUREMENT", detail.get(), [&](const platform::Notification& n) {
                posted.push_back(
                    std::any_cast<std::shared_ptr<MeasurementObj>>(n.userInfo.at("measurement")));
            });
        detail->closePressed(nullptr);
        settle();
        // Only outside edit mode does closing post the update, and it carries the shape that was
        // shown.
        EXPECT_EQ(posted.size(), isEdit ? 0u : 1u);
        if (!posted.empty()) {
            EXPECT_EQ(posted.front(), shape);
        }
        EXPECT_NE(top(), detail);
    }
}

TEST_F(MeasurementViewControllerTest, TheMapRowOpensTheMeasuringScreenOnlyInEditMode) {
    launchIn();
    for (bool isEdit : {false, true}) {
        SCOPED_TRACE(isEdit);
        auto shape = makeShape(ShapeTypeLine, 0, {kA, kB});
        auto m = makeMeasurement({shape});
        open(m, shape, isEdit);
        // The thumbnail is made with the map row.
        EXPECT_TRUE(shape->shapeImg);
        detail->didSelectRow(table(), {0, 0});
        settle();
        auto measuring = std::dynamic_pointer_cast<VelmorantViewController>(top());
        // Only in edit mode does the map row push the measuring screen, which gets the same
        // measure and point list and is itself in edit mode.
        EXPECT_EQ(measuring != nullptr, isEdit);
        if (measuring) {
            EXPECT_TRUE(measuring->isEdit);
            EXPECT_EQ(measuring->nMeasureObj, m.measure);
            EXPECT_EQ(measuring->pointsArray, m.points);
            navigation()->popViewController(false);
            settle();
        }
        // This pop removes the detail, whether or not a measuring screen was pushed above it.
        navigation()->popViewController(false);
        settle();
    }
}

TEST_F(MeasurementViewControllerTest, TheNameAndColourRowsOpenTheirEditors) {
    launchIn();
    auto shape = makeShape(ShapeTypeLine, 0, {kA, kB});
    open(makeMeasurement({shape}), shape, false);

    // For a line, row 0 is the name, which opens the edit screen with a fade, and row 2 is the
    // colour, which opens the picker.
    tapRow(1, 0);
    auto editor = std::dynamic_pointer_cast<MeasurementEditViewController>(top());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->measurement, shape);
    ASSERT_TRUE(editor->transition);
    EXPECT_EQ(editor->transition->kind(), platform::TransitionKind::Fade);
    navigation()->popViewController(false);
    settle();

    tapRow(1, 2);
    auto picker = platform::SystemSheet::presented<platform::ColorPickerViewController>();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->supportsAlpha());
    // Red with half alpha is stored as "#FF0000", before the picker is closed.
    ASSERT_TRUE(picker->pickColor(platform::Color::rgba(1, 0, 0, 0.5)));
    // Alpha is dropped; the row shows the colour when the picker closes.
    EXPECT_EQ(shape->strokeColor, "#FF0000");
    ASSERT_TRUE(picker->answer(platform::ColorPickerViewController::kDoneTitle));
    settle();
    EXPECT_EQ(row(1, 2)->bgColorView.lock()->backgroundColor(), platform::Color::rgba(1, 0, 0));
}

// The picker used to open on the screen's background, #ECEFF1, whatever the
// shape's colour. It opens on the shape's own colour, or on its type's
// default for a shape without one, shown in the hex field and marked in the
// grid when the grid has it.
TEST_F(MeasurementViewControllerTest, TheColourPickerOpensOnTheShapesColour) {
    launchIn();
    using platform::Color;
    using Picker = platform::ColorPickerViewController;
    struct Case {
        int64_t type;
        const char* strokeColor;
        const char* hex;
        int gridRow, gridColumn;  // -1: not a colour of the grid
    } cases[] = {
        // The types' default colours: 60, 185, 0 and 29, 109, 230.
        {ShapeTypePolygon, "", "#3CB900", -1, -1},
        {ShapeTypeLine, "", "#1D6DE6", -1, -1},
        // The grid's pure red and pure green, in the middle row.
        {ShapeTypeRectangle, "#FF0000", "#FF0000", 5, 0},
        {ShapeTypeLine, "#00FF00", "#00FF00", 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        auto shape = makeShape(c.type, 0, {kA, kB, kC});
        shape->strokeColor = c.strokeColor;
        open(makeMeasurement({shape}), shape, false);
        // The colour row is always the last information row, whatever the shape type.
        tapRow(1, table().numberOfRows(1) - 1);
        auto picker = platform::SystemSheet::presented<Picker>();
        ASSERT_TRUE(picker);
        // The window is laid out so the picker's hex field and grid cells have frames before they
        // are read and rendered.
        delegate->window->layoutIfNeeded();
        EXPECT_EQ(Picker::hexText(picker->selectedColor()), c.hex);
        ASSERT_TRUE(picker->hexField());
        EXPECT_EQ(picker->hexField()->text(), c.hex);

        // The mark: a white ring just inside the cell's edge.
        const double scale = 2;
        // At scale 2, a point 2.75 units inside a cell's left edge maps to pixel (minX + 2.75) ×
        // 2, so a cell at x 10 is probed at pixel 25, on its vertical middle.
        const platform::Image shot = platform::renderWindow(*delegate->window, scale);
        for (int r = 0; r < Picker::kGridRows; ++r) {
            for (int col = 0; col < Picker::kGridColumns; ++col) {
                if (r == 0 && col == 0)
                    continue;  // the white cell shows no ring against itself
                const std::optional<platform::Rect> cell = picker->gridCellFrame(r, col);
                ASSERT_TRUE(cell);
                const Color ring = shot.pixelColor(static_cast<int>((cell->minX() + 2.75) * scale),
                                                   static_cast<int>(cell->midY() * scale));
                const bool marked = r == c.gridRow && col == c.gridColumn;
                // A ring counts as white within 0.03; it must be found only in the expected cell,
                // and in none for the type defaults, whose row and column are -1.
                EXPECT_EQ(static_cast<bool>(colorNear(ring, Color::whiteColor(), 0.03)), marked)
                    << "cell " << r << ", " << col;
            }
        }
        ASSERT_TRUE(picker->answer(Picker::kDoneTitle));
        settle();
        // Opening and closing it changed nothing.
        EXPECT_EQ(shape->strokeColor, c.strokeColor);
        navigation()->popViewController(false);
        settle();
    }
}

TEST_F(MeasurementViewControllerTest, TheSharesHandOnTheWholeMeasurement) {
    launchIn();
    // Two lines, the second holding only kC; the second is opened, but both shares must cover all
    // three points.
    ShapeList shapes{makeShape(ShapeTypeLine, 0, {kA, kB}), makeShape(ShapeTypeLine, 1, {kC})};
    auto m = makeMeasurement(shapes);
    m.measure->timestamp = "05/17/2024 09:30";
    m.measure->describe = "North gate";
    open(m, shapes[1], false);
    // The actions are the last section; row 2 opens the text share and row 1 the document share.
    const int actions = table().numberOfSections() - 1;

    tapRow(actions, 2);
    auto sheet = platform::SystemSheet::presented<platform::ActivityViewController>();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->activityItems().size(), 2u);
    // The first item is the measurement's name, time and description, one per line; the second is
    // the shape type's title followed by the points numbered from 1.
    EXPECT_EQ(sheet->activityItems()[0].text, "Orchard\n05/17/2024 09:30\nNorth gate\n");
    EXPECT_EQ(sheet->activityItems()[1].text,
              localizedString("LINE") + "\n1 47.376, 8.540\n2 47.377, 8.542\n3 47.378, 8.540\n");
    // The share sheet excludes exactly ten activity types.
    EXPECT_EQ(sheet->excludedActivityTypes().size(), 10u);
    ASSERT_TRUE(sheet->answer(platform::ActivityViewController::kCancelTitle));
    settle();

    tapRow(actions, 1);
    ASSERT_TRUE(detail->documentController);
    auto menu = detail->documentController->optionsMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(detail->documentController->name, localizedString("TITLE"));
    // The document share offers a file whose path contains velmorant.kml, under the localized
    // TITLE as its name.
    EXPECT_NE(detail->documentController->filePath().find("velmorant.kml"), std::string::npos);
    menu->answer(platform::DocumentOptionsMenu::kCancelTitle);
    settle();
}

}  // namespace
