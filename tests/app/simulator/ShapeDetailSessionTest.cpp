// The shape detail driven as a person drives it through the simulator: a
// finger on the shape opens it. Its colour row opens the picker; the colour
// answered is the shape's at once, its row shows it when the picker closes,
// the measuring screen draws the shape in it, and a save stores it. A
// point's detail empties its fields with their clear buttons.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "app/simulator/Simulator.hpp"
#include "library/MeasurementViewController.hpp"
#include "library/PointInfoCell.hpp"
#include "measure/VEDelegate.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/map/MapView.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Responder.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/sheets/ColorPickerViewController.hpp"
#include "tests/app/simulator/SessionFixture.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/ServiceSettingsFile.hpp"

namespace {

using simulator::CommandResult;

class ShapeDetailSessionTest : public simulatortest::SessionTest {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        testsupport::writeServiceSettings(
            R"({"monitor": {"scheme": "http", "host": "127.0.0.1:9"}})");
        delegate = std::make_shared<VEDelegate>();
        ASSERT_NO_FATAL_FAILURE(launchApp(delegate));
        closeFirstRunGuide();
    }

    std::shared_ptr<platform::NavigationController> navigation() const {
        return std::dynamic_pointer_cast<platform::NavigationController>(
            delegate->window->rootViewController());
    }
    std::shared_ptr<VelmorantViewController> measuring() const {
        return std::dynamic_pointer_cast<VelmorantViewController>(
            navigation()->viewControllers().front());
    }

    // A triangle measured with the add button, then a finger inside it,
    // clear of its marks, opens its detail.
    std::shared_ptr<MeasurementViewController> openTriangleDetail() {
        run({"pan 52.4750 13.4000", "zoom 15", "pan 52.4740 13.3980", "tap addMarkerBtn",
             "pan 52.4790 13.3990", "tap addMarkerBtn", "pan 52.4760 13.4060", "tap addMarkerBtn",
             "pan 52.4745 13.4010", "wait 1"});
        auto screen = measuring();
        platform::Point inside = screen->mapView->pointForCoordinate({52.4774, 13.3998}, nullptr);
        run({platform::format("tap %.1f %.1f", inside.x, inside.y), "wait 1.5"});
        return std::dynamic_pointer_cast<MeasurementViewController>(
            navigation()->topViewController());
    }

    platform::Color colourRowSwatch(MeasurementViewController& detail) {
        auto table = detail.tableView.lock();
        table->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<PointInfoCell>(table->cellForRow(
            platform::IndexPath::forRow(static_cast<int>(detail.infosCount - 1), 1)));
        EXPECT_TRUE(cell);
        return cell ? cell->bgColorView.lock()->backgroundColor() : platform::Color::clear();
    }

    // Every text of the stored measurements' rows, joined.
    std::string storedPlanTexts() const {
        sqlite3* db = nullptr;
        std::string all;
        if (sqlite3_open_v2((home() + "/Documents/velmorant.db").c_str(), &db, SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return all;
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "select * from plan", -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                    if (auto text = sqlite3_column_text(statement, i))
                        all += std::string(reinterpret_cast<const char*>(text)) + "|";
                }
            }
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return all;
    }

    std::shared_ptr<VEDelegate> delegate;
};

// The picker used to show only "#ECEFF1 alpha 1.00" and Done, so no shape's
// colour could be changed.
TEST_F(ShapeDetailSessionTest, AColourAnsweredInTheScriptIsTheShapesAndIsStored) {
    auto detail = openTriangleDetail();
    ASSERT_TRUE(detail);
    auto shape = detail->measurement;
    ASSERT_EQ(shape->pointsArray->size(), 3u);
    const std::string before = shape->strokeColor;
    ASSERT_NE(before, "#FF5722");

    run({"tap \"Shape colour\"", "wait 1"});
    auto picker = platform::SystemSheet::presented<platform::ColorPickerViewController>();
    ASSERT_TRUE(picker);
    CommandResult wrong = sim->execute("answer orange");
    EXPECT_EQ(wrong.error,
              "answer: the colour has no button \"orange\" (it has \"Done\", or takes a colour as "
              "#RRGGBB or #RRGGBBAA)");
    run({"answer \"#FF5722\""});
    // Taken at once, while the picker is still open.
    EXPECT_EQ(shape->strokeColor, "#FF5722");
    EXPECT_TRUE(picker->isPresented());
    run({"answer Done", "wait 0.5"});
    EXPECT_FALSE(picker->isPresented());
    EXPECT_TRUE(colorNear(colourRowSwatch(*detail), platform::Color::rgba8(0xFF, 0x57, 0x22)));

    // Back on the measuring screen the triangle is drawn in its new colour:
    // a quarter of the way along its first side, clear of the marks.
    run({"tap closeBtn", "wait 1"});
    ASSERT_EQ(navigation()->topViewController(), measuring());
    auto& map = *measuring()->mapView;
    platform::Point a = map.pointForCoordinate({52.4740, 13.3980}, nullptr);
    platform::Point b = map.pointForCoordinate({52.4790, 13.3990}, nullptr);
    platform::Image shot = platform::renderWindow(*delegate->window, 1);
    platform::Color edge = shot.pixelColor(static_cast<int>(std::lround(a.x + (b.x - a.x) / 4)),
                                           static_cast<int>(std::lround(a.y + (b.y - a.y) / 4)));
    EXPECT_TRUE(colorNear(edge, platform::Color::rgba8(0xFF, 0x57, 0x22), 0.06));
    const std::string stored = storedPlanTexts();
    EXPECT_EQ(stored.find("#FF5722"), std::string::npos) << "stored only with a save";

    run({"tap saveBtn", "wait 0.5", "menu \"Save measurement\"", "wait 1.5"});
    EXPECT_NE(storedPlanTexts().find("#FF5722"), std::string::npos) << storedPlanTexts();
}

// The point detail's fields showed a clear button that did nothing.
TEST_F(ShapeDetailSessionTest, APointDetailsFieldsEmptyWithTheirClearButtons) {
    auto detail = openTriangleDetail();
    ASSERT_TRUE(detail);
    run({"tap \"1.\"", "wait 1.5"});
    auto window = delegate->window;
    for (const char* field : {"Content", "52.474", "Tap to query"}) {
        SCOPED_TRACE(field);
        run({std::string("tap \"") + field + "\"", "type 12"});
        auto focused = std::dynamic_pointer_cast<platform::TextField>(
            platform::Responder::currentFirstResponder());
        ASSERT_TRUE(focused);
        ASSERT_TRUE(focused->isClearButtonShown()) << focused->text();
        platform::Rect button = focused->convertRectTo(focused->clearButtonRect(), nullptr);
        run({platform::format("tap %g %g", button.midX(), button.midY())});
        EXPECT_EQ(focused->text(), "");
        EXPECT_TRUE(focused->isFirstResponder());
    }
}

}  // namespace
