// Saving the measurement, the save and share menu, and what the detail
// screens report back.

#include <algorithm>

#include "core/AppGlobals.hpp"
#include "core/VEDataMgr.hpp"
#include "kit/DeviceFeedback.hpp"
#include "kit/PopMenu.hpp"
#include "library/NewMeasureCell.hpp"
#include "library/NewMeasureViewController.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/sheets/PhotoLibrary.hpp"
#include "platform/widgets/ProgressDisplay.hpp"

namespace {

constexpr int64_t kSaveAndShareMenuTag = 1;

void refuseEmpty() {
    platform::ProgressDisplay::shared().showText(platform::localizedString("NONEERROR"));
    DeviceFeedback::generate(DeviceFeedbackError);
}

}  // namespace

void VelmorantViewController::saveMeasuresPressed(
    const std::shared_ptr<platform::Control>& sender) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    if (pointsArray->empty()) {
        refuseEmpty();
        return;
    }
    std::vector<std::string> titles;
    for (const char* key : {"KMLSHARE", "SSSHARE", "MAPSHARE", "EMAILSHARE", "SAVEMEASUREMENTS"})
        titles.push_back(platform::localizedString(key));
    std::vector<platform::Image> icons;
    for (const char* name : {"menu_kml", "menu_screenshot", "menu_map", "menu_share", "menu_save"})
        icons.push_back(platform::imageNamed(name));
    if (popMenu)
        popMenu->dismiss();
    popMenu = openMenu(sender, titles, icons, kSaveAndShareMenuTag);
}

bool VelmorantViewController::saveNewMeasure() {
    if (pointsArray->empty()) {
        refuseEmpty();
        return false;
    }
    platform::ProgressDisplay::shared().show();
    if (!nMeasureObj->shapesArray.empty())
        animateShape();
    removeCenterLine();
    centerDisplayBtn->setHidden(true);
    if (!saveNewMeasureDB())
        return false;
    if (!isEdit)
        openNewMeasureViewController();
    return true;
}

bool VelmorantViewController::saveNewMeasureDB() {
    // Also reached by a notification, with or without points.
    if (pointsArray->empty())
        return false;
    std::shared_ptr<const platform::Image> photo;
    if (!nMeasureObj->shapesArray.empty()) {
        MeasurementObj& first = *nMeasureObj->shapesArray.front();
        // The shapes table's picture is drawn for its small row; the one
        // kept with the measurement is drawn for the list, where the store
        // puts it. The photo library gets the shape as large as it stands
        // on the screen, drawn only now.
        if (auto kept = getShapeScreenshot(first, NewMeasureCell::thumbnailSize()))
            first.shapeImg = kept;
        photo = getShapeScreenshot(first);
    }
    centerDisplayBtn->setHidden(false);
    updateCenterDisplay();

    // The store writes the list thumbnail ("<id>.png") under the id it
    // assigns, and only when the measurement reached the file: nothing of a
    // failed save, and no "0.png" of a measurement that never got an id.
    if (!VEDataMgr::saveNewMeasure(nMeasureObj)) {
        platform::ProgressDisplay::shared().dismiss();
        platform::ProgressDisplay::shared().showText(platform::localizedString("SAVEERROR"));
        DeviceFeedback::generate(DeviceFeedbackError);
        return false;
    }
    if (photo && !photo->isEmpty()) {
        // The measurement is stored whatever the photo library does; a
        // picture it could not take is said after "Saved".
        platform::PhotoLibrary::saveImage(*photo, [](const std::optional<std::string>& error) {
            if (!error)
                return;
            platform::ProgressDisplay::shared().showText(
                platform::localizedString("PHOTOSAVEERROR"));
        });
    }
    return true;
}

void VelmorantViewController::openNewMeasureViewController() {
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto detail = std::make_shared<NewMeasureViewController>(
        AppGlobals::shared().isPad ? "NewMeasureViewControllerPad" : "NewMeasureViewController");
    detail->pointsArray = pointsArray;
    detail->nMeasureObj = nMeasureObj;
    detail->delegate = std::static_pointer_cast<NewMeasureViewControllerDelegate>(self());
    navigation->pushViewController(detail, true);
}

// ---- What the detail screens report -------------------------------------------------------

void VelmorantViewController::deleteNewMeasure(const std::shared_ptr<NewMeasureObj>&) {
    // The deleted measurement keeps its name, description and phone; a fresh
    // one takes its place so that none of them comes back with the next save.
    clearPressed();
    initNewMeasureObj();
    shapeSelectedIdx = 1;
    shapesTableView->reloadData();
}

void VelmorantViewController::deleteMeasurementShape(const std::shared_ptr<MeasurementObj>& shape) {
    if (!shape)
        return;
    const bool kit = AppGlobals::shared().mapEngine == MapEngineMapViewKit;
    for (const auto& point : *shape->pointsArray) {
        if (kit) {
            auto it = std::find_if(gMarkersArray.begin(), gMarkersArray.end(),
                                   [&point](const std::shared_ptr<platform::KitMarker>& marker) {
                                       const auto* data = std::any_cast<std::shared_ptr<MarkerObj>>(
                                           &marker->userData());
                                       return data && *data && (*data)->mId == point->mId;
                                   });
            if (it != gMarkersArray.end()) {
                (*it)->setMap(nullptr);
                gMarkersArray.erase(it);
            }
        } else if (mapView) {
            mapView->removeAnnotation(point);
        }
    }
    removeShape(shape);
}

void VelmorantViewController::updateNewMeasure() {
    const int64_t count = static_cast<int64_t>(nMeasureObj->shapesArray.size());
    if (shapeSelectedIdx <= 0 || shapeSelectedIdx > count)
        shapeSelectedIdx = count;
    shapesTableView->reloadData();
    statisticMeasurements();
    drawCenterLine();
}
