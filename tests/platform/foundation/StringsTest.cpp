/*
 * Tests the text helpers in platform. Splitting, joining and replacing work on whole separator
 * strings. Case mapping, trimming and character counting treat each UTF-8 sequence as one
 * character. A leading number can be read from text as a double, a float or a 64-bit integer. Most
 * checks are table rows, and each row streams its input so a failure names it.
 */
#include "platform/foundation/Strings.hpp"

#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace platform;

TEST(Strings, SplitJoinReplace) {
    using Parts = std::vector<std::string>;
    EXPECT_EQ(split("a###b###c", "###"), (Parts{"a", "b", "c"}));
    // Empty fields are kept, and a separator at the very end adds a trailing empty part, so
    // "a,,b," gives four parts.
    EXPECT_EQ(split("a,,b,", ","), (Parts{"a", "", "b", ""}));
    // Empty text gives one empty part, not an empty list. On the next row an empty separator
    // leaves the text whole.
    EXPECT_EQ(split("", ","), (Parts{""}));
    EXPECT_EQ(split("abc", ""), (Parts{"abc"}));
    // The separator is matched as a whole string, so ", " removes the space as well as the comma.
    EXPECT_EQ(split("51.5, -0.12", ", "), (Parts{"51.5", "-0.12"}));

    // The separator goes between every pair, empty parts included: "a" + "###" + "" + "###" + "b".
    EXPECT_EQ(join({"a", "", "b"}, "###"), "a######b");
    EXPECT_EQ(join({}, ","), "");
    // Splitting and then joining with the same separator gives the input back.
    EXPECT_EQ(join(split("x#y#z", "#"), "#"), "x#y#z");

    EXPECT_EQ(replace("aaa", "aa", "b"), "ba");  // left to right, no overlap
    EXPECT_EQ(replace("a.b.c", ".", ""), "abc");
    // An empty pattern leaves the text unchanged rather than inserting at every position.
    EXPECT_EQ(replace("abc", "", "x"), "abc");
    // Multi-byte characters next to the match come through unchanged.
    EXPECT_EQ(replace("10°20′", "°", " deg "), "10 deg 20′");
}

TEST(Strings, CaseMappingKeepsMultiByteCharactersWhole) {
    struct Row {
        std::string in, upper, lower, capital;
    };
    // Upper-casing "ß" gives "SS", which makes the text longer. Symbols, digits, CJK and emoji
    // have no case and pass through. Capitalising starts a word only after whitespace, so "-more"
    // keeps its lower "m". A lone invalid byte is copied as it is.
    const Row rows[] = {
        {"Hello world", "HELLO WORLD", "hello world", "Hello World"},
        {"MEASUREMENTS", "MEASUREMENTS", "measurements", "Measurements"},
        {"élan ÇA ÿ", "ÉLAN ÇA Ÿ", "élan ça ÿ", "Élan Ça Ÿ"},
        {"łódź ŁÓDŹ", "ŁÓDŹ ŁÓDŹ", "łódź łódź", "Łódź Łódź"},
        {"straße", "STRASSE", "straße", "Straße"},
        {"×÷ 10 m² 中文 😀", "×÷ 10 M² 中文 😀", "×÷ 10 m² 中文 😀", "×÷ 10 M² 中文 😀"},
        {"two\twords\nand-more", "TWO\tWORDS\nAND-MORE", "two\twords\nand-more",
         "Two\tWords\nAnd-more"},
        {"bad \xC3 byte", "BAD \xC3 BYTE", "bad \xC3 byte", "Bad \xC3 Byte"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(uppercase(r.in), r.upper) << r.in;
        EXPECT_EQ(lowercase(r.in), r.lower) << r.in;
        EXPECT_EQ(capitalized(r.in), r.capital) << r.in;
    }
}

TEST(Strings, TrimAndCharacterCount) {
    // Only the ends are trimmed; inner spaces stay, as the " a b " row shows.
    EXPECT_EQ(trim("  \t\n name \r\n"), "name");
    EXPECT_EQ(trim("\u00A0\u3000mu\u2028"), "mu");  // no-break, ideographic, line separator
    EXPECT_EQ(trim(" a b "), "a b");
    EXPECT_EQ(trim(" \n\t "), "");
    // A non-ASCII letter is not taken for whitespace, so "é" survives whole.
    EXPECT_EQ(trim("é"), "é");

    // Counts are of characters, not bytes: "°′″" is 8 bytes but 3 characters, and "中文😀" is 10
    // bytes but 3.
    EXPECT_EQ(characterCount(""), 0u);
    EXPECT_EQ(characterCount("abc"), 3u);
    EXPECT_EQ(characterCount("°′″"), 3u);
    EXPECT_EQ(characterCount("中文😀"), 3u);
    EXPECT_EQ(characterCount("a\xFF"
                             "b"),
              3u);                              // an invalid byte counts once
    EXPECT_EQ(characterCount("\xE4\xB8"), 2u);  // a cut-off sequence: two stray bytes
}

TEST(Strings, NumberPrefixes) {
    struct Row {
        const char* text;
        double value;
    };
    // A number may have leading whitespace, an optional sign, digits with one ".", and an exponent
    // that has at least one digit. Any trailing text is ignored. Hex, "inf" and "nan" read as 0.
    // Values too large clamp to ±DBL_MAX, and values too small become 0.
    const Row rows[] = {
        {"39.9152", 39.9152},
        {"  -116.25abc", -116.25},
        {"\n\t+7", 7},
        {"1e3", 1000},
        {"2.5E-2 m", 0.025},
        {"1e", 1},  // an exponent without digits is not part of the number
        {"1e+", 1},
        {".5", 0.5},
        {"5.", 5},
        {"-.5", -0.5},
        {"12,5", 12},  // the decimal point is always "."
        {"", 0},
        {"abc", 0},
        {".", 0},
        {"-", 0},
        {"0x1A", 0},
        {"inf", 0},
        {"nan", 0},
        {"-infinity", 0},
        {"1e400", DBL_MAX},
        {"-1e400", -DBL_MAX},
        {"1e-400", 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(doubleValue(r.text), r.value) << '"' << r.text << '"';
    }

    // A float is read directly, not narrowed from a double.
    EXPECT_EQ(floatValue("39.9152"), 39.9152f);
    EXPECT_EQ(floatValue("0.1"), 0.1f);
    // 1e39 fits in a double but not in a float, so the float reader clamps it to FLT_MAX.
    EXPECT_EQ(floatValue("1e39"), FLT_MAX);
    EXPECT_EQ(floatValue("-1e39"), -FLT_MAX);
    EXPECT_EQ(floatValue("x"), 0.0f);

    struct IntRow {
        const char* text;
        int64_t value;
    };
    // Reading stops at the first non-digit, so "12.9" gives 12 and "1e3" gives 1. Values past the
    // 64-bit range clamp to INT64_MAX or INT64_MIN.
    const IntRow ints[] = {
        {"42", 42},
        {" -17 points", -17},
        {"+3", 3},
        {"12.9", 12},
        {"1e3", 1},
        {"abc", 0},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"-99999999999999999999", INT64_MIN},
    };
    for (const auto& r : ints) {
        EXPECT_EQ(integerValue(r.text), r.value) << '"' << r.text << '"';
    }
}
