// The rows of one section drawn as one rounded card, on a phone and a tablet:
// pixels at each row's corners show whether the corner is cut away.

#include "library/CardCell.hpp"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/ActionCell.hpp"
#include "library/MeasurementCell.hpp"
#include "library/PointEditCell.hpp"
#include "library/PointImgCell.hpp"
#include "library/PointInfoCell.hpp"
#include "library/TableHeaderView.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Resources.hpp"
#include "tests/library/LibraryFixture.hpp"

namespace {

using librarytest::TableScreen;
using platform::Color;
using platform::IndexPath;
using platform::Point;

class CardCellTest : public librarytest::LibraryTest {
  protected:
    // A table of action rows, sections of the given sizes, each row's corner
    // flags set the way the detail screens set them.
    std::shared_ptr<TableScreen> actionTable(std::vector<int> rows) {
        // Row height is 88 on a tablet and 54 on a phone.
        auto screen = std::make_shared<TableScreen>(
            std::move(rows), AppGlobals::shared().isPad ? 88 : 54,
            [this](platform::TableView& table, const IndexPath& ip) {
                auto cell = std::dynamic_pointer_cast<ActionCell>(
                    table.dequeueReusableCell(ActionCell::kReuseIdentifier));
                if (!cell)
                    cell = ActionCell::loadFromLayoutFile();
                const int count = table.numberOfRows(ip.section);
                // Both flags are cleared, then set for this row. A row is first at index 0 and
                // last at count − 1, so the only row of a one-row section is both.
                cell->setIsFirstCell(false);
                cell->setIsLastCell(false);
                cell->setIsFirstCell(ip.row == 0);
                cell->setIsLastCell(ip.row == count - 1);
                cell->nameLabel.lock()->setText(platform::format("Row %d.%d", ip.section, ip.row));
                cell->idxImgView.lock()->setImage(platform::Image::named("menu_polygon", 2));
                return cell;
            });
        push(screen, false);
        return screen;
    }

    // White means all three channels are above 0.99; antialiased or background pixels fail it.
    static bool white(Color c) { return c.red > 0.99 && c.green > 0.99 && c.blue > 0.99; }

