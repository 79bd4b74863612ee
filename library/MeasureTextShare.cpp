/*
 * Builds the text a measurement is shared as, and the share sheet that carries it. headerText
 * gives the name, time and description lines. pointListText gives one numbered line per point,
 * with a heading wherever the shape type changes. makeSheet puts both texts into an activity
 * sheet, leaves out the app's excluded activities and anchors the sheet at the given view. The
 * methods keep no state, so each call builds its text afresh from the objects passed in.
 */
#include "library/MeasureTextShare.hpp"

#include "core/VECoreManager.hpp"
#include "platform/foundation/Format.hpp"

std::string MeasureTextShare::headerText(const NewMeasureObj& measure) {
    return platform::format("%@\n%@\n%@\n", measure.name, measure.timestamp, measure.describe);
}

std::string MeasureTextShare::pointListText(const MarkerList& points) {
    std::string text;
    long number = 0;
    // No shape has the type -1, so the first point always gets a heading.
    int64_t previousType = -1;
    for (const auto& point : points) {
        if (!point)
            continue;
        if (point->shapeType != previousType) {
            text += platform::format("%@\n", VECoreManager::stringFromShapeType(point->shapeType));
            previousType = point->shapeType;
        }
        ++number;
        // %.3f rounds to three decimals, so 51.50735 is written as 51.507.
        text += platform::format("%ld %.3f, %.3f\n", number, point->realCoordinate.latitude,
                                 point->realCoordinate.longitude);
    }
    return text;
}

std::vector<platform::ActivityType> MeasureTextShare::excludedActivityTypes() {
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

std::shared_ptr<platform::ActivityViewController> MeasureTextShare::makeSheet(
    const NewMeasureObj& measure, const MarkerList& points,
    const std::shared_ptr<platform::View>& source) {
    auto sheet =
        std::make_shared<platform::ActivityViewController>(std::vector<platform::ActivityItem>{
            platform::ActivityItem::makeText(headerText(measure)),
            platform::ActivityItem::makeText(pointListText(points))});
    sheet->setExcludedActivityTypes(excludedActivityTypes());
    sheet->setPopoverSourceView(source);
    return sheet;
}
