#pragma once
// A label whose text is filled with a vertical gradient, outlined with a
// stroke and lifted by a soft shadow (the shapes table's result row). With
// fewer than two gradient colours the text is filled with its text colour.

#include <optional>
#include <vector>

#include "platform/ui/Label.hpp"

namespace platform {

class StrokedLabel : public Label {
  public:
    explicit StrokedLabel(const Rect& frame = Rect());

    // Top to bottom over the text's ink, evenly spaced.
    std::vector<Color> gradientColors;
    std::optional<Color> strokeColor;
    double strokeWidth = 0;
    // The blur of the shadow set by setShadowColor and setShadowOffset.
    double shadowBlur = 0;

    void draw(Canvas& canvas, const Rect& rect) override;
    // Draws from state it does not report: no picture of it is kept.
    bool keepsItsDrawing() const override { return false; }
    // "strokeColor", "strokeWidth" and "shadowBlur" besides a label's own.
    bool setLayoutProperty(const std::string& name, const LayoutValue& value) override;
};

}  // namespace platform
