#pragma once
// The plain-text share of a measurement that the measurement and shape
// details offer: a header (name, save time, description) and the numbered
// list of every point's WGS-84 coordinate, headed by shape type, handed to
// the share sheet as two texts.

#include <memory>
#include <string>
#include <vector>

#include "core/MarkerObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "platform/ui/sheets/ActivityViewController.hpp"

namespace platform {
class View;
class ViewController;
}  // namespace platform

class MeasureTextShare {
  public:
    // "name\ntimestamp\ndescription\n", each as stored.
    static std::string headerText(const NewMeasureObj& measure);
    // One line "n lat, lng" (three decimals, WGS-84) per point, numbered from
    // 1 over the whole list; the shape type's name stands before a point
    // whose type differs from the point before, so consecutive shapes of one
    // type share a heading.
    static std::string pointListText(const MarkerList& points);
    // The ten activities every share sheet of the app leaves out.
    static const std::vector<platform::ActivityType>& excludedActivityTypes();

    // Presents the share sheet with the header and the point list from the
    // screen, anchored on the source view (where it points on a tablet).
    static std::shared_ptr<platform::ActivityViewController> share(
        platform::ViewController& presenter, const std::shared_ptr<platform::View>& sourceView,
        const NewMeasureObj& measure, const MarkerList& points);
};
