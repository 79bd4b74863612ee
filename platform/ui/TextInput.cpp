#include "platform/ui/TextInput.hpp"

namespace platform {

TextRange lastCharacterRange(const std::string& text) {
    if (text.empty())
        return {0, 0};
    size_t i = text.size() - 1;
    // Step back over continuation bytes (10xxxxxx) to the start of the character.
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        --i;
    return {i, text.size() - i};
}

}  // namespace platform
