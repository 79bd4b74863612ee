#pragma once
// Byte counts as a person reads them in a file list: "Zero KB", "512 bytes",
// "3 KB", "1.2 MB", "4.07 GB". File sizes count 1000 bytes to the kilobyte.

#include <cstdint>
#include <string>

namespace platform {

enum class ByteCountStyle {
    File,  // decimal units, as file sizes are shown
};

class ByteCountFormatter {
  public:
    // Below 1000 the count in bytes; above, the largest unit that keeps the
    // number at 1 or more, with no decimals for kilobytes, one for
    // megabytes and two from gigabytes on, rounded to the nearest (ties to
    // even) and without trailing zeros. A number that rounds up to 1000
    // moves on to the next unit ("1 MB", not "1000 KB"). Zero is "Zero KB".
    static std::string stringFromByteCount(int64_t byteCount, ByteCountStyle style);
};

}  // namespace platform
