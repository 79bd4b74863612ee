/*
 * Resolves font requests to installed families through fontconfig and reads their metrics through
 * Pango. Font::named splits a "Family-Style" name into family and weight. Font::family then asks
 * resolveInstalled, which caches what matchInstalled finds for each lowercased family and weight.
 * An empty answer makes the font a fallback on the family that systemFamily resolves once. Every
 * size passes through validSize, and metrics are fetched again on each query.
 */
#include "platform/graphics/Font.hpp"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include "platform/graphics/CairoInternal.hpp"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig 2.14 loses a block while it parses its configuration files
// (no pointer to it survives, so it is a true leak, but not ours); without
// this every program that sets text would fail the leak check. It sits here
// because every such program links this file.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

namespace platform {
namespace {

// Pairs a lowercase style suffix with its weight. Font::named compares suffixes by exact equality,
// so the order of the table does not matter.
struct StyleWeight {
    const char* style;
    FontWeight weight;
};

// Style names of face names, as font makers spell them.
constexpr StyleWeight kStyles[] = {
    {"extralight", FontWeight::ExtraLight}, {"ultralight", FontWeight::ExtraLight},
    {"light", FontWeight::Light},           {"regular", FontWeight::Regular},
    {"book", FontWeight::Regular},          {"normal", FontWeight::Regular},
    {"medium", FontWeight::Medium},         {"semibold", FontWeight::SemiBold},
    {"demibold", FontWeight::SemiBold},     {"bold", FontWeight::Bold},
    {"extrabold", FontWeight::ExtraBold},   {"ultrabold", FontWeight::ExtraBold},
};

// Builds the suffix of the name that Font::family records; Bold gives "X-Bold". A value outside
// the enumerators falls to Regular.
const char* styleName(FontWeight w) {
    switch (w) {
        case FontWeight::ExtraLight:
            return "ExtraLight";
        case FontWeight::Light:
            return "Light";
        case FontWeight::Regular:
            return "Regular";
        case FontWeight::Medium:
            return "Medium";
        case FontWeight::SemiBold:
            return "SemiBold";
        case FontWeight::Bold:
            return "Bold";
        case FontWeight::ExtraBold:
            return "ExtraBold";
    }
    return "Regular";
}

std::string lower(std::string s) {
    // tolower gets the byte as unsigned char, because a negative char value is outside its allowed
    // range.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}

// The family fontconfig answers for a pattern of family and weight, when it
// has that family at exactly that weight; empty otherwise.
std::string matchInstalled(const std::string& family, FontWeight weight) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // The enum values are OpenType weights (400, 700, ...) and fontconfig uses its own scale, so
    // the weight is converted before it goes into the pattern. The converted value is kept for the
    // comparison below.
    double fcWeight = FcWeightFromOpenTypeDouble(static_cast<double>(weight));
    FcPatternAddDouble(pattern, FC_WEIGHT, fcWeight);
    // Config and default substitution must run before FcFontMatch. The match then yields some
    // nearest font, which is why its family list is checked by name.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return {};
    std::string found;
    FcChar8* name = nullptr;
    // Each family the matched font lists is compared case-insensitively, in order. The loop stops
    // at the first one equal to the request, whether or not its weight fits.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (lower(reinterpret_cast<const char*>(name)) == lower(family)) {
            // Keep the spelling fontconfig has, but only for the same weight:
            // a missing face is missing even if a sibling weight exists.
            FcValue v;
            if (FcPatternGet(match, FC_WEIGHT, 0, &v) == FcResultMatch) {
                double w = v.type == FcTypeInteger ? v.u.i : v.type == FcTypeDouble ? v.u.d : -1;
                // Weights within half a unit on fontconfig's scale count as the same. An integer
                // or double value is read; any other type becomes -1 and fails the test.
                if (std::fabs(w - fcWeight) < 0.5)
                    found = reinterpret_cast<const char*>(name);
            }
            break;
        }
    }
    FcPatternDestroy(match);
    return found;
}

