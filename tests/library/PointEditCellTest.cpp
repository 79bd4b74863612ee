// Rows with a value field, typed into the way a person does: a tap on the
// field, then the keys.

#include "library/PointEditCell.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Log.hpp"
#include "tests/library/LibraryFixture.hpp"

namespace {

using librarytest::TableScreen;
using platform::IndexPath;

class PointEditCellTest : public librarytest::LibraryTest {};

// The values of a point as a detail screen keeps them while the user types.
struct PendingValues {
    std::string name, latitude;
};

TEST_F(PointEditCellTest, AReusedRowFeedsOnlyTheValueOfItsNewRow) {
    launch("phone");
    PendingValues pending;
    // First the name row alone, then the latitude row alone: the table hands
    // the name row's cell out again for the latitude.
    std::vector<std::string> kinds = {"name"};
    auto screen = std::make_shared<TableScreen>(
        std::vector<int>{1}, 54, [&](platform::TableView& table, const IndexPath& ip) {
            auto cell = std::dynamic_pointer_cast<PointEditCell>(
                table.dequeueReusableCell(PointEditCell::kReuseIdentifier));
            if (!cell)
                cell = PointEditCell::loadFromLayoutFile();
            auto field = cell->valueField.lock();
            const std::string kind = kinds[static_cast<size_t>(ip.row)];
            cell->titleLabel.lock()->setText(kind);
            std::string& value = kind == "name" ? pending.name : pending.latitude;
            field->setText(value);
            cell->setValueChangedAction([&value](const std::shared_ptr<platform::Control>& sender) {
                value = std::static_pointer_cast<platform::TextField>(sender)->text();
            });
            cell->setIsFirstCell(true);
            cell->setIsLastCell(true);
            return cell;
        });
    push(screen, false);
    auto first = std::dynamic_pointer_cast<PointEditCell>(screen->table->cellForRow({0, 0}));
    ASSERT_TRUE(first);
    tap(*first->valueField.lock());
    ASSERT_TRUE(first->valueField.lock()->isFirstResponder());
    first->valueField.lock()->insertText("Well");
    EXPECT_EQ(pending.name, "Well");
    screen->view()->endEditing(true);

    kinds = {"latitude"};
    screen->table->reloadData();
    screen->view()->layoutIfNeeded();
    auto second = std::dynamic_pointer_cast<PointEditCell>(screen->table->cellForRow({0, 0}));
    ASSERT_EQ(second, first) << "the row was reused";
    auto field = second->valueField.lock();
    tap(*field);
    field->clear();
    field->insertText("47.5");
    EXPECT_EQ(pending.latitude, "47.5");
    // A reused row used to keep the name row's handler as well, so the name
    // became "47.5" too.
    EXPECT_EQ(pending.name, "Well");
}

class DoneRecorder : public PointEditCellDelegate {
  public:
    void textFieldChanged(const std::shared_ptr<platform::Control>& sender) override {
        senders.push_back(sender);
    }
    std::vector<std::shared_ptr<platform::Control>> senders;
};

TEST_F(PointEditCellTest, TheReturnKeyIsLoggedAndReachesADelegate) {
    launch("phone");
    auto cell = PointEditCell::loadFromLayoutFile();
    ASSERT_TRUE(cell);
    auto field = cell->valueField.lock();
    platform::LogCapture log;

    field->pressReturn();  // no delegate: only the log line
    auto recorder = std::make_shared<DoneRecorder>();
    cell->delegate = recorder;
    field->pressReturn();

    ASSERT_EQ(recorder->senders.size(), 1u);
    EXPECT_EQ(recorder->senders[0], field);
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "doneAction:"), 2);
}

}  // namespace
