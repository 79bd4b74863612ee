#pragma once
// A font: a family at a weight and a size in points, resolved through
// fontconfig. The app's own family is Manrope (faces "Manrope-Regular",
// "Manrope-Medium", "Manrope-SemiBold", "Manrope-Bold", "Manrope-ExtraBold",
// also "-ExtraLight" and "-Light"). When a face is not installed the font
// falls back to the system font: fontconfig's "sans-serif" (DejaVu Sans on
// Debian), which stands in for the phone's system font.

#include <string>

namespace platform {

enum class FontWeight {
    ExtraLight = 200,
    Light = 300,
    Regular = 400,
    Medium = 500,
    SemiBold = 600,
    Bold = 700,
    ExtraBold = 800,
};

class Font {
  public:
    // The system font at 17 points, the platform's body size.
    Font();

    // By face name "Family-Style" (e.g. "Manrope-Bold"), or a bare family
    // name for its regular face.
    static Font named(const std::string& faceName, double pointSize);
    static Font family(const std::string& familyName, FontWeight weight, double pointSize);
    static Font system(double pointSize, FontWeight weight = FontWeight::Regular);

    Font withSize(double pointSize) const;

    // The name asked for ("Manrope-Bold"); for the system font, the
    // resolved family.
    const std::string& name() const { return name_; }
    // The installed family that draws the text.
    const std::string& familyName() const { return family_; }
    FontWeight weight() const { return weight_; }
    double pointSize() const { return size_; }
    // True when the face asked for is missing and the system font stands in.
    bool isFallback() const { return fallback_; }

    // Metrics in points, as the platform gives them: the ascender above the
    // baseline (positive), the descender below it (negative) and the
    // distance between baselines of consecutive lines.
    double ascender() const;
    double descender() const;
    double lineHeight() const;

    bool operator==(const Font& o) const {
        return family_ == o.family_ && weight_ == o.weight_ && size_ == o.size_ && name_ == o.name_;
    }
    bool operator!=(const Font& o) const { return !(*this == o); }

  private:
    std::string name_;
    std::string family_;
    FontWeight weight_ = FontWeight::Regular;
    double size_ = 17;
    bool fallback_ = false;
};

}  // namespace platform
