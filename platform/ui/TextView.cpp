/*
 * Implements the multi-line text view. Focus changes ask the delegate and set editing_. Typing
 * funnels through replace, which checks editable_ and the delegate before changing the text and
 * then reports textViewDidChange. draw lays out the text or placeholder word-wrapped inside the
 * container inset. Unlike the text field, it sends no control events, so the delegate is the only
 * listener.
 */
#include "platform/ui/TextView.hpp"

#include <algorithm>

#include "platform/foundation/Resources.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/ui/LayoutValue.hpp"
#include "platform/ui/TextProperties.hpp"

namespace platform {

TextView::TextView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::whiteColor());
    // Clipping keeps wrapped text that runs past the bottom inside the view.
    setClipsToBounds(true);
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // Keeps the view alive while delegate callbacks run.
    auto keep = shared_from_this();
    if (auto d = delegate()) {
        if (!d->textViewShouldBeginEditing(*this))
            return false;
    }
    if (!View::becomeFirstResponder())
        return false;
    editing_ = true;
    if (auto d = delegate())
        d->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder())
        return View::resignFirstResponder();
    auto keep = shared_from_this();
    if (auto d = delegate()) {
        if (!d->textViewShouldEndEditing(*this))
            return false;
    }
    if (!View::resignFirstResponder())
        return false;
    editing_ = false;
    if (auto d = delegate())
        d->textViewDidEndEditing(*this);
    return true;
}

void TextView::touchesEnded(const Touches& touches) {
    // Any completed touch asks to begin editing; while editable_ is false, canBecomeFirstResponder
    // refuses and nothing changes.
    becomeFirstResponder();
}

bool TextView::replace(TextRange range, const std::string& replacement) {
    // A non-editable view refuses all typing, including direct calls to replace; setText still
    // works.
    if (!editable_ || range.location > text_.size())
        return false;
    // Text "hello" with range {3, 10} becomes {3, 2}.
    range.length = std::min(range.length, text_.size() - range.location);
    if (auto d = delegate()) {
        if (!d->shouldChangeText(*this, range, replacement))
            return false;
    }
    text_.replace(range.location, range.length, replacement);
    // Reached only after the text has changed.
    if (auto d = delegate())
        d->textViewDidChange(*this);
    return true;
}

bool TextView::insertText(const std::string& text) {
    return replace({text_.size(), 0}, text);
}

bool TextView::deleteBackward() {
    if (text_.empty())
        return false;
    return replace(lastCharacterRange(text_), "");
}

void TextView::draw(Canvas& canvas, const Rect& rect) {
    Rect area = bounds().inset(inset_);
    bool showPlaceholder = text_.empty();
    const std::string& shown = showPlaceholder ? placeholder_ : text_;
    // Returns early when the inset leaves no area to draw in.
    if (shown.empty() || area.isEmpty())
        return;
    ParagraphStyle style;
    style.alignment = alignment_;
    style.lineBreakMode = LineBreakMode::WordWrap;
    Color color = showPlaceholder ? Color::white(0.7) : textColor_;
    TextLayout layout(AttributedText(shown, font_, color), area.width(), style);
    // Text starts at the top-left of the inset area rather than being centred, and wraps at the
    // area's width.
    canvas.drawTextLayout(layout, area.origin);
}

bool TextView::setLayoutProperty(const std::string& name, const LayoutValue& value) {
    if (setSharedTextProperty(*this, name, value) || setPlaceholderProperty(*this, name, value))
        return true;
    if (name == "editable") {
        if (auto b = value.boolean())
            return setEditable(*b), true;
    } else if (name == "textContainerInset") {
        if (auto e = value.insets())
            return setTextContainerInset(*e), true;
    }
    return View::setLayoutProperty(name, value);
}

}  // namespace platform
