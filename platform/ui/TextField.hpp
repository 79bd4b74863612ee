#pragma once
// A one-line editable text. Typing comes from the simulator or a test
// (insertText, deleteBackward, pressReturn, clear) and goes through the
// delegate as the platform's keyboard does. Its clear button, where its mode
// shows it and there is text, empties the field when tapped.

#include <memory>
#include <string>

#include "platform/graphics/Font.hpp"
#include "platform/graphics/TextLayout.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/TextInput.hpp"

namespace platform {

class TextField;

class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& field) { return true; }
    virtual void textFieldDidBeginEditing(TextField& field) {}
    virtual bool textFieldShouldEndEditing(TextField& field) { return true; }
    virtual void textFieldDidEndEditing(TextField& field) {}
    virtual bool shouldChangeCharacters(TextField& field, TextRange range,
                                        const std::string& replacement) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField& field) { return true; }
    virtual bool textFieldShouldReturn(TextField& field) { return true; }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

class TextField : public Control {
  public:
    explicit TextField(const Rect& frame = Rect());

    const std::string& text() const { return text_; }
    // Sets the text from code (no delegate call, no event).
    void setText(const std::string& text) { text_ = text; }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder) { placeholder_ = placeholder; }
    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style) { borderStyle_ = style; }
    TextFieldViewMode clearButtonMode() const { return clearMode_; }
    void setClearButtonMode(TextFieldViewMode mode) { clearMode_ = mode; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }

    void setDelegate(const std::shared_ptr<TextFieldDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }

    bool isEditing() const { return editing_; }

    // ---- Typing ----
    // Each answers whether the text changed (or the key was accepted).
    bool insertText(const std::string& text);
    bool deleteBackward();
    bool replace(TextRange range, const std::string& replacement);
    // The clear button's action: asks the delegate, then empties the text.
    bool clear();
    bool pressReturn();

    // Whether the clear button shows now: its mode allows it in the
    // current editing state and the field holds text.
    bool isClearButtonShown() const;
    // Where the clear button is, in the field's coordinates: the whole
    // height at its trailing end, as wide as a finger takes. Shown or not.
    Rect clearButtonRect() const;
    static constexpr double kClearButtonWidth = 30;

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void draw(Canvas& canvas, const Rect& rect) override;
    // Draws from state it does not report: no picture of it is kept.
    bool keepsItsDrawing() const override { return false; }
    bool setLayoutProperty(const std::string& name, const LayoutValue& value) override;

    void touchesBegan(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;

  protected:
    void trackingEnded(bool inside) override;

  private:
    std::string text_;
    std::string placeholder_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    TextFieldViewMode clearMode_ = TextFieldViewMode::Never;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;
    // The finger went down on the clear button, and came up on it.
    bool touchOnClearButton_ = false;
    bool releasedOnClearButton_ = false;
};

}  // namespace platform
