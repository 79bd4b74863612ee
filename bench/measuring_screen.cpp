// The measuring screen's own work per frame on a phone (1170 × 2532 px):
// - placing one more point on a polygon of 10, 100 and 1,000 points (the
//   shape's overlays and value labels are drawn again, with their views, and
//   the statistics recomputed), without and with drawing the screen after it,
//   on the platform map (engine 0) and on the map view kit (engine 1);
// - drawing the whole screen with a polygon of 100 and 1,000 points and all
//   its labels, and how much the process grew over the frames drawn;
// - a session of 1,000 points added with the add button, one pan each;
// - one render of an ordinary screen (a polygon, a line and a circle).
// A 60 Hz display gives each frame 16.7 ms, a 120 Hz one 8.3 ms.

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/AppGlobals.hpp"
#include "core/MarkerObj.hpp"
#include "core/MeasurementObj.hpp"
#include "measure/VEDelegate.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/net/ServiceSettings.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Window.hpp"

using platform::Coordinate;

namespace {

const Coordinate kZurich{47.3769, 8.5417};

// The app launched on a phone in a fresh home, with no host reachable, on
// the map engine given.
class LaunchedApp {
  public:
    explicit LaunchedApp(int64_t engine = MapEngineAppleMapKit) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmorant-bench-XXXXXX").string();
        home_ = mkdtemp(pattern.data()) ? pattern : std::string();
        platform::resetServices({home_});
        const std::string closed = R"({"scheme": "http", "host": "127.0.0.1:9"})";
        (void)platform::FileManager::writeAtomically(
            platform::ServiceSettings::filePath(), R"({"monitor": )" + closed +
                                                       R"(, "tiles": {"standard": )" + closed +
                                                       R"(}, "mapKit": {"apiKey": "bench-key"}})");
        platform::UserDefaults::standard().setInteger(engine, "unitmaptype");
        // A returning user: the first-run guide would cover the screen.
        platform::UserDefaults::standard().setBool(true, "KEY_APP_SHOW_GUIDE_0");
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
    bool onKit() const { return AppGlobals::shared().mapEngine == MapEngineMapViewKit; }

    // Shows about 900 m around Zurich.
    void showField() const {
        auto s = screen();
        if (onKit()) {
            s->gMapView->setCamera({kZurich, 15.9f});
        } else {
            s->mapView->setRegion(platform::makeCoordinateRegion(kZurich, 0.012, 0.012), false);
        }
        platform::RunLoop::main().advance(0.5);
    }

    // Puts the map's centre on a coordinate, the callbacks run.
    void centerOn(const Coordinate& c) const {
        auto s = screen();
        if (onKit()) {
            platform::KitCameraPosition camera = s->gMapView->camera();
            camera.target = c;
            s->gMapView->setCamera(camera);
        } else {
            s->mapView->setCenterCoordinate(c, false);
        }
        platform::RunLoop::main().advance(0.2);
    }

    bool place(const std::shared_ptr<MeasurementObj>& shape) const {
        return onKit() ? screen()->addMarkerOnMapViewKit(shape)
                       : screen()->addMarkerOnAppleMaps(shape);
    }

    // Takes the shape's last point away and draws the shape as it was.
    void unplace(const std::shared_ptr<MeasurementObj>& shape) const {
        auto s = screen();
        auto added = shape->pointsArray->back();
        shape->pointsArray->pop_back();
        s->pointsArray->pop_back();
        shape->pointsArray->back()->isend = 1;
        if (onKit()) {
            auto marker = s->gMarkersArray.back();
            marker->setMap(nullptr);
            s->gMarkersArray.pop_back();
        } else {
            s->mapView->removeAnnotation(added);
        }
        s->updateShape(shape);
    }

    // A polygon of the first n points given, built at once as a reopened
    // measurement is (outside China both coordinates of a point are the
    // same), drawn with its statistics.
    std::shared_ptr<MeasurementObj> polygonOf(const std::vector<Coordinate>& corners,
                                              size_t n) const {
        auto s = screen();
        AppGlobals::shared().selectedToolIndex = ShapeTypePolygon;
        auto shape = s->nMeasureObj->shapesArray.front();
        shape->shapeType = ShapeTypePolygon;
        for (size_t k = 0; k < n; ++k) {
            auto point = std::make_shared<MarkerObj>();
            point->realCoordinate = corners[k];
            point->setCoordinate(corners[k]);
            point->shapeType = ShapeTypePolygon;
            point->shapeId = shape->shapeId;
            point->index = static_cast<int64_t>(k) + 1;
            point->mId = static_cast<int64_t>(k) + 1;
            point->isend = k + 1 == n ? 1 : 0;
            shape->pointsArray->push_back(point);
            s->pointsArray->push_back(point);
        }
        s->generateShapes();
        platform::RunLoop::main().advance(0.2);
        return shape;
    }

