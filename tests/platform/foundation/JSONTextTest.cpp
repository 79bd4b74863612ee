// JSON from the network or from files is read only as deep as any walk of it
// stays safe, and quoted in the log only by its start.

#include "platform/foundation/JSONText.hpp"

#include <nlohmann/json.hpp>

#include <string>

#include <gtest/gtest.h>

using platform::logExcerpt;
using platform::parseJSON;

namespace {

std::string arrays(size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

TEST(JSONTextTest, NestingIsCountedInLevelsOfArraysAndObjects) {
    struct Row {
        const char* what;
        std::string text;
        int maxDepth;
        const char* problem;  // none: read
    } rows[] = {
        {"a plain value has no level", "5", 0, nullptr},
        {"one array is one level", "[]", 1, nullptr},
        {"two arrays are two", "[[]]", 1, "nests deeper than 1 levels"},
        {"objects count as arrays do", R"({"a":[{"b":[1]}]})", 4, nullptr},
        {"one object more", R"({"a":[{"b":[{}]}]})", 4, "nests deeper than 4 levels"},
        {"brackets inside texts are text", R"(["[[[{{{", "\"[["])", 1, nullptr},
        {"side by side is not deeper", "[[],[],{},[[]]]", 3, nullptr},
        {"64 levels by default", arrays(64), platform::kJSONMaxDepth, nullptr},
        {"65 are too many", arrays(65), platform::kJSONMaxDepth, "nests deeper than 64 levels"},
        {"deep and never closed", std::string(100, '['), 64, "nests deeper than 64 levels"},
        {"broken", R"({"a": )", 64, "is not valid JSON"},
        {"empty", "", 64, "is not valid JSON"},
        {"a byte that is not UTF-8 in a text", "[\"\xC3\x28\"]", 64, "is not valid JSON"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string problem;
        auto read = parseJSON(row.text, &problem, row.maxDepth);
        EXPECT_EQ(read.has_value(), row.problem == nullptr);
        EXPECT_EQ(problem, row.problem ? row.problem : "");
        auto ordered = platform::parseOrderedJSON(row.text, nullptr, row.maxDepth);
        EXPECT_EQ(ordered.has_value(), row.problem == nullptr);
    }
    // What is read is the whole value, keys in the file's order when asked.
    auto read = parseJSON(R"({"elevation":[438,-12.5]})");
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)["elevation"][1].get<double>(), -12.5);
    auto ordered = platform::parseOrderedJSON(R"({"b":1,"a":2})");
    ASSERT_TRUE(ordered);
    EXPECT_EQ(ordered->begin().key(), "b");
}

// Was: such a text was read whole, and the first walk of it (printing it to
// the log) overflowed the stack. It is refused at its 65th level, so the
// rest is never looked at.
TEST(JSONTextTest, ATextNestedAHundredThousandDeepIsRefused) {
    std::string problem;
    EXPECT_FALSE(parseJSON(R"({"elevation":)" + arrays(100000) + "}", &problem));
    EXPECT_EQ(problem, "nests deeper than 64 levels");
}

TEST(JSONTextTest, ExcerptsAreOneShortReadableLine) {
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    struct Row {
        const char* what;
        std::string text;
        size_t maxBytes;
        std::string excerpt;
    } rows[] = {
        {"short text as it is", R"({"elevation":[1]})", 160, R"({"elevation":[1]})"},
        {"line breaks, controls and broken bytes marked", "a\nb\r\tc\x01\x7F\xC3(", 160,
         "a" + R + "b" + R + R + "c" + R + R + R + "("},
        {"letters beyond ASCII kept", "Z\xC3\xBCrich", 160, "Z\xC3\xBCrich"},
        {"cut, with the whole length", std::string(1000, 'x'), 10, "xxxxxxxxxx… (1000 bytes)"},
        // The cut at byte 5 would split "ü": it is left out whole.
        {"cut between characters",
         "abcd\xC3\xBC"
         "efgh",
         5, "abcd… (10 bytes)"},
        {"exactly the limit is not cut", "abcde", 5, "abcde"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(logExcerpt(row.text, row.maxBytes), row.excerpt);
    }
}

}  // namespace
