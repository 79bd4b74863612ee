#include "platform/foundation/ByteCountFormatter.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

using platform::ByteCountFormatter;
using platform::ByteCountStyle;

// Expected texts worked by hand: 1000 bytes to the kilobyte, no decimals for
// kilobytes, one for megabytes, two from gigabytes on.
TEST(ByteCountFormatter, FileSizesAsAFileListShowsThem) {
    const struct {
        int64_t bytes;
        const char* text;
    } rows[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1501, "2 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},  // 999.5 KB would show as "1000 KB"
        {1'000'000, "1 MB"},
        {1'234'567, "1.2 MB"},
        {10'000'000, "10 MB"},
        {999'960'000, "1 GB"},
        {4'070'000'000, "4.07 GB"},
        {1'500'000'000'000, "1.5 TB"},
        {-2'000, "-2 KB"},
        {std::numeric_limits<int64_t>::max(), "9.22 EB"},
        {std::numeric_limits<int64_t>::min(), "-9.22 EB"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ByteCountFormatter::stringFromByteCount(row.bytes, ByteCountStyle::File),
                  row.text)
            << row.bytes;
    }
}
