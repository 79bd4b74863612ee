// Whole sessions of the simulator program, as a person drives it, timed from
// outside the process (wall time and peak memory of each run):
// - a field 2 km across: 40 corners on its edge, one `pan` and one add each,
//   with the field fitting the screen (zoom 12) and zoomed in to place the
//   corners (zoom 18);
// - 250, 500 and 1,000 points along a spiral about four screens wide
//   (zoom 17), the same spiral each time, so the cost of a point can be told
//   for the first 250, the next 250 and the last 500;
// - a stored measurement of one polygon of 20,000 points opened from the
//   list, opened on the map and saved again;
// each on the platform map (engine 0) and on the map view kit (engine 1).
// A session without points, on each engine, is the launch and the way to
// the field; the cost of a point is the session's time less that, divided
// by its points.
//
//   build/bench/bench_sessions [--runs N] [--velmorant PROGRAM]
//                              [--vs OTHER_PROGRAM] [--only NAME] [--write DIR]
//
// --velmorant: the program to time (the build's own by default); --vs: a
// second one, run in turn with the first (A B A B ...) so both see the same
// load, e.g. a build of the tree before a change; --only: the sessions whose
// name holds NAME; --write: only writes each session's script and starting
// app home into DIR (for timing them by other means: every run needs a fresh
// copy of its home, as the program changes it). Medians are printed, with
// the minimum and maximum of the runs. Every run is in airplane mode.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AppGlobals.hpp"
#include "core/MarkerObj.hpp"
#include "core/MeasurementObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "core/VEDataMgr.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/map/Coordinate.hpp"
#include "platform/net/ServiceSettings.hpp"

namespace fs = std::filesystem;
using platform::Coordinate;

