/*
 * Loads the display mode row from its device layout file. setIndex shows the picture and the check
 * mark for the row's choice as the user defaults store it. awakeFromNib sets the description font,
 * and registerOutlets binds three outlets after the card outlets.
 */
#include "library/DisplayModeCell.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "library/DeviceLayout.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
const bool registered = (platform::registerViewClass<DisplayModeCell>("DisplayModeCell"), true);
}  // namespace

std::shared_ptr<DisplayModeCell> DisplayModeCell::loadFromLayoutFile() {
    return loadDeviceLayout<DisplayModeCell>("DisplayModeCell");
}

void DisplayModeCell::setIndex(int64_t index) {
    // The index is stored even when it is out of range, so index() returns it while the images
    // stay as they were.
    index_ = index;
    if (index < 0 || index > 3)
        return;
    const platform::UserDefaults& defaults = platform::UserDefaults::standard();
    std::string picture;
    std::string check;
    if (index <= 1) {
        // Rows 0 and 1 show "mode_line1" and "mode_line2", and the check is on only when the
        // stored point display value equals the row.
        picture = platform::format("mode_line%ld", static_cast<long>(index + 1));
        check = defaults.integerForKey(kKeyPointDisplay) == index ? "radioon" : "radiooff";
    } else {
        // Row 2 reads the distance switch and row 3 reads the area switch; each shows "radioset"
        // only while its switch is on.
        const char* key = index == 2 ? kKeyDistanceDisplay : kKeyAreaDisplay;
        picture = index == 2 ? "mode_distance" : "mode_area";
        check = defaults.boolForKey(key) ? "radioset" : "radiooff";
    }
    if (auto view = displayModeImgView.lock())
        view->setImage(platform::imageNamed(picture));
    if (auto view = checkImgView.lock())
        view->setImage(platform::imageNamed(check));
}

void DisplayModeCell::awakeFromNib() {
    CardCell::awakeFromNib();
    if (auto label = descriptionLabel.lock())
        label->setFont(
            Toolbox::manropeFont(ManropeWeightMedium, AppGlobals::shared().isPad ? 30 : 17));
}

void DisplayModeCell::registerOutlets(platform::OutletRegistry& registry) {
    CardCell::registerOutlets(registry);
    registry.outlet("displayModeImgView", displayModeImgView);
    registry.outlet("checkImgView", checkImgView);
    registry.outlet("descriptionLabel", descriptionLabel);
}
