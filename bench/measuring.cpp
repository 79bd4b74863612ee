// Polygon measuring beside GeographicLib's geodesic polygon area (WGS-84) on
// the same polygons, and the area difference between the two for square
// fields. The ratio table at the end divides the app's time by
// GeographicLib's for each polygon size.

#include <GeographicLib/Constants.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"

using platform::Coordinate;

namespace {

const GeographicLib::Geodesic& wgs84() {
    return GeographicLib::Geodesic::WGS84();
}

// A regular polygon of n corners on a 1 km circle at 45°N.
std::vector<Coordinate> regularPolygon(int n) {
    std::vector<Coordinate> out;
    for (int i = 0; i < n; ++i) {
        double lat = 0, lng = 0;
        wgs84().Direct(45.0, 7.0, 360.0 * i / n, 1000.0, lat, lng);
        out.push_back({lat, lng});
    }
    return out;
}

MeasurementObj shapeOf(ShapeType type, const std::vector<Coordinate>& coords) {
    MeasurementObj m;
    m.shapeType = type;
    for (const auto& c : coords) {
        auto p = std::make_shared<MarkerObj>();
        p->setCoordinate(c);
        p->realCoordinate = c;
        m.pointsArray->push_back(p);
    }
    return m;
}

double geographicLibArea(const std::vector<Coordinate>& coords) {
    GeographicLib::PolygonArea polygon(wgs84());
    for (const auto& c : coords)
        polygon.AddPoint(c.latitude, c.longitude);
    double perimeter = 0, area = 0;
    polygon.Compute(false, true, perimeter, area);
    return std::fabs(area);
}

void BM_UpdatePolygonValue(benchmark::State& state) {
    MeasurementObj m = shapeOf(ShapeTypePolygon, regularPolygon(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        VECoreManager::updatePolygonValue(m);
        benchmark::DoNotOptimize(m.statObj->areaValue);
    }
}

void BM_AreaCalculate(benchmark::State& state) {
    std::vector<Coordinate> coords = regularPolygon(static_cast<int>(state.range(0)));
    std::vector<platform::Point> plane;
    for (const auto& c : coords)
        plane.push_back(Toolbox::pointDistanceByPoint(c, coords[0]));
    for (auto _ : state)
        benchmark::DoNotOptimize(VECoreManager::areaCalculate(plane));
}

void BM_GeographicLibPolygonArea(benchmark::State& state) {
    std::vector<Coordinate> coords = regularPolygon(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(geographicLibArea(coords));
}

BENCHMARK(BM_UpdatePolygonValue)
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaCalculate)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeographicLibPolygonArea)
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->Unit(benchmark::kMicrosecond);

// The console report, then the app's time over GeographicLib's per size.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            cpu_[run.run_name.function_name][run.run_name.args] = run.GetAdjustedCPUTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto& reference = cpu_["BM_GeographicLibPolygonArea"];
        std::printf("\nCPU time over GeographicLib's PolygonArea (same polygon)\n");
        std::printf("%8s  %22s  %18s\n", "points", "updatePolygonValue", "areaCalculate");
        for (const auto& [args, referenceTime] : reference) {
            std::printf("%8s  %22.3f  %18.4f\n", args.c_str(),
                        cpu_["BM_UpdatePolygonValue"][args] / referenceTime,
                        cpu_["BM_AreaCalculate"][args] / referenceTime);
        }
    }

  private:
    std::map<std::string, std::map<std::string, double>> cpu_;
};

// Square fields of side s centred on a latitude: the sides are s metres along
// the centre's meridian and parallel (radii of curvature of WGS-84 at the
// centre). Prints the app's polygon area against GeographicLib's geodesic
// polygon through the same four corners. (The rectangle tool gives the same
// area for these fields: it measures the same two sides.)
void printAreaDifferences() {
    const double a = GeographicLib::Constants::WGS84_a();
    const double f = GeographicLib::Constants::WGS84_f();
    const double e2 = f * (2 - f);
    std::printf("Square fields: app area minus GeographicLib's PolygonArea (WGS-84)\n");
    std::printf("%9s %5s %20s %20s %16s %10s\n", "side m", "lat", "GeographicLib m2", "app m2",
                "difference m2", "percent");
    for (double side : {100.0, 1000.0, 10000.0, 100000.0}) {
        for (double lat : {0.0, 45.0, 60.0}) {
            double phi = lat * M_PI / 180;
            double w = 1 - e2 * std::sin(phi) * std::sin(phi);
            double meridional = a * (1 - e2) / (w * std::sqrt(w));
            double normal = a / std::sqrt(w);
            double dLat = side / meridional * 180 / M_PI;
            double dLng = side / (normal * std::cos(phi)) * 180 / M_PI;
            double south = lat - dLat / 2, north = lat + dLat / 2;
            std::vector<Coordinate> corners = {
                {south, -dLng / 2}, {south, dLng / 2}, {north, dLng / 2}, {north, -dLng / 2}};

            double reference = geographicLibArea(corners);
            MeasurementObj polygon = shapeOf(ShapeTypePolygon, corners);
            VECoreManager::updatePolygonValue(polygon);
            double difference = polygon.statObj->areaValue - reference;
            std::printf("%9.0f %5.0f %20.3f %20.3f %16.3f %10.5f\n", side, lat, reference,
                        polygon.statObj->areaValue, difference, 100 * difference / reference);
        }
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    AppGlobals::reset();
    printAreaDifferences();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
