#pragma once
// Lines of text set in a width: what is measured is exactly what is drawn,
// because both go through one layout. Layouts ignore hinting and keep
// fractional glyph positions, so a width does not depend on the scale the
// text is drawn at. A layout belongs to the thread that made it (Pango
// objects are per thread); make one per thread to draw the same text.

#include <memory>
#include <string>

#include "platform/graphics/AttributedText.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/graphics/Path.hpp"

namespace platform {

enum class TextAlignment { Left, Center, Right };

// WordWrap and CharWrap break lines at words or at characters and keep the
// first maximumLines lines. The others break at words too and mark the last
// allowed line: Clip cuts it at the width, the truncating modes put "…" at
// its start, middle or end. With one line allowed, nothing wraps.
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    int maximumLines = 0;  // 0: no limit
};

class TextLayout {
  public:
    // `width` of 0 or less (or infinite) sets every paragraph on one line.
    TextLayout(const AttributedText& text, double width, const ParagraphStyle& style = {});
    TextLayout(const std::string& text, const Font& font, double width,
               const ParagraphStyle& style = {});
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    // The logical size of the lines drawn: the widest line's advance and the
    // lines' total height, in points.
    Size size() const;
    // Where ink falls, relative to the layout box's top-left corner.
    Rect inkBounds() const;
    int lineCount() const;
    // The first line's baseline below the box top.
    double firstBaseline() const;
    // Glyphs of the layout that no installed font has.
    int unknownGlyphCount() const;
    // The outlines of the glyphs with the box at `at`, to stroke or clip.
    Path outline(Point at) const;

    struct Impl;
    const Impl& impl() const { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

// The size of a text on one line (line breaks in the text still count).
Size measureText(const std::string& text, const Font& font);
// The size of a text set in a width, as drawText draws it.
Size measureText(const AttributedText& text, double width, const ParagraphStyle& style = {});

}  // namespace platform
