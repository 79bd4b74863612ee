/*
 * Declares the multi-line text view and its delegate. Every delegate method has a default that
 * allows the change, so a delegate overrides only what it needs. The view's setters store values
 * without notifying anyone; only the typing methods and focus changes reach the delegate. The
 * delegate is held weakly, so whoever sets it must keep it alive.
 */
#pragma once
// A multi-line editable text with a placeholder shown while it is empty.
// Typing comes from the simulator or a test and goes through the delegate.

#include <memory>
#include <string>

#include "platform/graphics/Font.hpp"
#include "platform/graphics/TextLayout.hpp"
#include "platform/ui/TextInput.hpp"
#include "platform/ui/View.hpp"

namespace platform {

class TextView;

class TextViewDelegate {
  public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView& view) { return true; }
    virtual void textViewDidBeginEditing(TextView& view) {}
    virtual bool textViewShouldEndEditing(TextView& view) { return true; }
    virtual void textViewDidEndEditing(TextView& view) {}
    // Receives the range already clamped to the text's end, counted in UTF-8 bytes.
    virtual bool shouldChangeText(TextView& view, TextRange range, const std::string& replacement) {
        return true;
    }
    // Called after each accepted replace, insertText or deleteBackward, but not after setText.
    virtual void textViewDidChange(TextView& view) {}
};

class TextView : public View {
  public:
    explicit TextView(const Rect& frame = Rect());

    const std::string& text() const { return text_; }
    // Sets the text without asking the delegate or calling textViewDidChange, and ignores
    // editable_.
    void setText(const std::string& text) { text_ = text; }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder) { placeholder_ = placeholder; }
    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(const EdgeInsets& inset) { inset_ = inset; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }

    void setDelegate(const std::shared_ptr<TextViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }

    bool isEditing() const { return editing_; }

    bool insertText(const std::string& text);
    bool deleteBackward();
    bool replace(TextRange range, const std::string& replacement);

    // A non-editable view cannot gain focus, so touches on it never start editing.
    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // Does nothing; editing starts only when the touch ends.
    void touchesBegan(const Touches& touches) override {}
    void touchesEnded(const Touches& touches) override;

    void draw(Canvas& canvas, const Rect& rect) override;
    // Draws from state it does not report: no picture of it is kept.
    bool keepsItsDrawing() const override { return false; }
    bool setLayoutProperty(const std::string& name, const LayoutValue& value) override;

  private:
    std::string text_;
    std::string placeholder_;
    Font font_ = Font::system(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    EdgeInsets inset_{8, 5, 8, 5};
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    // Weak: delegate() returns null once the last owner releases it, and each place that calls
    // back checks for that.
    std::weak_ptr<TextViewDelegate> delegate_;
    bool editable_ = true;
    // True only between a successful becomeFirstResponder and the matching successful
    // resignFirstResponder.
    bool editing_ = false;
};

}  // namespace platform
