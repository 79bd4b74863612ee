// The measuring screen's text share: the totals, the time and every point's
// coordinates under its shape's type, with a picture of the map.

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/sheets/ActivityViewController.hpp"

namespace {

// The activities every share sheet of the app leaves out.
std::vector<platform::ActivityType> excludedActivities() {
    // Ten activity types; the vector is built anew on each call and handed to the sheet by
    // setExcludedActivityTypes.
    return {platform::ActivityTypePrint,
            platform::ActivityTypeCopyToPasteboard,
            platform::ActivityTypeAssignToContact,
            platform::ActivityTypeSaveToCameraRoll,
            platform::ActivityTypeAddToReadingList,
            platform::ActivityTypePostToFlickr,
            platform::ActivityTypePostToVimeo,
            platform::ActivityTypePostToTencentWeibo,
            platform::ActivityTypeAirDrop,
            platform::ActivityTypeOpenInIBooks};
}

}  // namespace

// Builds three lines, each ending in a newline: the measurement's name, then the block of totals,
// then the current time.
std::string VelmorantViewController::shareHeaderText() const {
    const AppGlobals& g = AppGlobals::shared();
    const std::string distance = VECoreManager::stringFromDistance(totalDistance, false);
    // Only the perimeter is formatted with the flag set to true; the distance uses false.
    const std::string perimeter = VECoreManager::stringFromDistance(totalPerimeter, true);
    const std::string area = VECoreManager::stringFromArea(totalArea);
    const std::string distanceName = platform::localizedString("DISTANCE");
    const std::string perimeterName = platform::localizedString("PERIMETER");
    const std::string areaName = platform::localizedString("AREA");
    std::string values;
    // The case is chosen by which totals are positive. For example, a distance of 120 with an area
    // of 0 takes the second branch and gives a single distance line. With neither total positive,
    // values stays empty and the header's middle line is blank.
    if (totalArea > 0 && totalDistance > 0) {
        values = platform::format("%@ %@ %@\n%@ %@ %@\n%@ %@ %@", distanceName, distance,
                                  g.distanceUnitLabel, perimeterName, perimeter,
                                  g.perimeterUnitLabel, areaName, area, g.areaUnitLabel);
    } else if (totalDistance > 0) {
        values = platform::format("%@ %@ %@", distanceName, distance, g.distanceUnitLabel);
    } else if (totalArea > 0) {
        // A shape with area but no distance still reports its perimeter above the area.
        values = platform::format("%@ %@ %@\n%@ %@ %@", perimeterName, perimeter,
                                  g.perimeterUnitLabel, areaName, area, g.areaUnitLabel);
    }
    // Without a formatter the time is empty, but its line and newline are still written.
    const std::string now =
        g.timestampFormatter ? g.timestampFormatter->stringFromDate(platform::Date::now()) : "";
    return platform::format("%@\n%@\n%@\n", nMeasureObj->name, values, now);
}

std::string VelmorantViewController::sharePointListText() const {
    // Shape by shape, each point under its own shape's type: a point added
    // later to an older shape is listed with that shape, not at the end
    // under whatever tool was chosen when it was placed.
    std::string text;
    // The numbering runs across all shapes and is not restarted for each shape, so every point in
    // the list has a number of its own.
    long number = 0;
    bool first = true;
    // The first flag forces the first heading to be written, even when the first shape's type
    // equals this initial 0.
    int64_t previousType = 0;
    for (const auto& shape : nMeasureObj->shapesArray) {
        for (const auto& point : *shape->pointsArray) {
            // A heading is written only when a shape with points has a different type from the
            // last heading. For example, shapes of types A, A and B give one A heading over the
            // first two shapes' points and one B heading after them. Empty shapes write nothing.
            if (first || shape->shapeType != previousType) {
                text +=
                    platform::format("%@\n", VECoreManager::stringFromShapeType(shape->shapeType));
                previousType = shape->shapeType;
                first = false;
            }
            // The pre-increment makes the first point 1. Each point is written as latitude, then
            // longitude, to three decimals.
            text += platform::format("%ld %.3f, %.3f\n", ++number, point->realCoordinate.latitude,
                                     point->realCoordinate.longitude);
        }
    }
    return text;
}

void VelmorantViewController::emailPressed() {
    // The view to render follows the active map engine, so the picture shows whichever map is on
    // screen.
    std::shared_ptr<platform::View> map = AppGlobals::shared().mapEngine == MapEngineMapViewKit
                                              ? std::static_pointer_cast<platform::View>(gMapView)
                                              : std::static_pointer_cast<platform::View>(mapView);
    // The picture stays empty when that map view is null, and the image item is then left out of
    // the share.
    platform::Image picture;
    if (map) {
        const platform::Image shown = platform::renderView(*map, Toolbox::mainScreenScale());
        // The same pixels as a picture of scale 1, as receivers expect.
        const platform::Size pixels{shown.size().width * shown.scale(),
                                    shown.size().height * shown.scale()};
        // For example, a 375 × 667 point view rendered at scale 3 gives a 1125 × 2001 canvas at
        // scale 1. The rendered image is drawn to fill that canvas exactly.
        picture = platform::Image::draw(pixels, 1, platform::Image::Opacity::Transparent,
                                        [&](platform::Canvas& canvas) {
                                            canvas.drawImage(shown, platform::Rect({0, 0}, pixels));
                                        });
    }

    // The sheet's items are, in order: the header text, the picture if there is one, and the
    // numbered point list.
    std::vector<platform::ActivityItem> items{platform::ActivityItem::makeText(shareHeaderText())};
    if (!picture.isEmpty())
        items.push_back(platform::ActivityItem::makeImage(picture));
    items.push_back(platform::ActivityItem::makeText(sharePointListText()));
    auto sheet = std::make_shared<platform::ActivityViewController>(std::move(items));
    sheet->setExcludedActivityTypes(excludedActivities());
    // On a pad the sheet is anchored to saveBtn as its popover source.
    if (AppGlobals::shared().isPad)
        sheet->setPopoverSourceView(saveBtn);
    present(sheet, true);
}
