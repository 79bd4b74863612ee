/*
 * A map point icon: loaded from the device's layout file, it holds a marker and switches its
 * number label and image between the plain, marked, small and selected looks. setMark is the
 * common way back to the plain look. It shows the "point" image and hides the number when there is
 * a mark or the icon is small, so deselecting and hiding both end by calling it.
 */
#include "measure/GMapsPoint.hpp"

#include "core/AppGlobals.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/ui/LayoutFile.hpp"

using platform::Color;
using platform::Rect;

namespace {

// Layout files name the class.
const bool registered = [] {
    platform::registerViewClass<GMapsPoint>("GMapsPoint");
    return true;
}();

}  // namespace

std::shared_ptr<GMapsPoint> GMapsPoint::loadFromLayoutFile() {
    // The load is kept, so the file is read once and each call takes a new instance from it.
    platform::LayoutLoad load = platform::LayoutFile::loadKept(
        AppGlobals::shared().isPad ? "GMapsPointPad" : "GMapsPoint", nullptr);
    if (!load.ok()) {
        platform::log("%@", load.error);
        return nullptr;
    }
    return load.first<GMapsPoint>();
}

void GMapsPoint::registerOutlets(platform::OutletRegistry& registry) {
    registry.outlet("idxLabel", idxLabel_);
    registry.outlet("pointImgView", pointImgView_);
}

void GMapsPoint::showImage(const char* name) {
    // Both outlets may be absent if the layout lacks them, so every use of them checks for null.
    if (pointImgView_)
        pointImgView_->setImage(platform::imageNamed(name));
}

void GMapsPoint::setMarker(const std::shared_ptr<MarkerObj>& marker) {
    marker_ = marker;
    if (!marker_)
        return;
    // The mark is applied before the number is set, so the label's visibility follows that mark.
    setMark(marker_->mark);
    if (idxLabel_)
        idxLabel_->setText(platform::format("%ld", static_cast<long>(marker_->index)));
}

void GMapsPoint::setMark(int64_t mark) {
    mark_ = mark;
    if (idxLabel_)
        idxLabel_->setHidden(mark_ != 0 || isSmaller_);
    // This always shows the plain image, so it also replaces "point_selected".
    showImage("point");
}

void GMapsPoint::hideView(bool small) {
    const bool pad = AppGlobals::shared().isPad;
    setHidden(false);
    if (small) {
        if (idxLabel_)
            idxLabel_->setHidden(true);
        isSmaller_ = true;
        showImage("point");
        // The small point centred in the full-size square.
        if (pointImgView_)
            pointImgView_->setFrame(pad ? Rect(16.5, 16.5, 22, 22) : Rect(10, 10, 15, 15));
    } else {
        isSmaller_ = false;
        if (pointImgView_)
            pointImgView_->setFrame(pad ? Rect(0, 0, 55, 55) : Rect(0, 0, 35, 35));
        // Brings back the number's visibility, which the small form had forced off.
        setMark(mark_);
    }
}

void GMapsPoint::setSelected(bool selected) {
    selected_ = selected;
    if (selected_) {
        if (idxLabel_) {
            idxLabel_->setTextColor(Color::whiteColor());
            if (marker_)
                idxLabel_->setText(platform::format("%ld", static_cast<long>(marker_->index)));
            idxLabel_->setHidden(false);
        }
        showImage("point_selected");
    } else {
        if (idxLabel_)
            idxLabel_->setTextColor(Color::black());
        setMark(mark_);
    }
}
