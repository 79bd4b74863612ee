#pragma once
// The attribution a tile service asks for, shown by a map view in its
// bottom-left corner, as a phone's map shows its legal notice. Where the
// app's own views cover that corner, the label moves to the first place
// where a finger would reach the map, so that it stays in sight: along the
// bottom edge to the right of a panel in the corner, else up the left edge
// above a toolbar along the bottom; it never goes past the map's middle.

#include <string>

#include "platform/ui/Label.hpp"

namespace platform {

class MapAttributionLabel : public Label {
  public:
    // From the label to the map's edges (beyond the safe area), in points.
    static constexpr double kMarginPoints = 6;

    MapAttributionLabel();

    // Shows the text (hidden when empty) and places the label in `map`, its
    // superview.
    void update(const std::string& text, View& map);
};

}  // namespace platform
