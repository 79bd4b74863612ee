#include "platform/foundation/ByteCountFormatter.hpp"

#include <cmath>
#include <iterator>

#include "platform/foundation/Format.hpp"

namespace platform {

namespace {

struct Unit {
    const char* name;
    int decimals;
};

// Kilobytes and up; the exabyte is the last that an int64 reaches.
constexpr Unit kUnits[] = {{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}};

// The number rounded to `decimals` places, trailing zeros dropped.
std::string number(double value, int decimals) {
    std::string text = format("%.*f", decimals, value);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

}  // namespace

std::string ByteCountFormatter::stringFromByteCount(int64_t byteCount, ByteCountStyle) {
    if (byteCount == 0)
        return "Zero KB";
    const std::string sign = byteCount < 0 ? "-" : "";
    // The magnitude as unsigned, so that the most negative count has one.
    const uint64_t magnitude =
        byteCount < 0 ? 0 - static_cast<uint64_t>(byteCount) : static_cast<uint64_t>(byteCount);
    if (magnitude < 1000)
        return format("%@%llu %@", sign, static_cast<unsigned long long>(magnitude),
                      magnitude == 1 ? "byte" : "bytes");

    double value = static_cast<double>(magnitude) / 1000;
    size_t unit = 0;
    while (unit + 1 < std::size(kUnits)) {
        // Move on when the number, as it would be shown, reaches 1000.
        const double scale = std::pow(10.0, kUnits[unit].decimals);
        if (std::nearbyint(value * scale) / scale < 1000)
            break;
        value /= 1000;
        ++unit;
    }
    return sign + number(value, kUnits[unit].decimals) + " " + kUnits[unit].name;
}

}  // namespace platform
