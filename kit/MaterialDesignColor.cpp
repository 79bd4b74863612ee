/*
 * Reads hex text into opaque colours and defines one accessor per entry of the
 * MATERIAL_DESIGN_COLORS list. Each accessor answers black when its text does not parse.
 */
#include "kit/MaterialDesignColor.hpp"

#include <cctype>
#include <cstdint>
#include <limits>

std::optional<platform::Color> MaterialDesignColor::colorFromHex(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // The 0x prefix is skipped only when a hex digit follows it. "0x" alone therefore reads its 0,
    // stops at the x and gives black.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        i += 2;
    uint64_t value = 0;
    bool any = false;
    // Reading stops at the first non-hex character without error, so " ff8000zz" reads 0xFF8000.
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        any = true;
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        value = value * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        // A number past 32 bits reads as the largest one, as the scanner does.
        if (value > std::numeric_limits<uint32_t>::max())
            value = std::numeric_limits<uint32_t>::max();
    }
    // Text with no hex digit after the leading spaces, such as "xyz", gives no colour.
    if (!any)
        return std::nullopt;
    // Single precision, as the palette's colours were always made.
    auto channel = [value](int shift) {
        // Only the low 24 bits count: 0x12FF8000 reads as 0xFF8000, and a clamped 0xFFFFFFFF gives
        // white.
        return static_cast<double>(static_cast<float>((value >> shift) & 0xFF) / 255.0f);
    };
    return platform::Color::rgba(channel(16), channel(8), channel(0), 1.0);
}

#define MATERIAL_DESIGN_COLOR_DEFINITION(name, hex)                  \
    platform::Color MaterialDesignColor::name() {                    \
        return colorFromHex(hex).value_or(platform::Color::black()); \
    }
MATERIAL_DESIGN_COLORS(MATERIAL_DESIGN_COLOR_DEFINITION)
#undef MATERIAL_DESIGN_COLOR_DEFINITION
