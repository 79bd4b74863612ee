// Coordinate texts in each format beside GeographicLib's MGRS forward (from
// latitude and longitude through its UTM, and from a UTM position alone) on
// the same spread of points.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>

#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"

namespace {

// 1024 points over UTM's latitudes and every longitude.
const std::vector<platform::Coordinate>& points() {
    // The static lambda builds the list once, on first use, and every benchmark reuses it.
    static const std::vector<platform::Coordinate> list = [] {
        std::vector<platform::Coordinate> out;
        for (int i = 0; i < 1024; ++i) {
            // The odd factor 37 permutes 0..1023, scattering latitudes as longitude climbs. At i =
            // 1, latitude is −79.5 + 37·163/1024 ≈ −73.61 and longitude ≈ −179.65. Latitudes span
            // −79.5 to about 83.34.
            out.push_back({-79.5 + (i * 37 % 1024) * (163.0 / 1024), -180 + i * (360.0 / 1024)});
        }
        return out;
    }();
    return list;
}

void coordinateText(benchmark::State& state) {
    // DenseRange runs formats 0 to 4. The reset afterwards keeps later benchmarks on the default
    // globals.
    AppGlobals::shared().coordinateFormat = state.range(0);
    const auto& list = points();
    size_t i = 0;
    for (auto _ : state) {
        // Masking with 1023 wraps the index, which needs the list's 1024 entries.
        std::string text = VECoreManager::stringFromCoordinate(list[i++ & 1023]);
        benchmark::DoNotOptimize(text);
    }
    AppGlobals::reset();
}
BENCHMARK(coordinateText)->ArgName("format")->DenseRange(0, 4);

void geographicLibMgrsFromLatLon(benchmark::State& state) {
    const auto& list = points();
    size_t i = 0;
    for (auto _ : state) {
        const platform::Coordinate& c = list[i++ & 1023];
        int zone = 0;
        bool north = false;
        double x = 0, y = 0, gamma = 0, k = 0;
        GeographicLib::UTMUPS::Forward(c.latitude, c.longitude, zone, north, x, y, gamma, k);
        std::string text;
        // Precision 5 yields a one-metre MGRS reference, from the UTM result just computed.
        GeographicLib::MGRS::Forward(zone, north, x, y, c.latitude, 5, text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(geographicLibMgrsFromLatLon);

void geographicLibMgrsFromUtm(benchmark::State& state) {
    struct Utm {
        int zone;
        bool north;
        double x, y, latitude;
    };
    std::vector<Utm> utms;
    // Converting to UTM before the timed loop leaves only MGRS::Forward measured.
    for (const auto& c : points()) {
        Utm u{};
        double gamma = 0, k = 0;
        GeographicLib::UTMUPS::Forward(c.latitude, c.longitude, u.zone, u.north, u.x, u.y, gamma,
                                       k);
        u.latitude = c.latitude;
        utms.push_back(u);
    }
    size_t i = 0;
    for (auto _ : state) {
        const Utm& u = utms[i++ & 1023];
        std::string text;
        GeographicLib::MGRS::Forward(u.zone, u.north, u.x, u.y, u.latitude, 5, text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(geographicLibMgrsFromUtm);

}  // namespace

BENCHMARK_MAIN();