std::string resolveInstalled(const std::string& family, FontWeight weight) {
    static std::map<std::pair<std::string, int>, std::string> cache;
    auto key = std::make_pair(lower(family), static_cast<int>(weight));
    {
        std::lock_guard<std::mutex> lock(cacheMutex());
        auto it = cache.find(key);
        if (it != cache.end())
            return it->second;
    }
    // The lock is released around the fontconfig query. An empty answer is stored too, so a
    // missing face is asked about only once.
    std::string found = matchInstalled(family, weight);
    std::lock_guard<std::mutex> lock(cacheMutex());
    cache[key] = found;
    return found;
}

const std::string& systemFamily() {
    // Computed once, on the first call, by a static initializer. "Sans" stays when fontconfig
    // yields no match, or no family, for "sans-serif".
    static const std::string family = [] {
        std::string out = "Sans";
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        FcChar8* name = nullptr;
        if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) {
            out = reinterpret_cast<const char*>(name);
        }
        if (match)
            FcPatternDestroy(match);
        return out;
    }();
    return family;
}

double validSize(double size) {
    // Zero, negative, NaN and infinite sizes all become 17, the default size.
    return size > 0 && std::isfinite(size) ? size : 17;
}

}  // namespace

Font::Font() : name_(systemFamily()), family_(systemFamily()) {}

Font Font::named(const std::string& faceName, double pointSize) {
    std::string family = faceName;
    FontWeight weight = FontWeight::Regular;
    // The last dash splits off the style, so "A-B-Bold" gives family "A-B" at Bold. A suffix not
    // in kStyles, as in "My-Face", leaves the whole name as a Regular family.
    size_t dash = faceName.rfind('-');
    if (dash != std::string::npos) {
        std::string style = lower(faceName.substr(dash + 1));
        for (const StyleWeight& s : kStyles) {
            if (style == s.style) {
                family = faceName.substr(0, dash);
                weight = s.weight;
                break;
            }
        }
    }
    Font f = Font::family(family, weight, pointSize);
    f.name_ = faceName;
    return f;
}

Font Font::family(const std::string& familyName, FontWeight weight, double pointSize) {
    Font f;
    f.weight_ = weight;
    f.size_ = validSize(pointSize);
    std::string installed =
        familyName.empty() ? std::string() : resolveInstalled(familyName, weight);
    // Recorded even when the face is missing, so name() still shows what was asked for;
    // Font::named then overwrites it with the caller's spelling.
    f.name_ = familyName + "-" + styleName(weight);
    if (installed.empty()) {
        f.family_ = systemFamily();
        f.fallback_ = true;
    } else {
        f.family_ = installed;
    }
    return f;
}

Font Font::system(double pointSize, FontWeight weight) {
    Font f;
    f.weight_ = weight;
    // Keeps the default constructor's system family as both name and family, so isFallback stays
    // false.
    f.size_ = validSize(pointSize);
    return f;
}

Font Font::withSize(double pointSize) const {
    Font f = *this;
    f.size_ = validSize(pointSize);
    return f;
}

namespace {

struct Metrics {
    double ascent, descent, height;
};

Metrics metricsOf(const Font& font) {
    PangoFontDescription* desc = detail::fontDescription(font);
    PangoFontMetrics* m =
        pango_context_get_metrics(detail::pangoContext(), desc, pango_language_from_string("en"));
    // Pango reports in its own units, and dividing by PANGO_SCALE gives points. Nothing is cached,
    // so each metric getter asks Pango again.
    Metrics out{pango_font_metrics_get_ascent(m) / double(PANGO_SCALE),
                pango_font_metrics_get_descent(m) / double(PANGO_SCALE),
                pango_font_metrics_get_height(m) / double(PANGO_SCALE)};
    // A height that is not positive, or is NaN, is replaced by ascent plus descent.
    if (!(out.height > 0))
        out.height = out.ascent + out.descent;
    pango_font_metrics_unref(m);
    pango_font_description_free(desc);
    return out;
}

}  // namespace

double Font::ascender() const {
    return metricsOf(*this).ascent;
}

double Font::descender() const {
    // Pango's descent is a positive distance below the baseline. The sign is flipped to give the
    // negative descender that Font documents.
    return -metricsOf(*this).descent;
}

double Font::lineHeight() const {
    return metricsOf(*this).height;
}

}  // namespace platform
