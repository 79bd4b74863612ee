/*
 * Turns seconds since 1970 into the current wall date and into calendar fields. now() asks the
 * main run loop which clock it runs on. On the virtual clock it adds the loop's elapsed seconds to
 * a start date kept in one shared atomic, which setVirtualStartDate and virtualStartDate also use.
 * Otherwise it reads the system clock as fractional seconds. localComponents splits off the whole
 * seconds for gmtime_r or localtime_r and keeps the remainder as the fraction.
 */
#include "platform/foundation/Date.hpp"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "platform/foundation/RunLoop.hpp"

namespace platform {
namespace {

// A function-local static is built on first use, so every caller reads the same value whatever
// order files are initialized in.
std::atomic<double>& startDate() {
    static std::atomic<double> start{kDefaultVirtualStartDate};
    return start;
}

}  // namespace

void setVirtualStartDate(Date start) {
    startDate() = start.timeIntervalSince1970;
}

Date virtualStartDate() {
    return Date{startDate().load()};
}

Date Date::now() {
    RunLoop& loop = RunLoop::main();
    if (loop.clockMode() == ClockMode::Virtual) {
        // For example, a start date S with the loop at 2.5 seconds gives S + 2.5.
        return Date{startDate().load() + loop.now()};
    }
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return Date{std::chrono::duration<double>(since).count()};
}

DateComponents Date::localComponents() const {
    DateComponents c;
    if (!std::isfinite(timeIntervalSince1970))
        return c;
    // floor rather than truncation keeps the fraction in [0, 1) before 1970: -1.25 gives whole -2
    // and fraction 0.75.
    double whole = std::floor(timeIntervalSince1970);
    std::time_t t = static_cast<std::time_t>(whole);
    std::tm tm{};
    const char* tz = std::getenv("TZ");
    bool ok;
    if (tz == nullptr || *tz == '\0') {
        // Without TZ the C library would pick the machine's zone; the app's
        // stand-in promises UTC so that runs agree across machines.
        ok = gmtime_r(&t, &tm) != nullptr;
    } else {
        // localtime_r does not promise to re-read TZ; tzset does.
        static std::mutex tzMutex;
        std::lock_guard<std::mutex> lock(tzMutex);
        tzset();
        ok = localtime_r(&t, &tm) != nullptr;
    }
    if (!ok)
        return c;
    c.year = tm.tm_year + 1900;
    c.month = tm.tm_mon + 1;
    c.day = tm.tm_mday;
    c.hour = tm.tm_hour;
    c.minute = tm.tm_min;
    c.second = tm.tm_sec;
    // tm_wday counts 0 for Sunday; adding one gives the 1 = Sunday ... 7 = Saturday numbering.
    c.weekday = tm.tm_wday + 1;
    c.fraction = timeIntervalSince1970 - whole;
    return c;
}

}  // namespace platform
