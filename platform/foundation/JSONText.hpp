#pragma once
// JSON read from the network or from files. The parser keeps its own stack,
// but printing, copying, comparing or walking a value recurses once per
// level of nesting, so a text nested 100 000 levels deep would overflow the
// call stack of whatever looks at it next. Such a text is refused while it
// is parsed. Only the JSON library's declarations are included here.

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Far deeper than anything the app reads (its layout files nest 11 levels,
// the elevation reply 2), and shallow enough for any walk of it.
constexpr int kJSONMaxDepth = 64;

// The value of a whole JSON text, or nothing when the text is not JSON or its
// arrays and objects nest deeper than `maxDepth` ("[]" is one level, "[[]]"
// two, a plain value none). `problem`, when given, receives why in a few
// words ("is not valid JSON", "nests deeper than 64 levels"). Parsing stops at the
// first level too deep, so such a text costs no more than its start.
std::optional<nlohmann::json> parseJSON(std::string_view text, std::string* problem = nullptr,
                                        int maxDepth = kJSONMaxDepth);
// The same, keeping the keys of each object in the order the text has them.
std::optional<nlohmann::ordered_json> parseOrderedJSON(std::string_view text,
                                                       std::string* problem = nullptr,
                                                       int maxDepth = kJSONMaxDepth);

// The start of a text to quote in a log line: at most `maxBytes` bytes, cut
// between characters and followed by "… (N bytes)" when cut, with control
// characters (line breaks too) and bytes that are not UTF-8 shown as
// U+FFFD, so the quote stays one readable line.
std::string logExcerpt(std::string_view text, size_t maxBytes = 160);

}  // namespace platform
