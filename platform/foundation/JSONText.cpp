#include "platform/foundation/JSONText.hpp"

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/foundation/Format.hpp"
#include "platform/foundation/Strings.hpp"

namespace platform {
namespace {

// Thrown by the parser's callback to stop at the first level too deep, and
// caught below; it never leaves this file.
struct TooDeep {};

template <typename Json>
std::optional<Json> parseBounded(std::string_view text, std::string* problem, int maxDepth) {
    using Event = typename Json::parse_event_t;
    // `depth` is the number of arrays and objects around the event, so an
    // opening at depth d starts level d + 1.
    const typename Json::parser_callback_t limit = [maxDepth](int depth, Event event, Json&) {
        if ((event == Event::object_start || event == Event::array_start) && depth >= maxDepth)
            throw TooDeep();
        return true;
    };
    try {
        Json parsed = Json::parse(text.begin(), text.end(), limit, /*allow_exceptions=*/false);
        if (!parsed.is_discarded())
            return std::optional<Json>(std::move(parsed));
        if (problem)
            *problem = "is not valid JSON";
    } catch (const TooDeep&) {
        if (problem)
            *problem = format("nests deeper than %d levels", maxDepth);
    }
    return std::nullopt;
}

bool printable(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F);
}

}  // namespace

std::optional<nlohmann::json> parseJSON(std::string_view text, std::string* problem, int maxDepth) {
    return parseBounded<nlohmann::json>(text, problem, maxDepth);
}

std::optional<nlohmann::ordered_json> parseOrderedJSON(std::string_view text, std::string* problem,
                                                       int maxDepth) {
    return parseBounded<nlohmann::ordered_json>(text, problem, maxDepth);
}

std::string logExcerpt(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return replacingCharacters(text, printable);
    size_t cut = maxBytes;
    // Back to the start of a character: continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80 && maxBytes - cut < 3)
        --cut;
    return format("%@… (%ld bytes)", replacingCharacters(text.substr(0, cut), printable),
                  static_cast<long>(text.size()));
}

}  // namespace platform
