// The measuring screen's KML export: the document the store's export writes,
// with a note placemark after each shape for every value label the map shows
// for it, offered to other apps.

#include "Toolbox/KMLWriter.hpp"
#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VEAnnotation.hpp"
#include "core/VECoreManager.hpp"
#include "kit/SFCSBView.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/ui/sheets/DocumentInteractionController.hpp"
#include "platform/widgets/ProgressDisplay.hpp"

namespace {

// The view a reader opens the note at: fixed texts, not computed.
constexpr const char* kNoteHeading = "148.4126684946234";
constexpr const char* kNoteTilt = "40.55750733918048";
constexpr const char* kNoteRange = "365.2646606980322";
// Notes stand this many metres above the ground, whatever the label's own
// altitude, so a reader shows them over the shape.
constexpr double kNoteAltitudeMeters = 50;

}  // namespace

// Collects the value labels the map shows now, leaving out the centre line's label. On the kit
// engine they come from the user data of each note marker, and a marker whose data holds no
// VEAnnotation pointer is skipped. On the platform map they come from each annotation that is a
// VEAnnotation. With no map view the list is empty.
std::vector<std::shared_ptr<VEAnnotation>> VelmorantViewController::valueLabelsOnMap() const {
    std::vector<std::shared_ptr<VEAnnotation>> labels;
    auto keep = [&labels](const std::shared_ptr<VEAnnotation>& label) {
        // The null test drops annotations that are not VEAnnotation, since dynamic_pointer_cast
        // gives null for them.
        if (label && label->shapeId != kCenterLineId)
            labels.push_back(label);
    };
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        for (const auto& marker : gNoteMarkersArray) {
            // The pointer form of any_cast returns null instead of throwing when the stored type
            // differs.
            if (const auto* label =
                    std::any_cast<std::shared_ptr<VEAnnotation>>(&marker->userData()))
                keep(*label);
        }
    } else if (mapView) {
        for (const auto& annotation : mapView->annotations())
            keep(std::dynamic_pointer_cast<VEAnnotation>(annotation));
    }
    return labels;
}

// Writes one Placemark for a label: a LookAt view at the label's place, a name built from its
// values, and an extruded point at the label's place.
void VelmorantViewController::addNotePlaceMarker(KMLWriter& writer,
                                                 const VEAnnotation& label) const {
    const AppGlobals& g = AppGlobals::shared();
    const std::string distance = VECoreManager::stringFromDistance(label.distance, false);
    const std::string perimeter = VECoreManager::stringFromDistance(label.perimeter, true);
    const std::string area = VECoreManager::stringFromArea(label.area);
    std::string name;
    // Both area and distance positive gives distance, perimeter and area. Distance alone gives
    // distance. Area alone gives perimeter and area. Neither gives an empty name.
    if (label.area > 0 && label.distance > 0) {
        name = platform::format("∑(D) %@ %@ ∑(P) %@ %@ ∑(A) %@ %@", distance, g.distanceUnitLabel,
                                perimeter, g.perimeterUnitLabel, area, g.areaUnitLabel);
    } else if (label.distance > 0) {
        name = platform::format("∑(D) %@ %@", distance, g.distanceUnitLabel);
    } else if (label.area > 0) {
        name = platform::format("∑(P) %@ %@ ∑(A) %@ %@", perimeter, g.perimeterUnitLabel, area,
                                g.areaUnitLabel);
    }

    // The WGS-84 realCoordinate is written, not the displayed coordinate.
    const platform::Coordinate& at = label.realCoordinate;
    writer.startElement("Placemark");
    writer.startElement("LookAt");
    // The LookAt place keeps three decimals, while the point below uses %f's six; KML lists
    // longitude before latitude.
    writer.writeElement("longitude", platform::format("%.3f", at.longitude));
    writer.writeElement("latitude", platform::format("%.3f", at.latitude));
    writer.writeElement("altitude", "0");
    writer.writeElement("heading", kNoteHeading);
    writer.writeElement("tilt", kNoteTilt);
    writer.writeElement("range", kNoteRange);
    writer.endElement();
    writer.writeElement("name", name);
    writer.writeElement("styleUrl", "#mark");
    writer.startElement("Point");
    writer.writeElement("extrude", "1");
    writer.writeElement("altitudeMode", "relativeToGround");
    writer.writeElement("coordinates", platform::format("%f,%f,%f", at.longitude, at.latitude,
                                                        kNoteAltitudeMeters));
    writer.endElement();
    writer.endElement();
}

// Writes the measurement as KML to a file and offers it through the share menu; an empty
// measurement does nothing.
void VelmorantViewController::kmlSharePressed() {
    const NewMeasureObj& measure = *nMeasureObj;
    if (measure.shapesArray.empty())
        return;
    // The labels are gathered once, and each shape's notes are written right after that shape's
    // own geometry.
    const std::vector<std::shared_ptr<VEAnnotation>> labels = valueLabelsOnMap();

    KMLWriter writer;
    writer.writeElement("name",
                        measure.name.empty() ? platform::localizedString("UNNAMED") : measure.name);
    Toolbox::createKMLStyles(writer);
    for (const auto& shape : measure.shapesArray) {
        Toolbox::kmlFromShape(writer, *shape);
        // A shape too short to be drawn still carries the notes of its labels.
        for (const auto& label : labels) {
            if (label->shapeId == shape->shapeId)
                addNotePlaceMarker(writer, *label);
        }
    }
    // A failure to finish the document and a failure to write the file show the same error text.
    std::optional<std::string> document = writer.finish();
    std::optional<std::string> path = document ? Toolbox::kmlPath(*document) : std::nullopt;
    if (!path) {
        platform::ProgressDisplay::shared().showText(platform::localizedString("FILEERROR"));
        return;
    }

    // A menu still open is dismissed before its controller is replaced.
    if (documentController)
        documentController->dismissMenu(false);
    documentController = platform::DocumentInteractionController::make(*path);
    documentController->name = platform::localizedString("TITLE");
    // The screen itself receives the menu's delegate calls.
    documentController->setDelegate(
        std::static_pointer_cast<platform::DocumentInteractionControllerDelegate>(self()));
    // The menu is anchored at statisticView's bounds, converted into the root view's coordinates,
    // and shown animated.
    documentController->presentOptionsMenuFromRect(
        statisticView->convertRectTo(statisticView->bounds(), view().get()), view(), true);
}
