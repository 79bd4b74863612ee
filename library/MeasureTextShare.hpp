#pragma once
// The plain text a measurement is shared as from its detail screens (the
// measurement's and each shape's share the same text): a header with the
// measurement's name, save time and description, then every point's WGS-84
// position, numbered over the whole measurement, under the name of its shape
// type wherever the type changes.

#include <memory>
#include <string>
#include <vector>

#include "core/MarkerObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "platform/ui/sheets/ActivityViewController.hpp"

namespace platform {
class View;
}

class MeasureTextShare {
  public:
    // "name\ntimestamp\ndescription\n", each value as it stands (an unset
    // one leaves its line empty).
    static std::string headerText(const NewMeasureObj& measure);
    // One line "n latitude, longitude" per point with three decimals, in the
    // list's order; a line with the shape type's name before each point whose
    // type differs from the previous point's. Consecutive shapes of one type
    // share one heading, and the numbers run on across shapes.
    static std::string pointListText(const MarkerList& points);

    // The activities every share sheet of the app leaves out.
    static std::vector<platform::ActivityType> excludedActivityTypes();

    // The share sheet of the two texts, header first, anchored at the source
    // view (which places it on a tablet). The caller presents it.
    static std::shared_ptr<platform::ActivityViewController> makeSheet(
        const NewMeasureObj& measure, const MarkerList& points,
        const std::shared_ptr<platform::View>& source);
};
