/*
 * A label keeps plain or attributed text together with its style. Every change that alters the
 * laid-out text goes through contentChanged, which drops the cached layout and natural width.
 * Drawing and drawingExtent share shownLayout, which shrinks the font when asked and reuses a
 * layout cached by width, scale and thread. sizeThatFits measures the unscaled text instead.
 */
#include "platform/ui/Label.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Resources.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/ui/LayoutValue.hpp"
#include "platform/ui/TextProperties.hpp"

namespace platform {

Label::Label(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

void Label::contentChanged() {
    // Minus one marks the natural width as unknown, so fittedFontSize measures it again.
    kept_.layout.reset();
    naturalWidth_ = -1;
    setNeedsDisplay();
}

void Label::setText(const std::string& text) {
    // The same plain text is a no-op only when no attributed text is set; setting plain text
    // always replaces attributed text.
    if (text == text_ && !attributed_)
        return;
    text_ = text;
    attributed_.reset();
    contentChanged();
}

void Label::setAttributedText(const std::optional<AttributedText>& text) {
    attributed_ = text;
    // text_ mirrors the attributed string so that the emptiness checks in drawing and sizing cover
    // both kinds.
    text_ = text ? text->string() : std::string();
    contentChanged();
}

void Label::setFont(const Font& font) {
    if (font == font_)
        return;
    font_ = font;
    contentChanged();
}

void Label::setTextColor(Color color) {
    if (color == textColor_)
        return;
    textColor_ = color;
    // Colour is built into the laid-out content, so changing it also drops the cached layout.
    contentChanged();
}

void Label::setTextAlignment(TextAlignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    contentChanged();
}

void Label::setNumberOfLines(int lines) {
    // Negative counts are clamped to 0.
    lines = lines < 0 ? 0 : lines;
    if (lines == lines_)
        return;
    lines_ = lines;
    contentChanged();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    if (mode == lineBreak_)
        return;
    lineBreak_ = mode;
    contentChanged();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    if (adjusts == adjusts_)
        return;
    adjusts_ = adjusts;
    contentChanged();
}

void Label::setMinimumScaleFactor(double scale) {
    if (scale == minimumScale_)
        return;
    minimumScale_ = scale;
    contentChanged();
}

void Label::setShadowColor(std::optional<Color> color) {
    // A shadow does not change the layout, so only redisplay is needed.
    shadowColor_ = color;
    setNeedsDisplay();
}

void Label::setShadowOffset(Size offset) {
    shadowOffset_ = offset;
    setNeedsDisplay();
}

AttributedText Label::content(double fontScale) const {
    auto scaled = [&](const Font& f) {
        // A scale of 1 keeps the font as it is.
        return fontScale == 1 ? f : f.withSize(f.pointSize() * fontScale);
    };
    if (!attributed_)
        return AttributedText(text_, scaled(font_), textColor_);
    if (fontScale == 1)
        return *attributed_;
    // The copy is rebuilt with the base and span fonts scaled; span colours are copied unchanged.
    AttributedText copy(attributed_->string(), scaled(attributed_->font()), attributed_->color());
    for (const auto& span : attributed_->spans()) {
        if (span.font)
            copy.setFont(span.start, span.length, scaled(*span.font));
        if (span.color)
            copy.setColor(span.start, span.length, *span.color);
    }
    return copy;
}

ParagraphStyle Label::paragraph() const {
    ParagraphStyle style;
    style.alignment = alignment_;
    style.lineBreakMode = lineBreak_;
    style.maximumLines = lines_;
    return style;
}

double Label::fittedFontSize() const {
    double size = attributed_ ? attributed_->font().pointSize() : font_.pointSize();
    // Shrinking applies only to a single line with adjusting on, a positive minimum scale and some
    // text.
    if (!adjusts_ || lines_ != 1 || minimumScale_ <= 0 || text_.empty())
        return size;
    // The natural width is measured once at scale 1 with a default paragraph and cached until the
    // content changes.
    if (naturalWidth_ < 0)
        naturalWidth_ = measureText(content(1), 0, ParagraphStyle()).width;
    double natural = naturalWidth_;
    double width = bounds().width();
    if (natural <= width || natural <= 0)
        return size;
    // With a natural width of 200, a bounds width of 150 and a minimum of 0.5, the scale is 0.75,
    // so 17 pt becomes 12.75. A bounds width of 80 would give 0.4, which is clamped to 0.5.
    double scale = std::max(minimumScale_, width / natural);
    return size * scale;
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty())
        return {0, 0};
    // A non-positive width becomes 0, and a single line is always measured with width 0.
    double width = size.width > 0 ? size.width : 0;
    Size s = measureText(content(1), lines_ == 1 ? 0 : width, paragraph());
    // The result is rounded up to whole points, so 101.2 becomes 102.
    return {std::ceil(s.width), std::ceil(s.height)};
}

const TextLayout& Label::shownLayout(Point* at) const {
    Rect b = bounds();
    double base = attributed_ ? attributed_->font().pointSize() : font_.pointSize();
    // A zero base size would divide by zero, so it keeps a scale of 1.
    double fontScale = base > 0 ? fittedFontSize() / base : 1;
    const TextLayout& layout = layoutFor(b.width(), fontScale);
    Size s = layout.size();
    // Centred vertically; a text taller than the label keeps its first lines
    // at the top.
    *at = Point{b.minX(), b.minY() + std::max(0.0, (b.height() - s.height) / 2)};
    return layout;
}

void Label::draw(Canvas& canvas, const Rect& rect) {
    if (text_.empty())
        return;
    Point at;
    const TextLayout& layout = shownLayout(&at);
    // The shadow is set only around the text draw and cleared afterwards, so it does not carry
    // into later drawing on the canvas.
    if (shadowColor_)
        canvas.setShadow(shadowOffset_, 0, *shadowColor_);
    canvas.drawTextLayout(layout, at);
    if (shadowColor_)
        canvas.clearShadow();
}

Rect Label::drawingExtent() const {
    if (text_.empty())
        return bounds();
    Point at;
    const TextLayout& layout = shownLayout(&at);
    const Size s = layout.size();
    Rect ink =
        Rect(at.x, at.y, s.width, s.height).unionWith(layout.inkBounds().offsetBy(at.x, at.y));
    // The ink is joined with a copy of itself moved by the shadow offset.
    if (shadowColor_)
        ink = ink.unionWith(ink.offsetBy(shadowOffset_.width, shadowOffset_.height));
    // A pixel more for the antialiased edges.
    return bounds().unionWith(ink.insetBy(-1, -1));
}

const TextLayout& Label::layoutFor(double width, double fontScale) const {
    const std::thread::id here = std::this_thread::get_id();
    // The cache key includes the calling thread, so a layout built on one thread is never reused
    // on another. A width or font scale change also rebuilds it.
    if (!kept_.layout || kept_.width != width || kept_.fontScale != fontScale ||
        kept_.thread != here) {
        kept_.layout = std::make_unique<TextLayout>(content(fontScale), width, paragraph());
        kept_.width = width;
        kept_.fontScale = fontScale;
        kept_.thread = here;
    }
    return *kept_.layout;
}

bool Label::setLayoutProperty(const std::string& name, const LayoutValue& value) {
    // Properties shared with other text views are tried first; only names they do not handle reach
    // the label's own properties.
    if (setSharedTextProperty(*this, name, value))
        return true;
    if (name == "numberOfLines") {
        if (auto n = value.number())
            return setNumberOfLines(static_cast<int>(*n)), true;
    } else if (name == "lineBreakMode") {
        if (auto m = value.lineBreak())
            return setLineBreakMode(*m), true;
    } else if (name == "adjustsFontSizeToFitWidth") {
        if (auto b = value.boolean())
            return setAdjustsFontSizeToFitWidth(*b), true;
    } else if (name == "minimumScaleFactor") {
        if (auto n = value.number())
            return setMinimumScaleFactor(*n), true;
    } else if (name == "shadowColor") {
        if (auto c = value.color())
            return setShadowColor(*c), true;
    } else if (name == "shadowOffset") {
        if (auto s = value.size())
            return setShadowOffset(*s), true;
    }
    return View::setLayoutProperty(name, value);
}

}  // namespace platform
