// The measuring screen's own work per frame: placing one more point on a
// polygon of 10, 100 and 1,000 points (the shape's overlays and value labels
// are taken off and built again, with their views), and rendering the whole
// screen once with a polygon, a line and a circle on a phone. A 120 Hz
// display gives each frame 8.3 ms.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/AppGlobals.hpp"
#include "measure/VEDelegate.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/net/ServiceSettings.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Window.hpp"

using platform::Coordinate;

namespace {

const Coordinate kZurich{47.3769, 8.5417};

// The app launched on a phone in a fresh home, with no host reachable.
class LaunchedApp {
  public:
    LaunchedApp() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmorant-bench-XXXXXX").string();
        home_ = mkdtemp(pattern.data()) ? pattern : std::string();
        platform::resetServices({home_});
        const std::string closed = R"({"scheme": "http", "host": "127.0.0.1:9"})";
        (void)platform::FileManager::writeAtomically(
            platform::ServiceSettings::filePath(),
            R"({"monitor": )" + closed + R"(, "tiles": {"standard": )" + closed + "}}");
        delegate_ = std::make_shared<VEDelegate>();
        platform::Application::shared().launch(delegate_, *platform::DeviceProfile::named("phone"));
        platform::RunLoop::main().advance(1);
    }
    ~LaunchedApp() {
        delegate_.reset();
        platform::resetServices({home_});
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    std::shared_ptr<VelmorantViewController> screen() const {
        auto nav = std::dynamic_pointer_cast<platform::NavigationController>(
            delegate_->window->rootViewController());
        return std::dynamic_pointer_cast<VelmorantViewController>(nav->viewControllers().front());
    }
    platform::Window& window() const { return *delegate_->window; }

    // Puts the map's centre on a coordinate, the callbacks run.
    void centerOn(const Coordinate& c) const {
        screen()->mapView->setCenterCoordinate(c, false);
        platform::RunLoop::main().advance(0.2);
    }

  private:
    std::string home_;
    std::shared_ptr<VEDelegate> delegate_;
};

// Corner k of n of a ring 400 m round the centre.
Coordinate ringPoint(double k, double n) {
    return platform::destination(kZurich, 360.0 * k / n, 400);
}

void BM_PlaceOnePointOnAPolygon(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    LaunchedApp app;
    auto s = app.screen();
    s->mapView->setRegion(platform::makeCoordinateRegion(kZurich, 0.012, 0.012), false);
    AppGlobals::shared().selectedToolIndex = ShapeTypePolygon;
    auto shape = s->nMeasureObj->shapesArray.front();
    shape->shapeType = ShapeTypePolygon;
    // The first n corners, then one more between the last and the first.
    for (int k = 0; k < n; ++k) {
        app.centerOn(ringPoint(k, n + 1));
        s->addMarkerOnAppleMaps(shape);
    }
    app.centerOn(ringPoint(n, n + 1));
    for (auto _ : state) {
        if (!s->addMarkerOnAppleMaps(shape)) {
            state.SkipWithError("the map was moving");
            break;
        }
        state.PauseTiming();
        // Back to n points, drawn as before.
        auto added = shape->pointsArray->back();
        shape->pointsArray->pop_back();
        s->pointsArray->pop_back();
        shape->pointsArray->back()->isend = 1;
        s->mapView->removeAnnotation(added);
        s->updateShape(shape);
        state.ResumeTiming();
    }
    state.counters["labels"] = static_cast<double>(s->mapView->annotations().size() - n);
}
BENCHMARK(BM_PlaceOnePointOnAPolygon)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RenderTheMeasuringScreen(benchmark::State& state) {
    LaunchedApp app;
    auto s = app.screen();
    s->mapView->setRegion(platform::makeCoordinateRegion({47.3774, 8.5423}, 0.0055, 0.0055), false);
    auto field = s->nMeasureObj->shapesArray.front();
    field->shapeType = ShapeTypePolygon;
    auto add = [&](const std::shared_ptr<MeasurementObj>& shape,
                   const std::vector<Coordinate>& points) {
        AppGlobals::shared().selectedToolIndex = shape->shapeType;
        for (const auto& c : points) {
            app.centerOn(c);
            s->addMarkerOnAppleMaps(shape);
        }
    };
    auto hedge = std::make_shared<MeasurementObj>();
    hedge->shapeType = ShapeTypeLine;
    hedge->shapeId = 1;
    auto pond = std::make_shared<MeasurementObj>();
    pond->shapeType = ShapeTypeCircle;
    pond->shapeId = 2;
    s->nMeasureObj->shapesArray.push_back(hedge);
    s->nMeasureObj->shapesArray.push_back(pond);
    add(field,
        {{47.37700, 8.54000}, {47.37840, 8.54030}, {47.37830, 8.54250}, {47.37690, 8.54220}});
    add(hedge, {{47.37640, 8.53980}, {47.37660, 8.54150}, {47.37630, 8.54320}});
    add(pond, {{47.37760, 8.54420}, {47.37760, 8.54480}});
    app.centerOn({47.3774, 8.5423});
    double pixels = 0;
    for (auto _ : state) {
        platform::Image shot = platform::renderWindow(app.window());
        pixels = shot.pixelWidth() * static_cast<double>(shot.pixelHeight());
        benchmark::DoNotOptimize(shot);
    }
    state.counters["pixels"] = pixels;
}
BENCHMARK(BM_RenderTheMeasuringScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
