#pragma once
// What the text field and the text view share: the range of a change, the
// keyboard settings (stored only: there is no on-screen keyboard) and the
// editing of UTF-8 text.

#include <cstddef>
#include <string>

namespace platform {

// A range of the text in bytes of its UTF-8.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
};

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad
};

enum class ReturnKeyType { Default, Go, Next, Search, Send, Done };

// The range of the last character of a UTF-8 text (empty for an empty text).
TextRange lastCharacterRange(const std::string& text);

}  // namespace platform
