/*
 * Draws a label's text as glyph outlines, so it can cast a shadow, be filled with a gradient and
 * be stroked. Layout files can set these extras by name, and the class is registered under its own
 * name for them.
 */
#include "platform/widgets/StrokedLabel.hpp"

#include <algorithm>

#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/TextLayout.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/LayoutValue.hpp"

namespace platform {

namespace {
const bool registered = (registerViewClass<StrokedLabel>("StrokedLabel"), true);
}  // namespace

StrokedLabel::StrokedLabel(const Rect& frame) : Label(frame) {}

void StrokedLabel::draw(Canvas& canvas, const Rect&) {
    if (text().empty())
        return;
    const Rect b = bounds();
    ParagraphStyle style;
    style.alignment = textAlignment();
    style.lineBreakMode = lineBreakMode();
    style.maximumLines = numberOfLines();
    const Font shown = font().withSize(fittedFontSize());
    TextLayout layout(AttributedText(text(), shown, textColor()), b.width(), style);
    // Centred vertically at the fitted font size; text taller than the bounds starts at the top.
    const double y = b.minY() + std::max(0.0, (b.height() - layout.size().height) / 2);
    const Path glyphs = layout.outline({b.minX(), y});
    const bool gradient = gradientColors.size() >= 2;
    const Color solid = gradient ? gradientColors.front() : textColor();

    // The shadow comes from a solid fill drawn first, so the gradient and the stroke lie over it.
    if (shadowColor()) {
        canvas.save();
        canvas.setShadow(shadowOffset(), shadowBlur, *shadowColor());
        canvas.fill(glyphs, solid);
        canvas.restore();
    }
    if (gradient) {
        Gradient fill;
        const size_t last = gradientColors.size() - 1;
        // Stops are evenly spaced: three colours sit at 0, 0.5 and 1, spanning the ink's height.
        for (size_t i = 0; i <= last; ++i)
            fill.stops.push_back({static_cast<double>(i) / last, gradientColors[i]});
        const Rect ink = glyphs.bounds();
        canvas.save();
        canvas.clip(glyphs);
        canvas.drawLinearGradient(fill, {ink.midX(), ink.minY()}, {ink.midX(), ink.maxY()},
                                  GradientExtend::Both);
        canvas.restore();
    } else {
        canvas.fill(glyphs, solid);
    }
    // Drawn last, over the fill.
    if (strokeColor && strokeWidth > 0) {
        StrokeStyle stroke;
        stroke.width = strokeWidth;
        stroke.join = LineJoin::Round;
        canvas.stroke(glyphs, *strokeColor, stroke);
    }
}

// A value of the wrong type returns false; any other name goes to Label.
bool StrokedLabel::setLayoutProperty(const std::string& name, const LayoutValue& value) {
    if (name == "strokeColor") {
        if (auto c = value.color())
            return strokeColor = *c, true;
        return false;
    }
    if (name == "strokeWidth" || name == "shadowBlur") {
        auto n = value.number();
        if (!n)
            return false;
        (name == "strokeWidth" ? strokeWidth : shadowBlur) = *n;
        return true;
    }
    return Label::setLayoutProperty(name, value);
}

}  // namespace platform
