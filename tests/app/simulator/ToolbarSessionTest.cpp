// The measuring screen's toolbar and point actions driven as a person drives
// them through the simulator: fingers on the real buttons and on the points
// on the map, the popup menu answered by its rows, and the altitude query
// against a loopback elevation service.

#include <gtest/gtest.h>

#include "app/simulator/Simulator.hpp"
#include "kit/SFCSBView.hpp"
#include "measure/VEDelegate.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/widgets/PopTipView.hpp"
#include "tests/app/simulator/SessionFixture.hpp"
#include "tests/support/ElevationServer.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/ServiceSettingsFile.hpp"

namespace {

class ToolbarSessionTest : public simulatortest::SessionTest {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        // Nothing but the loopback elevation service answers.
        testsupport::writeServiceSettings(
            R"({"monitor": {"scheme": "http", "host": "127.0.0.1:9"}})");
        elevation = std::make_unique<testsupport::ElevationServer>(2);
        delegate = std::make_shared<VEDelegate>();
        ASSERT_NO_FATAL_FAILURE(launchApp(delegate));
        closeFirstRunGuide();
    }

    void TearDown() override {
        sim.reset();
        elevation.reset();
        SessionTest::TearDown();
    }

    std::shared_ptr<VelmorantViewController> screen() const {
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(
            delegate->window->rootViewController());
        return std::dynamic_pointer_cast<VelmorantViewController>(navigation->topViewController());
    }

    // "tap X Y" on the point's mark on the map.
    std::string tapOnPoint(size_t index) const {
        auto s = screen();
        const platform::Point at =
            s->mapView->pointForCoordinate(s->pointsArray->at(index)->coordinate(), nullptr);
        return platform::format("tap %.1f %.1f", at.x, at.y);
    }

    size_t points() const { return screen()->pointsArray->size(); }

    std::unique_ptr<testsupport::ElevationServer> elevation;
    std::shared_ptr<VEDelegate> delegate;
};

TEST_F(ToolbarSessionTest, UndoEraserClearAndPointActionsByFinger) {
    run({"tap toolBtn", "wait 0.5", "menu Line", "wait 2", "pan 52.4750 13.4000", "zoom 15",
         "pan 52.4750 13.4000", "tap addMarkerBtn", "pan 52.4760 13.4030", "tap addMarkerBtn",
         "pan 52.4750 13.4060", "tap addMarkerBtn", "pan 52.4760 13.4090", "tap addMarkerBtn"});
    ASSERT_EQ(points(), 4u);

    // The eraser undoes twice at once, then asks.
    run({"tap undoBtn", "tap undoBtn"});
    EXPECT_EQ(points(), 2u);
    run({"tap undoBtn", "menu Undo"});
    EXPECT_EQ(points(), 1u);

    // Two more points, then one inserted after the second, at the centre.
    run({"pan 52.4750 13.4060", "tap addMarkerBtn", "pan 52.4760 13.4090", "tap addMarkerBtn",
         "pan 52.4740 13.4045"});
    ASSERT_EQ(points(), 3u);
    run({tapOnPoint(1), "tap rightInsertMarkerBtn"});
    ASSERT_EQ(points(), 4u);
    auto line = screen()->nMeasureObj->shapesArray.front();
    EXPECT_NEAR(line->pointsArray->at(2)->realCoordinate.latitude, 52.4740, 1e-6);
    EXPECT_EQ(line->pointsArray->at(2)->index, 3);
    EXPECT_EQ(line->pointsArray->at(3)->index, 4);

    // The first point deleted: the others run 1, 2, 3.
    run({tapOnPoint(0), "tap deleteMarkerBtn"});
    ASSERT_EQ(points(), 3u);
    for (int64_t k = 0; k < 3; ++k)
        EXPECT_EQ(line->pointsArray->at(k)->index, k + 1);

    // The altitudes of the three points, and the last one's in a tip.
    elevation->answerElevations({"34", "35", "36.5"});
    run({tapOnPoint(0), "tap queryAltMarkerBtn", "wait 2"});
    ASSERT_EQ(elevation->queries().size(), 1u);
    EXPECT_EQ(line->pointsArray->at(2)->alt, 36.5);
    std::vector<std::string> tips;
    for (const auto& v : screen()->view()->subviews()) {
        if (auto tip = std::dynamic_pointer_cast<platform::PopTipView>(v))
            tips.push_back(tip->message);
    }
    // Feet on a first launch: 36.5 m is 119.75 ft.
    EXPECT_EQ(tips, std::vector<std::string>{"120 ft"});

    // The tip goes with the next touch; then the eraser's menu clears all.
    run({"tap 20 400", "wait 0.5", "tap undoBtn", "tap undoBtn"});
    EXPECT_EQ(points(), 1u);
    run({"tap undoBtn", "menu \"Clear all\"", "wait 1"});
    EXPECT_EQ(points(), 0u);
    EXPECT_EQ(screen()->nMeasureObj->shapesArray.size(), 1u);
}

}  // namespace
