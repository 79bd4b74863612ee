/*
 * Implements the UTF-8 helpers on one shared decoder. decode reads a code point or flags a single
 * bad byte, and encode writes a code point back; mapCharacters, trim, characterCount and
 * replacingCharacters walk text with them, so bad bytes pass through or count as one character.
 * Case mapping is arithmetic over ASCII, Latin-1 and Latin Extended-A. Number reading first cuts
 * out the longest numeric prefix and only then hands it to a C-locale parser.
 */
#include "platform/foundation/Strings.hpp"

#include <locale.h>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform {
namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes the character at text[i] and moves i past it. A byte that does not
// start a well-formed sequence decodes as kInvalid and advances by one byte,
// so that it is copied through unchanged.
char32_t decode(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    size_t extra;
    char32_t cp;
    char32_t minimum;
    // The lead byte fixes how many continuation bytes follow and the smallest code point that
    // length may hold. For example, C3 A9 has one extra byte: 3<<6 | 0x29 = 0xE9, which is above
    // the 0x80 minimum.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return kInvalid;
    }
    // The last continuation byte, at i + extra, must lie inside the text; a sequence cut off by
    // the end of the text is one bad byte.
    if (i + extra >= text.size()) {
        ++i;
        return kInvalid;
    }
    for (size_t k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kInvalid;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below its 0x80 minimum), values past 10FFFF and
    // UTF-16 surrogates.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kInvalid;
    }
    i += extra + 1;
    return cp;
}

// Writes cp as one to four UTF-8 bytes. Callers pass only decoded or mapped code points and never
// kInvalid, so cp stays at most 10FFFF.
void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Latin Extended-A pairs its letters as (upper, lower) on even/odd code points
// in 0100-0137 and 014A-0177, and on odd/even ones in 0139-0148 and 0179-017E.
bool latinExtAUpperIsEven(char32_t cp) {
    return (cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177);
}
bool latinExtAUpperIsOdd(char32_t cp) {
    return (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
}

// Latin-1 capitals C0–DE sit 32 below their small letters, except D7, the multiplication sign.
// 0x130 lowers to plain 'i', and 0x178 lowers to 0xFF, which lies outside the Latin Extended-A
// pairing.
char32_t toLower(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z')
        return cp + 32;
    if ((cp >= 0xC0 && cp <= 0xDE) && cp != 0xD7)
        return cp + 32;
    if (cp == 0x130)
        return 'i';
    if (cp == 0x178)
        return 0xFF;
    // In the even-upper ranges 0x100 lowers to 0x101, and in the odd-upper ranges 0x139 lowers to
    // 0x13A; a letter that is already lower fails the parity test and is kept.
    if (latinExtAUpperIsEven(cp) && cp % 2 == 0)
        return cp + 1;
    if (latinExtAUpperIsOdd(cp) && cp % 2 == 1)
        return cp + 1;
    return cp;
}

// Mirror of toLower: 0xFF rises to 0x178 and dotless 0x131 to 'I'. 0xDF is outside E0–FE and comes
// back unchanged, which is why appendUpper handles it first.
char32_t toUpper(char32_t cp) {
    if (cp >= 'a' && cp <= 'z')
        return cp - 32;
    if ((cp >= 0xE0 && cp <= 0xFE) && cp != 0xF7)
        return cp - 32;
    if (cp == 0xFF)
        return 0x178;
    if (cp == 0x131)
        return 'I';
    if (latinExtAUpperIsEven(cp) && cp % 2 == 1)
        return cp - 1;
    if (latinExtAUpperIsOdd(cp) && cp % 2 == 0)
        return cp - 1;
    return cp;
}

void appendUpper(char32_t cp, std::string& out) {
    if (cp == 0xDF) {  // ß has no one-letter capital
        out += "SS";
        return;
    }
    encode(toUpper(cp), out);
}

// Narrower than isWhitespaceOrNewline: only these four characters start a new word for
// capitalized().
bool isWordBreak(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r';
}

// Covers tab through carriage return, space, NEL, no-break space and the Unicode space and line
// separators; used by trimming and by number reading.
bool isWhitespaceOrNewline(char32_t cp) {
    return cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

// Maps every character through `map`, copying invalid bytes as they are.
template <typename Map>
std::string mapCharacters(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t start = i;
        char32_t cp = decode(text, i);
        if (cp == kInvalid) {
            out.append(text.substr(start, i - start));
        } else {
            map(cp, out);
        }
    }
    return out;
}

// Created once on first use and never freed, so strtod_l and strtof_l always parse with '.' as the
// decimal point, whatever the process locale.
locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips the leading whitespace and line breaks and answers the byte offset of
// the first other character.
size_t skipLeadingSpace(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        size_t next = i;
        char32_t cp = decode(text, next);
        if (cp == kInvalid || !isWhitespaceOrNewline(cp))
            break;
        i = next;
    }
    return i;
}

