#pragma once
// A UTF-8 text with a base font and colour, and other fonts or colours over
// byte ranges of it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.hpp"
#include "platform/graphics/Font.hpp"

namespace platform {

class AttributedText {
  public:
    struct Span {
        size_t start = 0;  // bytes
        size_t length = 0;
        std::optional<Font> font;
        std::optional<Color> color;
    };

    AttributedText() = default;
    AttributedText(std::string text, Font font, Color color)
        : text_(std::move(text)), font_(std::move(font)), color_(color) {}

    // A later span wins where spans overlap. Ranges past the end are cut
    // there; an edge inside a UTF-8 character moves to that character's start.
    void setFont(size_t start, size_t length, const Font& font) {
        spans_.push_back({start, length, font, std::nullopt});
    }
    void setColor(size_t start, size_t length, const Color& color) {
        spans_.push_back({start, length, std::nullopt, color});
    }

    const std::string& string() const { return text_; }
    const Font& font() const { return font_; }
    const Color& color() const { return color_; }
    const std::vector<Span>& spans() const { return spans_; }

  private:
    std::string text_;
    Font font_;
    Color color_ = Color::black();
    std::vector<Span> spans_;
};

}  // namespace platform
