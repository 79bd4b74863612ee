#include "platform/ui/TableView.hpp"

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TouchDriver.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/FreshServices.hpp"

using namespace platform;

namespace {

// One section of numbered rows and a last "loading" row, as the saved list
// has; counts the cells it makes and the rows it was asked for.
class Rows : public TableViewDataSource, public TableViewDelegate {
  public:
    int count = 3;
    std::optional<double> headerHeight;
    std::vector<IndexPath> asked;
    std::vector<IndexPath> selected;
    int made = 0;

    int numberOfRows(TableView&, int) override { return count + 1; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& ip) override {
        asked.push_back(ip);
        std::string id = ip.row == count ? "Loading" : "Row";
        auto cell = table.dequeueReusableCell(id);
        if (!cell) {
            ++made;
            cell = std::make_shared<TableViewCell>(id);
        }
        cell->setTag(ip.row);
        return cell;
    }
    std::optional<double> heightForRow(TableView&, const IndexPath& ip) override {
        return ip.row == count ? 44.0 : 100.0;
    }
    std::optional<double> heightForHeader(TableView&, int) override { return headerHeight; }
    std::shared_ptr<View> viewForHeader(TableView&, int) override {
        return std::make_shared<View>(Rect(0, 0, 390, 30));
    }
    void didSelectRow(TableView&, const IndexPath& ip) override { selected.push_back(ip); }
};

class TableViewTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        window = std::make_shared<Window>(Rect(0, 0, 390, 844));
        window->makeKeyAndVisible();
        rows = std::make_shared<Rows>();
    }
    std::shared_ptr<TableView> makeTable(TableViewStyle style = TableViewStyle::Plain) {
        auto table = std::make_shared<TableView>(Rect(0, 0, 390, 400), style);
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
        table->layoutIfNeeded();
        return table;
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<Rows> rows;
};

TEST_F(TableViewTest, SmallestPositiveHeightDrawsAsZero) {
    struct Row {
        TableViewStyle style;
        std::optional<double> answered;
        double drawn;
        bool headerShown;
    };
    const double smallest = std::numeric_limits<double>::min();
    const Row cases[] = {
        {TableViewStyle::Plain, smallest, 0, false},
        {TableViewStyle::Grouped, smallest, 0, false},
        {TableViewStyle::Plain, 0.0, 0, false},
        {TableViewStyle::Grouped, 0.0, 18, true},  // a grouped table shows its default for 0
        {TableViewStyle::Plain, 0.01, 0.01, true},
        {TableViewStyle::Plain, 30.0, 30, true},
        {TableViewStyle::Plain, std::nullopt, 0, false},
    };
    for (const Row& c : cases) {
        rows->headerHeight = c.answered;
        auto table = makeTable(c.style);
        SCOPED_TRACE(c.answered ? std::to_string(*c.answered) : "none");
        EXPECT_DOUBLE_EQ(table->rectForHeader(0).height(), c.drawn);
        EXPECT_DOUBLE_EQ(table->rectForRow({0, 0}).minY(), c.drawn);
        EXPECT_EQ(table->headerView(0) != nullptr, c.headerShown);
        table->removeFromSuperview();
    }
}

TEST_F(TableViewTest, BatchUpdatesKeepCellsOfMovedRowsAndCheckRowCounts) {
    // The run loop's worker threads make a plain fork unsafe.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto table = makeTable();
    // 400 points show rows 0..2 (100 each) and the loading row.
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 4u);
    auto loading = table->cellForRow({0, 3});
    ASSERT_TRUE(loading);
    rows->asked.clear();

    // Two rows inserted before the loading row: it moves down (off the
    // screen), and the rows already shown keep their cells.
    auto first = table->cellForRow({0, 0});
    rows->count = 5;
    table->beginUpdates();
    table->insertRows({{0, 3}, {0, 4}}, TableViewRowAnimation::Top);
    table->endUpdates();
    EXPECT_EQ(table->numberOfRows(0), 6);
    EXPECT_EQ(table->cellForRow({0, 0}), first);
    EXPECT_EQ(table->cellForRow({0, 3})->reuseIdentifier(), "Row");
    EXPECT_EQ(rows->asked, (std::vector<IndexPath>{{0, 3}}))
        << "only the newly shown row is asked for";
    EXPECT_EQ(table->cellForRow({0, 5}), nullptr);

    // Deleting a row whose data is still there breaks the rule: 6 rows after
    // the update cannot be 6 - 1.
    EXPECT_DEATH(
        table->deleteRows({{0, 1}}, TableViewRowAnimation::Fade),
        "Invalid table update: section 0 has 6 rows after the update, but it had 6 before and 0 "
        "were inserted and 1 deleted");
    EXPECT_DEATH(table->insertRows({{0, 9}}, TableViewRowAnimation::Fade),
                 "row 9 of section 0 is inserted");
    rows->count = 6;
    auto twoInserted = [&] {
        table->beginUpdates();
        table->insertRows({{0, 5}, {0, 6}}, TableViewRowAnimation::Fade);
        table->endUpdates();
    };
    EXPECT_DEATH(twoInserted(),
                 "has 7 rows after the update, but it had 6 before and 2 were inserted");
}

TEST_F(TableViewTest, ScrollingReusesCellsAndBringsRowsIntoViewAndTapsSelect) {
    rows->count = 20;
    auto table = makeTable();
    int madeAtStart = rows->made;
    EXPECT_EQ(madeAtStart, 4);
    table->scrollToRow({0, 15}, TableViewScrollPosition::None, false);
    auto cell = table->cellForRow({0, 15});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->tag(), 15);
    Rect inTable = cell->convertRectTo(cell->bounds(), table.get());
    EXPECT_GE(inTable.minY(), table->bounds().minY());
    EXPECT_LE(inTable.maxY(), table->bounds().maxY());
    EXPECT_LE(rows->made, madeAtStart + 1) << "rows that scrolled away gave their cells back";

    // A drag up by 150 points moves the content the same way, then a tap
    // selects the row under the finger.
    table->setContentOffset({0, 0});
    TouchDriver fingers(window);
    fingers.drag({{200, 300}, {200, 290}, {200, 200}, {200, 150}});
    EXPECT_EQ(table->contentOffset(), (Point{0, 150}));
    fingers.tap({200, 60});  // content y 210: row 2
    ASSERT_EQ(rows->selected.size(), 1u);
    EXPECT_EQ(rows->selected[0], (IndexPath{0, 2}));
    EXPECT_TRUE(table->cellForRow({0, 2})->isSelected());
    table->deselectRow({0, 2}, true);
    EXPECT_FALSE(table->cellForRow({0, 2})->isSelected());

    // Pulled down past the top, the refresh control starts once and keeps
    // the content lowered until it ends.
    table->setContentOffset({0, 0});
    auto refresh = std::make_shared<RefreshControl>();
    table->addSubview(refresh);
    int refreshes = 0;
    refresh->addTarget(ControlEvent::ValueChanged,
                       [&](const std::shared_ptr<Control>&) { ++refreshes; });
    fingers.drag({{200, 100}, {200, 110}, {200, 200}, {200, 260}});
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(refresh->isRefreshing());
    EXPECT_EQ(table->contentOffset(), (Point{0, -RefreshControl::kHeight}));
    refresh->endRefreshing();
    EXPECT_EQ(table->contentOffset(), (Point{0, 0}));
}

}  // namespace
