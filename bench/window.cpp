// The simulator window's frame rate while a finger pans the map under a
// polygon of 1,000 points (with a value label on each of its sides), on a
// phone. One iteration is one frame of the window: the finger moves a step,
// the map and the app follow, the screen is drawn at the window's density,
// found changed and handed to the display. The window is a real SDL window
// on the desktop when there is one, else on SDL's offscreen driver (the same
// work, shown nowhere). A display at 60 Hz gives each frame 16.7 ms.
//
// The second benchmark draws the picture alone (no SDL), at 1 and 2 pixels a
// point, to show what a HiDPI display costs.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/simulator/Simulator.hpp"
#include "app/window/SimulatorWindow.hpp"
#include "app/window/WindowFrame.hpp"
#include "core/AppGlobals.hpp"
#include "measure/VEDelegate.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TouchDriver.hpp"
#include "platform/ui/Window.hpp"

using platform::Coordinate;

namespace {

const Coordinate kZurich{47.3769, 8.5417};
constexpr int kCorners = 1000;
// Each frame the finger moves this far, back and forth, so that every frame
// shows the map somewhere else.
constexpr double kStepPoints = 4;

// The app on a phone in a fresh home, on the virtual clock, no host
// reachable, with a polygon of 1,000 points on a ring 400 m round Zurich
// filling the map, and a finger down on the map, already panning.
class PannedPolygon {
  public:
    PannedPolygon() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmorant-bench-XXXXXX").string();
        home_ = mkdtemp(pattern.data()) ? pattern : std::string();
        std::filesystem::create_directories(home_ + "/Preferences");
        std::ofstream(home_ + "/Preferences/services.json")
            << R"({"monitor": {"scheme": "http", "host": "127.0.0.1:9"},
                   "tiles": {"standard": {"scheme": "http", "host": "127.0.0.1:9"}}})";
        simulator::Setup setup;
        setup.home = home_;
        setup.shots = home_ + "/Screenshots";
        setup.makeDelegate = [] { return std::make_shared<VEDelegate>(); };
        // A returning user: the first-run guide would cover the map.
        platform::resetServices({home_});
        platform::UserDefaults::standard().setBool(true, "KEY_APP_SHOW_GUIDE_0");
        (void)platform::UserDefaults::standard().synchronize();
        sim_ = std::make_unique<simulator::Simulator>(setup);
        sim_->launch();
        platform::RunLoop::main().advance(1);

        auto delegate = std::static_pointer_cast<VEDelegate>(sim_->delegate());
        auto nav = std::dynamic_pointer_cast<platform::NavigationController>(
            delegate->window->rootViewController());
        auto screen =
            std::dynamic_pointer_cast<VelmorantViewController>(nav->viewControllers().front());
        screen->mapView->setRegion(platform::makeCoordinateRegion(kZurich, 0.012, 0.012), false);
        AppGlobals::shared().selectedToolIndex = ShapeTypePolygon;
        auto shape = screen->nMeasureObj->shapesArray.front();
        shape->shapeType = ShapeTypePolygon;
        for (int k = 0; k < kCorners; ++k) {
            screen->mapView->setCenterCoordinate(
                platform::destination(kZurich, 360.0 * k / kCorners, 400), false);
            platform::RunLoop::main().advance(0.2);
            screen->addMarkerOnAppleMaps(shape);
        }
        screen->mapView->setCenterCoordinate(kZurich, false);
        platform::RunLoop::main().advance(1);
        corners_ = static_cast<int>(shape->pointsArray->size());

        // The finger goes down on the open map, between the ring's labels
        // and the shape's own in its middle, and moves far enough to pan.
        platform::Window& window = *delegate->window;
        platform::Rect map = screen->mapView->convertRectTo(screen->mapView->bounds(), nullptr);
        bool found = false;
        for (double dy = 60; dy < map.height() / 2 && !found; dy += 6) {
            for (double sign : {1.0, -1.0}) {
                platform::Point p{map.midX(), map.midY() + sign * dy};
                if (window.hitTest(p) == screen->mapView) {
                    at_ = p;
                    found = true;
                    break;
                }
            }
        }
        finger_.down(at_);
        at_.x += 12;
        finger_.move(at_);
        map_ = screen->mapView;
    }
    ~PannedPolygon() {
        finger_.up(at_);
        sim_->shutdown();
        sim_.reset();
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    simulator::Simulator& sim() { return *sim_; }
    int corners() const { return corners_; }

    // The finger's next step.
    void step() {
        direction_ = at_.x > 250 ? -1 : at_.x < 150 ? 1 : direction_;
        at_.x += direction_ * kStepPoints;
        finger_.move(at_);
    }

  private:
    std::string home_;
    std::unique_ptr<simulator::Simulator> sim_;
    platform::TouchDriver finger_;
    platform::Point at_{195, 480};
    double direction_ = 1;
    int corners_ = 0;
    std::shared_ptr<platform::MapView> map_;

  public:
    // Whether the map follows the finger (else the bench pans nothing).
    Coordinate mapCentre() const { return map_->centerCoordinate(); }
};

// Made once (placing 1,000 points takes a while) and shared by the benchmarks.
std::unique_ptr<PannedPolygon>& polygon() {
    static std::unique_ptr<PannedPolygon> made;
    if (!made)
        made = std::make_unique<PannedPolygon>();
    return made;
}

void BM_WindowFramePanningAPolygon(benchmark::State& state) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!(driver && *driver) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    PannedPolygon& app = *polygon();
    std::string error;
    auto window = simulator::SimulatorWindow::open(error);
    if (!window || !window->show(app.sim(), error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    long shown = window->presentedFrames();
    const Coordinate before = app.mapCentre();
    for (auto _ : state) {
        app.step();
        window->drawFrame();
    }
    if (app.mapCentre() == before)
        state.SkipWithError("the map did not follow the finger");
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["changed"] = static_cast<double>(window->presentedFrames() - shown) /
                                static_cast<double>(state.iterations());
    state.counters["corners"] = app.corners();
    state.counters["pixelsPerPoint"] = window->pixelScale();
}
BENCHMARK(BM_WindowFramePanningAPolygon)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_WindowPicturePanningAPolygon(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    PannedPolygon& app = *polygon();
    simulator::WindowFrame frame;
    long changed = 0;
    for (auto _ : state) {
        app.step();
        changed += frame.render(scale);
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["changed"] = static_cast<double>(changed) / state.iterations();
}
BENCHMARK(BM_WindowPicturePanningAPolygon)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The app ends before the platform's shared objects go at exit.
    polygon().reset();
    benchmark::Shutdown();
    return 0;
}
