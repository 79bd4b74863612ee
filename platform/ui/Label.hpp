#pragma once
// A read-only text: plain or attributed, in a font and colour, aligned, on a
// number of lines (1 by default, 0 for as many as it takes), truncated or
// wrapped, optionally shrunk to fit its width, with an optional hard shadow.
// The text is centred vertically, as the platform's labels are.
//
// The label keeps the layout of its text, and the width it measures for
// shrinking, until the text, its look or the label's width changes: a label
// drawn frame after frame lays its text out once.

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/graphics/AttributedText.hpp"
#include "platform/graphics/Font.hpp"
#include "platform/graphics/TextLayout.hpp"
#include "platform/ui/View.hpp"

namespace platform {

class Label : public View {
  public:
    explicit Label(const Rect& frame = Rect());

    const std::string& text() const { return text_; }
    // Also drops an attributed text.
    void setText(const std::string& text);
    const std::optional<AttributedText>& attributedText() const { return attributed_; }
    // Also sets the plain text to the attributed text's characters.
    void setAttributedText(const std::optional<AttributedText>& text);

    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode mode);

    // A one-line text wider than the label shrinks, down to the minimum scale
    // of the font size (0: it does not shrink).
    bool adjustsFontSizeToFitWidth() const { return adjusts_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(double scale);

    std::optional<Color> shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> color);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset);

    // The font size the text is drawn at now (smaller than the font's when
    // shrunk to fit).
    double fittedFontSize() const;

    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;
    // A text taller than the label reaches below it.
    Rect drawingExtent() const override;
    bool setLayoutProperty(const std::string& name, const LayoutValue& value) override;

  private:
    AttributedText content(double fontScale) const;
    ParagraphStyle paragraph() const;
    // The text or its look changed: what was laid out is dropped.
    void contentChanged();
    // The layout drawn now and where its box stands.
    const TextLayout& shownLayout(Point* at) const;
    // The layout drawn at the label's width and the font scale, kept while
    // both and the content stay (made again on another thread, as layouts
    // belong to the thread that makes them).
    const TextLayout& layoutFor(double width, double fontScale) const;

    std::string text_;
    std::optional<AttributedText> attributed_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    int lines_ = 1;
    LineBreakMode lineBreak_ = LineBreakMode::TruncateTail;
    bool adjusts_ = false;
    double minimumScale_ = 0;
    std::optional<Color> shadowColor_;
    Size shadowOffset_{0, -1};

    struct KeptLayout {
        std::unique_ptr<TextLayout> layout;
        double width = 0;
        double fontScale = 1;
        std::thread::id thread;
    };
    mutable KeptLayout kept_;
    // The one-line width of the text at its font, for shrinking (< 0: not
    // measured yet).
    mutable double naturalWidth_ = -1;
};

}  // namespace platform
