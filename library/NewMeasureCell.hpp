#pragma once
// A row of the saved list: one measurement's picture, name and save time.

#include <memory>

#include "core/NewMeasureObj.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

// The list sets itself as the row's delegate; the row tells it nothing.
class NewMeasureCellDelegate {
  public:
    virtual ~NewMeasureCellDelegate() = default;
};

class NewMeasureCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "NewMeasureCellIdentifier";
    // The last row of "NewMeasureCell" ("NewMeasureCellPad" on a tablet);
    // none when the file cannot be loaded.
    static std::shared_ptr<NewMeasureCell> loadFromLayoutFile();

    std::weak_ptr<platform::Label> nameLabel;
    std::weak_ptr<platform::Label> timestampLabel;
    std::weak_ptr<platform::Label> statisticValueLabel;
    std::weak_ptr<platform::ImageView> protraitImgView;  // the misspelling is the outlet's own
    std::weak_ptr<platform::View> bgView;

    std::shared_ptr<NewMeasureObj> nMeasure;
    std::weak_ptr<NewMeasureCellDelegate> delegate;

    // Shows the measurement's name, its save time (in the statistics line)
    // and its list thumbnail.
    void setNMeasure(const std::shared_ptr<NewMeasureObj>& nMeasure);

    // The list thumbnail: the file "<id>.png" of the documents folder; when
    // there is none, the picture of the first shape that has one, which is
    // written to that file for the next time. An empty image with neither.
    static platform::Image listThumbnail(const NewMeasureObj& measure);
    // The size the list shows its thumbnail at on this device, from the
    // layout file: the size the shapes' kept pictures are drawn at (the first
    // one becomes the thumbnail file). Empty when the file cannot be loaded.
    static platform::Size thumbnailSize();
    // Before a save: the picture that becomes the list thumbnail (of the
    // first shape that has one) drawn for the list's size, when it was drawn
    // for another (the measuring screen's shapes table draws it small).
    static void fitListThumbnail(NewMeasureObj& measure);

    // Rounded card, picture and time label.
    void awakeFromNib() override;
    void registerOutlets(platform::OutletRegistry& registry) override;
};
