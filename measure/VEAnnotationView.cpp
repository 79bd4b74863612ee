/*
 * Shows a text value on a map annotation as white, centred text on a translucent black pill. The
 * constructor sets a fixed frame for the device, builds the label and rounds the corners. setValue
 * measures the text with the same font the label uses, then sizes the bubble and the label to it.
 * setValue reads `mini_`, so setMini must come first. setAngle only sets a rotation transform.
 */
#include "measure/VEAnnotationView.hpp"

#include <cmath>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "platform/graphics/Font.hpp"
#include "platform/graphics/TextLayout.hpp"

namespace {

// Used only to turn degrees into radians in setAngle.
constexpr double kPi = 3.14159265358979323846;

platform::Font bubbleFont(bool pad) {
    // Shared by the label and by setValue's measurement, so the measured size matches what the
    // label draws.
    return Toolbox::manropeFont(ManropeWeightSemiBold, pad ? 24 : 12);
}

}  // namespace

VEAnnotationView::VEAnnotationView(std::shared_ptr<platform::Annotation> annotation,
                                   const std::string& reuseIdentifier)
    : platform::AnnotationView(std::move(annotation), reuseIdentifier) {
    const bool pad = AppGlobals::shared().isPad;
    const platform::Rect frame =
        pad ? platform::Rect(0, 0, 210, 24) : platform::Rect(0, 0, 140, 14);
    setFrame(frame);
    idxLabel_ = std::make_shared<platform::Label>(frame);
    idxLabel_->setTextAlignment(platform::TextAlignment::Center);
    idxLabel_->setNumberOfLines(0);
    idxLabel_->setLineBreakMode(platform::LineBreakMode::Clip);
    idxLabel_->setTextColor(platform::Color::whiteColor());
    idxLabel_->setFont(bubbleFont(pad));
    idxLabel_->setAdjustsFontSizeToFitWidth(true);
    addSubview(idxLabel_);
    setBackgroundColor(platform::Color::rgba(0, 0, 0, 0.8));
    // Half the starting height (14 or 24) rounds the short ends into a pill.
    layer().setCornerRadius(frame.height() / 2);
    setClipsToBounds(true);
}

void VEAnnotationView::setValue(const std::string& value) {
    value_ = value;
    const bool pad = AppGlobals::shared().isPad;
    platform::Size text = platform::measureText(value, bubbleFont(pad));
    const double w = std::ceil(text.width), h = std::ceil(text.height);
    double width = w + 12, inset = 6;
    if (mini_) {
        width = pad ? w + 16 : w + 8;
        inset = pad ? 8 : 4;
    }
    // Sized by the bounds about the centre: a frame set under a turn would
    // be taken as the turned box's bounding box and size the bubble wrongly.
    setBounds({0, 0, width, h});
    // For example, a phone bubble that is not mini, with text measured at 50.3 by 16.2, gives w 51
    // and h 17. The bubble is then 63 wide, and the label spans 6 to 57, which leaves 6 points on
    // each side.
    idxLabel_->setFrame({inset, 0, w, h});
    idxLabel_->setText(value);
}

void VEAnnotationView::setAngle(double degrees) {
    // Degrees are turned into radians, so 90 gives π/2.
    setTransform(platform::AffineTransform::rotation(degrees * kPi / 180));
}
