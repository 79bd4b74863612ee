/*
 * Formats a date by walking its pattern once from left to right. Quoted text and characters that
 * are not letters are copied as they are. Each run of one letter becomes a single field. Known
 * fields are filled from the date's local components through number(), which zero-pads to the
 * run's length. Any other letter run is copied unchanged.
 */
#include "platform/foundation/DateFormatter.hpp"

#include <cmath>

#include "platform/foundation/Format.hpp"

namespace platform {
namespace {

// The `*` takes minDigits as a minimum width with zero fill, and it never cuts: number(3, 2) gives
// "03", and number(2024, 2) gives "2024".
std::string number(long long value, size_t minDigits) {
    return format("%0*lld", static_cast<int>(minDigits), value);
}

bool isPatternLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string DateFormatter::stringFromDate(const Date& date) const {
    const DateComponents c = date.localComponents();
    const std::string& f = dateFormat_;
    std::string out;
    size_t i = 0;
    while (i < f.size()) {
        char ch = f[i];
        if (ch == '\'') {
            // A doubled quote outside quoted text stands for one literal quote.
            if (i + 1 < f.size() && f[i + 1] == '\'') {
                out += '\'';
                i += 2;
                continue;
            }
            // Copies up to the closing quote. A doubled quote inside the quoted text gives one
            // quote and does not close it.
            size_t j = i + 1;
            while (j < f.size()) {
                if (f[j] == '\'') {
                    if (j + 1 < f.size() && f[j + 1] == '\'') {
                        out += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += f[j++];
            }
            // Steps past the closing quote. With no closing quote, j reaches the end and so does
            // the loop, after the rest has been copied as text.
            i = j + 1;
            continue;
        }
        if (!isPatternLetter(ch)) {
            out += ch;
            ++i;
            continue;
        }
        size_t count = 1;
        // Measures the run of this letter, so "yyyy" is one field with count 4.
        while (i + count < f.size() && f[i + count] == ch)
            ++count;
        switch (ch) {
            case 'y':
                // Year 2024 gives "24" for "yy", "2024" for "y" or "yyyy", and "02024" for
                // "yyyyy".
                out += count == 2 ? number(c.year % 100, 2) : number(c.year, count);
                break;
            case 'M':
                // Month names come from the app's string table, not from here.
                if (count <= 2) {
                    out += number(c.month, count);
                } else {
                    out.append(count, ch);
                }
                break;
            case 'd':
                out += number(c.day, count);
                break;
            case 'H':
                out += number(c.hour, count);
                break;
            case 'h':
                // On a 12-hour clock, hour 0 reads 12 and hour 13 reads 1.
                out += number(c.hour % 12 == 0 ? 12 : c.hour % 12, count);
                break;
            case 'm':
                out += number(c.minute, count);
                break;
            case 's':
                out += number(c.second, count);
                break;
            case 'S': {
                // Beyond nanoseconds a double has no digits left to show.
                size_t digits = count < 9 ? count : 9;
                double scaled =
                    std::floor(c.fraction * std::pow(10.0, static_cast<double>(digits)));
                out += number(static_cast<long long>(scaled), digits);
                out.append(count - digits, '0');
                break;
            }
            case 'a':
                // The run is consumed whole, so "aa" also gives a single "AM" or "PM".
                out += c.hour < 12 ? "AM" : "PM";
                break;
            default:
                out.append(count, ch);
                break;
        }
        i += count;
    }
    return out;
}

}  // namespace platform
