#include "measure/GMapsTxt.hpp"

#include <cmath>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "platform/graphics/TextLayout.hpp"

using platform::Color;
using platform::Rect;

GMapsTxt::GMapsTxt() {
    const bool pad = AppGlobals::shared().isPad;
    Rect frame = pad ? Rect(0, 0, 210, 24) : Rect(0, 0, 140, 16);
    setFrame(frame);
    idxLabel_ = std::make_shared<platform::Label>(frame);
    idxLabel_->setTextAlignment(platform::TextAlignment::Center);
    idxLabel_->setNumberOfLines(0);
    idxLabel_->setLineBreakMode(platform::LineBreakMode::Clip);
    idxLabel_->setTextColor(Color::whiteColor());
    idxLabel_->setShadowColor(Color::black());
    idxLabel_->setShadowOffset({0, 1});
    idxLabel_->setFont(Toolbox::manropeFont(ManropeWeightSemiBold, pad ? 24 : 12));
    idxLabel_->setAdjustsFontSizeToFitWidth(true);
    addSubview(idxLabel_);
    setBackgroundColor(Color::rgba8(61, 61, 61, 0.75));
    layer().setCornerRadius(pad ? 12 : 8);
    setClipsToBounds(true);
}

void GMapsTxt::setValue(const std::string& value) {
    const bool pad = AppGlobals::shared().isPad;
    // Measured in the font the label draws with: a smaller measuring font
    // left the box too narrow on a tablet and cut the unit off.
    platform::Size size = platform::measureText(value, idxLabel_->font());
    double w = std::ceil(size.width);
    double h = std::ceil(size.height);
    double margin = mini_ ? (pad ? 12 : 6) : (pad ? 14 : 10);
    double inset = mini_ ? (pad ? 6 : 3) : (pad ? 7 : 5);
    Rect f = frame();
    setFrame(Rect(f.origin.x, f.origin.y, w + margin, h));
    idxLabel_->setFrame(Rect(inset, 0, w, h));
    idxLabel_->setText(value);
    // The bubble keeps the margin about the text. Bounds of only the text's
    // own box (inset, 0, w, h) left it exactly as wide as the text, whose
    // first and last letters then ran past the rounded ends. The origin is
    // reset too, so that a bubble given a new text is laid out afresh.
    setBounds(Rect(0, 0, w + margin, h));
}
