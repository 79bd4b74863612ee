/*
 * Turns one stored layout value into the typed forms that views ask for, and each accessor returns
 * nullopt when the stored alternative or its shape does not match. Numbers, texts and number lists
 * are read only from their own alternative, while a flag also accepts a number. Colours come from
 * a few names, from hex strings read two digits at a time by hexByte, or from component lists.
 * Content modes, alignments and line breaks are matched by exact, case-sensitive name against
 * fixed tables.
 */
#include "platform/ui/LayoutValue.hpp"

#include <cctype>
#include <cstdlib>

#include "platform/graphics/TextLayout.hpp"
#include "platform/ui/View.hpp"

namespace platform {

std::optional<double> LayoutValue::number() const {
    if (const double* d = std::get_if<double>(&value_))
        return *d;
    return std::nullopt;
}

// A number also counts as a flag: 0 is false, and any other value, such as 0.5 or -1, is true; a
// text such as "true" gives nullopt.
std::optional<bool> LayoutValue::boolean() const {
    if (const bool* b = std::get_if<bool>(&value_))
        return *b;
    if (const double* d = std::get_if<double>(&value_))
        return *d != 0;
    return std::nullopt;
}

std::optional<std::string> LayoutValue::text() const {
    if (const std::string* s = std::get_if<std::string>(&value_))
        return *s;
    return std::nullopt;
}

namespace {
// Reads the two hex digits starting at `at`, in either case, as 0..255; "Ff" gives 15*16+15 = 255.
// If fewer than two characters are left, or either character is not a hex digit, the result is
// nullopt.
std::optional<int> hexByte(const std::string& s, size_t at) {
    if (at + 2 > s.size())
        return std::nullopt;
    int v = 0;
    for (size_t i = at; i < at + 2; ++i) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0)
            return std::nullopt;
        v = v * 16 + d;
    }
    return v;
}
}  // namespace

// The names are checked before the length test, so "clear" (five characters) is not refused as a
// short hex string.
std::optional<Color> LayoutValue::color() const {
    if (const std::string* s = std::get_if<std::string>(&value_)) {
        if (*s == "clear")
            return Color::clear();
        if (*s == "white")
            return Color::whiteColor();
        if (*s == "black")
            return Color::black();
        // Only 7 characters ("#RRGGBB") or 9 ("#RRGGBBAA") are accepted, so a shorthand such as
        // "#FFF" gives nullopt.
        if (s->size() != 7 && s->size() != 9)
            return std::nullopt;
        if ((*s)[0] != '#')
            return std::nullopt;
        auto r = hexByte(*s, 1), g = hexByte(*s, 3), b = hexByte(*s, 5);
        // Alpha is 255 (opaque) when the string has no alpha byte; a given byte is scaled to 0..1,
        // so "80" gives 128/255 ≈ 0.502.
        std::optional<int> a = s->size() == 9 ? hexByte(*s, 7) : std::optional<int>(255);
        if (!r || !g || !b || !a)
            return std::nullopt;
        return Color::rgba8(*r, *g, *b, *a / 255.0);
    }
    // Component lists are passed through as written, with no clamping to 0..1; a list of any other
    // length gives nullopt.
    if (const auto* v = std::get_if<std::vector<double>>(&value_)) {
        if (v->size() == 3)
            return Color::rgba((*v)[0], (*v)[1], (*v)[2]);
        if (v->size() == 4)
            return Color::rgba((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
    }
    return std::nullopt;
}

// The list length must match exactly, so a five-number list gives nullopt instead of using its
// first four.
std::optional<Rect> LayoutValue::rect() const {
    if (const auto* v = std::get_if<std::vector<double>>(&value_)) {
        if (v->size() == 4)
            return Rect((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
    }
    return std::nullopt;
}

std::optional<Size> LayoutValue::size() const {
    if (const auto* v = std::get_if<std::vector<double>>(&value_)) {
        if (v->size() == 2)
            return Size{(*v)[0], (*v)[1]};
    }
    return std::nullopt;
}

std::optional<Point> LayoutValue::point() const {
    if (const auto* v = std::get_if<std::vector<double>>(&value_)) {
        if (v->size() == 2)
            return Point{(*v)[0], (*v)[1]};
    }
    return std::nullopt;
}

// The four numbers go to EdgeInsets in file order: top, left, bottom, right.
std::optional<EdgeInsets> LayoutValue::insets() const {
    if (const auto* v = std::get_if<std::vector<double>>(&value_)) {
        if (v->size() == 4)
            return EdgeInsets{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
    }
    return std::nullopt;
}

// Linear scan with an exact, case-sensitive compare, so "Center" or a non-text value gives
// nullopt.
std::optional<ContentMode> LayoutValue::contentMode() const {
    static const std::pair<const char*, ContentMode> modes[] = {
        {"scaleToFill", ContentMode::ScaleToFill},
        {"scaleAspectFit", ContentMode::ScaleAspectFit},
        {"scaleAspectFill", ContentMode::ScaleAspectFill},
        {"redraw", ContentMode::Redraw},
        {"center", ContentMode::Center},
        {"top", ContentMode::Top},
        {"bottom", ContentMode::Bottom},
        {"left", ContentMode::Left},
        {"right", ContentMode::Right},
        {"topLeft", ContentMode::TopLeft},
        {"topRight", ContentMode::TopRight},
        {"bottomLeft", ContentMode::BottomLeft},
        {"bottomRight", ContentMode::BottomRight}};
    if (auto t = text()) {
        for (const auto& [name, mode] : modes) {
            if (*t == name)
                return mode;
        }
    }
    return std::nullopt;
}

// "natural" and "justified" both map to Left; any other text gives nullopt.
std::optional<TextAlignment> LayoutValue::alignment() const {
    if (auto t = text()) {
        if (*t == "left" || *t == "natural" || *t == "justified")
            return TextAlignment::Left;
        if (*t == "center")
            return TextAlignment::Center;
        if (*t == "right")
            return TextAlignment::Right;
    }
    return std::nullopt;
}

std::optional<LineBreakMode> LayoutValue::lineBreak() const {
    static const std::pair<const char*, LineBreakMode> modes[] = {
        {"wordWrap", LineBreakMode::WordWrap},
        {"charWrap", LineBreakMode::CharWrap},
        {"clip", LineBreakMode::Clip},
        {"truncateHead", LineBreakMode::TruncateHead},
        {"truncateTail", LineBreakMode::TruncateTail},
        {"truncateMiddle", LineBreakMode::TruncateMiddle}};
    if (auto t = text()) {
        for (const auto& [name, mode] : modes) {
            if (*t == name)
                return mode;
        }
    }
    return std::nullopt;
}

}  // namespace platform