  private:
    std::string home_;
    std::shared_ptr<VEDelegate> delegate_;
};

// Point k of n on a spiral of five turns from 40 m to 420 m round Zurich, as
// a person walking a big field round and round might measure it.
Coordinate spiralPoint(double k, double n) {
    const double turns = 5;
    return platform::destination(kZurich, std::fmod(360.0 * turns * k / n, 360.0),
                                 40 + 380 * k / n);
}

std::vector<Coordinate> spiral(size_t n) {
    std::vector<Coordinate> out;
    for (size_t k = 0; k < n; ++k)
        out.push_back(spiralPoint(static_cast<double>(k), static_cast<double>(n)));
    return out;
}

// The process's resident memory in kB (Linux).
double residentKilobytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024;
}

// Arguments: points, engine. Places the point after the last of n + 1 spiral
// points (the n first stand), draws the screen after it when `draw`.
void placeOnePoint(benchmark::State& state, bool draw) {
    const size_t n = static_cast<size_t>(state.range(0));
    LaunchedApp app(state.range(1));
    app.showField();
    const std::vector<Coordinate> corners = spiral(n + 1);
    auto shape = app.polygonOf(corners, n);
    app.centerOn(corners[n]);
    if (draw)
        (void)platform::renderWindow(app.window());
    for (auto _ : state) {
        if (!app.place(shape)) {
            state.SkipWithError("the map was moving");
            break;
        }
        if (draw) {
            platform::Image shot = platform::renderWindow(app.window());
            benchmark::DoNotOptimize(shot);
        }
        state.PauseTiming();
        app.unplace(shape);
        state.ResumeTiming();
    }
}

void BM_PlaceOnePointOnAPolygon(benchmark::State& state) {
    placeOnePoint(state, false);
}
BENCHMARK(BM_PlaceOnePointOnAPolygon)
    ->ArgNames({"points", "engine"})
    ->ArgsProduct({{10, 100, 1000}, {MapEngineAppleMapKit, MapEngineMapViewKit}})
    ->Unit(benchmark::kMillisecond);

void BM_PlaceOnePointAndDraw(benchmark::State& state) {
    placeOnePoint(state, true);
}
BENCHMARK(BM_PlaceOnePointAndDraw)
    ->ArgNames({"points", "engine"})
    ->ArgsProduct({{10, 100, 1000}, {MapEngineAppleMapKit, MapEngineMapViewKit}})
    ->Unit(benchmark::kMillisecond);

// Arguments: points, engine. The counter rss_growth_kB is how much the
// process grew from the first frame to the last.
void BM_DrawTheScreen(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    LaunchedApp app(state.range(1));
    app.showField();
    (void)app.polygonOf(spiral(n), n);
    (void)platform::renderWindow(app.window());
    const double before = residentKilobytes();
    for (auto _ : state) {
        platform::Image shot = platform::renderWindow(app.window());
        benchmark::DoNotOptimize(shot);
    }
    state.counters["rss_growth_kB"] = residentKilobytes() - before;
    state.counters["frames"] = static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawTheScreen)
    ->ArgNames({"points", "engine"})
    ->ArgsProduct({{100, 1000}, {MapEngineAppleMapKit, MapEngineMapViewKit}})
    ->Unit(benchmark::kMillisecond);

// 1,000 points along the spiral, each a pan and a press of the add button on
// the platform map; the time is the whole session's, the counters the mean
// milliseconds a point of the first and of the last 50 took.
void BM_SessionOf1000Points(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const size_t n = 1000;
    const std::vector<Coordinate> corners = spiral(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<LaunchedApp>();
        app->showField();
        AppGlobals::shared().selectedToolIndex = ShapeTypePolygon;
        app->screen()->nMeasureObj->shapesArray.front()->shapeType = ShapeTypePolygon;
        state.ResumeTiming();
        std::vector<double> ms(n);
        for (size_t k = 0; k < n; ++k) {
            const auto start = Clock::now();
            app->centerOn(corners[k]);
            app->screen()->addMapMarkerPressed(nullptr);
            ms[k] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        state.PauseTiming();
        if (app->screen()->pointsArray->size() != n)
            state.SkipWithError("a point was refused");
        double first = 0, last = 0;
        for (size_t k = 0; k < 50; ++k) {
            first += ms[k] / 50;
            last += ms[n - 50 + k] / 50;
        }
        state.counters["first50_ms"] = first;
        state.counters["last50_ms"] = last;
        state.counters["last_over_first"] = last / first;
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SessionOf1000Points)->Iterations(1)->Unit(benchmark::kMillisecond);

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