// The longest prefix (after leading space) of the form
// [sign] digits [. digits] [(e|E) [sign] digits], with at least one digit in
// the mantissa; empty when there is none.
std::string numberPrefix(std::string_view text) {
    size_t i = skipLeadingSpace(text);
    size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    // A '.' joins the prefix only when a digit stands on at least one side: "5." gives "5.", ".5"
    // gives ".5", but "." alone gives nothing.
    if (i < text.size() && text[i] == '.') {
        size_t j = i + 1;
        size_t fraction = 0;
        while (j < text.size() && isDigit(text[j])) {
            ++j;
            ++fraction;
        }
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0)
        return std::string();
    // The exponent is taken only with at least one digit: "1e5" keeps it, while "1e" and "1e+"
    // stop at "1".
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return std::string(text.substr(start, i - start));
}

}  // namespace

// Each match moves the start past the whole separator, so ",," split on "," gives three empty
// parts.
std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    if (separator.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k > 0)
            out.append(separator);
        out += parts[k];
    }
    return out;
}

// Searching resumes after each match, so matches never overlap and the replacement is never
// searched: "aaa" with "aa" replaced by "b" gives "ba".
std::string replace(std::string_view text, std::string_view target, std::string_view replacement) {
    if (target.empty())
        return std::string(text);
    std::string out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(target, start);
        if (at == std::string_view::npos) {
            out.append(text.substr(start));
            return out;
        }
        out.append(text.substr(start, at - start));
        out.append(replacement);
        start = at + target.size();
    }
}

std::string uppercase(std::string_view text) {
    return mapCharacters(text, [](char32_t cp, std::string& out) { appendUpper(cp, out); });
}

std::string lowercase(std::string_view text) {
    return mapCharacters(text, [](char32_t cp, std::string& out) { encode(toLower(cp), out); });
}

// wordStart carries across calls. Invalid bytes are copied without reaching the lambda, so they
// leave wordStart as it was. For example, "hello wORLD" becomes "Hello World".
std::string capitalized(std::string_view text) {
    bool wordStart = true;
    return mapCharacters(text, [&](char32_t cp, std::string& out) {
        if (wordStart && !isWordBreak(cp)) {
            appendUpper(cp, out);
        } else {
            encode(toLower(cp), out);
        }
        wordStart = isWordBreak(cp);
    });
}

// end moves past each character that is not space, and a bad byte counts as such, so the trailing
// space is dropped. An all-space text gives begin == end and an empty result.
std::string trim(std::string_view text) {
    size_t begin = skipLeadingSpace(text);
    size_t end = begin;
    size_t i = begin;
    while (i < text.size()) {
        char32_t cp = decode(text, i);
        if (cp == kInvalid || !isWhitespaceOrNewline(cp))
            end = i;
    }
    return std::string(text.substr(begin, end - begin));
}

size_t characterCount(std::string_view text) {
    size_t count = 0;
    size_t i = 0;
    while (i < text.size()) {
        decode(text, i);
        ++count;
    }
    return count;
}

// Each bad byte is replaced separately, so two stray continuation bytes become two U+FFFD.
std::string replacingCharacters(std::string_view text, bool (*allowed)(char32_t)) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = decode(text, i);
        encode(cp != kInvalid && allowed(cp) ? cp : kReplacement, out);
    }
    return out;
}

bool hasPrefix(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool hasSuffix(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

double doubleValue(std::string_view text) {
    std::string number = numberPrefix(text);
    if (number.empty())
        return 0.0;
    // An overflow comes back as infinity and is clamped to the largest finite value; numberPrefix
    // never passes "inf", so an infinity here can only come from overflow.
    double v = strtod_l(number.c_str(), nullptr, cLocale());
    if (std::isinf(v))
        return v > 0 ? DBL_MAX : -DBL_MAX;
    return v;
}

float floatValue(std::string_view text) {
    std::string number = numberPrefix(text);
    if (number.empty())
        return 0.0f;
    // Read straight into a float: narrowing a double would round twice.
    float v = strtof_l(number.c_str(), nullptr, cLocale());
    if (std::isinf(v))
        return v > 0 ? FLT_MAX : -FLT_MAX;
    return v;
}

int64_t integerValue(std::string_view text) {
    size_t i = skipLeadingSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate as a negative number so that INT64_MIN is reachable.
    int64_t value = 0;
    bool saturated = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        int digit = text[i] - '0';
        if (saturated)
            continue;
        // Checks that value*10 - digit stays at or above INT64_MIN without overflowing. The
        // division rounds toward zero, which for this negative bound is exactly the ceiling
        // needed.
        if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) {
            saturated = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (saturated) {
        return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    if (negative)
        return value;
    // Negating INT64_MIN would overflow: "9223372036854775808" accumulates to INT64_MIN and,
    // without a minus sign, answers INT64_MAX.
    return value == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max()
                                                        : -value;
}

}  // namespace platform
