#pragma once
// UTF-8 text helpers with the platform's string semantics. Every helper works
// on whole characters: a multi-byte sequence is never split or half-changed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The parts between occurrences of the separator, empty parts included
// ("a,,b" gives "a", "", "b"; "" gives one empty part). An empty separator
// gives the whole text as the one part.
std::vector<std::string> split(std::string_view text, std::string_view separator);

std::string join(const std::vector<std::string>& parts, std::string_view separator);

// Every occurrence of `target`, left to right without overlap; an empty
// target changes nothing.
std::string replace(std::string_view text, std::string_view target, std::string_view replacement);

// Case mapping of ASCII and the Latin-1 and Latin Extended-A letters; every
// other character is kept. Upper-casing turns "ß" into "SS".
std::string uppercase(std::string_view text);
std::string lowercase(std::string_view text);
// The first letter of each word upper case, every other letter lower case; a
// word starts after a space, a tab or a line break.
std::string capitalized(std::string_view text);

// Without the whitespace and line breaks (the Unicode space and line
// separators, tabs, NEL, no-break spaces) at both ends.
std::string trim(std::string_view text);

// Length in characters (code points); a byte that is not valid UTF-8 counts
// as one character.
size_t characterCount(std::string_view text);

// The text as well-formed UTF-8 holding only characters that `allowed`
// answers true for: every other character, and every byte that is not part
// of a well-formed sequence (one per byte), becomes U+FFFD. Text that is
// well-formed and allowed comes back unchanged, NUL bytes included.
std::string replacingCharacters(std::string_view text, bool (*allowed)(char32_t));

bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);

// The number at the start of the text, the way the platform reads a text as a
// number: leading whitespace and line breaks are skipped, then an optional
// sign, digits, an optional "." fraction and an optional exponent; whatever
// follows is ignored. A text that does not start with a number reads as 0;
// hexadecimal, "inf" and "nan" are not numbers. A value beyond the type's
// range reads as the largest (or lowest) finite value of the type.
double doubleValue(std::string_view text);
float floatValue(std::string_view text);
// Only the integer digits are read ("12.9" is 12, "1e3" is 1).
int64_t integerValue(std::string_view text);

}  // namespace platform