namespace {

const Coordinate kCentre{47.3769, 8.5417};
constexpr double kPi = 3.14159265358979323846;

// Metres east and north of the centre, on a sphere of 6,378,137 m: plenty
// for placing a script's points a few kilometres apart.
Coordinate offset(double east, double north) {
    const double metresPerDegree = 6378137.0 * kPi / 180;
    return {kCentre.latitude + north / metresPerDegree,
            kCentre.longitude + east / (metresPerDegree * std::cos(kCentre.latitude * kPi / 180))};
}

std::string panTo(const Coordinate& c) {
    return platform::format("pan %.7f %.7f\n", c.latitude, c.longitude);
}

// From wherever the map starts to the first point at the zoom measured at.
std::string wayTo(const Coordinate& first, double zoom) {
    return "wait 1\nzoom 4\n" + panTo(kCentre) + "zoom 12\n" + panTo(first) +
           platform::format("zoom %g\n", zoom);
}

std::string addAt(const std::vector<Coordinate>& points) {
    std::string s;
    for (const Coordinate& c : points)
        s += panTo(c) + "tap addMarkerBtn\n";
    return s;
}

std::vector<Coordinate> fieldCorners() {
    std::vector<Coordinate> corners;
    for (int i = 0; i < 40; ++i) {
        const double a = 2 * kPi * i / 40;
        corners.push_back(offset(1000 * std::sin(a), 1000 * std::cos(a)));
    }
    return corners;
}

// An Archimedean spiral of 8 turns out to 600 m, a point every 15 m of it.
std::vector<Coordinate> spiralPoints(int count) {
    const double pitch = 600 / (2 * kPi * 8);
    double angle = 2 * kPi;
    std::vector<Coordinate> points;
    for (int i = 0; i < count; ++i) {
        const double r = pitch * angle;
        points.push_back(offset(r * std::sin(angle), r * std::cos(angle)));
        angle += 15 / std::hypot(r, pitch);
    }
    return points;
}

// A field's edge traced point by point: 20,000 points on a ring of 1 km.
std::shared_ptr<NewMeasureObj> storedMeasure(int count) {
    auto measure = std::make_shared<NewMeasureObj>();
    measure->name = "Traced field";
    auto shape = std::make_shared<MeasurementObj>();
    shape->shapeType = ShapeTypePolygon;
    for (int i = 0; i < count; ++i) {
        const double a = 2 * kPi * i / count;
        // A little unevenness, as a traced edge has.
        const double r = 1000 + 20 * std::sin(37 * a);
        auto p = std::make_shared<MarkerObj>();
        p->realCoordinate = offset(r * std::sin(a), r * std::cos(a));
        p->setCoordinate(p->realCoordinate);
        // Where a measuring screen at zoom 16 (about 1.6 m a point) had it.
        p->screenCoordinate = {r * std::sin(a) / 1.6, -r * std::cos(a) / 1.6};
        p->shapeType = ShapeTypePolygon;
        p->index = i + 1;
        p->isend = i + 1 == count;
        shape->pointsArray->push_back(p);
    }
    measure->shapesArray.push_back(shape);
    return measure;
}

struct Session {
    std::string name;
    int engine = 0;
    int points = 0;  // 0: the launch and the way there only
    std::string script;
    bool stored = false;  // the home holds the 20,000-point measurement
};

// The screen as the session leaves it: the simulator draws the screen only
// when asked to, where a person sees it all the time.
const char* const kEnd = "wait 1\nscreenshot end\nquit\n";

std::vector<Session> sessions() {
    std::vector<Session> list;
    const std::vector<Coordinate> corners = fieldCorners();
    for (int engine : {0, 1}) {
        const std::string e = platform::format("engine %d", engine);
        list.push_back({"empty, " + e, engine, 0, wayTo(corners[0], 18) + kEnd});
        for (double zoom : {12.0, 18.0}) {
            list.push_back({platform::format("field 40 corners zoom %g, %@", zoom, e), engine, 40,
                            wayTo(corners[0], zoom) + addAt(corners) + kEnd});
        }
        for (int n : {250, 500, 1000}) {
            const std::vector<Coordinate> spiral = spiralPoints(n);
            list.push_back({platform::format("spiral %d points, %@", n, e), engine, n,
                            wayTo(spiral[0], 17) + addAt(spiral) + kEnd});
        }
        list.push_back({"stored 20000 points opened and saved, " + e, engine, 0,
                        "wait 1\ntap measuresListBtn\nwait 1.5\nscreenshot list\n"
                        "tap \"Traced field\"\nwait 1.5\nscreenshot detail\n"
                        "tap 60 130\nwait 2\nscreenshot map\n"
                        "tap saveBtn\nwait 0.5\nmenu \"Save measurement\"\nwait 1.5\n"
                        "screenshot saved\nquit\n",
                        true});
    }
    return list;
}

// A returning user's home on the engine, with the measurement when asked.
bool writeHome(const std::string& home, int engine, bool stored) {
    fs::remove_all(home);
    fs::create_directories(home);
    platform::resetServices({home});
    (void)platform::FileManager::writeAtomically(platform::ServiceSettings::filePath(),
                                                 R"({"mapKit": {"apiKey": "bench-key"}})");
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setInteger(engine, "unitmaptype");
    // The first-run guide would cover the screen.
    defaults.setBool(true, "KEY_APP_SHOW_GUIDE_0");
    bool ok = defaults.synchronize();
    if (stored) {
        ok = ok && VEDataMgr::initDatabase() && VEDataMgr::saveNewMeasure(storedMeasure(20000));
    }
    platform::resetServices({home});
    return ok;
}

std::string slug(const std::string& name) {
    std::string s;
    for (char c : name)
        s += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    return s;
}

struct Run {
    double wallSeconds = 0;
    double peakMebibytes = 0;
    int status = 0;
};

// One run of the program on a fresh copy of the home.
Run runOnce(const std::string& program, const std::string& scriptPath, const std::string& home,
            const std::string& scratch) {
    fs::remove_all(scratch);
    fs::copy(home, scratch, fs::copy_options::recursive);
    const std::vector<std::string> args = {
        program,     "--airplane", "--home",  scratch,
        "--session", scriptPath,   "--shots", scratch + "/Screenshots"};
    // Made before the fork: between fork and exec only calls that take no
    // lock may run. A run is bounded, so a hung one ends the bench.
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        alarm(600);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    Run run;
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) {
        run.status = -1;
        return run;
    }
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMebibytes = usage.ru_maxrss / 1024.0;  // kibibytes on Linux
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Figures {
    std::vector<double> wall, peak;
    int failures = 0;
    double wallMedian() const { return median(wall); }
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    std::string program = VELMORANT_PROGRAM;
    std::optional<std::string> other, only, writeTo;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--runs")
            runs = std::max(1, std::atoi(value().c_str()));
        else if (a == "--velmorant")
            program = value();
        else if (a == "--vs")
            other = value();
        else if (a == "--only")
            only = value();
        else if (a == "--write")
            writeTo = value();
        else {
            std::fprintf(stderr, "unknown argument %s (see the top of bench/sessions.cpp)\n",
                         a.c_str());
            return 2;
        }
    }

