#pragma once
// One property value of a layout file, read by the views that know the
// property's name: a number, a flag, a text or a list of numbers.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/Color.hpp"
#include "platform/graphics/Geometry.hpp"

namespace platform {

enum class ContentMode;
enum class TextAlignment;
enum class LineBreakMode;

class LayoutValue {
  public:
    using Storage = std::variant<std::monostate, bool, double, std::string, std::vector<double>>;

    LayoutValue() = default;
    explicit LayoutValue(Storage value) : value_(std::move(value)) {}

    std::optional<double> number() const;
    // A flag, or a number (non-zero is true).
    std::optional<bool> boolean() const;
    std::optional<std::string> text() const;
    // "#RRGGBB", "#RRGGBBAA", a name ("clear", "white", "black") or a list of
    // three or four components in 0..1.
    std::optional<Color> color() const;
    // [x, y, width, height]
    std::optional<Rect> rect() const;
    // [width, height]
    std::optional<Size> size() const;
    // [x, y]
    std::optional<Point> point() const;
    // [top, left, bottom, right]
    std::optional<EdgeInsets> insets() const;
    // "scaleToFill", "scaleAspectFit", "scaleAspectFill", "center", "top" …
    std::optional<ContentMode> contentMode() const;
    // "left", "center", "right", "justified", "natural"
    std::optional<TextAlignment> alignment() const;
    // "wordWrap", "charWrap", "clip", "truncateHead", "truncateTail", "truncateMiddle"
    std::optional<LineBreakMode> lineBreak() const;

    const Storage& storage() const { return value_; }

  private:
    Storage value_;
};

}  // namespace platform
