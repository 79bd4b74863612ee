#include "platform/foundation/Format.hpp"

#include <string>

#include <gtest/gtest.h>

using platform::format;

TEST(Format, ConversionsTable) {
    struct Row {
        std::string got, want;
    };
    std::string name = "plot";
    const Row rows[] = {
        {format("%@ has %ld points", name, 12L), "plot has 12 points"},
        {format("%.3f", 1234.56789), "1234.568"},
        {format("%d%%", 50), "50%"},
        {format("#%02lX%02lX%02lX", 255L, 10L, 0L), "#FF0A00"},
        {format("%5s|%-5s|", "ab", "cd"), "   ab|cd   |"},
        {format("%@", 3), "3"},
        {format("%@", 2.5), "2.5"},
        {format("%d", 2.9), "2"},    // a real given to %d is converted, not misread
        {format("%.1f", 7), "7.0"},  // an integer given to %f is converted
        {format("%ld.png", 42L), "42.png"},
        {format("%*d", 4, 7), "   7"},
        {format("%@ %@", std::string("only")), "only "},  // a missing argument prints nothing
        {format("%y stays"), "%y stays"},
        {format("%@", "°′″ UTF-8"), "°′″ UTF-8"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.got, r.want);
    }
}
