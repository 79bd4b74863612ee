/*
 * Turns JSON style text into a land colour and a water colour. named builds a resource path,
 * fromFile reads that file, and fromJSON parses the text and walks its rules. Within a rule, the
 * last valid "color" styler wins. A rule that paints geometry then sets land, water or both, so a
 * later rule overwrites an earlier one. Any malformed piece fails the whole style, and the reason
 * is written through the optional error pointer.
 */
#include "platform/map/KitMapStyle.hpp"

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/JSONText.hpp"
#include "platform/foundation/Resources.hpp"

namespace platform {
namespace {

using Json = nlohmann::json;

// "#rrggbb" or "#rrggbbaa".
std::optional<Color> parseHexColor(const std::string& text) {
    // The only accepted lengths are '#' plus three or four two-digit hex pairs.
    if (text.size() != 7 && text.size() != 9)
        return std::nullopt;
    if (text[0] != '#')
        return std::nullopt;
    int v[4] = {0, 0, 0, 255};
    // i steps over pairs at text[1+i] and text[2+i], filling v[i/2]. For "#ff8000", i=0 reads 255,
    // i=2 reads 128 and i=4 reads 0, then the loop stops because 6+1 < 7 fails. Alpha keeps its
    // default of 255.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int n = 0;
        for (size_t k = 1 + i; k < 3 + i; ++k) {
            char c = text[k];
            // A single character that is not a hex digit, in either case, rejects the whole
            // colour.
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0)
                return std::nullopt;
            n = n * 16 + d;
        }
        v[i / 2] = n;
    }
    // The alpha byte becomes a fraction, so "80" (128) gives an alpha of about 0.502.
    return Color::rgba8(v[0], v[1], v[2], v[3] / 255.0);
}

// A rule with no elementType counts as painting every part of the feature.
bool paintsGeometry(const std::string& elementType) {
    return elementType.empty() || elementType == "all" || elementType == "geometry" ||
           elementType == "geometry.fill";
}

// Returns nothing, so a caller can write `return fail(...)`. A null error pointer drops the
// reason.
std::optional<KitMapStyle> fail(std::string* error, const std::string& why) {
    if (error)
        *error = why;
    return std::nullopt;
}

}  // namespace

std::optional<KitMapStyle> KitMapStyle::fromJSON(const std::string& json, std::string* error) {
    std::string problem;
    std::optional<Json> parsed = parseJSON(json, &problem);
    if (!parsed)
        return fail(error, "the style " + problem);
    const Json& root = *parsed;
    if (!root.is_array())
        return fail(error, "a style is a list of rules");
    KitMapStyle style;
    // The full text is kept, including rules whose colours are never shown.
    style.json_ = json;
    for (const Json& rule : root) {
        if (!rule.is_object())
            return fail(error, "a rule is not an object");
        // A missing key or a non-string value reads as empty, and an empty featureType later
        // counts as every feature.
        auto textOf = [&rule](const char* key) {
            auto it = rule.find(key);
            return it != rule.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        std::string feature = textOf("featureType");
        std::string element = textOf("elementType");
        auto stylers = rule.find("stylers");
        if (stylers == rule.end() || !stylers->is_array())
            return fail(error, "a rule has no list of stylers");
        std::optional<Color> color;
        for (const Json& styler : *stylers) {
            if (!styler.is_object())
                return fail(error, "a styler is not an object");
            auto c = styler.find("color");
            if (c == styler.end())
                continue;
            // The assignment inside the test lets each valid colour replace the one before. A bad
            // colour fails the whole style, even in a rule that would otherwise be skipped.
            if (!c->is_string() || !(color = parseHexColor(c->get<std::string>())))
                return fail(error, "a colour is not of the form #rrggbb");
        }
        // Rules are validated before this test, so a rule can be skipped here only after its
        // stylers proved well formed.
        if (!color || !paintsGeometry(element))
            continue;
        bool everything = feature.empty() || feature == "all";
        // rfind(prefix, 0) == 0 is a prefix test, so "landscape.natural" counts as land.
        if (everything || feature.rfind("landscape", 0) == 0)
            style.land_ = color;
        if (everything || feature.rfind("water", 0) == 0)
            style.water_ = color;
    }
    return style;
}

std::optional<KitMapStyle> KitMapStyle::fromFile(const std::string& path, std::string* error) {
    std::optional<std::string> text = FileManager::readFile(path);
    if (!text)
        return fail(error, "the style file cannot be read: " + path);
    return fromJSON(*text, error);
}

std::optional<KitMapStyle> KitMapStyle::named(const std::string& name, std::string* error) {
    return fromFile(resourcePath("mapstyles/" + name + ".json"), error);
}

}  // namespace platform
