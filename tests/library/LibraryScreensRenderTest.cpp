// The saved list and the measurement detail as a person sees them on a phone
// and a tablet. A few pixels are probed; the pictures are written to
// <build>/screens (list-*.png, detail-*.png) for a person to look at.

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/VECoreManager.hpp"
#include "kit/MaterialDesignColor.hpp"
#include "library/ActionCell.hpp"
#include "library/NewMeasureCell.hpp"
#include "library/NewMeasureViewController.hpp"
#include "library/NewMesauresListViewController.hpp"
#include "library/PointImgCell.hpp"
#include "tests/library/SavedMeasureFixture.hpp"

namespace {

using platform::Color;
using platform::Image;
using platform::IndexPath;

class LibraryScreensRenderTest : public librarytest::SavedMeasureTest {
  protected:
    static bool near(Color a, Color b, double tolerance = 0.03) {
        return std::abs(a.red - b.red) < tolerance && std::abs(a.green - b.green) < tolerance &&
               std::abs(a.blue - b.blue) < tolerance;
    }

    // Whether any pixel of the rect is near the colour.
    static bool shows(const Image& shot, const platform::Rect& rect, Color color) {
        for (double y = rect.minY(); y < rect.maxY(); y += 1)
            for (double x = rect.minX(); x < rect.maxX(); x += 1)
                if (near(shot.colorAt({x, y}), color, 0.08))
                    return true;
        return false;
    }

    static platform::Rect inWindow(const platform::View& view) {
        return view.convertRectTo(view.bounds(), nullptr);
    }

    // Three fields near Zurich, each with its pictures made as the measuring
    // screen makes them, so the rows have thumbnails.
    void saveFields() {
        auto meadow = librarytest::plainShape(
            ShapeTypePolygon, {{47.3769, 8.5417}, {47.3776, 8.5426}, {47.3781, 8.5413}}, "Meadow");
        auto track = librarytest::plainShape(
            ShapeTypeLine, {{47.3790, 8.5400}, {47.3790, 8.5430}, {47.3800, 8.5430}}, "Track");
        auto well = librarytest::plainShape(ShapeTypeCircle, {{47.3750, 8.5450}, {47.3754, 8.5456}},
                                            "Well");
        for (const auto& shape : {meadow, track, well})
            shape->shapeImg =
                VECoreManager::getShapeScreenshot(*shape, NewMeasureCell::thumbnailSize());
        save("Old orchard", {well});
        save("Track to the barn", {track});
        librarytest::SavedMeasure m = save("North meadow and track", {meadow, track});
        m.measure->phone = "+41 44 555 01 23";
        m.measure->describe = "Fenced on three sides, gate to the north";
    }

    void showListAndDetail(const char* device);
};

// Each device on a home of its own, so each list shows its three fields.
void LibraryScreensRenderTest::showListAndDetail(const char* device) {
    const Color polygonGreen = Color::rgba8(60, 185, 0);
    launch(device);
    const std::string suffix = std::string("-") + device;
    saveFields();

    tap(*screen()->measuresListBtn);
    settle();
    auto list = std::dynamic_pointer_cast<NewMesauresListViewController>(top());
    ASSERT_TRUE(list);
    platform::TableView& table = *list->tableView.lock();
    const Image listShot = shot("list" + suffix);
    auto first = rowAt<NewMeasureCell>(table, IndexPath::forRow(0, 0));
    ASSERT_TRUE(first);
    EXPECT_TRUE(hasInk(listShot, inWindow(*first->nameLabel.lock())));
    EXPECT_TRUE(hasInk(listShot, inWindow(*list->titleLabel.lock())));
    // The row's thumbnail shows its first shape, the meadow, in the
    // polygon colour; the card around it is white.
    EXPECT_TRUE(shows(listShot, inWindow(*first->protraitImgView.lock()), polygonGreen));
    const platform::Rect card = inWindow(*first->bgView.lock());
    EXPECT_TRUE(near(listShot.colorAt({card.maxX() - 45, card.midY()}), Color::whiteColor()));
    // Behind the cards, the screen's own colour.
    EXPECT_TRUE(near(listShot.colorAt({card.midX(), card.maxY() + 2}), librarytest::kScreenColor));

    tapRow(table, IndexPath::forRow(0, 0));
    auto detail = std::dynamic_pointer_cast<NewMeasureViewController>(top());
    ASSERT_TRUE(detail);
    platform::TableView& rows = *detail->tableView.lock();
    const Image detailShot = shot("detail" + suffix);
    EXPECT_TRUE(hasInk(detailShot, inWindow(*detail->titleLabel.lock())));
    auto name = rowAt<PointImgCell>(rows, IndexPath::forRow(0, 1));
    ASSERT_TRUE(name);
    EXPECT_TRUE(hasInk(detailShot, inWindow(*name->valueLabel.lock())));
    EXPECT_TRUE(hasInk(detailShot, inWindow(*name->logoImgView.lock())));

    rows.scrollToRow(IndexPath::forRow(2, 3), platform::TableViewScrollPosition::Bottom, false);
    settle();
    const Image actionsShot = shot("detail-actions" + suffix);
    auto del = std::dynamic_pointer_cast<ActionCell>(rows.cellForRow(IndexPath::forRow(2, 3)));
    ASSERT_TRUE(del);
    const platform::Rect red = inWindow(*del->bgView.lock());
    EXPECT_TRUE(
        near(actionsShot.colorAt({red.midX(), red.minY() + 3}), MaterialDesignColor::red600()));
    // The delete row's rounded bottom corners show the screen behind.
    EXPECT_TRUE(
        near(actionsShot.colorAt({red.minX() + 1, red.maxY() - 1}), librarytest::kScreenColor));
    auto header = rows.headerView(3);
    ASSERT_TRUE(header);
    EXPECT_TRUE(hasInk(actionsShot, inWindow(*header)));
}

TEST_F(LibraryScreensRenderTest, TheListAndTheDetailOnAPhone) {
    showListAndDetail("phone");
}

TEST_F(LibraryScreensRenderTest, TheListAndTheDetailOnATablet) {
    showListAndDetail("tablet");
}

}  // namespace
