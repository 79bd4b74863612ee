#pragma once
// A point in time: seconds since 1970-01-01 00:00:00 UTC.
//
// Date::now() reads the wall clock. With a virtual run-loop clock (tests,
// scripted runs) the wall date is a fixed start date plus the time the main
// run loop's clock has moved, so every run sees the same dates.

namespace platform {

struct DateComponents {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;   // 0-23
    int minute = 0;
    int second = 0;
    int weekday = 5;      // 1 = Sunday ... 7 = Saturday
    double fraction = 0;  // of a second, [0, 1)
};

struct Date {
    double timeIntervalSince1970 = 0;

    static Date now();
    static Date fromTimeIntervalSince1970(double seconds) { return Date{seconds}; }

    // The calendar fields in the process's time zone: the zone named by the
    // environment variable TZ, or UTC when TZ is unset or empty.
    DateComponents localComponents() const;

    bool operator==(const Date& o) const {
        return timeIntervalSince1970 == o.timeIntervalSince1970;
    }
    bool operator!=(const Date& o) const { return !(*this == o); }
    bool operator<(const Date& o) const { return timeIntervalSince1970 < o.timeIntervalSince1970; }
};

// The wall date at virtual clock time 0: 2024-03-15 09:30:00 UTC unless set.
inline constexpr double kDefaultVirtualStartDate = 1710495000.0;
void setVirtualStartDate(Date start);
Date virtualStartDate();

}  // namespace platform
