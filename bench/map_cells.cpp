// The detail screens' map rows: drawing a measurement of one polygon of 10,
// 100 and 1,000 points into the measurement row on the platform map and on
// the map view kit (shapes, points and the camera fit), and the shape row's
// thumbnail of such a polygon (and of one of 20,000 points), drawn again and
// kept. The rows are drawn while the detail screen
// builds its table, so each should stay well inside a frame (8.3 ms).

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "core/AppGlobals.hpp"
#include "library/MeasurementMapCell.hpp"
#include "library/NewMeasureMapCell.hpp"
#include "measure/VEDelegate.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/net/ServiceSettings.hpp"
#include "platform/ui/Application.hpp"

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

  private:
    std::string home_;
    std::shared_ptr<VEDelegate> delegate_;
};

// A polygon of n corners on a ring 400 m round the centre.
std::shared_ptr<MeasurementObj> ring(int64_t n) {
    auto shape = std::make_shared<MeasurementObj>();
    shape->shapeType = ShapeTypePolygon;
    for (int64_t k = 0; k < n; ++k) {
        auto p = std::make_shared<MarkerObj>();
        p->realCoordinate = platform::destination(kZurich, 360.0 * k / n, 400);
        p->setCoordinate(p->realCoordinate);
        p->index = k + 1;
        p->shapeType = ShapeTypePolygon;
        shape->pointsArray->push_back(p);
    }
    return shape;
}

void drawMeasurement(benchmark::State& state) {
    LaunchedApp app;
    AppGlobals::shared().mapEngine = state.range(0);
    auto shape = ring(state.range(1));
    auto measure = std::make_shared<NewMeasureObj>();
    measure->shapesArray.push_back(shape);
    auto cell = NewMeasureMapCell::loadFromLayoutFile();
    cell->setPointsArray(shape->pointsArray);
    for (auto _ : state) {
        cell->setNMeasure(measure);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(drawMeasurement)
    ->ArgNames({"engine", "points"})
    ->ArgsProduct({{MapEngineAppleMapKit, MapEngineMapViewKit}, {10, 100, 1000}})
    ->Unit(benchmark::kMicrosecond);

// changed 1: a corner moves a little before each picture, so it is drawn
// again; 0: the same shape, whose picture is kept.
void shapeThumbnail(benchmark::State& state) {
    LaunchedApp app;
    AppGlobals::shared().mapEngine = state.range(0);
    auto shape = ring(state.range(1));
    auto cell = MeasurementMapCell::loadFromLayoutFile();
    cell->setMObj(shape);
    const bool changed = state.range(2) != 0;
    MarkerObj& corner = *shape->pointsArray->front();
    const Coordinate at = corner.realCoordinate;
    int64_t step = 0;
    for (auto _ : state) {
        if (changed)
            corner.realCoordinate = {at.latitude + 1e-6 * static_cast<double>(++step % 1000),
                                     at.longitude};
        auto picture = cell->getShapeScreenshot(shape);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(shapeThumbnail)
    ->ArgNames({"engine", "points", "changed"})
    ->ArgsProduct({{MapEngineAppleMapKit, MapEngineMapViewKit}, {10, 1000, 20000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
