/*
 * Checks DateFormatter patterns against fixed instants, and checks that formatting and
 * Date::localComponents follow the TZ environment variable. It also checks that Date::now follows
 * the run loop's virtual clock. ScopedTimeZone sets TZ for one scope and restores it afterwards.
 */
#include "platform/foundation/DateFormatter.hpp"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "tests/support/FreshServices.hpp"

using platform::Date;
using platform::DateFormatter;

namespace {

// Sets TZ for one test and puts the old value back.
class ScopedTimeZone {
  public:
    // The old value is copied into a string before setenv runs, because setenv may change the
    // memory getenv pointed to.
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        if (tz) {
            ::setenv("TZ", tz, 1);
        } else {
            ::unsetenv("TZ");
        }
    }
    // If TZ was unset when the object was built, it is unset again.
    ~ScopedTimeZone() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
    }

  private:
    std::optional<std::string> old_;
};

// 2024-03-05 14:07:09.25 UTC, a Tuesday.
constexpr double kAfternoon = 1709647629.25;

TEST(DateFormatter, PatternsOfTheApp) {
    ScopedTimeZone utc(nullptr);  // unset TZ means UTC
    struct Row {
        double when;
        const char* pattern;
        const char* text;
    };
    // 1709596800 is kAfternoon minus 14:07:09.25, which is midnight UTC on the same day;
    // 1709640000 is noon that day; -1.0 is one second before the epoch.
    const Row rows[] = {
        {kAfternoon, "MM/dd/yyyy hh:mm", "03/05/2024 02:07"},  // hh is the 12-hour hour
        {kAfternoon, "yyyy.MM.dd", "2024.03.05"},
        {kAfternoon, "HH:mm:ss.SSS a", "14:07:09.250 PM"},
        {kAfternoon, "M/d/yy h", "3/5/24 2"},
        {kAfternoon, "'at' HH'h' ''mm''", "at 14h '07'"},
        {kAfternoon, "MMM EEE", "MMM EEE"},     // names are the app's, copied here
        {1709596800.0, "hh:mm a", "12:00 AM"},  // midnight is 12 on the 12-hour clock
        {1709640000.0, "hh:mm a", "12:00 PM"},
        {-1.0, "yyyy-MM-dd HH:mm:ss", "1969-12-31 23:59:59"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(DateFormatter(r.pattern).stringFromDate(Date{r.when}), r.text) << r.pattern;
    }
}

TEST(DateFormatter, UsesTheProcessTimeZone) {
    DateFormatter f("MM/dd/yyyy hh:mm");
    {
        // In a POSIX TZ string a negative offset means east, so 14:07 UTC becomes 22:07 here,
        // which hh shows as 10.
        ScopedTimeZone plus8("XST-8");  // eight hours east of UTC
        EXPECT_EQ(f.stringFromDate(Date{kAfternoon}), "03/05/2024 10:07");
        EXPECT_EQ(Date{kAfternoon}.localComponents().day, 5);
        // Ten hours later it is 00:07 UTC on the 6th, or 08:07 local, and weekday counts Sunday as
        // 1.
        EXPECT_EQ(Date{kAfternoon + 10 * 3600}.localComponents().day, 6);
        EXPECT_EQ(Date{kAfternoon + 10 * 3600}.localComponents().weekday, 4);  // Wednesday
    }
    // An empty TZ is expected to give UTC, the same as an unset one.
    ScopedTimeZone empty("");
    EXPECT_EQ(f.stringFromDate(Date{kAfternoon}), "03/05/2024 02:07");
    EXPECT_EQ(Date{kAfternoon}.localComponents().weekday, 3);  // Tuesday
}

class DateNow : public testsupport::FreshServices {};

TEST_F(DateNow, FollowsTheVirtualClockFromAFixedStart) {
    ScopedTimeZone utc(nullptr);
    EXPECT_EQ(Date::now().timeIntervalSince1970, platform::kDefaultVirtualStartDate);
    platform::RunLoop::main().advance(90.5);
    EXPECT_EQ(Date::now().timeIntervalSince1970, platform::kDefaultVirtualStartDate + 90.5);

    // Restarting the services with kAfternoon as the start moves the virtual clock there.
    platform::resetServices({home(), platform::ClockMode::Virtual, kAfternoon});
    EXPECT_EQ(DateFormatter("MM/dd/yyyy hh:mm").stringFromDate(Date::now()), "03/05/2024 02:07");
}

}  // namespace
