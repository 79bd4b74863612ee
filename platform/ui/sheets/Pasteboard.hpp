#pragma once
// The general pasteboard: the one text the apps of the device share.

#include <optional>
#include <string>

namespace platform {

class Pasteboard {
  public:
    static Pasteboard& general();

    // None until something was copied.
    const std::optional<std::string>& string() const { return string_; }
    void setString(const std::string& text) { string_ = text; }
    bool hasStrings() const { return string_.has_value(); }

  private:
    std::optional<std::string> string_;
};

}  // namespace platform
