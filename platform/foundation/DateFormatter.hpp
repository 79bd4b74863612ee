#pragma once
// Dates to text by a pattern of the platform's letters, in the process's time
// zone (see Date::localComponents) and with digits only: month and weekday
// names are the app's own texts, not the formatter's.
//
// Pattern letters (a run of the same letter is one field):
//   y     year ("yy" the last two digits, any other count zero-padded to it)
//   M     month 1-12 ("MMM" and longer, the names, are copied as they stand)
//   d     day of the month
//   H     hour 0-23         h   hour 1-12 (12-hour clock)
//   m     minute            s   second
//   S     fraction of the second, as many digits as letters (truncated)
//   a     "AM" or "PM"
// A count of two pads with a zero ("MM" gives 03). Text between single
// quotes is copied ("''" is one quote); every other character, letters
// included, is copied as it stands.

#include <string>

#include "platform/foundation/Date.hpp"

namespace platform {

class DateFormatter {
  public:
    DateFormatter() = default;
    explicit DateFormatter(std::string format) : dateFormat_(std::move(format)) {}

    const std::string& dateFormat() const { return dateFormat_; }
    void setDateFormat(const std::string& format) { dateFormat_ = format; }

    std::string stringFromDate(const Date& date) const;

  private:
    std::string dateFormat_;
};

}  // namespace platform