    // Whether the card's corners at the top and at the bottom of the row show
    // the white card (square) or the screen behind it (cut away).
    struct Corners {
        bool topSquare, bottomSquare;
    };
    // Probes one point in from three corners of the card, in window coordinates; the far-side
    // probes sit 1.5 in from the right and bottom. The top two must agree, and the result reports
    // the top and bottom squareness from the left side.
    Corners cornersOf(const platform::Image& shot, const ActionCell& cell) {
        auto card = cell.bgView.lock();
        const double h = card->bounds().height(), w = card->bounds().width();
        const Color topLeft = shot.colorAt(inWindow(*card, {1, 1}));
        const Color topRight = shot.colorAt(inWindow(*card, {w - 1.5, 1}));
        const Color bottomLeft = shot.colorAt(inWindow(*card, {1, h - 1.5}));
        EXPECT_EQ(white(topLeft), white(topRight)) << "both top corners alike";
        return {white(topLeft), white(bottomLeft)};
    }
};

TEST_F(CardCellTest, EachSectionIsOneCardRoundedAtItsEnds) {
    for (const char* device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        launch(device);
        // Section 0 has one row and section 1 has three, giving the single, first, middle and last
        // cases below.
        auto screen = actionTable({1, 3});
        auto cellAt = [&](int s, int r) {
            return std::dynamic_pointer_cast<ActionCell>(screen->table->cellForRow({s, r}));
        };
        platform::Image shot = this->shot(std::string("cards-") + device);

        struct Row {
            int section, row;
            bool topSquare, bottomSquare, separatorShown;
        } rows[] = {
            {0, 0, false, false, false},  // a section of one row: all four rounded
            {1, 0, false, true, true},    // first: top rounded
            {1, 1, true, true, true},     // between: square
            {1, 2, true, false, false},   // last: bottom rounded, no separator
        };
        for (const Row& r : rows) {
            SCOPED_TRACE(platform::format("row %d.%d", r.section, r.row));
            auto cell = cellAt(r.section, r.row);
            ASSERT_TRUE(cell);
            Corners c = cornersOf(shot, *cell);
            EXPECT_EQ(c.topSquare, r.topSquare);
            EXPECT_EQ(c.bottomSquare, r.bottomSquare);
            EXPECT_EQ(!cell->separateView.lock()->isHidden(), r.separatorShown);
        }
        // The card is white inside, right up to its rounded right edge.
        auto single = cellAt(0, 0)->bgView.lock();
        const double w = single->bounds().width(), h = single->bounds().height();
        // Twelve points in from the right edge the card is still white. Three points past the edge
        // the screen behind shows.
        EXPECT_TRUE(white(shot.colorAt(inWindow(*single, {w - 12, h / 2}))));
        EXPECT_FALSE(white(shot.colorAt(inWindow(*single, {w + 3, h / 2}))));

        // The same rows handed out again as one section of four: the two
        // rows between, whatever they showed before, are square now.
        std::set<platform::TableViewCell*> before;
        for (const auto& cell : screen->table->visibleCells())
            before.insert(cell.get());
        // One section of four rows: the cells now at rows 1 and 2 may have been first or last
        // before, and must show no rounding now.
        screen->rows = {4};
        screen->table->reloadData();
        shot = this->shot(std::string("cards-reused-") + device);
        for (int row : {1, 2}) {
            SCOPED_TRACE(row);
            auto cell = cellAt(0, row);
            EXPECT_EQ(before.count(cell.get()), 1u) << "the row was reused";
            Corners c = cornersOf(shot, *cell);
            EXPECT_TRUE(c.topSquare);
            EXPECT_TRUE(c.bottomSquare);
            EXPECT_FALSE(cell->separateView.lock()->isHidden());
        }
        Corners last = cornersOf(shot, *cellAt(0, 3));
        EXPECT_TRUE(last.topSquare);
        EXPECT_FALSE(last.bottomSquare);

        // Drops the delegate and relaunches so the next device starts fresh.
        delegate.reset();
        relaunch();
    }
}

// Every row and the header loaded from its file on each device: its outlets
// are bound and it has the looks it sets when it loads.
TEST_F(CardCellTest, RowsLoadWithTheirOutletsAndLooksOnEachDevice) {
    struct Device {
        const char* name;
        double text, header, radius;
    } devices[] = {{"phone", 15, 12, 10}, {"tablet", 30, 24, 20}};
    auto expectFont = [](const platform::Font& font, const char* face, double size) {
        EXPECT_EQ(font.name(), face);
        EXPECT_EQ(font.pointSize(), size);
    };
    for (const Device& d : devices) {
        SCOPED_TRACE(d.name);
        launch(d.name);

        auto edit = PointEditCell::loadFromLayoutFile();
        ASSERT_TRUE(edit && edit->bgView.lock() && edit->separateView.lock());
        EXPECT_EQ(edit->reuseIdentifier(), "PointEditCellIdentifier");
        expectFont(edit->titleLabel.lock()->font(), "Manrope-Medium", d.text);
        expectFont(edit->valueField.lock()->font(), "Manrope-Medium", d.text);
        EXPECT_EQ(edit->valueField.lock()->placeholder(), platform::localizedString("CONTENT"));

        auto action = ActionCell::loadFromLayoutFile();
        ASSERT_TRUE(action && action->bgView.lock() && action->separateView.lock() &&
                    action->nameLabel.lock() && action->valueLabel.lock() &&
                    action->idxImgView.lock() && action->indicator.lock());
        EXPECT_EQ(action->reuseIdentifier(), "ActionCellIdentifier");

        auto info = PointInfoCell::loadFromLayoutFile();
        auto img = PointImgCell::loadFromLayoutFile();
        ASSERT_TRUE(info && img && img->logoImgView.lock());
        EXPECT_EQ(info->reuseIdentifier(), "PointInfoCellIdentifier");
        EXPECT_EQ(img->reuseIdentifier(), "PointImgCellIdentifier");
        auto expectSwatchRow = [&](const CardCell& cell,
                                   const std::shared_ptr<platform::View>& swatch,
                                   const std::shared_ptr<platform::Label>& title,
                                   const std::shared_ptr<platform::Label>& value) {
            ASSERT_TRUE(swatch && title && value && cell.bgView.lock() && cell.separateView.lock());
            EXPECT_TRUE(swatch->isHidden());
            EXPECT_TRUE(swatch->clipsToBounds());
            // Each swatch is a hidden, clipped circle: its corner radius is half its height.
            EXPECT_EQ(swatch->layer().cornerRadius(), swatch->bounds().height() / 2);
            expectFont(title->font(), "Manrope-Medium", d.text);
            expectFont(value->font(), "Manrope-Medium", d.text);
        };
        expectSwatchRow(*info, info->bgColorView.lock(), info->titleLabel.lock(),
                        info->valueLabel.lock());
        expectSwatchRow(*img, img->bgColorView.lock(), img->titleLabel.lock(),
                        img->valueLabel.lock());

        auto shape = MeasurementCell::loadFromLayoutFile();
        ASSERT_TRUE(shape && shape->nameLabel.lock() && shape->statisticValueLabel.lock() &&
                    shape->protraitImgView.lock() && shape->bgView.lock());
        EXPECT_EQ(shape->reuseIdentifier(), "MeasurementCellIdentifier");
        auto stamp = shape->timestampLabel.lock();
        ASSERT_TRUE(stamp);
        // The timestamp label is a pill: its corner radius is half its height, and it clips.
        EXPECT_EQ(stamp->layer().cornerRadius(), stamp->bounds().height() / 2);
        EXPECT_TRUE(stamp->clipsToBounds());
        EXPECT_EQ(shape->bgView.lock()->layer().cornerRadius(), d.radius);
        EXPECT_EQ(shape->protraitImgView.lock()->layer().cornerRadius(), d.radius);
        EXPECT_TRUE(shape->protraitImgView.lock()->clipsToBounds());

        auto header = TableHeaderView::loadFromLayoutFile();
        ASSERT_TRUE(header && header->titleLabel.lock());
        expectFont(header->titleLabel.lock()->font(), "Manrope-Bold", d.header);

        delegate.reset();
        relaunch();
    }
}

}  // namespace
