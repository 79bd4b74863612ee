/*
 * Builds and fills one row of the saved list: it loads the device's layout for the row, shows a
 * measurement's name, save time and thumbnail, and rounds the card, picture and time label once
 * the layout wakes. The thumbnail is read from a PNG named after the measurement's id in the
 * documents folder; when that file is missing, it is made from the first shape that has a picture.
 * fitListThumbnail redraws that same first picture at the size the layout gives the image view, so
 * the picture that later becomes the file matches the list. thumbnailSize loads a whole row from
 * the layout file on each call, only to read that view's size.
 */
#include "library/NewMeasureCell.hpp"

#include <string>

#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
// Runs the registration during static initialisation, so that layout files can create this class
// by its name; the bool exists only to make the call.
const bool registered = (platform::registerViewClass<NewMeasureCell>("NewMeasureCell"), true);
}  // namespace

std::shared_ptr<NewMeasureCell> NewMeasureCell::loadFromLayoutFile() {
    // Tablets read the "Pad" variant of the layout.
    const char* name = AppGlobals::shared().isPad ? "NewMeasureCellPad" : "NewMeasureCell";
    platform::LayoutLoad load = platform::LayoutFile::load(name, nullptr);
    // A failed load is logged and gives no row; the screens that build rows fall back to a plain
    // cell.
    if (!load.ok()) {
        platform::log("%@", load.error);
        return nullptr;
    }
    return load.last<NewMeasureCell>();
}

platform::Image NewMeasureCell::listThumbnail(const NewMeasureObj& m) {
    // For example, a measurement with id 42 reads "42.png" in the documents folder.
    const std::string path = platform::appendPathComponent(
        platform::documentsDirectory(), platform::format("%ld.png", m.newMeasureId));
    platform::Image picture = platform::Image::fromPNGFile(path);
    // A file that exists always wins, so a shape picture that changes later does not reach the
    // list while the file is there.
    if (!picture.isEmpty())
        return picture;
    // Null shapes and empty pictures are skipped; only the first usable picture is used.
    for (const auto& shape : m.shapesArray) {
        if (shape && shape->shapeImg && !shape->shapeImg->isEmpty()) {
            // The next showing reads the file; a failed write only costs
            // making it again.
            (void)platform::FileManager::writeAtomically(path, shape->shapeImg->pngData());
            return *shape->shapeImg;
        }
    }
    return platform::Image();
}

platform::Size NewMeasureCell::thumbnailSize() {
    // A failed load gives no row, or a row without the outlet; either way the result is an empty
    // size.
    auto cell = loadFromLayoutFile();
    auto picture = cell ? cell->protraitImgView.lock() : nullptr;
    return picture ? picture->bounds().size : platform::Size{};
}

void NewMeasureCell::fitListThumbnail(NewMeasureObj& measure) {
    for (const auto& shape : measure.shapesArray) {
        if (shape && shape->shapeImg && !shape->shapeImg->isEmpty()) {
            // When fitting gives nothing, the old picture stays; either way the loop ends at the
            // first shape with a picture, so only that one is fitted.
            if (auto fitted = VECoreManager::shapeImgFitting(*shape, thumbnailSize()))
                shape->shapeImg = fitted;
            return;
        }
    }
}

void NewMeasureCell::setNMeasure(const std::shared_ptr<NewMeasureObj>& m) {
    // A null measurement clears all three views.
    nMeasure = m;
    if (auto label = nameLabel.lock())
        label->setText(m ? m->name : "");
    if (auto label = statisticValueLabel.lock())
        label->setText(m ? m->timestamp : "");
    if (auto view = protraitImgView.lock())
        view->setImage(m ? listThumbnail(*m) : platform::Image());
}

void NewMeasureCell::awakeFromNib() {
    platform::TableViewCell::awakeFromNib();
    const double radius = AppGlobals::shared().appCornerRadius;
    if (auto label = timestampLabel.lock()) {
        // Half the height rounds the label into a pill, using the height at wake time; a later
        // change of height is not followed.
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

void NewMeasureCell::registerOutlets(platform::OutletRegistry& registry) {
    // The base registers its own outlets first.
    platform::TableViewCell::registerOutlets(registry);
    registry.outlet("nameLabel", nameLabel);
    registry.outlet("timestampLabel", timestampLabel);
    registry.outlet("statisticValueLabel", statisticValueLabel);
    registry.outlet("protraitImgView", protraitImgView);
    registry.outlet("bgView", bgView);
}
