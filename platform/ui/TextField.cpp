/*
 * Implements the one-line text field's editing session, typing, clear button and drawing. Focus
 * changes go through becomeFirstResponder and resignFirstResponder, which ask the delegate, set
 * editing_ and send editing events. Typing funnels through replace, which asks the delegate and
 * sends EditingChanged. A tap is tracked in steps: touchesBegan and touchesEnded record whether
 * the finger went down and came up on the clear button, and trackingEnded then starts editing and
 * clears. draw and isClearButtonShown read the same editing_ and text_, so the button appears and
 * hides with them.
 */
#include "platform/ui/TextField.hpp"

#include <algorithm>

#include "platform/foundation/Resources.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/ui/LayoutValue.hpp"
#include "platform/ui/TextProperties.hpp"
#include "platform/ui/Touch.hpp"

namespace platform {
namespace {

// The drawn button: a grey disc with a white cross, as the platform's.
constexpr double kClearDiscDiameter = 16;
// Distance from the disc's centre to each end of the cross on both axes, so each stroke spans 7 by
// 7.
constexpr double kClearCrossHalf = 3.5;
const Color kClearDisc = Color::rgba8(178, 178, 184);

}  // namespace

TextField::TextField(const Rect& frame) : Control(frame) {}

// The delegate may refuse before the responder state changes, and editing_ is set only after the
// base class accepts, so a refusal at either step leaves the field unchanged and sends no event.
bool TextField::becomeFirstResponder() {
    // An already-editing field neither asks the delegate again nor sends EditingDidBegin twice.
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // Holds a strong reference while delegate callbacks and actions run, so the field outlives
    // them even if one of them drops its other owners.
    auto keep = shared_from_this();
    if (auto d = delegate()) {
        if (!d->textFieldShouldBeginEditing(*this))
            return false;
    }
    if (!Control::becomeFirstResponder())
        return false;
    editing_ = true;
    if (auto d = delegate())
        d->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder() {
    // A field that is not first responder skips the delegate and sends no editing events; the base
    // class alone answers.
    if (!isFirstResponder())
        return Control::resignFirstResponder();
    auto keep = shared_from_this();
    if (auto d = delegate()) {
        if (!d->textFieldShouldEndEditing(*this))
            return false;
    }
    if (!Control::resignFirstResponder())
        return false;
    // Cleared before textFieldDidEndEditing and EditingDidEnd, so both see isEditing() as false.
    editing_ = false;
    if (auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
    return true;
}

bool TextField::isClearButtonShown() const {
    if (text_.empty())
        return false;
    // Mode Never takes the default branch and returns false. With mode WhileEditing and text "a",
    // the button shows only while editing_ is true.
    switch (clearMode_) {
        case TextFieldViewMode::Always:
            return true;
        case TextFieldViewMode::WhileEditing:
            return editing_;
        case TextFieldViewMode::UnlessEditing:
            return !editing_;
        default:
            return false;
    }
}

Rect TextField::clearButtonRect() const {
    Rect b = bounds();
    // Clamped so that a field narrower than the button is covered whole: a width of 200 gives x
    // from 170 to 200, and a width of 20 gives the full 0 to 20.
    double width = std::min(kClearButtonWidth, b.width());
    return Rect(b.maxX() - width, b.minY(), width, b.height());
}

void TextField::touchesBegan(const Touches& touches) {
    // Only the first touch is tested, in the field's coordinates. An empty list or a hidden button
    // leaves the flag false.
    touchOnClearButton_ = isClearButtonShown() && !touches.empty() &&
                          clearButtonRect().contains(touches.front()->location(this));
    Control::touchesBegan(touches);
}

void TextField::touchesEnded(const Touches& touches) {
    // Counts only a press that both began and ended on the button; one that began elsewhere, or
    // ended off the button, does not.
    releasedOnClearButton_ = touchOnClearButton_ && !touches.empty() &&
                             clearButtonRect().contains(touches.front()->location(this));
    touchOnClearButton_ = false;
    Control::touchesEnded(touches);
}

void TextField::trackingEnded(bool inside) {
    // Read and reset before the inside check, so a flag from a touch that ended outside cannot
    // carry into the next touch.
    const bool clearing = releasedOnClearButton_;
    releasedOnClearButton_ = false;
    if (!inside)
        return;
    // A tap on the clear button of a field not being edited starts editing
    // too, as on the platform.
    auto keep = shared_from_this();
    // Editing starts before the clear, so textFieldShouldClear sees the field already editing
    // wherever the delegate allowed it to begin.
    becomeFirstResponder();
    if (clearing)
        clear();
}

bool TextField::replace(TextRange range, const std::string& replacement) {
    // A location past the end refuses the change; a location equal to the size appends.
    if (range.location > text_.size())
        return false;
    // The length is clamped to the text's end, so the delegate sees the range that will change:
    // text "abc" with range {1, 10} becomes {1, 2}.
    range.length = std::min(range.length, text_.size() - range.location);
    if (auto d = delegate()) {
        if (!d->shouldChangeCharacters(*this, range, replacement))
            return false;
    }
    text_.replace(range.location, range.length, replacement);
    // Not reached when the delegate refuses or the location is out of range, so no event is sent
    // in those cases.
    sendActions(ControlEvent::EditingChanged);
    return true;
}

bool TextField::insertText(const std::string& text) {
    return replace({text_.size(), 0}, text);
}

bool TextField::deleteBackward() {
    if (text_.empty())
        return false;
    // Removes a whole UTF-8 character: for "café", where é takes two bytes, the range is {3, 2}.
    return replace(lastCharacterRange(text_), "");
}

// Does not check for empty text, so clearing an empty field still asks the delegate and sends
// EditingChanged.
bool TextField::clear() {
    if (auto d = delegate()) {
        if (!d->textFieldShouldClear(*this))
            return false;
    }
    text_.clear();
    sendActions(ControlEvent::EditingChanged);
    return true;
}

bool TextField::pressReturn() {
    auto keep = shared_from_this();
    // With no delegate, the return key is accepted. Only EditingDidEndOnExit is sent; the field
    // stays first responder.
    bool accepted = true;
    if (auto d = delegate())
        accepted = d->textFieldShouldReturn(*this);
    if (accepted)
        sendActions(ControlEvent::EditingDidEndOnExit);
    return accepted;
}

void TextField::draw(Canvas& canvas, const Rect& rect) {
    Rect b = bounds();
    if (borderStyle_ == TextBorderStyle::RoundedRect) {
        canvas.fill(Path::roundedRect(b, 5), Color::whiteColor());
        StrokeStyle s;
        s.width = 0.5;
        // The 0.5-wide stroke is inset by half its width, so it falls inside the bounds.
        canvas.stroke(Path::roundedRect(b.insetBy(0.25, 0.25), 5), Color::white(0.8), s);
    } else if (borderStyle_ == TextBorderStyle::Line || borderStyle_ == TextBorderStyle::Bezel) {
        StrokeStyle s;
        canvas.stroke(Path::rect(b.insetBy(0.5, 0.5)), Color::white(0.3), s);
    }
    // Text sits 7 in from each side whenever a border is drawn.
    double inset = borderStyle_ == TextBorderStyle::None ? 0 : 7;
    Rect area = b.insetBy(inset, 0);
    if (isClearButtonShown()) {
        Rect button = clearButtonRect();
        // The text area ends where the button begins. A 200-wide bordered field gives an area at x
        // 7, width 186; the button starts at 170, so the width becomes 163. max keeps the width
        // from going negative.
        area = Rect(area.minX(), area.minY(), std::max(0.0, button.minX() - area.minX()),
                    area.height());
        Point c{button.midX(), button.midY()};
        double r = kClearDiscDiameter / 2;
        canvas.fill(Path::ellipse(Rect(c.x - r, c.y - r, 2 * r, 2 * r)), kClearDisc);
        Path cross;
        cross.moveTo({c.x - kClearCrossHalf, c.y - kClearCrossHalf});
        cross.lineTo({c.x + kClearCrossHalf, c.y + kClearCrossHalf});
        cross.moveTo({c.x + kClearCrossHalf, c.y - kClearCrossHalf});
        cross.lineTo({c.x - kClearCrossHalf, c.y + kClearCrossHalf});
        StrokeStyle line;
        line.width = 1.5;
        line.cap = LineCap::Round;
        canvas.stroke(cross, Color::whiteColor(), line);
    }
    // The placeholder shows only while the text is empty; if both are empty, nothing is drawn.
    bool showPlaceholder = text_.empty();
    const std::string& shown = showPlaceholder ? placeholder_ : text_;
    if (shown.empty())
        return;
    ParagraphStyle style;
    style.alignment = alignment_;
    style.lineBreakMode = LineBreakMode::TruncateTail;
    style.maximumLines = 1;
    Color color = showPlaceholder ? Color::white(0.7) : textColor_;
    TextLayout layout(AttributedText(shown, font_, color), area.width(), style);
    // Centred vertically: an area 44 high and a layout 20 high put the text at y 12.
    double y = area.minY() + (area.height() - layout.size().height) / 2;
    canvas.drawTextLayout(layout, Point{area.minX(), y});
}

bool TextField::setLayoutProperty(const std::string& name, const LayoutValue& value) {
    // Shared text and placeholder names are tried first, so they take precedence over Control's
    // handling of the same names.
    if (setSharedTextProperty(*this, name, value) || setPlaceholderProperty(*this, name, value))
        return true;
    if (name == "borderStyle") {
        if (auto t = value.text()) {
            if (*t == "none")
                return setBorderStyle(TextBorderStyle::None), true;
            if (*t == "line")
                return setBorderStyle(TextBorderStyle::Line), true;
            if (*t == "bezel")
                return setBorderStyle(TextBorderStyle::Bezel), true;
            if (*t == "roundedRect")
                return setBorderStyle(TextBorderStyle::RoundedRect), true;
        }
    } else if (name == "keyboardType") {
        if (auto t = value.text()) {
            // Each name maps to the keyboard type of the same spelling; a value not in the list
            // falls through to Control.
            static const std::pair<const char*, KeyboardType> kinds[] = {
                {"default", KeyboardType::Default},
                {"asciiCapable", KeyboardType::ASCIICapable},
                {"numbersAndPunctuation", KeyboardType::NumbersAndPunctuation},
                {"url", KeyboardType::URL},
                {"numberPad", KeyboardType::NumberPad},
                {"phonePad", KeyboardType::PhonePad},
                {"namePhonePad", KeyboardType::NamePhonePad},
                {"emailAddress", KeyboardType::EmailAddress},
                {"decimalPad", KeyboardType::DecimalPad}};
            for (const auto& [n, k] : kinds) {
                if (*t == n)
                    return setKeyboardType(k), true;
            }
        }
    } else if (name == "clearButtonMode") {
        if (auto t = value.text()) {
            if (*t == "never")
                return setClearButtonMode(TextFieldViewMode::Never), true;
            if (*t == "whileEditing")
                return setClearButtonMode(TextFieldViewMode::WhileEditing), true;
            if (*t == "unlessEditing")
                return setClearButtonMode(TextFieldViewMode::UnlessEditing), true;
            if (*t == "always")
                return setClearButtonMode(TextFieldViewMode::Always), true;
        }
    }
    return Control::setLayoutProperty(name, value);
}

}  // namespace platform