    std::string pattern = (fs::temp_directory_path() / "velmorant-sessions-XXXXXX").string();
    const std::string dir = writeTo ? *writeTo : (mkdtemp(pattern.data()) ? pattern : "");
    if (dir.empty())
        return 1;
    fs::create_directories(dir);
    std::vector<Session> list;
    for (const Session& s : sessions()) {
        if (!only || s.name.find(*only) != std::string::npos || s.points == 0)
            list.push_back(s);
    }
    std::map<std::string, std::string> homes;  // by engine and measurement
    for (const Session& s : list) {
        const std::string key =
            platform::format("home-engine%d%@", s.engine, s.stored ? "-stored" : "");
        if (!homes.count(key)) {
            homes[key] = dir + "/" + key;
            if (!writeHome(homes[key], s.engine, s.stored)) {
                std::fprintf(stderr, "could not write the app home %s\n", homes[key].c_str());
                return 1;
            }
        }
        std::ofstream(dir + "/" + slug(s.name) + ".txt") << s.script;
    }
    if (writeTo) {
        std::printf("scripts and homes written to %s\n", dir.c_str());
        return 0;
    }

    std::vector<std::string> programs = {program};
    if (other)
        programs.push_back(*other);
    // By session, then program.
    std::vector<std::vector<Figures>> figures(list.size(), std::vector<Figures>(programs.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        const Session& s = list[i];
        const std::string home =
            homes[platform::format("home-engine%d%@", s.engine, s.stored ? "-stored" : "")];
        for (int r = 0; r < runs; ++r) {
            for (size_t p = 0; p < programs.size(); ++p) {
                Run run =
                    runOnce(programs[p], dir + "/" + slug(s.name) + ".txt", home, dir + "/scratch");
                Figures& f = figures[i][p];
                if (run.status != 0)
                    ++f.failures;
                f.wall.push_back(run.wallSeconds);
                f.peak.push_back(run.peakMebibytes);
            }
        }
        for (size_t p = 0; p < programs.size(); ++p) {
            const Figures& f = figures[i][p];
            std::printf(
                "%-46s %s  %8.2f s (%.2f..%.2f)  peak %6.0f MiB%s\n", s.name.c_str(),
                p == 0 ? "A" : "B", f.wallMedian(), *std::min_element(f.wall.begin(), f.wall.end()),
                *std::max_element(f.wall.begin(), f.wall.end()), median(f.peak),
                f.failures ? platform::format("  (%d runs failed)", f.failures).c_str() : "");
            std::fflush(stdout);
        }
    }

    // The cost of a point, net of the launch and the way to the field.
    std::printf("\nper point (median session less the empty session of its engine):\n");
    for (size_t p = 0; p < programs.size(); ++p) {
        std::map<std::string, double> net;
        std::map<int, double> empty;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].points == 0 && !list[i].stored)
                empty[list[i].engine] = figures[i][p].wallMedian();
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const Session& s = list[i];
            if (s.points == 0)
                continue;
            const double ms = (figures[i][p].wallMedian() - empty[s.engine]) * 1000 / s.points;
            net[s.name] = figures[i][p].wallMedian();
            std::printf("  %s %-44s %8.2f ms a point\n", p == 0 ? "A" : "B", s.name.c_str(), ms);
        }
        for (int engine : {0, 1}) {
            auto at = [&](const std::string& prefix) -> std::optional<double> {
                const std::string key = prefix + platform::format(", engine %d", engine);
                if (!net.count(key))
                    return std::nullopt;
                return net[key];
            };
            const auto z12 = at("field 40 corners zoom 12"), z18 = at("field 40 corners zoom 18");
            if (z12 && z18 && empty.count(engine)) {
                std::printf("  %s engine %d: a corner at zoom 18 costs %.2f times one at zoom 12\n",
                            p == 0 ? "A" : "B", engine,
                            (*z18 - empty[engine]) / (*z12 - empty[engine]));
            }
            const auto s250 = at("spiral 250 points"), s500 = at("spiral 500 points"),
                       s1000 = at("spiral 1000 points");
            if (s250 && s500 && s1000) {
                const double early = (*s500 - *s250) / 250 * 1000,
                             late = (*s1000 - *s500) / 500 * 1000;
                std::printf(
                    "  %s engine %d: spiral points 250-500 %.2f ms, 500-1000 %.2f ms each "
                    "(%.2f times)\n",
                    p == 0 ? "A" : "B", engine, early, late, late / early);
            }
        }
    }
    fs::remove_all(dir + "/scratch");
    if (!writeTo)
        fs::remove_all(dir);
    return 0;
}
