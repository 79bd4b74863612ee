/*
 * Fills a table row either from one shape (setMeasurement) or from a saved measurement
 * (setNMeasure), writing into the layout file's outlets. The outlets are held weakly, so an outlet
 * that is missing is skipped without error. awakeFromNib rounds the picture, the card and the time
 * label once after loading. registerOutlets binds the outlet names and the delete action. The
 * delete button only reports the row's shape to the delegate, which does any removal.
 */
#include "library/MeasurementCell.hpp"

#include <string>

#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "kit/DeviceFeedback.hpp"
#include "library/DeviceLayout.hpp"
#include "library/NewMeasureCell.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {

// Registering during static initialisation lets the layout file create this class by name; the
// bool exists only so the call runs.
const bool registered = (platform::registerViewClass<MeasurementCell>("MeasurementCell"), true);

// The shape's results in one line, numbers and unit names without a blank
// between them; empty when the shape has nothing to show yet.
std::string statisticLine(const MeasurementObj& shape) {
    // A shape with no statistics yet shows an empty line rather than zeros.
    if (!shape.statObj)
        return "";
    const StatisticObj& s = *shape.statObj;
    const AppGlobals& g = AppGlobals::shared();
    switch (shape.shapeType) {
        case ShapeTypePolygon:
        case ShapeTypeRectangle:
            // With a positive area, both perimeter and area are shown, each followed by its unit
            // label from the app settings.
            if (s.areaValue > 0)
                return platform::format(
                    "🅟 %@%@ 🅐 %@%@", VECoreManager::stringFromDistance(s.perimeterValue, true),
                    g.perimeterUnitLabel, VECoreManager::stringFromArea(s.areaValue),
                    g.areaUnitLabel);
            // Points on a line enclose nothing: the way round is shown as a
            // distance.
            if (s.perimeterValue > 0)
                return platform::format("🅓 %@%@",
                                        VECoreManager::stringFromDistance(s.perimeterValue, false),
                                        g.distanceUnitLabel);
            return "";
        case ShapeTypeLine:
        case ShapeTypeAsterisk:
            // A line or an asterisk shows only its distance, and shows nothing while that distance
            // is zero.
            if (s.distanceValue > 0)
                return platform::format("🅓 %@%@",
                                        VECoreManager::stringFromDistance(s.distanceValue, false),
                                        g.distanceUnitLabel);
            return "";
        case ShapeTypeCircle:
            // A circle is judged by its radius alone: with a positive radius, its perimeter and
            // area are shown beside it even when they are zero.
            if (s.radiusValue > 0)
                return platform::format(
                    "🅡 %@%@ 🅟 %@%@ 🅐 %@%@", VECoreManager::stringFromDistance(s.radiusValue, false),
                    g.distanceUnitLabel, VECoreManager::stringFromDistance(s.perimeterValue, true),
                    g.perimeterUnitLabel, VECoreManager::stringFromArea(s.areaValue),
                    g.areaUnitLabel);
            return "";
        // Any other shape type shows no results.
        default:
            return "";
    }
}

}  // namespace

std::shared_ptr<MeasurementCell> MeasurementCell::loadFromLayoutFile() {
    return loadDeviceLayout<MeasurementCell>("MeasurementCell");
}

void MeasurementCell::setMeasurement(const std::shared_ptr<MeasurementObj>& m) {
    measurement = m;
    if (auto label = nameLabel.lock())
        label->setText(m ? m->name : "");
    if (auto picture = protraitImgView.lock()) {
        // The shape's thumbnail drawn for this row's picture, so that it
        // shows whole and sharp.
        auto fitted = m ? VECoreManager::shapeImgFitting(*m, picture->bounds().size) : nullptr;
        // With no shape, or no fitted thumbnail, the picture is set to an empty image, so a reused
        // row keeps no old picture.
        picture->setImage(fitted ? *fitted : platform::Image());
    }
    if (auto label = statisticValueLabel.lock())
        label->setText(m ? statisticLine(*m) : "");
}

void MeasurementCell::setNMeasure(const std::shared_ptr<NewMeasureObj>& m) {
    nMeasure = m;
    // A null measurement leaves the labels and the picture as they were; only the stored pointer
    // is cleared.
    if (!m)
        return;
    if (auto label = nameLabel.lock())
        label->setText(m->name);
    if (auto label = statisticValueLabel.lock())
        label->setText(m->timestamp);
    if (auto view = protraitImgView.lock())
        view->setImage(NewMeasureCell::listThumbnail(*m));
}

void MeasurementCell::deletePressed(const std::shared_ptr<platform::Control>& sender) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    if (auto d = delegate.lock())
        d->deleteMeasurementPressed(measurement);
}

void MeasurementCell::awakeFromNib() {
    platform::TableViewCell::awakeFromNib();
    const double radius = AppGlobals::shared().appCornerRadius;
    if (auto label = timestampLabel.lock()) {
        // A radius of half the label's height makes its ends fully round; the height used is the
        // one the layout file gives at load time.
        label->layer().setCornerRadius(label->bounds().height() / 2);
        label->setClipsToBounds(true);
    }
    if (auto card = bgView.lock())
        card->layer().setCornerRadius(radius);
    if (auto picture = protraitImgView.lock()) {
        picture->layer().setCornerRadius(radius);
        picture->setClipsToBounds(true);
    }
}

void MeasurementCell::registerOutlets(platform::OutletRegistry& registry) {
    platform::TableViewCell::registerOutlets(registry);
    registry.outlet("nameLabel", nameLabel);
    registry.outlet("timestampLabel", timestampLabel);
    registry.outlet("statisticValueLabel", statisticValueLabel);
    registry.outlet("protraitImgView", protraitImgView);
    registry.outlet("bgView", bgView);
    // The button holds the action and may outlive the row.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    registry.action("deletePressed", [weak](const std::shared_ptr<platform::Control>& sender) {
        if (auto self = std::static_pointer_cast<MeasurementCell>(weak.lock()))
            self->deletePressed(sender);
    });
}
