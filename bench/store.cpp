// Saving a measurement of 1,000 points through the store beside a plain
// SQLite write of the same rows: one connection, one transaction that drops
// the previous rows and inserts the new ones with one prepared statement.
// Both write to the same file, so the ratio is the store's own overhead.

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/AppGlobals.hpp"
#include "core/VEDataMgr.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/widgets/ProgressDisplay.hpp"

namespace {

// Sets both the size of each measurement and the item count each benchmark reports, so both
// benchmarks' items per second are points per second.
constexpr int kPoints = 1000;

// Creates a throwaway app home for one benchmark run: points the services at a new temporary
// directory, sets a fresh saved-measure list and timestamp formatter, and opens the database
// there, then removes the directory when it goes out of scope.
class Home {
  public:
    Home() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmorant-bench-XXXXXX").string();
        // If mkdtemp fails, the path stays empty and ok() reports false.
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
        platform::resetServices({path_});
        auto& globals = AppGlobals::shared();
        globals.savedMeasures = std::make_shared<MeasureList>();
        globals.timestampFormatter = std::make_shared<platform::DateFormatter>("MM/dd/yyyy hh:mm");
        // Clearing the path when the database cannot be set up makes ok() false, so the benchmark
        // skips instead of timing writes that fail.
        if (!VEDataMgr::initDatabase()) {
            path_.clear();
        }
    }
    ~Home() {
        platform::resetServices({path_});
        std::filesystem::remove_all(path_);
    }
    bool ok() const { return !path_.empty(); }

  private:
    std::string path_;
};

// Builds a measurement with one polygon of kPoints markers. Odd-numbered points get an altitude
// (point 1 gets 521.0) and even-numbered ones get AltitudeUnknown, so half the rows carry a value
// and half carry none.
std::shared_ptr<NewMeasureObj> measurement() {
    auto shape = std::make_shared<MeasurementObj>();
    shape->shapeType = ShapeTypePolygon;
    shape->name = "Field";
    shape->strokeColor = "#3CB900";
    for (int i = 0; i < kPoints; ++i) {
        auto p = std::make_shared<MarkerObj>();
        p->shapeType = ShapeTypePolygon;
        p->realCoordinate = {48.1 + i * 1e-5, 11.5 + i * 2e-5};
        p->alt = i % 2 ? 520.0 + i : AltitudeUnknown;
        p->screenCoordinate = {i * 0.5, i * 0.25};
        p->name = "p" + std::to_string(i);
        shape->pointsArray->push_back(p);
    }
    auto m = std::make_shared<NewMeasureObj>();
    m->shapesArray.push_back(shape);
    return m;
}

// Times the store's own save of the same measurement on each iteration.
void saveNewMeasure(benchmark::State& state) {
    Home home;
    if (!home.ok()) {
        state.SkipWithError("no database");
        return;
    }
    auto m = measurement();
    if (!VEDataMgr::saveNewMeasure(m)) {  // the first save inserts; the timed ones replace
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        bool saved = VEDataMgr::saveNewMeasure(m);
        benchmark::DoNotOptimize(saved);
        platform::ProgressDisplay::reset();  // keep the display's record small
    }
    // Iterations times 1,000 points, so the rate is in points saved per second.
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(saveNewMeasure)->Unit(benchmark::kMillisecond)->UseRealTime();

// Times the bare SQLite work on the same database file, with a new connection, transaction and
// prepared statement on each iteration.
void plainSqliteInsert(benchmark::State& state) {
    Home home;
    if (!home.ok()) {
        state.SkipWithError("no database");
        return;
    }
    const auto m = measurement();
    const auto& points = *m->shapesArray[0]->pointsArray;
    const std::string path = AppGlobals::shared().databasePath;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        // Removes the rows the previous iteration inserted, so every iteration writes into a table
        // of the same size.
        sqlite3_exec(db, "delete from point where lid = 1", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        // Prepared once per iteration and reused for all rows. The type is fixed at 0 and every
        // row is filed under lid 1.
        sqlite3_prepare_v2(db,
                           "insert into point (lid, lng, lat, name, type, isend, d1, d3, d4) "
                           "VALUES (1, ?, ?, ?, 0, ?, ?, ?, ?)",
                           -1, &insert, nullptr);
        for (size_t i = 0; i < points.size(); ++i) {
            const MarkerObj& p = *points[i];
            sqlite3_bind_double(insert, 1, p.realCoordinate.longitude);
            sqlite3_bind_double(insert, 2, p.realCoordinate.latitude);
            sqlite3_bind_text(insert, 3, p.name.c_str(), -1, SQLITE_TRANSIENT);
            // Only the last row is marked as the end: 1 for i = 999, 0 for all others.
            sqlite3_bind_int(insert, 4, i + 1 == points.size());
            // An unknown altitude is written as NULL rather than as the marker value.
            if (p.alt != AltitudeUnknown) {
                sqlite3_bind_double(insert, 5, p.alt);
            } else {
                sqlite3_bind_null(insert, 5);
            }
            sqlite3_bind_double(insert, 6, p.screenCoordinate.x);
            sqlite3_bind_double(insert, 7, p.screenCoordinate.y);
            sqlite3_step(insert);
            // Resetting lets the statement run again. Every parameter is rebound on the next row
            // anyway.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        // One commit for all 1,000 inserts, so they are written as a single transaction.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(plainSqliteInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
